#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

// Shakes its target around where it stood when the action started, by random offsets (engine::Random)
// within ± the strength on each axis, dying down over the duration when dampening. With a shake count
// the target moves that many times over the duration, else on every frame. The target goes back to
// its start when the action stops (finished or stopped), not on the last frame by itself.
class Shake : public engine::ActionInterval {
public:
    static Shake* create(float duration, const engine::Vec2& strength, bool dampening,
                         unsigned short shakeCount);
    // Shake count 0.
    static Shake* create(float duration, const engine::Vec2& strength, bool dampening);
    // Dampening on.
    static Shake* create(float duration, const engine::Vec2& strength, unsigned short shakeCount);
    // Dampening on, shake count 0.
    static Shake* create(float duration, const engine::Vec2& strength);

    bool initWithDuration(float duration, const engine::Vec2& strength, bool dampening,
                          unsigned short shakeCount);

    Shake* clone() const override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    bool dampening_ = true;
    engine::Vec2 startPosition_;
    float shakeInterval_ = 0;  // in progress units; 0 moves on every frame
    engine::Vec2 strength_;
    engine::Vec2 currentStrength_;
    float nextShake_ = 0;
    unsigned short shakeCount_ = 0;
};
