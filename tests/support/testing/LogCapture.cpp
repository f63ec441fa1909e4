/*
 * Redirects the engine's log sink into a list of lines that tests can search.
 */
#include "testing/LogCapture.h"

#include "engine/base/Log.h"

namespace engine::testing {

LogCapture::LogCapture() {
    // The sink captures this, so the destructor must remove it. Each view is copied into a string.
    setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() { setLogSink(nullptr); }

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

// Counts matching lines, not occurrences: "a a" counts once for "a".
size_t LogCapture::count(const std::string& text) const {
    size_t n = 0;
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) ++n;
    }
    return n;
}

std::string LogCapture::text() const {
    std::string out;
    for (const auto& line : lines_) {
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace engine::testing
