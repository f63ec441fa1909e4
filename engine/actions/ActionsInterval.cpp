/*
 * Changes position, scale, rotation, opacity or colour as a function of progress t. Creation
 * stores the end value or the amount of change, startWithTarget reads what the node looks like at
 * that moment, and update turns t into a new value and writes it to the node. Most of the values
 * are computed from the captured start, so rounding does not build up from step to step; MoveBy
 * instead adds increments to the live position.
 */
#include "engine/actions/ActionsInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// The end value is returned as it is because a + (b - a) can miss it in float arithmetic: from
// 100000000 to 1, the difference rounds to -100000000 and the sum gives 0. A t beyond 1 still
// extrapolates.
float lerp(float a, float b, float t) {
    return t == 1.0f ? b : a + (b - a) * t;
}

Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return Vec2(lerp(a.x, b.x, t), lerp(a.y, b.y, t));
}

// Eases overshoot, so the value is clamped to a channel's range before rounding.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // From 0 to 255, t = 0.5 gives 127.5, which rounds to 128. At t = 1.1 the value is about
    // 280.5; unclamped, it would round to 281 and wrap to 25 in the cast.
    const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

}  // namespace

// ------------------------------------------------------------------ MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return makeRef<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, not at creation, so a move that follows another begins where that one
    // left the node. Run a second time in a repeat, it starts at the end position and stays there.
    start_ = target ? target->getPosition() : Vec2::ZERO;
}

void MoveTo::update(float t) {
    if (target_)
        target_->setPosition(lerp(start_, end_, t));
}

// Just the duration and end point are carried over; the copy captures its own start when it is
// started.
MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

// ------------------------------------------------------------------ MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return makeRef<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A restart must forget the previous run. With the old total left in place, the first small t
    // would produce a large negative step and pull the node back.
    applied_ = Vec2::ZERO;
}

void MoveBy::update(float t) {
    if (!target_)
        return;
    // With a delta of 100, t = 0.25 and then t = 0.5 reach 25 and 50, so each adds 25. An ease
    // that overshoots to t = 1.1 reaches 110, and the following t = 1 gives a step of -10.
    const Vec2 reached = t == 1.0f ? delta_ : delta_ * t;
    const Vec2 step = reached - applied_;
    applied_ = reached;
    // The position is read afresh here, so a shift made by other code between two updates is kept.
    target_->setPosition(target_->getPosition() + step);
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}

// After a full forward run, the negated delta brings the node back by the same amount, wherever it
// stands by then.
MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}

// ------------------------------------------------------------------ ScaleTo

ScaleTo* ScaleTo::create(float duration, float scale) {
    return makeRef<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return makeRef<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_)
        return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

// ------------------------------------------------------------------ RotateBy

RotateBy* RotateBy::create(float duration, float degrees) {
    return makeRef<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    degrees_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike MoveBy, update sets an absolute angle from this start, so a rotation made by other
    // code during the run is overwritten. The sum is not wrapped here: 350 plus 20 is passed on as
    // 370.
    start_ = target ? target->getRotation() : 0.0f;
}

void RotateBy::update(float t) {
    if (target_)
        target_->setRotation(start_ + degrees_ * t);
}

RotateBy* RotateBy::clone() const {
    return create(duration_, degrees_);
}

RotateBy* RotateBy::reverse() const {
    return create(duration_, -degrees_);
}

// ------------------------------------------------------------------ fades

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return makeRef<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (target_)
        target_->setOpacity(lerpByte(start_, to_, t));
}

FadeTo* FadeTo::clone() const {
    return create(duration_, to_);
}

FadeIn* FadeIn::create(float duration) {
    return makeRef<FadeIn>(duration);
}

FadeIn* FadeIn::clone() const {
    return create(duration_);
}

// Goes to 0, not to the opacity the fade-in began with: a node faded in from 100 to 255 is faded
// by the reverse from 255 down to 0.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return makeRef<FadeOut>(duration);
}

FadeOut* FadeOut::clone() const {
    return create(duration_);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

// ------------------------------------------------------------------ TintTo

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return makeRef<TintTo>(duration, Color3B(r, g, b));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return makeRef<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
    to_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getColor() : Color3B::WHITE;
}

void TintTo::update(float t) {
    if (!target_)
        return;
    // Channels are rounded and clamped separately, so an overshooting ease can hold one at its
    // limit while the others still move.
    target_->setColor(
        Color3B(lerpByte(start_.r, to_.r, t), lerpByte(start_.g, to_.g, t), lerpByte(start_.b, to_.b, t)));
}

TintTo* TintTo::clone() const {
    return create(duration_, to_);
}

// ------------------------------------------------------------------ DelayTime

DelayTime* DelayTime::create(float duration) {
    return makeRef<DelayTime>(duration);
}

DelayTime* DelayTime::clone() const {
    return create(duration_);
}

// Waiting is the same in both directions, so the reverse is a new delay of equal length.
DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

}  // namespace engine
