/*
 * Lays out three left-aligned lines of text and a bobbing arrow in a popup that lets touches
 * through. All the line positions are worked out from the height of the first line, so the content
 * is given up when that label cannot be made.
 */
#include "shop/FreeZureDavePopup.h"

#include "engine/actions/actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "shop/ShopLook.h"
#include "utils/LangDict.h"

FreeZureDavePopup* FreeZureDavePopup::create() {
    return engine::makeRef<FreeZureDavePopup>();
}

bool FreeZureDavePopup::init() {
    if (!Popup::init())
        return false;
    setName("freeZureDavePopup");
    // Done after Popup::init, once the base has finished its own set-up.
    if (blockingLayout_ != nullptr)
        blockingLayout_->setVisible(false);
    return true;
}

std::string FreeZureDavePopup::getBackgroundSpriteFrameName() {
    return "popupthin_base.png";
}

engine::Label* FreeZureDavePopup::setupPopupContent() {
    const engine::Size size = getContentSize();
    engine::Label* first = getContentLabel(ShopLook::localized("Here is our mighty magic Zure Dave who"));
    if (first == nullptr)
        return nullptr;
    const float lineHeight = first->getContentSize().height;
    const float x = size.width / 15;
    first->setAnchorPoint(engine::Vec2(0, 0.5f));
    first->setPosition(x, size.height - 1.4f * lineHeight);
    first->setName("line1");
    addChild(first);
    const char* lines[] = {"can summon a Raduzev with 5 Glimmer Gems.", "This time is free!"};
    for (int i = 0; i < 2; ++i) {
        engine::Label* line = ShopLook::bitmapLabel("font_simplebrown.fnt", lines[i]);
        if (line == nullptr)
            continue;
        line->setAnchorPoint(engine::Vec2(0, 0.5f));
        line->setPosition(x, size.height - (2.4f + static_cast<float>(i)) * lineHeight);
        line->setName(i == 0 ? "line2" : "line3");
        addChild(line);
    }
    if (engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("arrow.png")) {
        const engine::Size a = arrow->getContentSize();
        arrow->setPosition(size.width - a.width, 1.2f * a.height);
        arrow->setName("arrow");
        addChild(arrow);
        // Equal moves up and down bring the arrow back to its start in each round.
        arrow->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(0.2f, engine::Vec2(0, 2)),
                                     engine::MoveBy::create(0.2f, engine::Vec2(0, -2)))));
    }
    // The first line stands for the whole content; the others can be reached by name.
    return first;
}
