#pragma once
#include <cstdint>
#include <string>

// The device's local notification, shown at an absolute time even when the game is not running.
class LocalNotification {
public:
    // fireTime in Unix seconds; the platform carries it as a 32-bit int (clamped, logged).
    static void show(const std::string& text, int64_t fireTime, int id);
};
