/*
 * Bricks break through runBreak, each version passing its own animation and a callback that
 * re-enters breakBrick with delay 0.
 */
#include "board/Brick.h"

#include "board/StageAnimationCache.h"

void Brick::breakBrick(float delay) {
    runBreak(delay, StageAnimationCache::getInstance()->getBrickBreakAnimation(), [this] { breakBrick(0); });
}

void BlackBrick::breakBrick(float delay) {
    runBreak(delay, StageAnimationCache::getInstance()->getBlackBrickBreakAnimation(),
             [this] { breakBrick(0); });
}
