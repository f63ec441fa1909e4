/*
 * Moves a node by random offsets around a remembered position for the length of an action.
 * startWithTarget() records the position and resets the progress, update() picks the offsets, and
 * stop() puts the node back. Anything else that moves the node meanwhile is overwritten.
 */
#include "ui/Shake.h"

#include <new>

#include "engine/base/Random.h"
#include "engine/scene/Node.h"

Shake* Shake::create(float duration, const engine::Vec2& strength, bool dampening,
                     unsigned short shakeCount) {
    Shake* shake = new (std::nothrow) Shake();
    if (shake == nullptr)
        return nullptr;
    if (!shake->initWithDuration(duration, strength, dampening, shakeCount)) {
        // Deleted directly, because it has not been handed to the autorelease pool yet.
        delete shake;
        return nullptr;
    }
    shake->autorelease();
    return shake;
}

Shake* Shake::create(float duration, const engine::Vec2& strength, bool dampening) {
    return create(duration, strength, dampening, static_cast<unsigned short>(0));
}

Shake* Shake::create(float duration, const engine::Vec2& strength, unsigned short shakeCount) {
    return create(duration, strength, true, shakeCount);
}

Shake* Shake::create(float duration, const engine::Vec2& strength) {
    return create(duration, strength, true, static_cast<unsigned short>(0));
}

bool Shake::initWithDuration(float duration, const engine::Vec2& strength, bool dampening,
                             unsigned short shakeCount) {
    if (!ActionInterval::initWithDuration(duration))
        return false;
    strength_ = strength;
    dampening_ = dampening;
    shakeCount_ = shakeCount;
    // A count of 4 gives 0.25, a quarter of the progress from 0 to 1. Zero is kept apart to avoid
    // dividing by it.
    shakeInterval_ = shakeCount == 0 ? 0.0f : 1.0f / shakeCount;
    return true;
}

Shake* Shake::clone() const {
    // Copies the settings but no progress, so the clone starts afresh.
    return create(duration_, strength_, dampening_, shakeCount_);
}

void Shake::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    currentStrength_ = strength_;
    startPosition_ = target != nullptr ? target->getPosition() : engine::Vec2::ZERO;
    nextShake_ = 0;
}

void Shake::stop() {
    // Needs target_, so it comes before the base class ends the action.
    if (target_ != nullptr)
        target_->setPosition(startPosition_);
    ActionInterval::stop();
}

void Shake::update(float t) {
    if (target_ == nullptr)
        return;
    if (shakeInterval_ != 0) {
        // With an interval of 0.25, moves fall due at 0, 0.25, 0.5 and so on.
        if (t < nextShake_)
            return;
        nextShake_ += shakeInterval_;
    }
    if (dampening_)
        currentStrength_ = strength_ * (1.0f - t);
    const float u = engine::Random::random01();
    const float v = engine::Random::random01();
    // 2u - 1 maps 0..1 to -1..1, so u = 0.75 with strength 10 gives +5. Adding to the start
    // position keeps the node from drifting.
    target_->setPosition(startPosition_.x + (2 * u - 1) * currentStrength_.x,
                         startPosition_.y + (2 * v - 1) * currentStrength_.y);
}
