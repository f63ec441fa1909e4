/*
 * Keeps the list of store products, asks the Java side about them and credits what it reports as
 * bought. Requests go out through JavaBridge and return nothing; the answers arrive later at the
 * two handlers registered in the constructor. A price answer fills in the products, and a purchase
 * answer changes the player's gems or the bundle record. Both then tell the screens through a
 * custom event, so no screen has to be open for the crediting itself.
 */
#include "shop/BillingHelper.h"

#include <cstring>
#include <new>

#include "BuildSettings.h"
#include "PlayerInfo.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "shop/StorePurchases.h"
#include "utils/TrackingManager.h"

namespace {

struct GemPack {
    const char* suffix;
    uint16_t gems;
    const char* image;
    const char* bonusImage;
};

// The gems credited come from this table, never from the store's answer. The suffix follows the
// application id to make the product id, so it must match the id known to the store.
constexpr GemPack kGemPacks[] = {
    {".gem1", 1, "item1.png", ""},
    {".gem6", 6, "item2.png", "bonus2.png"},
    {".gem15", 15, "item3.png", "bonus3.png"},
    {".gem32", 32, "item4.png", "bonus4.png"},
    {".gem85b", 85, "item5.png", "bonus5.png"},
    {".gem175", 175, "item6.png", "bonus6.png"},
};
constexpr const char* kBundleSuffix = ".welcomebundle";

// A reply's "success": only a real true counts, so a mistyped answer credits nothing.
bool succeeded(const engine::ValueMap& map, const char* op) {
    const engine::Value& success = engine::lookup(map, "success");
    if (success.getType() == engine::Value::Type::BOOLEAN)
        return success.asBool();
    if (!success.isNull())
        engine::log("%s WARN: \"success\" is not a bool; read as false", op);
    return false;
}

void dispatch(const char* event, void* userData) {
    // An answer that comes while there is no director is dropped here rather than creating one.
    if (engine::Director* director = engine::Director::getInstanceIfExists())
        director->getEventDispatcher()->dispatchCustomEvent(event, userData);
}

}  // namespace

ShopGemItem* ShopGemItem::create(const std::string& productId, uint16_t gems, const std::string& image,
                                 const std::string& bonusImage) {
    auto* item = new (std::nothrow) ShopGemItem(productId);
    if (item == nullptr)
        return nullptr;
    item->gems = gems;
    item->image = image;
    item->bonusImage = bonusImage;
    // The caller receives no reference of its own; products_ is what keeps the items.
    item->autorelease();
    return item;
}

ShopBundleItem* ShopBundleItem::create(const std::string& productId) {
    auto* item = new (std::nothrow) ShopBundleItem(productId);
    if (item != nullptr)
        item->autorelease();
    return item;
}

namespace {
BillingHelper* gInstance = nullptr;
}  // namespace

// The first call also registers the answer handlers, so answers are heard from then on.
BillingHelper* BillingHelper::getInstance() {
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) BillingHelper();
    return gInstance;
}

void BillingHelper::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

BillingHelper::BillingHelper() {
    setupProducts();
    setupNDKListener();
}

BillingHelper::~BillingHelper() {
    // The handlers capture this object, so they must be gone before it is.
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
}

std::vector<std::string> BillingHelper::productIds() {
    std::vector<std::string> ids;
    for (const GemPack& pack : kGemPacks)
        ids.push_back(std::string(BuildSettings::kAppId) + pack.suffix);
    // The bundle comes after the gem packs, in the same order as setupProducts.
    ids.push_back(std::string(BuildSettings::kAppId) + kBundleSuffix);
    return ids;
}

void BillingHelper::setupProducts() {
    const std::string appId = BuildSettings::kAppId;
    for (const GemPack& pack : kGemPacks)
        products_.pushBack(ShopGemItem::create(appId + pack.suffix, pack.gems, pack.image, pack.bonusImage));
    products_.pushBack(ShopBundleItem::create(appId + kBundleSuffix));
}

void BillingHelper::setupNDKListener() {
    engine::JavaBridge* bridge = engine::JavaBridge::getInstance();
    // Both handlers share the group kSelectors, which lets the destructor remove them with one
    // call.
    bridge->addReplyHandler(
        kSelectors, "afterProductsLoaded",
        [this](engine::Node* node, const engine::Value& v) { afterProductLoaded(node, v); });
    bridge->addReplyHandler(
        kSelectors, "afterProductPurchased",
        [this](engine::Node* node, const engine::Value& v) { afterProductPurchased(node, v); });
}

engine::Vector<ShopGemItem*> BillingHelper::getAllGemProducts() const {
    engine::Vector<ShopGemItem*> gems;
    for (ShopProductItem* product : products_) {
        // The cast leaves out the welcome bundle, which is not a gem item.
        if (auto* gem = dynamic_cast<ShopGemItem*>(product))
            gems.pushBack(gem);
    }
    return gems;
}

