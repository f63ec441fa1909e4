/*
 * Breaks a sludge or dark sludge by handing its animation and two call-backs to ObstacleBreak: one
 * starts the break again without a delay, the other removes the item from its parent.
 */
#include "board/Sludge.h"

#include "board/ObstacleBreak.h"
#include "board/StageAnimationCache.h"

engine::Vec2 Sludge::getItemPositionOffset() {
    const engine::Size& size = getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2 + 3);
}

void Sludge::breakSludge(float delay) {
    // The restart is a virtual call, so on a derived item it reaches that class's own breakSludge.
    // It passes 0 so the delay does not apply a second time.
    ObstacleBreak::run(
        this, delay, StageAnimationCache::getInstance()->getSludgeBreakAnimation(),
        [this] { breakSludge(0); }, [this] { removeFromParentAndCleanup(true); });
}

void DarkSludge::breakSludge(float delay) {
    ObstacleBreak::run(
        this, delay, StageAnimationCache::getInstance()->getDarkSludgeBreakAnimation(),
        [this] { breakSludge(0); }, [this] { removeFromParentAndCleanup(true); });
}
