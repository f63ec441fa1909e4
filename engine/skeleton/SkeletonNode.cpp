/*
 * Plays named animations on numbered tracks without drawing, using only the durations found in the
 * skeleton file. init reads the file through a shared cache, or falls back to a placeholder that
 * accepts any name. setAnimation and addAnimation fill a track's current entry and queue, and
 * update moves each track forward through advance, which reports finished and replaced plays
 * through complete and end. Listeners may change tracks while they run, so state is settled before
 * a listener is called and checked again afterwards.
 */
#include "engine/skeleton/SkeletonNode.h"

#include <rapidjson/document.h>

#include <cmath>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Recorder.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Assets.h"

namespace engine {

namespace {
// Tolerance for times summed from many steps, so that a play's end or a switch is not missed by a
// rounding error.
constexpr double kTimeEpsilon = 1e-6;
const Size kFirstBounds(100, 100);
// Shared by all skeleton nodes; a change shows in the next getSkeletonBounds call of existing
// nodes as well.
Size g_defaultBounds = kFirstBounds;

// What a skeleton file gives a node, by full path, read and parsed once per run.
struct SkeletonFile {
    // False is cached too, so an unparsable file is not read again until resetDefaults clears the
    // cache.
    bool readable = false;
    std::map<std::string, double> animations;
};
std::unordered_map<std::string, SkeletonFile> g_files;

void record(const char* op, ValueVector args) {
    Recorder::get().record("skeleton", op, std::move(args));
}

// The largest number under a "time" key anywhere inside; 0 when none. Iterative, so a deeply
// nested file cannot exhaust the stack.
double largestTime(const rapidjson::Value& root) {
    // Key times 0.5 and 1.2 in different timelines give 1.2, which serves as the animation's
    // length. Starting at 0 means negative times never count.
    double best = 0;
    // Holds pointers into the parsed document, which must outlive this call. The order of visiting
    // does not matter for a maximum.
    std::vector<const rapidjson::Value*> pending{&root};
    while (!pending.empty()) {
        const rapidjson::Value* v = pending.back();
        pending.pop_back();
        if (v->IsObject()) {
            for (auto it = v->MemberBegin(); it != v->MemberEnd(); ++it) {
                if (it->name == "time" && it->value.IsNumber()) {
                    best = std::max(best, it->value.GetDouble());
                } else if (it->value.IsObject() || it->value.IsArray()) {
                    pending.push_back(&it->value);
                }
            }
        } else if (v->IsArray()) {
            for (const auto& item : v->GetArray()) {
                if (item.IsObject() || item.IsArray())
                    pending.push_back(&item);
            }
        }
    }
    return best;
}
}  // namespace

SkeletonNode* SkeletonNode::createWithFiles(const std::string& jsonPath, const std::string& atlasPath,
                                            float scale) {
    return makeRef<SkeletonNode>(jsonPath, atlasPath, scale);
}

bool SkeletonNode::init(const std::string& jsonPath, const std::string& atlasPath, float scale) {
    // Recorded before any check, so failed loads appear in the record as well.
    record("createWithFiles", {Value(jsonPath), Value(atlasPath), Value(scale)});
    jsonFile_ = jsonPath;
    atlasFile_ = atlasPath;
    dataScale_ = scale;
    FileUtils* files = FileUtils::getInstance();
    const std::string jsonFull = files->fullPathForFilename(jsonPath);
    std::string problem;
    if (jsonFull.empty()) {
        problem = jsonPath + " not found";
    } else if (!files->isFileExist(atlasPath)) {
        problem = atlasPath + " not found";
    } else {
        auto known = g_files.find(jsonFull);
        if (known == g_files.end()) {
            SkeletonFile file;
            rapidjson::Document doc;
            const std::string text = files->getStringFromFile(jsonFull);
            // The iterative flag keeps the parser from recursing, for the same reason as in
            // largestTime.
            doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
            file.readable = !doc.HasParseError() && doc.IsObject();
            if (file.readable) {
                // A file without an "animations" object still counts as readable; it just has no
                // names, so hasAnimation is false for each one.
                if (auto anims = doc.FindMember("animations");
                    anims != doc.MemberEnd() && anims->value.IsObject()) {
                    for (auto it = anims->value.MemberBegin(); it != anims->value.MemberEnd(); ++it)
                        file.animations[it->name.GetString()] = largestTime(it->value);
                }
            }
            known = g_files.emplace(jsonFull, std::move(file)).first;
        }
        if (known->second.readable)
            animations_ = known->second.animations;
        else
            problem = jsonPath + " is not a skeleton file";
    }
    if (problem.empty())
        return true;
    // The placeholder policy decides whether a problem is fatal: without it init fails, with it
    // the node works with made-up data.
    if (!Assets::usesPlaceholders()) {
        log("SkeletonNode::createWithFiles: %s", problem.c_str());
        return false;
    }
    log("SkeletonNode::createWithFiles: %s; using a default skeleton", problem.c_str());
    animations_.clear();
    // Makes hasAnimation accept any name; with the map empty, lengthOf gives kStandInLength for
    // each of them.
    placeholder_ = true;
    return true;
}

// ------------------------------------------------------------------ animation data

double SkeletonNode::lengthOf(const std::string& name) const {
    // An unknown name and a duration of 0 both give kStandInLength, so the divisions by length in
    // addAnimation and advance do not meet a zero taken from the file.
    auto it = animations_.find(name);
    const double duration = it == animations_.end() ? 0 : it->second;
    return duration > 0 ? duration : kStandInLength;
}

bool SkeletonNode::hasAnimation(const std::string& name) const {
    return placeholder_ || animations_.count(name) != 0;
}

float SkeletonNode::getAnimationDuration(const std::string& name) const {
    return hasAnimation(name) ? static_cast<float>(lengthOf(name)) : 0;
}

std::vector<std::string> SkeletonNode::getAnimationNames() const {
    std::vector<std::string> names;
    for (const auto& [name, duration] : animations_)
        names.push_back(name);
    return names;
}

bool SkeletonNode::knows(const std::string& name, const char* op) const {
    if (hasAnimation(name))
        return true;
    log("SkeletonNode::%s: %s has no animation %s", op, jsonFile_.c_str(), name.c_str());
    return false;
}

RefPtr<TrackEntry> SkeletonNode::makeEntry(int track, const std::string& name, bool loop, float delay) const {
    RefPtr<TrackEntry> entry(makeRef<TrackEntry>());
    entry->track_ = track;
    entry->name_ = name;
    entry->loop_ = loop;
    entry->delay_ = delay;
    entry->length_ = lengthOf(name);
    return entry;
}

// ------------------------------------------------------------------ tracks

TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    record("setAnimation", {Value(jsonFile_), Value(track), Value(name), Value(loop)});
    if (!knows(name, "setAnimation"))
        return nullptr;
    RefPtr<TrackEntry> entry = makeEntry(track, name, loop, 0);
    Track& t = tracks_[track];
    // Kept in a local so that the old entry survives its replacement and can be passed to end
    // below.
    RefPtr<TrackEntry> old = t.current;
    if (old)
        entry->mix_ = getMix(old->name_, name);
    // Queued entries go without an end call, since they never became current; only the replaced
    // current entry is reported.
    t.queue.clear();
    t.current = entry;
    // Called once the track already holds the new entry, so a listener that asks for the current
    // animation or sets another one sees the new state.
    if (old)
        end(old.get());
    return entry.get();
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    record("addAnimation", {Value(jsonFile_), Value(track), Value(name), Value(loop), Value(delay)});
    if (!knows(name, "addAnimation"))
        return nullptr;
    RefPtr<TrackEntry> entry = makeEntry(track, name, loop, delay);
    Track& t = tracks_[track];
    // The new entry follows the last one in line, which is the current entry only when the queue
    // is empty.
    const TrackEntry* last = !t.queue.empty() ? t.queue.back().get() : t.current.get();
    if (!last) {
        // Nothing to wait for: it plays at once, after its own delay.
        entry->time_ = delay > 0 ? -static_cast<double>(delay) : 0;
        t.current = entry;
        return entry.get();
    }
    entry->mix_ = getMix(last->name_, name);
    double startAt = delay;
    // startAt_ is measured on the previous entry's time_. A positive delay is used directly.
    // Otherwise the switch is set relative to the end of the previous play: looping with length 2
    // and 3 already played, the running loop ends at 2 * (1 + 1) = 4, so delay 0 and mix 0.2 give
    // 3.8. Not looping and not yet started, the base is 2 and the result 1.8.
    if (delay <= 0) {
        const double length = last->length_;
        // A delayed first entry has a negative time_ until it starts; that counts as nothing
        // played.
        const double played = std::max(0.0, last->time_);
        const double base = last->loop_ ? length * (1 + std::floor((played + kTimeEpsilon) / length))
                                        : std::max(length, played);
        startAt = base + delay - entry->mix_;
    }
    // A long mix or a strongly negative delay could put the switch before the previous entry's
    // start; it is held at 0.
    entry->startAt_ = std::max(0.0, startAt);
    t.queue.push_back(entry);
    return entry.get();
}

