// The store's products and prices, and the crediting of the store's purchase answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildSettings.h"
#include "ShopFixture.h"
#include "engine/events/Event.h"
#include "shop/BillingHelper.h"
#include "shop/ShopScreen.h"
#include "shop/StorePurchases.h"
#include "testing/LogCapture.h"
#include "utils/GFFileUtils.h"

using engine::Value;
using engine::ValueMap;

namespace {

// The expected product ids are built from this prefix plus a suffix, so a change of the app id
// carries over to the expectations.
const std::string kApp = BuildSettings::kAppId;

// The listeners are registered before a test body runs, so purchased and pricesLoaded count from
// the start of the test. A test that checks several answers in turn has to clear them or expect a
// running total.
class BillingTest : public ShopFixture {
protected:
    BillingTest() {
        billing = BillingHelper::getInstance();
        // The event carries the product id as a C string. It is copied into a std::string at once,
        // so the record does not depend on how long the sender keeps its buffer.
        dispatcher()->addCustomEventListener(BillingHelper::kEventPurchased, [this](engine::CustomEvent* e) {
            purchased.emplace_back(static_cast<const char*>(e->getUserData()));
        });
        dispatcher()->addCustomEventListener(BillingHelper::kEventPriceLoaded,
                                             [this](engine::CustomEvent*) { ++pricesLoaded; });
    }
    static engine::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }
    // The gems of the saved player record.
    static int savedGems() {
        // The file is read afresh instead of asking PlayerInfo, which tells a credit that was
        // saved from one that exists in memory alone. A record that is absent, not an array or
        // empty gives -1, which no expected gem count equals.
        const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile("player.json");
        const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
        return entry != nullptr && entry->IsArray() && !entry->Empty() ? (*entry)[0]["Gems"].GetInt() : -1;
    }

    BillingHelper* billing = nullptr;
    std::vector<std::string> purchased;
    int pricesLoaded = 0;
};

TEST_F(BillingTest, SevenProductsInTableOrderWithTheStorePrices) {
    struct Row {
        const char* suffix;
        int gems;
        const char* image;
        const char* bonus;
    };
    // The rows stand in table order and cover the six gem packs. The seventh product is the
    // bundle, which getAllGemProducts leaves out. The smallest pack has no bonus image, hence its
    // empty text.
    const std::vector<Row> rows{{".gem1", 1, "item1.png", ""},
                                {".gem6", 6, "item2.png", "bonus2.png"},
                                {".gem15", 15, "item3.png", "bonus3.png"},
                                {".gem32", 32, "item4.png", "bonus4.png"},
                                {".gem85b", 85, "item5.png", "bonus5.png"},
                                {".gem175", 175, "item6.png", "bonus6.png"}};
    const auto& products = billing->getAllProducts();
    ASSERT_EQ(products.size(), 7u);
    const engine::Vector<ShopGemItem*> gems = billing->getAllGemProducts();
    ASSERT_EQ(gems.size(), 6u);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].suffix);
        // This compares pointers: both lists must hold the same objects, so a price set on a
        // product shows through either list.
        EXPECT_EQ(products.at(i), gems.at(i));
        EXPECT_EQ(gems.at(i)->productId, kApp + rows[i].suffix);
        EXPECT_EQ(gems.at(i)->gems, rows[i].gems);
        EXPECT_EQ(gems.at(i)->image, rows[i].image);
        EXPECT_EQ(gems.at(i)->bonusImage, rows[i].bonus);
        EXPECT_EQ(billing->getNumOfGemsByProductId(kApp + rows[i].suffix), rows[i].gems);
    }
    ASSERT_NE(billing->getWelcomeBundleProduct(), nullptr);
    EXPECT_EQ(billing->getWelcomeBundleProduct(), products.at(6));
    EXPECT_EQ(billing->getWelcomeBundleProduct()->productId, kApp + ".welcomebundle");
    // The bundle is a known product and still counts zero gems, so its purchase adds nothing to
    // the gem total.
    EXPECT_EQ(billing->getNumOfGemsByProductId(kApp + ".welcomebundle"), 0);
    for (ShopProductItem* product : products) {
        // Until the store has answered, a product shows the placeholder and its flag is off.
        EXPECT_EQ(product->price, "--");
        EXPECT_FALSE(product->priceLoaded);
    }

    billing->queryForProducts();
    const Value sentIds = engine::lookup(javaSide.lastParams("queryForProducts").asValueMap(), "productIds");
    ASSERT_EQ(sentIds.asValueVector().size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(sentIds.asValueVector()[i].asString(), products.at(i)->productId);
    // The answer with seven prices raises the event once, not once per product.
    step();
    EXPECT_EQ(pricesLoaded, 1);
    EXPECT_EQ(gems.at(4)->price, "$49.99");
    EXPECT_EQ(billing->getWelcomeBundleProduct()->price, "$2.99");
    for (ShopProductItem* product : products)
        EXPECT_TRUE(product->priceLoaded) << product->productId;

    // A later answer naming one product changes only that one; a failed one changes nothing.
    javaSide.inject("afterProductsLoaded",
                    ValueMap{{"success", Value(true)}, {kApp + ".gem1", Value("1,09 €")}});
    // The failed answer carries a price for the six-gem pack. That price must stay at $4.99, and
    // no event may follow, so the count goes from 1 to 2 for the two answers together.
    javaSide.inject("afterProductsLoaded", ValueMap{{"success", Value(false)}, {kApp + ".gem6", Value("x")}});
    step();
    EXPECT_EQ(pricesLoaded, 2);
    EXPECT_EQ(gems.at(0)->price, "1,09 €");
    EXPECT_EQ(gems.at(1)->price, "$4.99");
}

