/*
 * Plays touches into the director's event dispatcher. touches_ holds the touches that are down, by
 * id: began() adds one, moved() updates it, and ended() or cancelled() takes it out. tap() and
 * drag() are built from these calls, with drag() stepping the director in between.
 */
#include "engine/testing/TouchInjector.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/testing/Stepper.h"

namespace engine::testing {

namespace {
EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}
}  // namespace

Touch* TouchInjector::find(int id, const char* op) {
    auto it = touches_.find(id);
    if (it == touches_.end()) {
        log("TouchInjector::%s() Error: touch %d is not down", op, id);
        return nullptr;
    }
    return it->second.get();
}

void TouchInjector::began(int id, const Vec2& p) {
    if (isDown(id)) {
        log("TouchInjector::began() touch %d is still down; cancelling it first", id);
        cancelled(id);
    }
    auto* touch = new Touch(id, p);
    RefPtr<Touch> held(touch);
    touch->release();  // the RefPtr holds the only count
    // Stored before the dispatch, so a listener already sees the id as down.
    touches_[id] = held;
    dispatcher()->dispatchTouchBegan(touch);
}

void TouchInjector::moved(int id, const Vec2& p) {
    if (Touch* touch = find(id, "moved")) {
        touch->moveTo(p);
        dispatcher()->dispatchTouchMoved(touch);
    }
}

void TouchInjector::ended(int id, const Vec2& p) {
    // This reference keeps the touch alive through the dispatch, after the map has dropped its
    // own. Erasing first lets a listener see the id as up and begin it again.
    RefPtr<Touch> touch = find(id, "ended");
    if (!touch)
        return;
    touches_.erase(id);
    touch->moveTo(p);
    dispatcher()->dispatchTouchEnded(touch.get());
}

void TouchInjector::cancelled(int id) {
    RefPtr<Touch> touch = find(id, "cancelled");
    if (!touch)
        return;
    touches_.erase(id);
    dispatcher()->dispatchTouchCancelled(touch.get());
}

void TouchInjector::cancelled(int id, const Vec2& p) {
    if (Touch* touch = find(id, "cancelled")) {
        touch->moveTo(p);
        cancelled(id);
    }
}

void TouchInjector::tap(const Vec2& p, int id) {
    began(id, p);
    ended(id, p);
}

void TouchInjector::wait(float seconds) {
    if (stepper_) {
        stepper_->runFor(seconds);
    } else {
        Stepper().runFor(seconds);
    }
}

void TouchInjector::drag(const Vec2& from, const Vec2& to, int moves, float secondsBetween, int id) {
    began(id, from);
    for (int i = 1; i <= moves; ++i) {
        wait(secondsBetween);
        // With 4 moves the touch goes to 1/4, 2/4, 3/4 and then all of the way; with 0 moves it
        // only waits once and ends.
        moved(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
    }
    wait(secondsBetween);
    ended(id, to);
}

}  // namespace engine::testing