ShopBundleItem* BillingHelper::getWelcomeBundleProduct() const {
    const std::string id = std::string(BuildSettings::kAppId) + kBundleSuffix;
    for (ShopProductItem* product : products_) {
        if (product->productId == id)
            return dynamic_cast<ShopBundleItem*>(product);
    }
    return nullptr;
}

bool BillingHelper::isWelcomeBundle(const std::string& productId) const {
    const ShopBundleItem* bundle = getWelcomeBundleProduct();
    return bundle != nullptr && bundle->productId == productId;
}

uint16_t BillingHelper::getNumOfGemsByProductId(const std::string& productId) const {
    for (ShopProductItem* product : products_) {
        auto* gem = dynamic_cast<ShopGemItem*>(product);
        if (gem != nullptr && gem->productId == productId)
            return gem->gems;
    }
    return 0;
}

engine::Value BillingHelper::productIdsParams() const {
    engine::ValueVector ids;
    for (ShopProductItem* product : products_)
        ids.emplace_back(product->productId);
    // The parameter is a map with one key, "productIds", whose value is the list of ids.
    return engine::Value(engine::ValueMap{{"productIds", engine::Value(std::move(ids))}});
}

void BillingHelper::queryForProducts() {
    engine::JavaBridge::getInstance()->send("queryForProducts", productIdsParams());
}

void BillingHelper::queryForOwnedProducts() {
    engine::JavaBridge::getInstance()->send("queryForOwnedProducts", productIdsParams());
}

// Sends the request and credits nothing; that happens in afterProductPurchased when the answer
// comes.
void BillingHelper::purchaseProduct(const std::string& productId) {
    engine::JavaBridge::getInstance()->send(
        "purchaseProduct", engine::Value(engine::ValueMap{{"productId", engine::Value(productId)}}));
}

void BillingHelper::afterProductLoaded(engine::Node*, const engine::Value& value) {
    const engine::ValueMap& map = value.asValueMap();
    if (!succeeded(map, "BillingHelper::afterProductLoaded"))
        return;
    for (ShopProductItem* product : products_) {
        // The prices stand in the answer under the product ids, next to "success". A product that
        // is not named keeps its earlier price and priceLoaded.
        const auto it = map.find(product->productId);
        if (it == map.end())
            continue;
        product->price = it->second.asString();
        product->priceLoaded = true;
    }
    dispatch(kEventPriceLoaded, nullptr);
}

// Credits one reported purchase: it finds the order id, stops if that order is recorded, credits,
// marks the order, then tells the tracker and the screens. For the ".gem15" product gems is 15 and
// bundle is false; for the welcome bundle gems is 0 and the record does the crediting.
void BillingHelper::afterProductPurchased(engine::Node*, const engine::Value& value) {
    const engine::ValueMap& map = value.asValueMap();
    if (!succeeded(map, "BillingHelper::afterProductPurchased"))
        return;
    const std::string productId = engine::lookup(map, "productId").asString();
    const engine::Value& order = engine::lookup(map, "orderId");
    // An order id that is not text is treated as missing, rather than turned into text and
    // recorded.
    const std::string orderId = order.getType() == engine::Value::Type::STRING ? order.asString() : "";
    StorePurchases* record = StorePurchases::getInstance();
    // Ids are the store's: they are never logged.
    if (!StorePurchases::isUsableOrderId(orderId)) {
        engine::logLine(
            "BillingHelper::afterProductPurchased WARN: an answer without an order id is credited");
    } else if (record->isCredited(orderId)) {
        engine::logLine("BillingHelper::afterProductPurchased: that order is credited already; nothing more");
        return;
    }

    const uint16_t gems = getNumOfGemsByProductId(productId);
    const bool bundle = isWelcomeBundle(productId);
    // The credit is saved before the order is marked: a crash between them credits again, never not.
    const bool saved = !bundle || record->creditWelcomeBundle();
    PlayerInfo* player = PlayerInfo::getInstance();
    player->addGem(gems);
    player->savePlayerInfo();
    if (StorePurchases::isUsableOrderId(orderId) && saved)
        record->addCredited(orderId);
    // The bundle's credit lives in the record too, so it is saved even without a usable order id.
    // A gem pack without one has changed nothing there.
    if (bundle || StorePurchases::isUsableOrderId(orderId))
        record->save();

    // The tracker gets a text for the bundle and the number of gems for a pack.
    TrackingManager::logEvent("Action Shop Item Bought",
                              {{"Params", bundle ? engine::Value("Welcome Bundle") : engine::Value(gems)}});

    char buffer[kProductIdBufferSize];
    std::memset(buffer, 0, sizeof buffer);
    // At most 49 bytes are copied, so the zero set before always ends the text; a longer id
    // reaches the listeners cut short. Listeners that need it later must copy it.
    std::strncpy(buffer, productId.c_str(), sizeof buffer - 1);
    dispatch(kEventPurchased, buffer);
}