TEST_F(BillingTest, APurchaseAnswerIsCreditedSavedLoggedAndPostedOnlyOnSuccess) {
    struct Case {
        const char* name;
        ValueMap answer;
        int credited;
        bool posted;
        Value params;  // "Params" of "Action Shop Item Bought"
    };
    // Success has to be the boolean true: the text "true" and the number 1 are treated like a
    // failure. An unknown product with a true success is still logged and posted, but with 0 gems.
    const std::vector<Case> cases{
        {"gem pack", {{"success", Value(true)}, {"productId", Value(kApp + ".gem85b")}}, 85, true, Value(85)},
        {"bundle",
         {{"success", Value(true)}, {"productId", Value(kApp + ".welcomebundle")}},
         0,
         true,
         Value("Welcome Bundle")},
        {"unknown product",
         {{"success", Value(true)}, {"productId", Value("com.other.gem1")}},
         0,
         true,
         Value(0)},
        {"failure", {{"success", Value(false)}, {"productId", Value(kApp + ".gem175")}}, 0, false, Value()},
        {"no success", {{"productId", Value(kApp + ".gem175")}}, 0, false, Value()},
        {"success as text",
         {{"success", Value("true")}, {"productId", Value(kApp + ".gem175")}},
         0,
         false,
         Value()},
        {"success as a number",
         {{"success", Value(1)}, {"productId", Value(kApp + ".gem175")}},
         0,
         false,
         Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from 10 gems. The 85-gem pack must then give 95 in memory and in
        // the file, and a refused answer must leave 10 in both.
        setFunds(10, 0);
        // Cases that credit nothing still compare the file with 10, so the starting amount has to
        // be written before the answer arrives.
        PlayerInfo::getInstance()->savePlayerInfo();
        purchased.clear();
        javaSide.clearRecords();
        javaSide.inject("afterProductPurchased", c.answer);
        step();
        EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), 10u + c.credited);
        EXPECT_EQ(savedGems(), 10 + c.credited);
        const auto logged = events("Action Shop Item Bought");
        // These size checks are assertions because the lines below read element 0.
        ASSERT_EQ(logged.size(), c.posted ? 1u : 0u);
        ASSERT_EQ(purchased.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            // The logged parameter is a number for a gem pack and a text for the bundle, so the
            // comparison covers the type as well as the content.
            EXPECT_EQ(engine::lookup(logged[0], "Params"), c.params);
            EXPECT_EQ(purchased[0], engine::lookup(c.answer, "productId").asString());
        }
    }
}

