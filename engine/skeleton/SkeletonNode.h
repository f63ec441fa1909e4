#pragma once
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/TrackEntry.h"

namespace engine {

// Stand-in of a skeleton animation: nothing is drawn. It reads the animation names of the skeleton
// JSON's "animations" object and their durations (the largest keyed "time" anywhere inside each);
// an animation that keys no time, or only 0, plays for a stand-in length of 1 s. Entries advance
// in virtual time while the node runs and is not paused: a non-looping entry completes once after
// its length and stays current; a looping one completes at every loop end.
//
// The content size is (0, 0), so anchors have no effect; getBoundingBox() and getSkeletonBounds()
// report the configured size (setDefaultBounds, 100 × 100 at first) times the data scale.
//
// Records ("skeleton"), the JSON file first: createWithFiles (json, atlas, scale), setAnimation
// (json, track, name, loop), addAnimation (json, track, name, loop, delay), setMix (json, from, to,
// duration), clearTracks (json). Calls with an unknown animation name are recorded too, and are
// logged no-ops.
class SkeletonNode : public Node {
public:
    static constexpr double kStandInLength = 1.0;

    // Null, with a log line, when either file is missing or the JSON is broken; under the
    // placeholder asset policy a default skeleton instead, which takes any animation name.
    static SkeletonNode* createWithFiles(const std::string& jsonPath, const std::string& atlasPath,
                                         float scale = 1);
    using Node::init;  // the plain init() stays visible beside this one
    bool init(const std::string& jsonPath, const std::string& atlasPath, float scale);

    // Replaces the track's entry and drops what was queued on it; null for an unknown name.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // Queued after the track's last entry (current at once on an empty track). delay > 0: that long
    // after the previous entry started; otherwise at its end (its next loop end when it loops) plus
    // delay, less the mix between the two.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void setMix(const std::string& from, const std::string& to, float duration);
    float getMix(const std::string& from, const std::string& to) const;
    void clearTracks();
    void clearTrack(int track);

    // "" when the track plays nothing.
    std::string getCurrentAnimationName(int track = 0) const;
    TrackEntry* getCurrent(int track = 0) const;
    bool hasAnimation(const std::string& name) const;
    // The length one play takes; 0 for an unknown name.
    float getAnimationDuration(const std::string& name) const;
    std::vector<std::string> getAnimationNames() const;
    bool isPlaceholder() const { return placeholder_; }
    const std::string& getJsonFile() const { return jsonFile_; }
    const std::string& getAtlasFile() const { return atlasFile_; }
    float getDataScale() const { return dataScale_; }

    // Multiplies the time entries advance by.
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float getTimeScale() const { return timeScale_; }
    // For every entry of this node; after the entry's own listener.
    void setCompleteListener(TrackEntry::Listener listener) { onComplete_ = std::move(listener); }
    void setEndListener(TrackEntry::Listener listener) { onEnd_ = std::move(listener); }

    // (-w / 2, 0, w, h) in the node's space.
    Rect getSkeletonBounds() const;
    Rect getBoundingBox() const override;
    static void setDefaultBounds(const Size& size);
    static Size getDefaultBounds();
    // Back to 100 × 100, and every skeleton file read again (tests).
    static void resetDefaults();

    void onEnter() override;
    void cleanup() override;
    void update(float dt) override;

private:
    struct Track {
        RefPtr<TrackEntry> current;
        std::deque<RefPtr<TrackEntry>> queue;
    };

    double lengthOf(const std::string& name) const;
    bool knows(const std::string& name, const char* op) const;
    RefPtr<TrackEntry> makeEntry(int track, const std::string& name, bool loop, float delay) const;
    void advance(int trackIndex, double dt);
    void complete(TrackEntry* entry);
    void end(TrackEntry* entry);

    std::string jsonFile_;
    std::string atlasFile_;
    float dataScale_ = 1;
    bool placeholder_ = false;
    std::map<std::string, double> animations_;  // name → duration in the file (0: none keyed)
    std::map<std::pair<std::string, std::string>, float> mixes_;
    std::map<int, Track> tracks_;
    float timeScale_ = 1;
    bool updating_ = false;
    TrackEntry::Listener onComplete_;
    TrackEntry::Listener onEnd_;
};

}  // namespace engine
