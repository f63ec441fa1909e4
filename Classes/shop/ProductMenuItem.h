#pragma once
#include <string>

#include "ui/ButtonQM.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class ShopBeanItem;
class ShopGemItem;
class ShopPetInfo;

// A shop tile for a gem pack, a daily pet or a bean pack, carrying its record as user object. Its
// enabled state never changes: presses are blocked through its disabled section and scroll view.
class ProductMenuItem : public ButtonQM {
public:
    static ProductMenuItem* create(ShopGemItem* gem, bool showBonus);
    static ProductMenuItem* create(ShopPetInfo* pet);
    static ProductMenuItem* create(ShopBeanItem* pack);
    using ButtonQM::init;
    bool initWithGem(ShopGemItem* gem, bool showBonus);
    bool initWithPet(ShopPetInfo* pet);
    bool initWithBean(ShopBeanItem* pack);

    void setEnabled(bool enabled) override;

    ShopGemItem* getShopGemItem() const;
    ShopPetInfo* getShopPet() const;
    ShopBeanItem* getShopBeanItem() const;
    // The gem pack's product id; empty for the other tiles.
    std::string getProductId() const;
    // A gem pack shows the store's price once it has come.
    void updatePrice();

    engine::Label* getPriceLabel() const { return priceLabel_; }
    engine::Sprite* getIcon() const { return icon_; }

private:
    bool initTile(const std::string& frame);
    // The currency icon at (width / 3.5, height / 6.2).
    engine::Sprite* addIcon(const std::string& frame);

    engine::Label* priceLabel_ = nullptr;  // a child
    engine::Sprite* icon_ = nullptr;       // a child, or null
};
