/*
 * Bends the time of an interval action. The ease counts elapsed time through
 * ActionInterval::step(), and its update() hands the curved fraction to the inner action, whose
 * own step() is not called from here. Start and stop are forwarded, so the inner action has a
 * target before its first update. Clones wrap a copy of the inner action; the back eases also
 * reverse, by pairing the reversed inner action with the mirrored curve.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr float kBack = 1.70158f;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

// ------------------------------------------------------------------ ActionEase

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) {
        logLine("ActionEase::create() Error: the inner action is null");
        return false;
    }
    inner_ = inner;
    // The duration is copied once, so a later setDuration() on the inner action does not change
    // the length of the ease.
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
    inner_->update(easeTime(t));
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

ActionInterval* ActionEase::cloneInner() const {
    return dynamic_cast<ActionInterval*>(inner_->clone());
}

ActionInterval* ActionEase::reverseInner() const {
    // The result is null both when the inner action has no reverse and when that reverse is not an
    // interval action.
    return dynamic_cast<ActionInterval*>(inner_->reverse());
}

// ------------------------------------------------------------------ back

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    return makeRef<EaseBackIn>(inner);
}

EaseBackIn* EaseBackIn::clone() const {
    return create(cloneInner());
}

ActionEase* EaseBackIn::reverse() const {
    ActionInterval* r = reverseInner();
    // Playing back-in backwards is back-out: 1 - in(1 - t) equals out(t).
    return r ? EaseBackOut::create(r) : nullptr;
}

float EaseBackIn::curve(float t) const {
    // The curve dips below 0 before it rises: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about
    // -0.088. The inner update() therefore gets values outside [0, 1].
    return t * t * ((kBack + 1) * t - kBack);
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return makeRef<EaseBackOut>(inner);
}

EaseBackOut* EaseBackOut::clone() const {
    return create(cloneInner());
}

ActionEase* EaseBackOut::reverse() const {
    ActionInterval* r = reverseInner();
    return r ? EaseBackIn::create(r) : nullptr;
}

float EaseBackOut::curve(float t) const {
    const float u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* inner) {
    return makeRef<EaseBackInOut>(inner);
}

EaseBackInOut* EaseBackInOut::clone() const {
    return create(cloneInner());
}

EaseBackInOut* EaseBackInOut::reverse() const {
    ActionInterval* r = reverseInner();
    return r ? create(r) : nullptr;
}

float EaseBackInOut::curve(float t) const {
    constexpr float s = kBack * 1.525f;
    const float v = t * 2;
    // The halves meet at 0.5: v = 1 gives w = -1, and (-(s + 1) + s) / 2 + 1 is 0.5.
    if (v < 1)
        return v * v * ((s + 1) * v - s) / 2;
    const float w = v - 2;
    return w * w * ((s + 1) * w + s) / 2 + 1;
}

// ------------------------------------------------------------------ elastic

EaseElasticIn* EaseElasticIn::create(ActionInterval* inner, float period) {
    return makeRef<EaseElasticIn>(inner, period);
}

bool EaseElasticIn::init(ActionInterval* inner, float period) {
    // Written as a negation so that NaN is refused too; curve() divides by the period.
    if (!(period > 0)) {
        log("EaseElasticIn::create() Error: period %g must be positive", static_cast<double>(period));
        return false;
    }
    period_ = period;
    return ActionEase::init(inner);
}

EaseElasticIn* EaseElasticIn::clone() const {
    ActionInterval* copy = cloneInner();
    return copy ? create(copy, period_) : nullptr;
}

float EaseElasticIn::curve(float t) const {
    const double period = period_;
    const double u = static_cast<double>(t) - 1;
    return static_cast<float>(-std::pow(2.0, 10 * u) * std::sin((u - period / 4) * 2 * kPi / period));
}

// ------------------------------------------------------------------ bounce

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    return makeRef<EaseBounceOut>(inner);
}

EaseBounceOut* EaseBounceOut::clone() const {
    return create(cloneInner());
}

float EaseBounceOut::curve(float t) const {
    constexpr float k = 7.5625f;
    // Each piece is a parabola that reaches 1 at its edges, so the pieces join without a jump. For
    // t = 0.5 the second applies: u is about -0.045 and the result about 0.766.
    if (t < 1 / 2.75f)
        return k * t * t;
    if (t < 2 / 2.75f) {
        const float u = t - 1.5f / 2.75f;
        return k * u * u + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        const float u = t - 2.25f / 2.75f;
        return k * u * u + 0.9375f;
    }
    const float u = t - 2.625f / 2.75f;
    return k * u * u + 0.984375f;
}

}  // namespace engine
