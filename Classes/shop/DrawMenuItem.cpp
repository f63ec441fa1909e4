/*
 * Builds a button that shows what a draw costs and lets its owner read the draw back from it. The
 * DrawItem is stored as the node's user object, and the getters fetch it from there instead of
 * keeping copies. Whether the player can pay is judged once, in init, so a button that stays up
 * while the balance changes keeps its old price colour.
 */
#include "shop/DrawMenuItem.h"

#include <new>

#include "PlayerInfo.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "shop/ShopLook.h"

DrawMenuItem* DrawMenuItem::create(DrawItem* item) {
    return engine::makeRef<DrawMenuItem>(item);
}

DrawMenuItem* DrawMenuItem::createGemTypeDrawMenuItem(DrawItem::KingType kind, int cost) {
    DrawItem* item = new (std::nothrow) DrawItem(kind, DrawItem::CostTypeGems, cost);
    return item != nullptr ? create(item) : nullptr;
}

DrawMenuItem* DrawMenuItem::createBeanTypeDrawMenuItem(DrawItem::KingType kind, int cost) {
    DrawItem* item = new (std::nothrow) DrawItem(kind, DrawItem::CostTypeBeans, cost);
    return item != nullptr ? create(item) : nullptr;
}

bool DrawMenuItem::init(DrawItem* item) {
    if (item == nullptr) {
        engine::logLine("DrawMenuItem::init Error: no draw item");
        return false;
    }
    // The base init loads the button frame, so it has to run before the size is read to place the
    // children.
    if (!ButtonQM::init("butt_buyplain.png", "", "", TextureType::FRAME))
        return false;
    setUserObject(item);
    // Lets a fade of the button carry its icon and labels along.
    setCascadeOpacityEnabled(true);
    const engine::Size size = getContentSize();
    const bool beans = item->getCostType() == DrawItem::CostTypeBeans;
    // A cost of 0 gives the word "Free" and no icon; from 1 up the currency icon stands beside the
    // number.
    if (item->getCost() > 0) {
        if (engine::Sprite* icon =
                engine::Sprite::createWithSpriteFrameName(beans ? "icon_bean.png" : "icon_gem.png")) {
            icon->setPosition(size.width / 5.2f, size.height / 1.8f);
            icon->setName("currencyIcon");
            addChild(icon);
        }
    }
    priceLabel_ = item->getCost() < 1 ? ShopLook::headerLabel("Free")
                                      : ShopLook::plainHeaderLabel(std::to_string(item->getCost()));
    if (priceLabel_ != nullptr) {
        priceLabel_->setPosition(size.width / 1.8f, size.height / 1.8f);
        priceLabel_->setName("priceLabel");
        PlayerInfo* player = PlayerInfo::getInstance();
        const unsigned owned = beans ? player->getNumOfBeans() : player->getNumOfGems();
        // Compared as signed 64-bit, since a negative cost set against an unsigned balance would
        // turn into a huge number. Owning 50 for a cost of 50 keeps the normal colour; 49 turns it
        // red.
        if (static_cast<int64_t>(owned) < item->getCost())
            priceLabel_->setColor(ShopLook::kShortRed);
        addChild(priceLabel_);
    }
    return true;
}

void DrawMenuItem::addTextLabel(const std::string& text) {
    engine::Label* label = ShopLook::ttfLabel(text, 11);
    if (label == nullptr)
        return;
    label->setColor(ShopLook::kBrown);
    // The label's centre lies a little less than half its height above the button, so the two
    // overlap slightly: a label 22 high is centred 10 above the edge and reaches 1 below it.
    label->setPosition(getContentSize().width / 2,
                       getContentSize().height + label->getContentSize().height / 2.2f);
    label->setName("textLabel");
    addChild(label);
    textLabel_ = label;
}

// Null when there is no user object or it is of another type.
DrawItem* DrawMenuItem::getDrawItem() const {
    return dynamic_cast<DrawItem*>(getUserObject());
}

// Without an item the getters answer small dip, gems and 0, so a cost of 0 alone does not prove a
// free draw.
DrawItem::KingType DrawMenuItem::getKingType() const {
    DrawItem* item = getDrawItem();
    return item != nullptr ? item->getKingType() : DrawItem::KingTypeSmallDip;
}

DrawItem::CostType DrawMenuItem::getCostType() const {
    DrawItem* item = getDrawItem();
    return item != nullptr ? item->getCostType() : DrawItem::CostTypeGems;
}

int DrawMenuItem::getCost() const {
    DrawItem* item = getDrawItem();
    return item != nullptr ? item->getCost() : 0;
}