void SkeletonNode::setMix(const std::string& from, const std::string& to, float duration) {
    record("setMix", {Value(jsonFile_), Value(from), Value(to), Value(duration)});
    // The pair is ordered: a mix from one animation to another does not apply the other way round.
    mixes_[{from, to}] = duration < 0 ? 0 : duration;
}

float SkeletonNode::getMix(const std::string& from, const std::string& to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? 0 : it->second;
}

void SkeletonNode::clearTracks() {
    record("clearTracks", {Value(jsonFile_)});
    std::vector<RefPtr<TrackEntry>> ended;
    // Tracks stay in the map (emptied), so a listener running during update() never sees one vanish.
    for (auto& [index, t] : tracks_) {
        if (t.current)
            ended.push_back(t.current);
        t.current.reset();
        t.queue.clear();
    }
    // Listeners run only after each track has been emptied, so none of them sees a half-cleared
    // set, and what they start is not wiped by the loop above.
    for (const auto& entry : ended)
        end(entry.get());
}

void SkeletonNode::clearTrack(int track) {
    auto it = tracks_.find(track);
    if (it == tracks_.end())
        return;
    // Same order as in setAnimation: hold the entry, empty the track, then report the end.
    RefPtr<TrackEntry> old = it->second.current;
    it->second.current.reset();
    it->second.queue.clear();
    if (old)
        end(old.get());
}

