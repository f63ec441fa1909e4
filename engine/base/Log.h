#pragma once
#include <functional>
#include <string_view>

namespace engine {

// printf-style; data always goes in the arguments, never in the format.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logLine(std::string_view line);

using LogSink = std::function<void(std::string_view)>;
// Redirects every line; an empty sink restores the default (standard error).
void setLogSink(LogSink sink);
// Drops every line before it is formatted, until the next setLogSink (benchmarks, tools).
void discardLog();
// Whether lines are being dropped, for a caller whose line takes real work to build.
bool isLogDiscarded();

}  // namespace engine
