#pragma once
#include <functional>

namespace engine::testing {

// Steps the director by hand at a fixed dt, in virtual time.
class Stepper {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Prepares at once (see prepare()).
    explicit Stepper(float dt = kFrame);

    // Installs a virtual clock (synchronised with the director's time) and a GL view of 640 × 960
    // pixels on a 320 × 480 design, each only when there is none. Every step calls it.
    void prepare();

    float dt() const { return dt_; }
    void step() { step(dt_); }
    void step(float dt);
    void runFrames(int n);
    // ceil(seconds / dt) steps, with the engine's time epsilon: 0.4 s is 24 steps of 1/60 s.
    void runFor(float seconds);
    int stepsFor(float seconds) const;
    // Checks before every step; false when the bound was reached first, so a stall fails instead of
    // hanging.
    bool runUntil(const std::function<bool()>& pred, float maxSeconds);

private:
    float dt_;
};

}  // namespace engine::testing