std::string SkeletonNode::getCurrentAnimationName(int track) const {
    const TrackEntry* entry = getCurrent(track);
    return entry ? entry->name_ : std::string();
}

TrackEntry* SkeletonNode::getCurrent(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? nullptr : it->second.current.get();
}

// ------------------------------------------------------------------ time

void SkeletonNode::onEnter() {
    Node::onEnter();
    // onEnter can run again without a cleanup in between; the flag prevents a second
    // scheduleUpdate. cleanup resets it so that the next onEnter schedules again.
    if (!updating_) {
        scheduleUpdate();
        updating_ = true;
    }
}

void SkeletonNode::cleanup() {
    Node::cleanup();
    updating_ = false;
}

void SkeletonNode::update(float dt) {
    // A listener may release the last outside reference to this node, which must live until the
    // loop is done.
    RefPtr<SkeletonNode> keep(this);
    // Indices are copied because a listener may add a track during the loop; a new index is first
    // advanced in the next update.
    std::vector<int> indices;
    for (const auto& [index, t] : tracks_)
        indices.push_back(index);
    for (int index : indices)
        advance(index, static_cast<double>(dt) * timeScale_);
}

// Spends dt on one track, crossing as many queue switches as fit. With the current entry at 0.9 of
// length 1, the next one starting at 1.0 and dt 0.3, the first pass stops at 1.0, reports one
// completion and switches; the second pass moves the new entry to 0.2.
void SkeletonNode::advance(int trackIndex, double dt) {
    Track& t = tracks_[trackIndex];
    double remaining = dt;
    while (t.current) {
        RefPtr<TrackEntry> entry = t.current;
        RefPtr<TrackEntry> next = t.queue.empty() ? nullptr : t.queue.front();
        const double from = entry->time_;
        const double to = from + remaining;
        const bool switching = next && to >= next->startAt_ - kTimeEpsilon;
        // A switch time that has already passed means switching now; time_ is not turned back.
        const double until = switching ? std::max(from, next->startAt_) : to;
        entry->time_ = until;

        // Ends of plays in (from, until]; a listener may change the track, which ends this step's work.
        const double length = entry->length_;
        // Negative time is the waiting period of a delayed entry and must not count as play.
        const double a = std::max(0.0, from);
        const double b = std::max(0.0, until);
        long plays = 0;
        if (entry->loop_) {
            // Counts the loop ends crossed: length 1, from 0.5 to 2.5 gives 2 - 0 = 2. The
            // tolerance is in both terms, so an end reached slightly early is counted once, not
            // again in the next step.
            plays = static_cast<long>(std::floor((b + kTimeEpsilon) / length) -
                                      std::floor((a + kTimeEpsilon) / length));
        } else if (a < length - kTimeEpsilon && b >= length - kTimeEpsilon) {
            plays = 1;
        }
        for (long i = 0; i < plays; ++i) {
            complete(entry.get());
            // The listener replaced or cleared the entry, so the remaining completions and the
            // rest of the step are dropped.
            if (t.current != entry)
                return;
        }
        // Completion listeners may have changed the queue; the switch goes ahead only if the entry
        // it was computed for is still in front.
        if (!switching || t.queue.empty() || t.queue.front() != next)
            return;

        remaining = std::max(0.0, to - until);
        t.queue.pop_front();
        // The new entry is in place before end reports the old one. If that listener changes the
        // track again, the check below stops the loop.
        t.current = next;
        next->time_ = 0;
        end(entry.get());
        if (t.current != next)
            return;
    }
}

