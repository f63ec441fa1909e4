/*
 * Builds a shop tile for one of three kinds of goods: a gem pack, a pet or a bean pack. Each
 * create overload runs the matching init method, which makes the button from its frame, stores the
 * goods as the node's user object and then adds the picture and price. That one user object is the
 * tile's only link to its goods: the getters cast it back and give null for the other two kinds.
 * Prices the player can't afford are coloured when a pet or bean tile is built, so a later change
 * of balance does not recolour an existing tile.
 */
#include "shop/ProductMenuItem.h"

#include "PlayerInfo.h"
#include "data/ShopPetInfo.h"
#include "engine/base/Log.h"
#include "engine/scene/Create.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "shop/ShopBeanItem.h"
#include "shop/ShopLook.h"
#include "shop/ShopProductItem.h"

namespace {
const engine::Color3B kPetNameBrown(70, 45, 20);
}

ProductMenuItem* ProductMenuItem::create(ShopGemItem* gem, bool showBonus) {
    return engine::detail::createWith<ProductMenuItem>(
        [gem, showBonus](ProductMenuItem& item) { return item.initWithGem(gem, showBonus); });
}

ProductMenuItem* ProductMenuItem::create(ShopPetInfo* pet) {
    return engine::detail::createWith<ProductMenuItem>(
        [pet](ProductMenuItem& item) { return item.initWithPet(pet); });
}

ProductMenuItem* ProductMenuItem::create(ShopBeanItem* pack) {
    return engine::detail::createWith<ProductMenuItem>(
        [pack](ProductMenuItem& item) { return item.initWithBean(pack); });
}

bool ProductMenuItem::initTile(const std::string& frame) {
    // Runs before anything is placed, because the init methods take all positions from the content
    // size this frame gives the button.
    if (!ButtonQM::init(frame, "", "", TextureType::FRAME))
        return false;
    // Lets a fade of the tile carry its icon, price and picture along.
    setCascadeOpacityEnabled(true);
    return true;
}

engine::Sprite* ProductMenuItem::addIcon(const std::string& frame) {
    icon_ = engine::Sprite::createWithSpriteFrameName(frame);
    if (icon_ != nullptr) {
        // Fractions of the tile's size: on a tile 105 by 124 the icon sits at (30, 20).
        icon_->setPosition(getContentSize().width / 3.5f, getContentSize().height / 6.2f);
        icon_->setName("currencyIcon");
        addChild(icon_);
    }
    return icon_;
}

bool ProductMenuItem::initWithGem(ShopGemItem* gem, bool showBonus) {
    // The null test must stay first, since the second half already reads the goods. The other two
    // init methods rely on the same order.
    if (gem == nullptr || !initTile(gem->image))
        return false;
    // getShopGemItem, getProductId and updatePrice all find the pack through this object.
    setUserObject(gem);
    const engine::Size size = getContentSize();
    if (showBonus && !gem->bonusImage.empty()) {
        if (engine::Sprite* bonus = engine::Sprite::createWithSpriteFrameName(gem->bonusImage)) {
            bonus->setPosition(size.width / 2, size.height / 2.12f);
            addChild(bonus);
        }
    }
    priceLabel_ = ShopLook::headerLabel(gem->price);
    if (priceLabel_ != nullptr) {
        priceLabel_->setPosition(size.width / 2, size.height / 6.2f);
        priceLabel_->setName("priceLabel");
        addChild(priceLabel_);
    }
    return true;
}

