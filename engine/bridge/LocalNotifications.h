#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Notifications the device shows at a given time, even when the game is not running. They are not
// bridge messages: on the device they go straight to the activity's static methods.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    virtual void show(const std::string& text, int64_t fireTimeUnixSeconds, int id) = 0;
    virtual void cancel(int id) = 0;

    // The Java side takes the time as a 32-bit int: out-of-range times are clamped, with a log line.
    static int32_t clampFireTime(int64_t fireTimeUnixSeconds);

    static LocalNotifications& get();
    // Null restores a fresh recording stand-in.
    static void install(std::unique_ptr<LocalNotifications> notifications);
    static void reset() { install(nullptr); }
};

// The default: records show (text, the time before and after clamping, id) and cancel (id) on the
// facility "notification".
class RecordingLocalNotifications : public LocalNotifications {
public:
    void show(const std::string& text, int64_t fireTimeUnixSeconds, int id) override;
    void cancel(int id) override;
};

}  // namespace engine
