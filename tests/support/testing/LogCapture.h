#pragma once
#include <string>
#include <vector>

namespace engine::testing {

// Captures every engine log line while it lives; restores the default sink after.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // Whether some line contains the text.
    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;
    void clear() { lines_.clear(); }
    std::string text() const;

private:
    std::vector<std::string> lines_;
};

}  // namespace engine::testing
