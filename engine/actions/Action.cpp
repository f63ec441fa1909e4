/*
 * Keeps an action's target and clock: starting zeroes the elapsed time, each step turns it into a
 * fraction for update(), and done_ stays set until the next start.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

bool Action::isDone() const { return true; }

bool ActionInterval::initWithDuration(float d) {
    setDuration(d);
    elapsed_ = 0;
    done_ = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    elapsed_ += dt;
    const double duration = duration_;
    // The tolerance absorbs the rounding of summed float steps, which could otherwise cost an
    // extra frame; the first test also keeps a zero duration out of the division below.
    if (duration <= 0 || elapsed_ >= duration - kTimeEpsilon) {
        done_ = true;
        update(1.0f);
        return;
    }
    update(static_cast<float>(std::min(1.0, elapsed_ / duration)));
}

bool ActionInterval::isDone() const { return done_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) return;
    done_ = true;
    update(1.0f);
}

}  // namespace engine
