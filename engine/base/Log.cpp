#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace engine {

namespace {
std::mutex g_sinkMutex;
LogSink g_sink;
}  // namespace

void logLine(std::string_view line) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) {
        sink(line);
        return;
    }
    // One write a line: standard error is unbuffered, and a busy frame logs hundreds of lines.
    char buf[1024];
    if (line.size() < sizeof buf) {
        std::memcpy(buf, line.data(), line.size());
        buf[line.size()] = '\n';
        std::fwrite(buf, 1, line.size() + 1, stderr);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, args);
        text.resize(static_cast<size_t>(n));
    }
    va_end(args);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    logLine(text);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
}

}  // namespace engine
