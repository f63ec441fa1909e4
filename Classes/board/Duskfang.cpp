/*
 * Shows a mirrored picture loaded straight from a file, and plays its exit as one action sequence
 * that ends by detaching the node.
 */
#include "board/Duskfang.h"

#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/director/Director.h"

using namespace engine;

bool Duskfang::init() {
    if (!initWithFile(kPicture))
        return false;
    setFlippedX(true);
    setName(kNodeName);
    return true;
}

void Duskfang::remove() {
    // One picture height above the window: 640 and 100 give 740. The x position is the one held
    // when remove() is called.
    const float top = Director::getInstance()->getWinSize().height + getContentSize().height;
    runAction(Sequence::create(ScaleTo::create(0.1f, 1.3f), DelayTime::create(0.043f),
                               ScaleTo::create(0.08f, 0.5f), DelayTime::create(0.08f),
                               MoveTo::create(0.1f, Vec2(getPositionX(), top)), RemoveSelf::create()));
}
