/*
 * Keeps one process-wide notification service in a lazily filled slot; until something is
 * installed, the first get() puts a recorder there, which turns show and cancel calls into
 * Recorder entries.
 */
#include "engine/bridge/LocalNotifications.h"

#include <cinttypes>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/Recorder.h"

namespace engine {

namespace {
std::unique_ptr<LocalNotifications>& installed() {
    static std::unique_ptr<LocalNotifications> notifications;
    return notifications;
}
}  // namespace

int32_t LocalNotifications::clampFireTime(int64_t t) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // The test runs in 64 bits, before the narrowing cast: 3000000000 is above hi and becomes
    // 2147483647, while values in range pass through without a log line.
    if (t >= lo && t <= hi)
        return static_cast<int32_t>(t);
    const int32_t clamped = static_cast<int32_t>(t < lo ? lo : hi);
    log("LocalNotifications: fire time %" PRId64 " is out of the 32-bit range; clamped to %" PRId32, t,
        clamped);
    return clamped;
}

LocalNotifications& LocalNotifications::get() {
    auto& n = installed();
    if (!n)
        n = std::make_unique<RecordingLocalNotifications>();
    return *n;
}

void LocalNotifications::install(std::unique_ptr<LocalNotifications> notifications) {
    // The previous object is destroyed here, so a reference taken from get() earlier must not be
    // used afterwards.
    installed() = std::move(notifications);
}

void RecordingLocalNotifications::show(const std::string& text, int64_t fireTimeUnixSeconds, int id) {
    const int32_t clamped = clampFireTime(fireTimeUnixSeconds);
    // A double holds every int64 time of interest exactly (up to 2^53).
    Recorder::get().record(
        "notification", "show",
        {Value(text), Value(static_cast<double>(fireTimeUnixSeconds)), Value(clamped), Value(id)});
}

void RecordingLocalNotifications::cancel(int id) {
    Recorder::get().record("notification", "cancel", {Value(id)});
}

}  // namespace engine