// The entry's own listener runs before the node's. The entry is held and each listener is copied,
// because a listener may clear the track or replace itself while it runs.
void SkeletonNode::complete(TrackEntry* entry) {
    RefPtr<TrackEntry> keep(entry);
    ++entry->completions_;
    if (entry->onComplete_) {
        TrackEntry::Listener fn = entry->onComplete_;
        fn(entry);
    }
    if (onComplete_) {
        TrackEntry::Listener fn = onComplete_;
        fn(entry);
    }
}

void SkeletonNode::end(TrackEntry* entry) {
    RefPtr<TrackEntry> keep(entry);
    if (entry->onEnd_) {
        TrackEntry::Listener fn = entry->onEnd_;
        fn(entry);
    }
    if (onEnd_) {
        TrackEntry::Listener fn = onEnd_;
        fn(entry);
    }
}

// ------------------------------------------------------------------ bounds

Rect SkeletonNode::getSkeletonBounds() const {
    // The size comes from the shared default, not from the skeleton file. The origin is at the
    // middle of the bottom edge: 100 × 100 at scale 0.5 gives x -25, y 0, width 50, height 50.
    const Size size = g_defaultBounds * dataScale_;
    return Rect(-size.width / 2, 0, size.width, size.height);
}

Rect SkeletonNode::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(getSkeletonBounds());
}

void SkeletonNode::setDefaultBounds(const Size& size) {
    g_defaultBounds = size;
}

Size SkeletonNode::getDefaultBounds() {
    return g_defaultBounds;
}

void SkeletonNode::resetDefaults() {
    g_defaultBounds = kFirstBounds;
    // Files are read and parsed again on the next init; existing nodes keep their own copy of the
    // durations.
    g_files.clear();
}

}  // namespace engine
