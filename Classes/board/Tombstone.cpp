/*
 * Places a tombstone on its cell and animates its rise, logging when it appears and when it is
 * removed.
 */
#include "board/Tombstone.h"

#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/base/Log.h"

using namespace engine;

Vec2 Tombstone::getItemPositionOffset() {
    const Size& size = getContentSize();
    return Gem::getItemPositionOffset() + Vec2(-size.width / 6, -size.height / 6);
}

void Tombstone::removeFromParentAndCleanup(bool cleanup) {
    logLine("Tombstone::removeFromParentAndCleanup");
    Gem::removeFromParentAndCleanup(cleanup);
}

void Tombstone::showUp() {
    logLine("Tombstone::showUp");
    // The node is lowered by this amount and raised by the same, so it ends where it was placed: a
    // height of 90 means 30 down, then 30 up.
    const float rise = getContentSize().height / 3;
    setPositionY(getPositionY() - rise);
    setScale(1.3f, 0);
    runAction(
        Sequence::create(Spawn::create(ScaleTo::create(0.15f, 1.4f), MoveBy::create(0.15f, Vec2(0, rise))),
                         DelayTime::create(0.043f), ScaleTo::create(0.1f, 1.0f)));
}
