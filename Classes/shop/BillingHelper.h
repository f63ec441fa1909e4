#pragma once
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "shop/ShopProductItem.h"

namespace engine {
class Node;
}

// The native end of the platform store: the seven products (six gem packs and the welcome bundle),
// their prices, purchases, and the crediting of the store's answers. Its answer handlers live for
// the whole run, so a purchase is credited whichever screen is open, and once per order id
// (StorePurchases), however often the store reports it.
class BillingHelper {
public:
    static constexpr const char* kSelectors = "BillingHelperSelector";
    static constexpr const char* kEventPriceLoaded = "SHOP_ITEM_PRICE_LOADED";
    // User data: the product id as a zero-terminated text that lives only during the dispatch.
    static constexpr const char* kEventPurchased = "SHOP_ITEM_PURCHASED";
    static constexpr size_t kProductIdBufferSize = 50;

    // Null only when the allocation fails.
    static BillingHelper* getInstance();
    // The next getInstance() starts again; the old one's registrations go with it.
    static void resetInstance();
    ~BillingHelper();

    // The application id followed by each product's suffix, in table order.
    static std::vector<std::string> productIds();

    const engine::Vector<ShopProductItem*>& getAllProducts() const { return products_; }
    engine::Vector<ShopGemItem*> getAllGemProducts() const;
    ShopBundleItem* getWelcomeBundleProduct() const;
    // 0 for an id of no gem pack (the welcome bundle included).
    uint16_t getNumOfGemsByProductId(const std::string& productId) const;
    bool isWelcomeBundle(const std::string& productId) const;

    // Each time the shop has finished entering.
    void queryForProducts();
    // Once at start-up: the Java side may then report owned purchases not yet consumed.
    void queryForOwnedProducts();
    void purchaseProduct(const std::string& productId);

    // The answers "afterProductsLoaded" and "afterProductPurchased"; value is a map. A purchase's
    // "success" must be a real true; its optional "orderId" (text) is credited once. The welcome
    // bundle's pets are drawn and stored here; the shop shows them.
    void afterProductLoaded(engine::Node* node, const engine::Value& value);
    void afterProductPurchased(engine::Node* node, const engine::Value& value);

private:
    BillingHelper();
    void setupProducts();
    void setupNDKListener();
    engine::Value productIdsParams() const;

    engine::Vector<ShopProductItem*> products_;
};
