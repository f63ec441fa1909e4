#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

// One animation played (or queued) on a track of a SkeletonNode. The node owns it; a pointer stays
// valid while the entry is current or queued.
class TrackEntry : public Ref {
public:
    using Listener = std::function<void(TrackEntry*)>;

    bool init() { return true; }

    int getTrackIndex() const { return track_; }
    const std::string& getAnimationName() const { return name_; }
    bool getLoop() const { return loop_; }
    float getDelay() const { return delay_; }
    // The length one play takes: the file's duration, or the stand-in's 1 s when it gives none.
    float getAnimationEnd() const { return static_cast<float>(length_); }
    // Time played since the entry became current.
    float getTrackTime() const { return static_cast<float>(time_); }
    float getMixDuration() const { return mix_; }
    bool isComplete() const { return completions_ > 0; }
    int getCompletionCount() const { return completions_; }

    // Called at each end of a play (every loop of a looping entry).
    void setCompleteListener(Listener listener) { onComplete_ = std::move(listener); }
    // Called when the entry leaves its track (replaced, followed by the next queued one, cleared).
    void setEndListener(Listener listener) { onEnd_ = std::move(listener); }

private:
    friend class SkeletonNode;
    int track_ = 0;
    std::string name_;
    bool loop_ = false;
    float delay_ = 0;
    double length_ = 1;
    double time_ = 0;
    // For a queued entry: the previous entry's track time at which this one becomes current.
    double startAt_ = 0;
    float mix_ = 0;
    int completions_ = 0;
    Listener onComplete_;
    Listener onEnd_;
};

}  // namespace engine
