#pragma once
#include <string>
#include <vector>

// The store: product ids and the messages to the store's billing on the Java side. For now only what
// start-up needs; the shop adds prices and purchases.
class BillingHelper {
public:
    // Null only when the allocation fails.
    static BillingHelper* getInstance();

    // The application id followed by each pack's suffix, in table order.
    static std::vector<std::string> productIds();

    // Once at start-up: the Java side may then report owned purchases not yet consumed.
    void queryForOwnedProducts();

private:
    BillingHelper() = default;
};