TEST_F(BillingTest, EachOrderIsCreditedOnceEvenAfterARestart) {
    setFunds(0, 0);
    auto answer = [](const char* orderId) {
        ValueMap map{{"success", Value(true)}, {"productId", Value(kApp + ".gem175")}};
        // A null argument leaves the key out altogether, which is different from sending an empty
        // order id.
        if (orderId != nullptr)
            map["orderId"] = Value(orderId);
        return map;
    };
    // The Java side repeats its answer.
    javaSide.inject("afterProductPurchased", answer("GPA.0001"));
    javaSide.inject("afterProductPurchased", answer("GPA.0001"));
    step();
    // One pack of 175 is expected. Crediting the repeated answer as well would give 350.
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), 175u);
    EXPECT_EQ(savedGems(), 175);
    EXPECT_EQ(purchased.size(), 1u);
    EXPECT_EQ(events("Action Shop Item Bought").size(), 1u);

    // After a restart the owned purchase is redelivered at start-up; a new order still counts.
    PlayerInfo::getInstance()->loadPlayerInfo();
    // Together with the reload of the player above, this stands for the restart. The order ids
    // already credited must therefore be found again from stored data, not from memory.
    StorePurchases::getInstance()->reset();
    billing->queryForOwnedProducts();
    javaSide.inject("afterProductPurchased", answer("GPA.0001"));
    javaSide.inject("afterProductPurchased", answer("GPA.0002"));
    step();
    // The redelivered order adds nothing and the new one adds 175, so 175 becomes 350. The event
    // count likewise rises by one.
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), 350u);
    EXPECT_EQ(purchased.size(), 2u);

    // Without an id every answer is credited, and the gap is logged.
    engine::testing::LogCapture log;
    javaSide.inject("afterProductPurchased", answer(nullptr));
    javaSide.inject("afterProductPurchased", answer(nullptr));
    step();
    // Two answers without an id cannot be told apart from two purchases, so both count: 350 + 2 ×
    // 175 = 700.
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), 700u);
    EXPECT_TRUE(log.contains("without an order id")) << log.text();
    EXPECT_FALSE(log.contains("GPA.")) << "order ids stay out of the log";
}

TEST_F(BillingTest, RedeliveredPurchasesAreCreditedOnceEachWhicheverScreenRuns) {
    setFunds(0, 0);
    billing->queryForOwnedProducts();
    const Value ids = engine::lookup(javaSide.lastParams("queryForOwnedProducts").asValueMap(), "productIds");
    EXPECT_EQ(ids.asValueVector().size(), 7u);
    // Nothing answers the query on its own; the Java side reports owned purchases afterwards.
    runFrames(3);
    // This shows that the gems checked below come from the injected answer and not from the query.
    EXPECT_EQ(javaSide.delivered().size(), 0u);
    javaSide.inject("afterProductPurchased",
                    ValueMap{{"success", Value(true)}, {"productId", Value(kApp + ".gem6")}}, 2);
    runFrames(3);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), 6u);

    // With the shop on screen its own listener only refreshes the header: still one credit per answer.
    director()->replaceScene(ShopScreen::createScene());
    ASSERT_TRUE(reach("ShopScreen scene"));
    billing->purchaseProduct(kApp + ".gem15");
    runFrames(2);
    // The pack of 15 is added to the 6 from before. If the screen credited the answer too, the
    // total would be 36.
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), 21u);
    EXPECT_EQ(purchased.size(), 2u);
    EXPECT_EQ(runningName(), "ShopScreen scene");
}

}  // namespace
