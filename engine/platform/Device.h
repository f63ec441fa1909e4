#pragma once
#include <string>

namespace engine {

// What the device does for the game beyond files and the window.
class Device {
public:
    // Headless the link is only recorded (facility "url", op "openURL"); returns true.
    static bool openURL(const std::string& url);
};

}  // namespace engine
