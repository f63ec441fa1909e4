/*
 * Builds a damage number in two steps, then floats it away. create() returns null unless init()
 * has made the label, and start() runs the one animation, which ends by removing the sprite from
 * its parent.
 */
#include "board/MinusHpSprite.h"

#include <cstdio>
#include <new>

#include "board/GemFrame.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/scene/Label.h"

using namespace engine;

MinusHpSprite* MinusHpSprite::create(short amount, bool critical) {
    auto* sprite = new (std::nothrow) MinusHpSprite();
    if (sprite == nullptr)
        return nullptr;
    if (!sprite->init(amount, critical)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool MinusHpSprite::init(short amount, bool critical) {
    if (!Sprite::init())
        return false;
    char text[16];
    // The longest short, -32768, takes six characters and a terminator, so 16 bytes hold every
    // amount.
    snprintf(text, sizeof text, "%d", amount);
    label_ = Label::createWithBMFont(critical ? kCriticalFont : kFont, text);
    if (label_ == nullptr)
        return false;
    label_->setVisible(false);
    addChild(label_);
    setCascadeOpacityEnabled(true);  // the fade reaches the number
    return true;
}

void MinusHpSprite::start() {
    if (label_ != nullptr)
        label_->setVisible(true);
    // The spawn lasts as long as its longer part, 0.8 s, so removal comes 0.1 s after the fade has
    // ended.
    runAction(Sequence::create(Spawn::create(MoveBy::create(0.8f, Vec2(0, 20)), FadeOut::create(0.7f)),
                               CallFunc::create([this] { cleanupCallback(); })));
}

Vec2 MinusHpSprite::getItemPositionOffset() const {
    return GemFrame::getInstance()->getItemPositionOffset();
}

void MinusHpSprite::cleanupCallback() {
    removeFromParentAndCleanup(true);
}
