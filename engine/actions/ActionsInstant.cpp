/*
 * Applies its whole effect in one update call: runs a function, removes the node, shows or hides
 * it, or sets its position. The progress value handed to update is ignored, so a repeated update
 * applies the effect again. The function or position is fixed at creation, and clone passes it
 * through create to build a separate action.
 */
#include "engine/actions/ActionsInstant.h"

#include <utility>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// ------------------------------------------------------------------ CallFunc

CallFunc* CallFunc::create(std::function<void()> fn) {
    return makeRef<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}

void CallFunc::execute() {
    if (!fn_)
        return;
    // Without this reference, a function that releases the action would destroy fn_ while its own
    // call is still running.
    RefPtr<CallFunc> keep(this);
    fn_();
}

void CallFunc::update(float) {
    execute();
}

CallFunc* CallFunc::clone() const {
    return create(fn_);
}

// A call has no inverse, so the reversed action runs the same function again.
CallFunc* CallFunc::reverse() const {
    return clone();
}

// ------------------------------------------------------------------ RemoveSelf

RemoveSelf* RemoveSelf::create() {
    return makeRef<RemoveSelf>();
}

void RemoveSelf::update(float) {
    // The clean-up stops this action (and any sequence holding it): touch nothing afterwards.
    if (Node* target = target_)
        target->removeFromParentAndCleanup(true);
}

RemoveSelf* RemoveSelf::clone() const {
    return create();
}

// ------------------------------------------------------------------ Show, Hide, Place

Show* Show::create() {
    return makeRef<Show>();
}

void Show::update(float) {
    if (target_)
        target_->setVisible(true);
}

Show* Show::clone() const {
    return create();
}

// The opposite is fixed, not remembered: reversing hides the node even if it was already visible
// before Show ran.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return makeRef<Hide>();
}

void Hide::update(float) {
    if (target_)
        target_->setVisible(false);
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

Place* Place::create(const Vec2& position) {
    return makeRef<Place>(position);
}

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

void Place::update(float) {
    if (target_)
        target_->setPosition(position_);
}

Place* Place::clone() const {
    return create(position_);
}

}  // namespace engine
