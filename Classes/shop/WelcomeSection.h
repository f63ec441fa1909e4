#pragma once
#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/ui/Layout.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class ButtonQM;
class ShopBundleItem;

// The welcome bundle's offer with its price button, which goes straight to the store. The button
// waits for the store's price, or for the shop to enable it again after a dialog.
class WelcomeSection : public engine::ui::Layout {
public:
    static WelcomeSection* create();
    bool init() override;

    // Only the price button.
    void setEnabled(bool enabled) override;
    float getSmallestPosY() const { return smallestPosY_; }
    ShopBundleItem* getShopItem() const;
    void onBuyBtnPressed();
    void afterProductsLoaded();
    void onExitTransitionDidStart() override;

    ButtonQM* getBuyButton() const { return buyButton_.get(); }
    engine::Label* getPriceLabel() const { return priceLabel_; }

private:
    void addOfferTexts(engine::Sprite* base);

    float smallestPosY_ = 0;
    engine::Sprite* banner_ = nullptr;  // children, or null
    engine::Sprite* base_ = nullptr;
    std::shared_ptr<ButtonQM> buyButton_;
    engine::Label* priceLabel_ = nullptr;
    engine::RefPtr<engine::CustomListener> priceListener_;
};
