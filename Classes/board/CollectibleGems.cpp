/*
 * Gives special gems their way of leaving the board: init() loads the flight values, and remove()
 * flies the gem to the target, which must be set beforehand.
 */
#include "board/CollectibleGems.h"

#include <algorithm>

#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"

using namespace engine;

bool SpecialGem::init() {
    if (!GridItem::init())
        return false;
    initVars();
    return true;
}

Vec2 SpecialGem::getItemPositionOffset() {
    const Size& size = getContentSize();
    return Vec2(size.width / 2 - 6, size.height / 2);
}

void SpecialGem::initVars() {
    moveDuration_ = 0.4f;
    scaleDuration_ = 0.4f;
    finalScale_ = 0.7f;
    fadeDuration_ = 0.6f;
    finalOpacity_ = 0;
}

FiniteTimeAction* SpecialGem::collectFlight() const {
    const float opacity = std::clamp(finalOpacity_, 0.0f, 255.0f);
    // Spawn lasts as long as its longest part: by default the gem arrives at 0.4 s and finishes
    // fading in place at 0.6 s.
    return Spawn::create(MoveTo::create(moveDuration_, collectTarget_),
                         ScaleTo::create(scaleDuration_, finalScale_),
                         FadeTo::create(fadeDuration_, static_cast<uint8_t>(opacity)));
}

void SpecialGem::remove() {
    runAction(Sequence::create(collectFlight(), RemoveSelf::create()));
}
