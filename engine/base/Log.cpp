/*
 * Formats log lines and passes each to an installed sink, or to standard error when there is none.
 * A mutex guards the sink, and a separate atomic flag lets discarded lines return early without
 * taking the lock.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace engine {

namespace {
std::mutex g_sinkMutex;
LogSink g_sink;
std::atomic<bool> g_discard{false};

// One write a line: standard error is unbuffered, and a busy frame logs hundreds of lines.
void writeToStderr(std::string_view line) {
    char buf[1024];
    // Strictly less, to leave room for the newline: 1023 bytes plus one fill the buffer.
    if (line.size() < sizeof buf) {
        std::memcpy(buf, line.data(), line.size());
        buf[line.size()] = '\n';
        std::fwrite(buf, 1, line.size() + 1, stderr);
        return;
    }
    std::string whole(line);
    whole += '\n';
    std::fwrite(whole.data(), 1, whole.size(), stderr);
}
}  // namespace

void logLine(std::string_view line) {
    // Relaxed order is enough, as the flag guards no other data; a line racing with a change may
    // go either way.
    if (g_discard.load(std::memory_order_relaxed))
        return;
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        // Copied so that it is called outside the lock. A sink may then log or replace itself
        // without deadlock, but it can be called from several threads at once.
        sink = g_sink;
    }
    if (sink)
        sink(line);
    else
        writeToStderr(line);
}

void log(const char* fmt, ...) {
    if (g_discard.load(std::memory_order_relaxed))
        return;
    // Formatted once into the stack; only a longer line is formatted again into the heap.
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // vsnprintf uses up its argument list, so the first pass takes a copy and leaves args for a
    // second.
    va_copy(copy, args);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, copy);
    va_end(copy);
    std::string heap;
    std::string_view text;
    // n excludes the terminating NUL, so 1023 characters fit and 1024 go to the heap.
    if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
        text = std::string_view(buf, static_cast<size_t>(n));
    } else if (n > 0) {
        heap.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(heap.data(), heap.size(), fmt, args);
        heap.resize(static_cast<size_t>(n));
        text = heap;
    }
    va_end(args);
    while (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    logLine(text);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
    // Installing any sink, even an empty one, also ends discarding.
    g_discard.store(false, std::memory_order_relaxed);
}

void discardLog() {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = nullptr;
    g_discard.store(true, std::memory_order_relaxed);
}

bool isLogDiscarded() {
    return g_discard.load(std::memory_order_relaxed);
}

}  // namespace engine
