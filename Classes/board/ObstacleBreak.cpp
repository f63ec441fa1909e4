/*
 * Runs the break shared by the cover pieces: an optional wait, the animation, then afterBreak(),
 * which fires the cell's call-back and removes the piece.
 */
#include "board/ObstacleBreak.h"

#include <utility>

#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/actions/Animate.h"
#include "engine/scene/Sprite.h"

using namespace engine;

Vec2 ObstacleBreak::coverOffset(const Size& size) {
    // An 80 x 70 piece sits at (40 - 20, 35 - 10) = (20, 25).
    return Vec2(size.width / 2 - size.width / 4, size.height / 2 - size.height / 7);
}

void ObstacleBreak::run(Sprite* piece, float delay, Animation* animation, std::function<void()> breakNow,
                        std::function<void()> after) {
    if (delay > 0) {
        // Neither the animation nor after is used on this path; breakNow has to start the break
        // again with no delay, as Ice does with breakIce(0).
        piece->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create(std::move(breakNow))));
        return;
    }
    CallFunc* done = CallFunc::create(std::move(after));
    if (animation)
        piece->runAction(Sequence::create(Animate::create(animation), done));
    else
        piece->runAction(Sequence::create(done));
}

Vec2 CoverObstacle::getItemPositionOffset() {
    return ObstacleBreak::coverOffset(getContentSize());
}

void CoverObstacle::removeFromParentAndCleanup(bool cleanup) {
    callback_.reset();
    GridItem::removeFromParentAndCleanup(cleanup);
}

void CoverObstacle::setCallback(CallFunc* callback) {
    callback_ = callback;
}

void CoverObstacle::afterBreak() {
    // Keeps the piece alive through the removal below, even if the call-back drops the last other
    // reference.
    RefPtr<CoverObstacle> self(this);
    // Moved out before it runs, so a nested afterBreak() finds nothing to run twice.
    RefPtr<CallFunc> callback = std::move(callback_);
    if (callback)
        callback->execute();
    removeFromParentAndCleanup(true);
}

void CoverObstacle::runBreak(float delay, Animation* animation, std::function<void()> again) {
    ObstacleBreak::run(this, delay, animation, std::move(again), [this] { afterBreak(); });
}
