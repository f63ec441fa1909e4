#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

// One call received by a recording stand-in (audio, notifications, open-URL, render textures,
// shaders, particles, skeletons, the GL view).
struct RecordedCall {
    uint64_t frame = 0;     // the director's frame count at the call
    double time = 0;        // virtual time
    std::string facility;   // "audio", "notification", "url", ...
    std::string op;         // "playEffect", "show", ...
    ValueVector args;
};

// The shared log of every recording stand-in.
class Recorder {
public:
    static Recorder& get();

    void record(const std::string& facility, const std::string& op, ValueVector args = {});
    const std::vector<RecordedCall>& calls() const { return calls_; }
    std::vector<RecordedCall> calls(const std::string& facility) const;
    std::vector<RecordedCall> calls(const std::string& facility, const std::string& op) const;
    size_t count(const std::string& facility, const std::string& op) const;
    void clear() { calls_.clear(); }
    // One line per call, for golden files.
    std::string dumpText() const;

    // Where frame and time come from; the director installs itself.
    using TimeSource = void (*)(uint64_t& frame, double& time);
    static void setTimeSource(TimeSource source);

private:
    std::vector<RecordedCall> calls_;
};

}  // namespace engine
