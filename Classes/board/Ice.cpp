/*
 * Ice whose frame name and break animation both follow from one stored colour.
 */
#include "board/Ice.h"

#include "board/StageAnimationCache.h"
#include "engine/scene/Create.h"

Ice* Ice::createForColor(const std::string& colour) {
    return engine::detail::createWith<Ice>([&](Ice& ice) { return ice.initForColor(colour); });
}

bool Ice::initForColor(const std::string& colour) {
    // Stored before GridItem::init(), which asks for the frame name built from it.
    colour_ = colour;
    return GridItem::init();
}

void Ice::breakIce(float delay) {
    runBreak(delay, StageAnimationCache::getInstance()->getIceBreakAnimation(colour_),
             [this] { breakIce(0); });
}
