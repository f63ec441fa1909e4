/*
 * Keeps one process-wide log of calls, each stamped with frame and time from an installed
 * callback. record() appends in call order, and the queries and the text dump walk that same list,
 * so their results keep the order of recording.
 */
#include "engine/base/Recorder.h"

#include <sstream>

namespace engine {

namespace {
Recorder::TimeSource g_timeSource = nullptr;
}

Recorder& Recorder::get() {
    static Recorder recorder;
    return recorder;
}

void Recorder::setTimeSource(TimeSource source) { g_timeSource = source; }

void Recorder::record(const std::string& facility, const std::string& op, ValueVector args) {
    RecordedCall call;
    // Without a time source the call keeps its defaults, frame 0 and time 0.
    if (g_timeSource) g_timeSource(call.frame, call.time);
    call.facility = facility;
    call.op = op;
    call.args = std::move(args);
    calls_.push_back(std::move(call));
}

// Returns copies, so the result stays valid after clear() or further recording.
std::vector<RecordedCall> Recorder::calls(const std::string& facility) const {
    std::vector<RecordedCall> out;
    for (const auto& c : calls_) {
        if (c.facility == facility) out.push_back(c);
    }
    return out;
}

std::vector<RecordedCall> Recorder::calls(const std::string& facility, const std::string& op) const {
    std::vector<RecordedCall> out;
    for (const auto& c : calls_) {
        if (c.facility == facility && c.op == op) out.push_back(c);
    }
    return out;
}

size_t Recorder::count(const std::string& facility, const std::string& op) const {
    size_t n = 0;
    for (const auto& c : calls_) {
        if (c.facility == facility && c.op == op) ++n;
    }
    return n;
}

std::string Recorder::dumpText() const {
    std::ostringstream out;
    for (const auto& c : calls_) {
        out << c.frame << ' ' << shortestText(c.time) << ' ' << c.facility << ' ' << c.op;
        // Arguments are printed through getDescription(), so strings appear quoted and "1" differs
        // from 1.
        for (const auto& a : c.args) out << ' ' << a.getDescription();
        out << '\n';
    }
    return out.str();
}

}  // namespace engine
