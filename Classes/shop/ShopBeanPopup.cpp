/*
 * Builds the dialog that asks whether to trade gems for a bean pack and passes the answer to a
 * delegate. The pack is kept as the popup's user object, set before the base init so that the
 * header and content hooks can read it back whenever they are called. A tap on Buy moves no money
 * here: the delegate checks the balance, makes the trade and closes the dialog, and afterClose
 * then reports the closing.
 */
#include "shop/ShopBeanPopup.h"

#include "PlayerInfo.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "shop/ShopBeanItem.h"
#include "shop/ShopLook.h"
#include "ui/ButtonQM.h"

ShopBeanPopup* ShopBeanPopup::create(ShopBeanItem* pack) {
    return engine::makeRef<ShopBeanPopup>(pack);
}

bool ShopBeanPopup::init(ShopBeanItem* pack) {
    if (pack == nullptr) {
        engine::logLine("ShopBeanPopup::init Error: no bean pack");
        return false;
    }
    setUserObject(pack);
    return Popup::init();
}

ShopBeanItem* ShopBeanPopup::getShopBeanItem() const {
    // Null when the user object is missing or is not a bean pack, so the hooks above and below
    // test the result.
    return dynamic_cast<ShopBeanItem*>(getUserObject());
}

void ShopBeanPopup::setEnabled(bool enabled) {
    CloseBtnPopup::setEnabled(enabled);
    // The button exists only once setupPopupContent has made it; before that, or when it could not
    // be made, the call reaches the base alone.
    if (buyButton_ != nullptr)
        buyButton_->setEnabled(enabled);
}

std::string ShopBeanPopup::getHeaderText() {
    const ShopBeanItem* pack = getShopBeanItem();
    return pack != nullptr ? pack->getName() : "";
}

engine::Label* ShopBeanPopup::setupPopupContent() {
    const ShopBeanItem* pack = getShopBeanItem();
    if (pack == nullptr)
        return nullptr;
    const engine::Size size = getContentSize();
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(pack->getIcon())) {
        icon->setPosition(size.width / 2, size.height / 1.5f);
        icon->setName("packIcon");
        addChild(icon);
    }
    engine::Label* question =
        ShopLook::ttfLabel(pack->getQuestion(), 12, "NotoSansCJKsc-Light.otf", "Roboto-Bold.ttf");
    if (question != nullptr) {
        question->setColor(ShopLook::kBrown);
        question->setPosition(size.width / 2, size.height / 3.8f);
        question->setName("questionLabel");
        addChild(question);
    }
    buyButton_ = ButtonQM::create("butt_buyplain.png", "", "", TextureType::FRAME);
    if (buyButton_ == nullptr)
        return question;
    const engine::Size button = buyButton_->getContentSize();
    buyButton_->setPosition(engine::Vec2(size.width / 2, 0.9f * button.height));
    buyButton_->setName("buyButton");
    buyButton_->addClickEventListener([this](engine::Ref*) { onBuyBtnPressed(); });
    addChild(buyButton_);
    engine::Sprite* gem = engine::Sprite::createWithSpriteFrameName("icon_gem.png");
    if (gem != nullptr) {
        gem->setPosition(button.width / 5, button.height / 1.8f);
        buyButton_->addChild(gem);
    }
    if (engine::Label* price = ShopLook::plainHeaderLabel(std::to_string(pack->getGemPrice()))) {
        price->setPosition(button.width / 1.8f,
                           gem != nullptr ? gem->getContentSize().height : button.height / 2);
        price->setName("priceLabel");
        // The red is just a hint: Buy stays active with too few gems, and the delegate then
        // answers with the dialog about missing gems.
        if (PlayerInfo::getInstance()->getNumOfGems() < pack->getGemPrice())
            price->setColor(ShopLook::kShortRed);
        buyButton_->addChild(price);
    }
    return question;
}

void ShopBeanPopup::onBuyBtnPressed() {
    // Has to come first, or a second tap before the dialog has closed would pay for the pack
    // again.
    setEnabled(false);
    if (delegate_ != nullptr)
        delegate_->onShopBeanItemPopupBuyItem(getShopBeanItem());
}

void ShopBeanPopup::afterClose() {
    if (delegate_ != nullptr)
        delegate_->afterShopBeanPopupClosed();
    Popup::afterClose();
}
