/*
 * Breaks a snowball by passing the cached snowball animation to runBreak, with a call-back that
 * starts the break again at delay 0.
 */
#include "board/Snow.h"

#include "board/StageAnimationCache.h"

void Snow::breakSnow(float delay) {
    runBreak(delay, StageAnimationCache::getInstance()->getSnowballBreakAnimation(),
             [this] { breakSnow(0); });
}
