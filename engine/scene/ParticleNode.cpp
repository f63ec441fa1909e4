/*
 * Stands in for a particle system by tracking only its running time and passing its calls on to
 * the recorder. init looks the duration up through a per-path cache, onEnter schedules update, and
 * update adds up time until a finite duration is spent, then ends the system and may detach the
 * node. The cache is shared by the whole process, while the clock and flags belong to each node.
 */
#include "engine/scene/ParticleNode.h"

#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Recorder.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;

// What a particle file gives a system, by full path; a file that did not read as a dict is kept
// as such too, so that it is not read again.
struct ParticleFile {
    bool readable = false;
    float duration = ParticleNode::DURATION_INFINITY;
};
std::unordered_map<std::string, ParticleFile> g_files;

const ParticleFile& readParticleFile(const std::string& fullPath) {
    auto it = g_files.find(fullPath);
    if (it != g_files.end())
        return it->second;
    ParticleFile file;
    const ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    if (!dict.empty()) {
        file.readable = true;
        const Value& duration = lookup(dict, "duration");
        if (!duration.isNull())
            file.duration = duration.asFloat();
    }
    // References into an unordered_map survive later insertions but not clear(), so a caller must
    // copy what it needs before purgeCache runs.
    return g_files.emplace(fullPath, file).first->second;
}

void record(const char* op, ValueVector args) {
    Recorder::get().record("particle", op, std::move(args));
}
}  // namespace

ParticleNode* ParticleNode::create(const std::string& plistFile) {
    return makeRef<ParticleNode>(plistFile);
}

void ParticleNode::purgeCache() {
    g_files.clear();
}

bool ParticleNode::init(const std::string& plistFile) {
    const std::string fullPath =
        plistFile.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (fullPath.empty()) {
        log("ParticleNode::create: %s not found", plistFile.c_str());
        return false;
    }
    const ParticleFile& file = readParticleFile(fullPath);
    if (!file.readable) {
        log("ParticleNode::create: %s is not a readable particle file", plistFile.c_str());
        return false;
    }
    file_ = plistFile;
    duration_ = file.duration;
    record("create", {Value(file_), Value(duration_)});
    return true;
}

void ParticleNode::setPositionType(PositionType type) {
    positionType_ = type;
    record("setPositionType", {Value(file_), Value(static_cast<int>(type))});
}

void ParticleNode::setDuration(float duration) {
    // elapsed_ is kept: a system 3 s in that is cut from 5 s to 2 s ends at its next update.
    duration_ = duration;
    record("setDuration", {Value(file_), Value(duration)});
}

void ParticleNode::stopSystem() {
    // update returns early while this is false, so the clock freezes and auto-remove does not
    // fire.
    active_ = false;
    record("stopSystem", {Value(file_)});
}

void ParticleNode::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    record("resetSystem", {Value(file_)});
}

void ParticleNode::setPosition(const Vec2& p) {
    Node::setPosition(p);
    record("setPosition", {Value(file_), Value(p.x), Value(p.y)});
}

void ParticleNode::setScale(float s) {
    Node::setScale(s);
    record("setScale", {Value(file_), Value(s)});
}

void ParticleNode::onEnter() {
    Node::onEnter();
    // Re-armed at every entry: a cached system removed with clean-up keeps counting when it returns.
    if (!updating_) {
        scheduleUpdate();
        updating_ = true;
    }
}

void ParticleNode::cleanup() {
    Node::cleanup();
    // Node::cleanup stops the update timer, so the flag must drop with it or the next onEnter
    // would not schedule again.
    updating_ = false;
}

void ParticleNode::update(float dt) {
    if (!active_ || duration_ < 0)
        return;
    elapsed_ += dt;
    // The tolerance absorbs rounding in the summed frame times: with a duration of 2, an elapsed_
    // of 1.9999995 already counts as finished.
    if (elapsed_ < duration_ - kTimeEpsilon)
        return;
    active_ = false;
    if (autoRemove_ && getParent()) {
        // The parent may hold the last reference, so this one keeps the node alive until the
        // removal call has returned.
        RefPtr<ParticleNode> keep(this);
        removeFromParentAndCleanup(true);
    }
}

}  // namespace engine
