#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

// One product of the platform store. Only the price ever changes: it reads "--" until the store
// has answered with a price for it.
class ShopProductItem : public engine::Ref {
public:
    static constexpr const char* kNoPrice = "--";

    ~ShopProductItem() override = default;

    std::string productId;
    std::string price = kNoPrice;
    bool priceLoaded = false;

protected:
    explicit ShopProductItem(std::string id) : productId(std::move(id)) {}
};

// A gem pack: what one purchase credits and the pictures of its tile.
class ShopGemItem : public ShopProductItem {
public:
    // Autoreleased.
    static ShopGemItem* create(const std::string& productId, uint16_t gems, const std::string& image,
                               const std::string& bonusImage);

    std::string image;
    std::string bonusImage;  // empty for the smallest pack
    uint16_t gems = 0;

private:
    using ShopProductItem::ShopProductItem;
};

// The one-time welcome bundle; what it gives is handed out by the shop and the draw scene.
class ShopBundleItem : public ShopProductItem {
public:
    // Autoreleased.
    static ShopBundleItem* create(const std::string& productId);

private:
    using ShopProductItem::ShopProductItem;
};