bool ProductMenuItem::initWithPet(ShopPetInfo* pet) {
    if (pet == nullptr || !initTile("itemempty.png"))
        return false;
    setUserObject(pet);
    const engine::Size size = getContentSize();
    engine::Sprite* icon = addIcon("icon_bean.png");
    if (pet->isSoldOut()) {
        // The icon stays as a child but is made invisible, leaving the tile's foot to the centred
        // sold-out text.
        if (icon != nullptr)
            icon->setOpacity(0);
        priceLabel_ = ShopLook::headerLabel("Sold Out");
        if (priceLabel_ != nullptr)
            priceLabel_->setPosition(size.width / 2, size.height / 6.2f);
    } else {
        priceLabel_ = ShopLook::plainHeaderLabel(std::to_string(pet->ShopPrice));
        if (priceLabel_ != nullptr) {
            priceLabel_->setAnchorPoint(engine::Vec2(0, 0.5f));
            // The price starts just right of the icon: an icon at x = 30 and 34 wide gives 30 + 20
            // = 50. Without an icon it starts where the icon's centre would have been.
            const float iconRight = icon != nullptr
                                        ? icon->getPositionX() + icon->getContentSize().width / 1.7f
                                        : size.width / 3.5f;
            priceLabel_->setPosition(iconRight, size.height / 6.2f);
            // Having exactly the price is enough: at a price of 150, 150 beans keep the normal
            // colour and 149 turn it red.
            if (PlayerInfo::getInstance()->getNumOfBeans() < pet->ShopPrice)
                priceLabel_->setColor(ShopLook::kShortRed);
        }
    }
    // Shared by the sold-out text and the price, so both get the same scale and name.
    if (priceLabel_ != nullptr) {
        priceLabel_->setScale(0.8f);
        priceLabel_->setName("priceLabel");
        addChild(priceLabel_);
    }
    const uint16_t id = pet->petMasterMember.ID;
    if (engine::Sprite* picture = engine::Sprite::create("pets/" + std::to_string(id) + ".png")) {
        picture->setPosition(size.width / 2, size.height / 2.1f);
        picture->setName("petPicture");
        addChild(picture);
    }
    if (engine::Label* name =
            ShopLook::ttfLabel(pet->petMasterMember.Name, 12, "NotoSansCJKsc-Light.otf", "Roboto-Bold.ttf")) {
        name->setAnchorPoint(engine::Vec2(0.5f, 0));
        // Anchored at its bottom edge, so the name's top ends 2 points below the tile's top: on a
        // tile 124 high a name 14 high goes to y = 108.
        name->setPosition(size.width / 2, size.height - name->getContentSize().height - 2);
        name->setColor(kPetNameBrown);
        name->setName("petName");
        addChild(name);
    }
    return true;
}

bool ProductMenuItem::initWithBean(ShopBeanItem* pack) {
    if (pack == nullptr || !initTile(pack->getTileImage()))
        return false;
    setUserObject(pack);
    const engine::Size size = getContentSize();
    engine::Sprite* icon = addIcon("icon_gem.png");
    priceLabel_ = ShopLook::plainHeaderLabel(std::to_string(pack->getGemPrice()));
    if (priceLabel_ != nullptr) {
        // The height of the icon serves as the label's y, so a taller icon lifts the price;
        // without an icon it drops to 0.
        priceLabel_->setPosition(size.width / 1.8f, icon != nullptr ? icon->getContentSize().height : 0);
        priceLabel_->setName("priceLabel");
        // Bean packs are paid for in gems, so the gem balance is compared here, not the beans as
        // for pets.
        if (PlayerInfo::getInstance()->getNumOfGems() < pack->getGemPrice())
            priceLabel_->setColor(ShopLook::kShortRed);
        addChild(priceLabel_);
    }
    return true;
}

void ProductMenuItem::setEnabled(bool) {}

ShopGemItem* ProductMenuItem::getShopGemItem() const {
    return dynamic_cast<ShopGemItem*>(getUserObject());
}

ShopPetInfo* ProductMenuItem::getShopPet() const {
    return dynamic_cast<ShopPetInfo*>(getUserObject());
}

ShopBeanItem* ProductMenuItem::getShopBeanItem() const {
    return dynamic_cast<ShopBeanItem*>(getUserObject());
}

std::string ProductMenuItem::getProductId() const {
    const ShopGemItem* gem = getShopGemItem();
    // Pet and bean tiles have no product id and give an empty string.
    return gem != nullptr ? gem->productId : "";
}

void ProductMenuItem::updatePrice() {
    const ShopGemItem* gem = getShopGemItem();
    // Until priceLoaded is set the label keeps the text it was built with, so this has to be
    // called again once the price has arrived. On pet and bean tiles it does nothing.
    if (gem != nullptr && gem->priceLoaded && priceLabel_ != nullptr)
        priceLabel_->setString(ShopLook::localized(gem->price));
}
