#include "board/Ice.h"

#include <utility>

#include "board/ObstacleBreak.h"
#include "board/StageAnimationCache.h"
#include "engine/scene/Create.h"

using engine::RefPtr;

Ice* Ice::createForColor(const std::string& colour) {
    return engine::detail::createWith<Ice>([&](Ice& ice) { return ice.initForColor(colour); });
}

bool Ice::initForColor(const std::string& colour) {
    colour_ = colour;
    return GridItem::init();
}

engine::Vec2 Ice::getItemPositionOffset() {
    return ObstacleBreak::coverOffset(getContentSize());
}

void Ice::removeFromParentAndCleanup(bool cleanup) {
    callback_.reset();
    GridItem::removeFromParentAndCleanup(cleanup);
}

void Ice::breakIce(float delay) {
    ObstacleBreak::run(
        this, delay, StageAnimationCache::getInstance()->getIceBreakAnimation(colour_),
        [this] { breakIce(0); }, [this] { afterBreak(); });
}

void Ice::setCallback(engine::CallFunc* callback) {
    callback_ = callback;
}

void Ice::afterBreak() {
    RefPtr<Ice> self(this);
    RefPtr<engine::CallFunc> callback = std::move(callback_);
    if (callback)
        callback->execute();
    removeFromParentAndCleanup(true);
}
