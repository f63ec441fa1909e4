/*
 * Shows a banner with one tile for each gem product and passes a pressed tile's product id to the
 * billing helper. The tiles are built once in init; their prices are refreshed when the helper
 * reports that prices have loaded. That listener lasts from init until the section starts to leave
 * the screen.
 */
#include "shop/GemSection.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "shop/BillingHelper.h"
#include "shop/ProductMenuItem.h"
#include "shop/ShopLook.h"

namespace {
constexpr float kSectionWidth = 320;
}

GemSection* GemSection::create() {
    return engine::makeRef<GemSection>();
}

bool GemSection::init() {
    if (!Layout::init())
        return false;
    setName("gemSection");
    banner_ = ShopLook::addBanner(this, kSectionWidth / 2, "Glimmer Gems");
    // Without a banner the tiles are placed from height 0.
    const float bannerY = banner_ != nullptr ? banner_->getPositionY() : 0;
    smallestPosY_ = bannerY;
    if (BillingHelper* billing = BillingHelper::getInstance()) {
        const engine::Vector<ShopGemItem*> gems = billing->getAllGemProducts();
        for (size_t i = 0; i < gems.size(); ++i) {
            ProductMenuItem* tile = ProductMenuItem::create(gems.at(i), false);
            if (tile == nullptr)
                continue;
            const engine::Size size = tile->getContentSize();
            // The slot comes from the number of tiles already made and not from i, so a product
            // whose tile fails leaves no hole: the next one takes its place.
            tile->setPosition(ShopLook::tilePosition(items_.size(), size, bannerY - size.height / 1.4f));
            tile->addClickEventListener([this, tile](engine::Ref*) { onProductPressed(tile); });
            addChild(tile);
            items_.pushBack(tile);
            // Each tile overwrites this, so the last one decides: a tile at 100 with height 50
            // gives 85. With no tiles the banner's height stays.
            smallestPosY_ = tile->getPositionY() - 0.3f * size.height;
        }
    }
    priceListener_ = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        BillingHelper::kEventPriceLoaded, [this](engine::CustomEvent*) { afterProductsLoaded(); }, 1, this);
    return true;
}

// The tiles are switched along with the layout, as each takes its own clicks.
void GemSection::setEnabled(bool enabled) {
    Layout::setEnabled(enabled);
    for (ProductMenuItem* tile : items_)
        tile->setEnabled(enabled);
}

void GemSection::onProductPressed(ProductMenuItem* tile) {
    if (tile != nullptr && BillingHelper::getInstance() != nullptr)
        BillingHelper::getInstance()->purchaseProduct(tile->getProductId());
}

void GemSection::afterProductsLoaded() {
    engine::logLine("GemSection::afterProductsLoaded");
    for (ProductMenuItem* tile : items_)
        tile->updatePrice();
}

// The listener calls back through a plain pointer to this section, so it is removed before the
// section goes. It is added in init alone, so a section shown again no longer follows price loads.
void GemSection::onExitTransitionDidStart() {
    if (priceListener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(priceListener_.get());
        priceListener_.reset();
    }
    Layout::onExitTransitionDidStart();
}
