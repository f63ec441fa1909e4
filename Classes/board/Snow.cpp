#include "board/Snow.h"

#include <utility>

#include "board/ObstacleBreak.h"
#include "board/StageAnimationCache.h"

using engine::RefPtr;

engine::Vec2 Snow::getItemPositionOffset() {
    return ObstacleBreak::coverOffset(getContentSize());
}

void Snow::removeFromParentAndCleanup(bool cleanup) {
    callback_.reset();
    GridItem::removeFromParentAndCleanup(cleanup);
}

void Snow::breakSnow(float delay) {
    ObstacleBreak::run(
        this, delay, StageAnimationCache::getInstance()->getSnowballBreakAnimation(),
        [this] { breakSnow(0); }, [this] { afterBreak(); });
}

void Snow::setCallback(engine::CallFunc* callback) {
    callback_ = callback;
}

void Snow::afterBreak() {
    RefPtr<Snow> self(this);
    RefPtr<engine::CallFunc> callback = std::move(callback_);
    if (callback)
        callback->execute();
    removeFromParentAndCleanup(true);
}
