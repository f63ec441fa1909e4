/*
 * Lays out the bean part of the shop: a banner with one tile for each pack below it. init makes
 * the packs first and then a tile from each; a tapped tile comes back through onBeanItemPressed,
 * which hands its pack to the delegate. Nothing is paid or credited here.
 */
#include "shop/BeanSection.h"

#include "engine/scene/Sprite.h"
#include "shop/ProductMenuItem.h"
#include "shop/ShopBeanItem.h"
#include "shop/ShopLook.h"
#include "utils/GFAudio.h"

namespace {
constexpr const char* kPressSound = "buttonpress.mp3";
constexpr float kSectionWidth = 320;
}  // namespace

BeanSection* BeanSection::create() {
    return engine::makeRef<BeanSection>();
}

bool BeanSection::init() {
    if (!Layout::init())
        return false;
    setName("beanSection");
    GFAudio::preloadSound(kPressSound);
    // The amount of a pack stands in its image names, its question and its number, so all of them
    // change together.
    packs_.pushBack(ShopBeanItem::create("itembean100.png", "ico_itembean100.png", "Bag of Beans",
                                         "Get 100 Zerivoze?", 100, 1));
    packs_.pushBack(ShopBeanItem::create("itembean1000.png", "ico_itembean1000.png", "Box of Beans",
                                         "Get 1000 Zerivoze?", 1000, 8));
    packs_.pushBack(ShopBeanItem::create("itembean10000.png", "ico_itembean10000.png", "Field of Beans",
                                         "Get 10 000 Zerivoze?", 10000, 72));
    banner_ = ShopLook::addBanner(this, kSectionWidth / 2, "Zerivoze");
    const float bannerY = banner_ != nullptr ? banner_->getPositionY() : 0;
    smallestPosY_ = bannerY;
    for (ShopBeanItem* pack : packs_) {
        ProductMenuItem* tile = ProductMenuItem::create(pack);
        if (tile == nullptr)
            continue;
        const engine::Size size = tile->getContentSize();
        // The position counts the tiles made so far, so a pack whose tile fails leaves no gap. The
        // tiles' reference height lies below the banner by the tile height divided by 1.4, which
        // is 100 for a tile 140 high.
        tile->setPosition(ShopLook::tilePosition(items_.size(), size, bannerY - size.height / 1.4f));
        tile->addClickEventListener([this, tile](engine::Ref*) { onBeanItemPressed(tile); });
        addChild(tile);
        items_.pushBack(tile);
        // Each tile overwrites the value, so the last one decides; without tiles it stays at the
        // banner's height.
        smallestPosY_ = tile->getPositionY() - 0.3f * size.height;
    }
    return true;
}

void BeanSection::setEnabled(bool enabled) {
    Layout::setEnabled(enabled);
    // The tiles are switched one by one, so that they follow the section.
    for (ProductMenuItem* tile : items_)
        tile->setEnabled(enabled);
}

void BeanSection::onBeanItemPressed(ProductMenuItem* tile) {
    GFAudio::playSound(kPressSound);
    // The sound plays on every press, but a tile without a pack, or a section without a delegate,
    // does nothing more.
    ShopBeanItem* pack = tile != nullptr ? tile->getShopBeanItem() : nullptr;
    if (delegate_ != nullptr && pack != nullptr)
        delegate_->onShopBeanItemPressed(pack);
}
