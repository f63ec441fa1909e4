/*
 * Builds the confirmation popup for one draw and reports the player's choice to a delegate. The
 * DrawItem kept as user object drives everything: its kind selects the header, text, picture and
 * range of eggs, and the same item goes into the Buy button for the price. Pressing Buy hands the
 * item to the delegate and leaves the popup open, and closing is reported separately. The delegate
 * is a plain pointer, so it has to outlive the popup or be cleared with setDelegate.
 */
#include "shop/KingItemPopup.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "shop/DrawMenuItem.h"
#include "shop/ShopLook.h"
#include "utils/GFAudio.h"

KingItemPopup* KingItemPopup::create(DrawItem* item) {
    return engine::makeRef<KingItemPopup>(item);
}

bool KingItemPopup::init(DrawItem* item) {
    if (item == nullptr) {
        engine::logLine("KingItemPopup::init Error: no draw item");
        return false;
    }
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gems.plist");
    const DrawItem::KingType kind = item->getKingType();
    eggBase_ = kind == DrawItem::KingTypeLuckyDraw || kind == DrawItem::KingTypeTenLuckyDraw ? 3 : 1;
    // The item and eggBase_ are set before the base init because the header, the content and the
    // Buy button are all built from them.
    setUserObject(item);
    return Popup::init();
}

DrawItem* KingItemPopup::getDrawItem() const {
    return dynamic_cast<DrawItem*>(getUserObject());
}

// Without an item the popup counts as a free draw at cost 0.
DrawItem::KingType KingItemPopup::getKingType() const {
    const DrawItem* item = getDrawItem();
    return item != nullptr ? item->getKingType() : DrawItem::KingTypeFreeDraw;
}

int KingItemPopup::getCost() const {
    const DrawItem* item = getDrawItem();
    return item != nullptr ? item->getCost() : 0;
}

void KingItemPopup::setEnabled(bool enabled) {
    CloseBtnPopup::setEnabled(enabled);
    // There is no button before the content is built, or when it could not be made.
    if (buyButton_ != nullptr)
        buyButton_->setEnabled(enabled);
}

void KingItemPopup::preloadSound() {
    CloseBtnPopup::preloadSound();
    GFAudio::preloadSound("buttonpress.mp3");
}

std::string KingItemPopup::getHeaderText() {
    switch (getKingType()) {
        case DrawItem::KingTypeLuckyDraw:
            return ShopLook::localized("Lucky Draw");
        case DrawItem::KingTypeTenLuckyDraw:
            return ShopLook::localized("10x Lucky Draw");
        case DrawItem::KingTypeSmallDip:
            return ShopLook::localized("Small Dip");
        // Free draws, and a popup without an item, end up here.
        default:
            return ShopLook::localized("Free Dip");
    }
}

std::string KingItemPopup::getContentText() {
    switch (getKingType()) {
        case DrawItem::KingTypeLuckyDraw:
            return "Summon a Very Rare+ Raduzev!";
        case DrawItem::KingTypeTenLuckyDraw:
            return "Summon 10 Very Rare+ Raduzevs!";
        default:
            return "Summon a Raduzev!";
    }
}

engine::Label* KingItemPopup::setupPopupContent() {
    const engine::Size size = getContentSize();
    // A free draw borrows picture 1. For the other kinds the number of the enum value is part of
    // the frame name, so renumbering KingType would change the pictures.
    const int kind = getKingType() == DrawItem::KingTypeFreeDraw ? 1 : static_cast<int>(getKingType());
    if (engine::Sprite* picture =
            engine::Sprite::createWithSpriteFrameName("ico_itemking" + std::to_string(kind) + ".png")) {
        picture->setPosition(size.width / 2, size.height / 1.5f);
        picture->setName("drawPicture");
        addChild(picture);
    }
    // The row always ends at egg 5: base 3 gives three eggs (3, 4, 5) and base 1 gives five.
    const int count = 6 - eggBase_;
    for (int i = 0; i < count; ++i) {
        engine::Sprite* egg =
            engine::Sprite::createWithSpriteFrameName("ico_egg" + std::to_string(eggBase_ + i) + ".png");
        if (egg == nullptr)
            continue;
        const float step = egg->getContentSize().width / 2;
        // Centres the row: for three eggs the factors are -1, 0 and 1, for five they run from -2
        // to 2. The step is half an egg, so eggs 40 wide stand 20 apart and overlap. An egg that
        // cannot be made leaves its place empty.
        egg->setPosition(size.width / 2 + step * (static_cast<float>(i) - static_cast<float>(count - 1) / 2),
                         size.height / 2.55f);
        egg->setName("egg" + std::to_string(eggBase_ + i));
        addChild(egg);
    }
    engine::Label* label =
        ShopLook::ttfLabel(getContentText(), 12, "NotoSansCJKsc-Light.otf", "Roboto-Bold.ttf");
    if (label != nullptr) {
        label->setColor(ShopLook::kBrown);
        label->setPosition(size.width / 2, size.height / 3.8f);
        label->setName("contentLabel");
        addChild(label);
    }
    buyButton_ = DrawMenuItem::create(getDrawItem());
    if (buyButton_ != nullptr) {
        buyButton_->setPosition(engine::Vec2(size.width / 2, 0.9f * buyButton_->getContentSize().height));
        buyButton_->setName("buyButton");
        buyButton_->addClickEventListener([this](engine::Ref*) { onBuyBtnPressed(); });
        addChild(buyButton_);
    }
    // Null when the text label failed, even though the picture, eggs and button may be in place.
    return label;
}

// Without a delegate a press has no effect.
void KingItemPopup::onBuyBtnPressed() {
    if (delegate_ != nullptr && buyButton_ != nullptr)
        delegate_->onKingItemPopupBuyBtnPressed(buyButton_->getDrawItem());
}

// The delegate hears of the close before the base does its own part, so it must not count on that
// part being done.
void KingItemPopup::afterClose() {
    if (delegate_ != nullptr)
        delegate_->onKingItemPopupClosed();
    Popup::afterClose();
}
