#pragma once
#include <string>

#include "engine/base/Value.h"

// The phone's store: prices for the game's seven products, and purchases that succeed (or, when
// told so, are all declined). Each purchase is verified and consumed at once and reported once, with
// an order id unique across phones; the orders are kept in the simulated side's own folder.
namespace javaside {

class Store {
public:
    Store(std::string file, bool declines);

    // The price text of a product id (the application id and ".gem1" ... ".welcomebundle"); empty
    // for an id the store does not sell.
    static std::string priceOf(const std::string& productId);
    // The "afterProductsLoaded" value for the asked ids.
    engine::ValueMap prices(const engine::ValueVector& productIds) const;
    // The "afterProductPurchased" value: success with a new order id, or a failure (declined, or a
    // product the store does not sell).
    engine::ValueMap purchase(const std::string& productId, double now);

private:
    std::string file_;
    bool declines_;
};

}  // namespace javaside
