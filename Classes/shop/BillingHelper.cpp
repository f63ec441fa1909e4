#include "shop/BillingHelper.h"

#include <new>

#include "BuildSettings.h"
#include "engine/base/Value.h"
#include "engine/bridge/JavaBridge.h"

namespace {
constexpr const char* kProductSuffixes[] = {".gem1",   ".gem6",   ".gem15",        ".gem32",
                                            ".gem85b", ".gem175", ".welcomebundle"};
}

BillingHelper* BillingHelper::getInstance() {
    static BillingHelper* instance = new (std::nothrow) BillingHelper();
    return instance;
}

std::vector<std::string> BillingHelper::productIds() {
    std::vector<std::string> ids;
    for (const char* suffix : kProductSuffixes)
        ids.push_back(std::string(BuildSettings::kAppId) + suffix);
    return ids;
}

void BillingHelper::queryForOwnedProducts() {
    engine::ValueVector ids;
    for (const std::string& id : productIds())
        ids.emplace_back(id);
    engine::JavaBridge::getInstance()->send(
        "queryForOwnedProducts", engine::Value(engine::ValueMap{{"productIds", engine::Value(ids)}}));
}
