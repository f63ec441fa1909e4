#include "board/Brick.h"

#include <utility>

#include "board/ObstacleBreak.h"
#include "board/StageAnimationCache.h"

using engine::RefPtr;

engine::Vec2 Brick::getItemPositionOffset() {
    return ObstacleBreak::coverOffset(getContentSize());
}

void Brick::removeFromParentAndCleanup(bool cleanup) {
    callback_.reset();
    GridItem::removeFromParentAndCleanup(cleanup);
}

void Brick::breakBrick(float delay) {
    ObstacleBreak::run(
        this, delay, StageAnimationCache::getInstance()->getBrickBreakAnimation(), [this] { breakBrick(0); },
        [this] { afterBreak(); });
}

void Brick::setCallback(engine::CallFunc* callback) {
    callback_ = callback;
}

void Brick::afterBreak() {
    RefPtr<Brick> self(this);
    RefPtr<engine::CallFunc> callback = std::move(callback_);
    if (callback)
        callback->execute();
    removeFromParentAndCleanup(true);
}

void BlackBrick::breakBrick(float delay) {
    ObstacleBreak::run(
        this, delay, StageAnimationCache::getInstance()->getBlackBrickBreakAnimation(),
        [this] { breakBrick(0); }, [this] { afterBreak(); });
}
