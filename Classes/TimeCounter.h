#pragma once
#include <cstdint>

#include "engine/scene/Node.h"

// Invisible node of the header bar that gives back one life every 30 minutes while the player has
// fewer than 5. It keeps no state of its own: the key-value entries "timestamp" (the last tick) and
// "timeLeftInSeconds" (until the next life) carry it, so time spent closed counts at the next tick.
class TimeCounter : public engine::Node {
public:
    static constexpr int kFullLives = 5;
    static constexpr int kSecondsPerLife = 1800;
    // While lives are missing, the seconds of play a crash may cost the timer at most.
    static constexpr double kClockWriteSeconds = 10;
    // Key-value number: the seconds until the next life.
    static constexpr const char* kTimeLeftKey = "timeLeftInSeconds";

    static TimeCounter* create();
    bool init() override;

    // One run of the life timer at the clock's current whole second.
    void tick(float dt = 0);
};
