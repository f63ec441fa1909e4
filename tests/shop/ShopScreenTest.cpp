// The shop scene: its sections and prices, the popup stack, the purchases paid with gems or beans,
// the free draw every 8 hours and the welcome bundle's road to the draw scene.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "RequestSent.h"
#include "ShopFixture.h"
#include "data/ShopPet.h"
#include "data/ShopPetInfo.h"
#include "engine/base/Clock.h"
#include "engine/platform/KeyValueStore.h"
#include "shop/BeanSection.h"
#include "shop/DrawMenuItem.h"
#include "shop/GemSection.h"
#include "shop/KingScreen.h"
#include "shop/ProductMenuItem.h"
#include "shop/ShopBeanItem.h"
#include "shop/ShopScreen.h"
#include "shop/StorePurchases.h"
#include "shop/WelcomeSection.h"
#include "shop/ZureDaveSection.h"
#include "ui/ButtonQM.h"
#include "ui/ErrorMsgUI.h"
#include "ui/NoBeansPopup.h"
#include "ui/NoGemsPopup.h"
#include "ui/NodeUtils.h"
#include "ui/PetBoxFullPopup.h"
#include "utils/GFFileUtils.h"

using engine::Value;
using engine::ValueMap;

namespace {

// Store product ids in these tests are this prefix plus a suffix, as in kApp + ".gem15", both in
// the answers injected from the Java side and in the requests expected from the shop.
const std::string kApp = BuildSettings::kAppId;
// closeEverything taps here and relies on no dialog covering the point; a dialog laid over it
// would take the tap and stay open.
const engine::Vec2 kOutside(10, 470);
// Seconds given to a dialog to finish sliding in or out. Tapping or counting dialogs sooner would
// catch one halfway.
constexpr float kOpened = 0.5f;

// The helpers find tiles by what they sell, not by position, so reordering a section does not
// break the tests. The pointers they return belong to the current sections: a purchase or
// updateShopItems() builds new ones, so look a tile up again after either.
class ShopScreenTest : public ShopFixture {
protected:
    // Uses EXPECT because a method that returns a value cannot use ASSERT. If the shop never
    // arrives the result can be null, so callers that use it check it first.
    ShopScreen* enterShop() {
        director()->replaceScene(ShopScreen::createScene());
        EXPECT_TRUE(reach("ShopScreen scene"));
        return runningLayer<ShopScreen>();
    }
    static DrawMenuItem* drawButton(ShopScreen* shop, DrawItem::KingType kind) {
        for (DrawMenuItem* button : shop->getScrollView()->getZureDaveSection()->getDrawButtons()) {
            if (button->getKingType() == kind)
                return button;
        }
        return nullptr;
    }
    static ShopBeanItem* beanPack(ShopScreen* shop, unsigned beans) {
        for (ShopBeanItem* pack : shop->getScrollView()->getBeanSection()->getPacks()) {
            if (pack->getBeans() == beans)
                return pack;
        }
        return nullptr;
    }
    // Searches direct children and returns the first match or null. Dialogs and messages are added
    // straight to the shop, so this tells which kind is showing.
    template <class T>
    static T* child(engine::Node* parent) {
        for (engine::Node* node : parent->getChildren()) {
            if (auto* found = dynamic_cast<T*>(node))
                return found;
        }
        return nullptr;
    }
    // The dialog the shop opened first, once it has slid in.
    template <class T>
    T* opened(ShopScreen* shop) {
        // The wait comes first so that the dialog's buttons are at rest when a test taps them. A
        // first dialog of another type gives null, which the callers assert against.
        runFor(kOpened);
        return dynamic_cast<T*>(shop->getFirstPopup());
    }
    // Touches outside every dialog until none is left.
    void closeEverything(ShopScreen* shop) {
        // Three rounds at most, so a dialog that refuses to close ends in a failed count check at
        // the caller instead of an endless loop. The run after the tap lets one dialog leave
        // before the next is touched.
        for (int i = 0; i < 3 && shop->getPopupCount() > 0; ++i) {
            touches.tap(kOutside);
            runFor(kOpened);
        }
    }
};

TEST_F(ShopScreenTest, EnteringStacksTheFiveSectionsAndAsksTheStoreForPrices) {
    // Holds the store's answer back so that the checks before the wait below see the shop without
    // prices. It has to be set before the shop is entered, because entering sends the query.
    javaSide.on("queryForProducts").after(40);
    ShopScreen* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(events("Scene Shop").size(), 1u);
    EXPECT_EQ(javaSide.count("queryForProducts"), 1u);

    ShopScrollView* view = shop->getScrollView();
    const engine::Size inner = view->getInnerContainerSize();
    EXPECT_FLOAT_EQ(inner.height, 1728);
    const std::vector<std::pair<engine::Node*, float>> stacked{
        {view->getWelcomeSection(), view->getWelcomeSection()->getSmallestPosY()},
        {view->getZureDaveSection(), view->getZureDaveSection()->getSmallestPosY()},
        {view->getPetSection(), view->getPetSection()->getSmallestPosY()},
        {view->getGemSection(), view->getGemSection()->getSmallestPosY()},
        {view->getBeanSection(), view->getBeanSection()->getSmallestPosY()}};
    float y = 1728;
    // A section's position is its top edge and its lowest point is a negative offset from there,
    // so the next one must start at y plus that offset. A first section reaching down to -300, for
    // example, would put the second at 1728 - 300 = 1428.
    for (const auto& [section, lowest] : stacked) {
        EXPECT_FLOAT_EQ(section->getPositionY(), y) << section->getName();
        EXPECT_LT(lowest, 0) << section->getName();
        y += lowest;
    }
    // What is left after the fifth section must be positive, or the last one would hang below the
    // scrollable area.
    EXPECT_GT(y, 0);

    // Before the store answers: "--" everywhere, gem tiles still pressable, the bundle not.
    for (ProductMenuItem* tile : view->getGemSection()->getItems())
        EXPECT_EQ(labelText(tile->getPriceLabel()), "--");
    // The handler is called directly, so the result does not depend on whether the tile is
    // scrolled into view.
    view->getGemSection()->onProductPressed(view->getGemSection()->getItems().at(2));
    EXPECT_EQ(engine::lookup(javaSide.lastParams("purchaseProduct").asValueMap(), "productId").asString(),
              kApp + ".gem15");
    ButtonQM* buy = view->getWelcomeSection()->getBuyButton();
    EXPECT_FALSE(buy->isEnabled());
    // Drops the gem purchase just recorded, so that a count of zero speaks for the tap on the
    // bundle's button alone.
    javaSide.clearRecords();
    tapNode(buy);
    EXPECT_EQ(javaSide.count("purchaseProduct"), 0u);

    // The bundle's loaded price is the sign that the answer has landed. The shop is not entered
    // again, so the labels and the button must update in place.
    ASSERT_TRUE(
        runUntil([] { return BillingHelper::getInstance()->getWelcomeBundleProduct()->priceLoaded; }, 1));
    EXPECT_EQ(labelText(view->getGemSection()->getItems().at(0)->getPriceLabel()), "$0.99");
    EXPECT_EQ(labelText(view->getWelcomeSection()->getPriceLabel()), "$2.99");
    ASSERT_TRUE(buy->isEnabled());
    tapNode(buy);
    EXPECT_EQ(engine::lookup(javaSide.lastParams("purchaseProduct").asValueMap(), "productId").asString(),
              kApp + ".welcomebundle");

    // A rebuild keeps the inner size and stacks the same way again.
    const float zureDaveY = view->getZureDaveSection()->getPositionY();
    // Two rebuilds in a row expose both kinds of leftover: old sections not removed would raise
    // the child count above five, and a layout measured from the previous one would drift.
    view->updateShopItems();
    view->updateShopItems();
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, 1728);
    EXPECT_FLOAT_EQ(view->getZureDaveSection()->getPositionY(), zureDaveY);
    EXPECT_EQ(view->getChildrenCount(), 5u);
}

TEST_F(ShopScreenTest, TheWelcomeBundlesElevenPetsAreStoredWhereverItIsConfirmedAndShownInTheShop) {
    // Enough rows for both rounds, 22 pets in all, so that none has to wait for room.
    PlayerInfo::getInstance()->setPetBoxRow(20);
    for (const bool shopOpen : {false, true}) {
        SCOPED_TRACE(shopOpen ? "shop open" : "elsewhere");
        // Counted from the saved file. It also serves below as the index of the round's first new
        // pet.
        const size_t before = savedPetCount();
        if (shopOpen)
            enterShop();
        javaSide.inject("afterProductPurchased", ValueMap{{"success", Value(true)},
                                                          {"productId", Value(kApp + ".welcomebundle")},
                                                          {"orderId", Value(shopOpen ? "B-2" : "B-1")}});
        runFor(1);
        EXPECT_EQ(savedPetCount(), before + 11) << "stored when the store confirmed it";
        if (!shopOpen) {
            EXPECT_EQ(runningName(), "test scene");
            // All eleven are still to be shown although they are already stored: storing and
            // showing are tracked apart, so a player who never opens the shop still has the pets.
            EXPECT_EQ(StorePurchases::getInstance()->getPendingShow().size(), 11u);
            // The show waits for the shop, across a restart.
            StorePurchases::getInstance()->reset();
            director()->replaceScene(ShopScreen::createScene());
        }
        // Both rounds meet here. An open shop moves on to the draw scene by itself, and a shop
        // entered later does so because a show is pending.
        ASSERT_TRUE(reach("KingScreen scene"));
        EXPECT_EQ(savedPetCount(), before + 11) << "the show draws nothing more";
        KingScreen* king = runningLayer<KingScreen>();
        ASSERT_NE(king, nullptr);
        EXPECT_TRUE(king->isWelcome());
        ASSERT_EQ(king->getDrawnPets().size(), 11u);
        // New pets go to the end of the box in the order they are shown, so shown pet i must equal
        // stored pet before + i. With 11 pets in the box before the second round, shown pet 0 is
        // stored pet 11.
        const std::vector<PetMember> stored = PetBox::getInstance()->getPetArr();
        for (size_t i = 0; i < 11; ++i)
            EXPECT_EQ(king->getDrawnPets()[i].getPetID(), stored[before + i].getPetID()) << i;
        // The pending show is used up once the draw scene has it; otherwise the next visit to the
        // shop would play it again.
        EXPECT_FALSE(StorePurchases::getInstance()->hasPendingShow());
        const rapidjson::Document log = GFFileUtils::getInstance()->loadSaveFile("requestsent.json");
        const rapidjson::Value* entry = GFFileUtils::findEntry(log);
        // The size check guards the index below, since Size() - 1 on an empty array would wrap
        // around to a huge number.
        ASSERT_TRUE(entry != nullptr && entry->IsArray() && entry->Size() >= 1);
        EXPECT_STREQ((*entry)[entry->Size() - 1]["type"].GetString(), "welcome_bundle");
        // Leaves the draw scene so that the next round can enter the shop afresh. The new scene is
        // not given the name "test scene", which is why the round that checks for that name has to
        // run first.
        director()->replaceScene(scene = engine::Scene::create());
        runFrames(2);
    }
}

TEST_F(ShopScreenTest, BundlePetsThatFindAFullBoxWaitForRoom) {
    PlayerInfo* player = PlayerInfo::getInstance();
    // One row has five places. Two are taken below, so three of the eleven pets fit and 11 - 3 = 8
    // must wait.
    player->setPetBoxRow(1);
    PetBox* box = PetBox::getInstance();
    box->clearPetArr();
    for (int i = 0; i < 2; ++i)
        box->addPetToPetBoxById(900);
    // The box has to be on disk too, because savedPetCount() reads the file and not the box in
    // memory.
    box->savePetBox();
    javaSide.inject("afterProductPurchased", ValueMap{{"success", Value(true)},
                                                      {"productId", Value(kApp + ".welcomebundle")},
                                                      {"orderId", Value("B-1")}});
    runFrames(2);
    EXPECT_EQ(savedPetCount(), 5u) << "the box took what it had room for";
    StorePurchases::getInstance()->reset();  // a restart
    ASSERT_EQ(StorePurchases::getInstance()->getWaitingPets().size(), 8u);
    // Remembered to check the order later: the first pet in the queue must get the first place
    // that comes free.
    const uint16_t firstWaiting = StorePurchases::getInstance()->getWaitingPets()[0].getPetID();

    // Still full: the shop shows all eleven and keeps the eight.
    director()->replaceScene(ShopScreen::createScene());
    ASSERT_TRUE(reach("KingScreen scene"));
    // The show lists the whole bundle, not just the three pets that found room.
    EXPECT_EQ(runningLayer<KingScreen>()->getDrawnPets().size(), 11u);
    EXPECT_EQ(StorePurchases::getInstance()->getWaitingPets().size(), 8u);

    // Two more rows: the next shop takes them all in, the saved record keeps none.
    player->setPetBoxRow(3);
    enterShop();
    EXPECT_EQ(savedPetCount(), 13u);
    // Places 0 to 4 were filled before, so index 5 is the first one taken from the queue.
    EXPECT_EQ(PetBox::getInstance()->getPetArr()[5].getPetID(), firstWaiting);
    // Forgets the state in memory, so the empty list below must come from the saved record. Were
    // the eight still in it, a restart would hand them out twice.
    StorePurchases::getInstance()->reset();
    EXPECT_TRUE(StorePurchases::getInstance()->getWaitingPets().empty());
    // The show has already been played, so taking in the waiting pets must not start it again.
    EXPECT_EQ(runningName(), "ShopScreen scene");
}

TEST_F(ShopScreenTest, EachDrawsConfirmationSaysWhatItSummonsAndForWhat) {
    struct Case {
        DrawItem::KingType kind;
        const char* header;
        const char* content;
        const char* picture;
        std::vector<std::string> eggs;
        const char* price;
        bool currencyIcon;
    };
    // Names of the egg pictures in child order, and the comparison is order sensitive. The draws
    // that promise Very Rare+ start at egg3; the other two show all five.
    const std::vector<std::string> allEggs{"egg1", "egg2", "egg3", "egg4", "egg5"};
    const std::vector<std::string> rareEggs{"egg3", "egg4", "egg5"};
    // The free draw shares its text, picture and eggs with Small Dip. It differs in header and
    // price, and it has no currency icon.
    const std::vector<Case> cases{
        {DrawItem::KingTypeSmallDip, "Small Dip", "Summon a Raduzev!", "ico_itemking1.png", allEggs, "50",
         true},
        {DrawItem::KingTypeLuckyDraw, "Lucky Draw", "Summon a Very Rare+ Raduzev!", "ico_itemking2.png",
         rareEggs, "5", true},
        {DrawItem::KingTypeTenLuckyDraw, "10x Lucky Draw", "Summon 10 Very Rare+ Raduzevs!",
         "ico_itemking3.png", rareEggs, "50", true},
        {DrawItem::KingTypeFreeDraw, "Free Dip", "Summon a Raduzev!", "ico_itemking1.png", allEggs, "Free",
         false},
    };
    ShopScreen* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        DrawMenuItem* tile = drawButton(shop, c.kind);
        ASSERT_NE(tile, nullptr);
        // The dialog is not added to a scene, so this reference is what keeps it alive during the
        // checks.
        engine::RefPtr<KingItemPopup> popup(KingItemPopup::create(tile->getDrawItem()));
        ASSERT_TRUE(popup);
        std::vector<std::string> texts;
        std::vector<std::string> eggs;
        for (engine::Node* node : popup->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(node))
                texts.push_back(label->getString());
            // With a start position of 0, rfind can match only at the beginning, which makes this
            // a prefix test.
            if (node->getName().rfind("egg", 0) == 0)
                eggs.push_back(node->getName());
        }
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.header), texts.end());
        EXPECT_EQ(labelText(popup->getChildByName("contentLabel")), c.content);
        auto* picture = dynamic_cast<engine::Sprite*>(popup->getChildByName("drawPicture"));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->getSpriteFrame(), nullptr);
        EXPECT_EQ(picture->getSpriteFrame()->getName(), c.picture);
        EXPECT_EQ(eggs, c.eggs);
        EXPECT_EQ(labelText(popup->getBuyButton()->getPriceLabel()), c.price);
        EXPECT_EQ(popup->getBuyButton()->getChildByName("currencyIcon") != nullptr, c.currencyIcon);
    }
}

TEST_F(ShopScreenTest, TheFreeDrawComesBackEveryEightHours) {
    struct Case {
        const char* name;
        double age;  // seconds since the last free draw; negative: none
        bool due;
        const char* timeText;
    };
    // The label shows what is left of 28800 s. At 28770 s that is 30 s, shown as "1m" and not as
    // zero; at 7200 s it is 21600 s, "6h"; at 25260 s it is 3540 s, "59m". Exactly 28800 s already
    // counts as due.
    const std::vector<Case> cases{
        {"never drawn", -1, true, ""},          {"7 h 59 min 30 s ago", 28770, false, "1m"},
        {"2 h ago", 7200, false, "6h"},         {"exactly 8 h ago", 28800, true, ""},
        {"7 h 1 min ago", 25260, false, "59m"},
    };
    double day = engine::VirtualClock::kDefaultEpoch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A day between cases keeps the clock moving forward and puts the previous case's draw
        // well past its eight hours, so it cannot affect this one.
        day += 86400;
        clock().setNow(day);
        if (c.age >= 0) {
            // No time is passed in, so the clock decides it: the request is saved at the start of
            // the day and the clock then moves on by the wanted age.
            RequestSent::saveRequest(
                {Value(ValueMap{{"toUserID", Value("SELF")},
                                {"messageObject", Value(ValueMap{{"type", Value("shop_free_draw")}})}})});
            clock().setNow(day + c.age);
        }
        engine::RefPtr<ZureDaveSection> section(ZureDaveSection::create());
        ASSERT_TRUE(section);
        DrawMenuItem* free = section->getFreeDrawButton();
        ASSERT_NE(free, nullptr);
        EXPECT_EQ(section->isFreeDrawDue(), c.due);
        // Enabling the section as a whole must not wake a free draw that is still waiting.
        section->setEnabled(true);
        EXPECT_EQ(free->isEnabled(), c.due);
        if (c.due) {
            EXPECT_EQ(labelText(free->getPriceLabel()), "Free");
            EXPECT_EQ(free->getChildByName("currencyIcon"), nullptr);
        } else {
            EXPECT_EQ(labelText(free->getChildByName("freeDrawTime")), c.timeText);
            EXPECT_EQ(free->getOpacity(), 127);
        }
    }
}

TEST_F(ShopScreenTest, RedPricesAndTheDailyCountdownFollowTheBalanceAndTheLocalClock) {
    // Small Dip costs 50 beans, so these are the last balance that falls short and the first that
    // is enough.
    for (const unsigned beans : {49u, 50u}) {
        SCOPED_TRACE(beans);
        setFunds(0, beans);
        engine::RefPtr<ZureDaveSection> section(ZureDaveSection::create());
        DrawMenuItem* beanDraw = nullptr;
        for (DrawMenuItem* button : section->getDrawButtons())
            beanDraw = button->getKingType() == DrawItem::KingTypeSmallDip ? button : beanDraw;
        ASSERT_NE(beanDraw, nullptr);
        const bool red = beans < 50;
        EXPECT_EQ(beanDraw->getColor() == engine::Color3B(255, 0, 0), red);
        EXPECT_EQ(beanDraw->getPriceLabel()->getColor() == engine::Color3B(255, 0, 0), red);
        // A red price is a warning and not a lock: the button must stay pressable, as pressing it
        // leads to the shortage dialog.
        EXPECT_TRUE(beanDraw->isEnabled());
    }

    struct Case {
        double now;
        int32_t offset;
        const char* text;
    };
    const double midnight = engine::VirtualClock::kDefaultEpoch;  // 00:00:00 UTC
    // The offset is in seconds and is added to UTC. One second before midnight leaves "00:00:01",
    // while midnight itself starts a full "24:00:00". At 12:30 UTC with -7200 it is 10:30 local
    // time, which leaves 13:30:00.
    const std::vector<Case> cases{{midnight - 1, 0, "00:00:01"},
                                  {midnight, 0, "24:00:00"},
                                  {midnight - 3601, 3600, "00:00:01"},
                                  {midnight + 12.5 * 3600, 0, "11:30:00"},
                                  {midnight + 12.5 * 3600, -7200, "13:30:00"}};
    engine::RefPtr<PetSection> section(PetSection::create());
    // The section must be in the running scene, or the frame stepped below would not update it.
    scene->addChild(section.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PetSection::timeToNextDay(static_cast<int64_t>(c.now), c.offset), c.text);
        // Each frame reads the clock again.
        clock().setUtcOffset(c.offset);
        // Set one frame early, so that the step lands half a second past c.now. In the middle of a
        // second, rounding cannot tip the text over to its neighbour.
        clock().setNow(c.now + 0.5 - 1.0 / 60);
        step();
        EXPECT_EQ(labelText(section->getCountdownLabel()), c.text);
    }
}

TEST_F(ShopScreenTest, TheFreeDrawCostsNothingSchedulesTheReminderAndStartsTheWait) {
    setFunds(3, 0);
    ShopScreen* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    shop->onKingItemPressed(drawButton(shop, DrawItem::KingTypeFreeDraw)->getDrawItem());
    // The shop stays disabled while a dialog is open, so the tiles behind it cannot be pressed.
    EXPECT_FALSE(shop->isEnabled());
    auto* popup = opened<KingItemPopup>(shop);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(labelText(popup->getChildByName("contentLabel")), "Summon a Raduzev!");
    EXPECT_NE(popup->getChildByName("drawPicture"), nullptr);
    int eggs = 0;
    for (engine::Node* node : popup->getChildren())
        eggs += node->getName().rfind("egg", 0) == 0 ? 1 : 0;
    EXPECT_EQ(eggs, 5);
    EXPECT_EQ(labelText(popup->getBuyButton()->getPriceLabel()), "Free");

    // Set to true so that the draw has something to change. The check below also passes true as
    // the default, so reading false proves that the draw wrote the value.
    engine::KeyValueStore::getInstance()->setBoolForKey(ShopScreen::kHideShareKey, true);
    // Taken before the tap and cut to whole seconds, because the saved draw time and the reminder
    // are compared with it exactly. The reminder must come 28800 s later.
    const double now = std::floor(engine::Clock::get().nowUnixSeconds());
    tapNode(popup->getBuyButton());
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), 3u);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfBeans(), 0u);
    const auto reminders = engine::Recorder::get().calls("notification", "show");
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].args[0].asString(), "You have a free draw available.");
    EXPECT_DOUBLE_EQ(reminders[0].args[1].asDouble(), now + 28800);
    EXPECT_EQ(reminders[0].args[3].asInt(), 1);
    EXPECT_DOUBLE_EQ(RequestSent::getLastFreeDrawTime(), now);
    EXPECT_FALSE(engine::KeyValueStore::getInstance()->getBoolForKey(ShopScreen::kHideShareKey, true));
    // One pet is in the saved box before the draw scene has come in, so leaving early does not
    // lose it.
    EXPECT_EQ(savedPetCount(), 1u);
    ASSERT_TRUE(reach("KingScreen scene"));

    // Built anew so that it works out the wait from the saved draw. After eight more hours on the
    // wall clock another new section must offer the draw again.
    engine::RefPtr<ZureDaveSection> later(ZureDaveSection::create());
    EXPECT_FALSE(later->isFreeDrawDue());
    clock().advanceWallClock(28800);
    engine::RefPtr<ZureDaveSection> dayAfter(ZureDaveSection::create());
    EXPECT_TRUE(dayAfter->isFreeDrawDue());
}

TEST_F(ShopScreenTest, PaymentsInGemsAndBeansSpendOrOpenTheShortageDialog) {
    enum class Shortage { None, Gems, Beans, PetBox };
    struct Case {
        const char* name;
        unsigned gems, beans;
        bool fullBox;
        std::function<void(ShopScreen*)> buy;
        Shortage shortage;
        // Changes expected in the balances and the box. A daily pet is paid in beans, so its
        // beansGained is negative.
        int gemsSpent, beansGained, petsGained;
    };
    auto beanPack = [](unsigned beans) {
        return [beans](ShopScreen* shop) {
            // The class name is needed because the local lambda hides the static helper of the
            // same name.
            shop->onShopBeanItemPressed(ShopScreenTest::beanPack(shop, beans));
            // Presses buy without waiting for the slide. The first dialog must be the one just
            // opened, so the cases depend on closeEverything() having cleared the stack before.
            dynamic_cast<ShopBeanPopup*>(shop->getFirstPopup())->onBuyBtnPressed();
        };
    };
    auto dailyPet = [](ShopScreen* shop) {
        shop->onPetItemPressed(ShopPet::getInstance()->getShopPets().at(0));
        dynamic_cast<ShopPetPopup*>(shop->getFirstPopup())->onBuyBtnPressed();
    };
    auto draw = [](DrawItem::KingType kind) {
        return [kind](ShopScreen* shop) {
            shop->onKingItemPressed(drawButton(shop, kind)->getDrawItem());
            dynamic_cast<KingItemPopup*>(shop->getFirstPopup())->onBuyBtnPressed();
        };
    };
    // The first offer has to cost exactly this much: the cases use petPrice as just enough and
    // petPrice - 1 as one bean short.
    const unsigned petPrice = ShopPet::basePrice(1);
    // The box of 1000 beans costs 8 gems, so 10 leave 2 and 7 are one short. With a full box the
    // funds suffice, so the missing room alone must stop the purchase. The draws listed here all
    // fail, since a successful one would leave the shop that the cases share.
    const std::vector<Case> cases{
        {"box of beans", 10, 0, false, beanPack(1000), Shortage::None, 8, 1000, 0},
        {"box of beans, 7 gems", 7, 0, false, beanPack(1000), Shortage::Gems, 0, 0, 0},
        {"daily pet", 0, petPrice, false, dailyPet, Shortage::None, 0, -static_cast<int>(petPrice), 1},
        {"daily pet, short of beans", 0, petPrice - 1, false, dailyPet, Shortage::Beans, 0, 0, 0},
        {"daily pet, box full", 0, petPrice, true, dailyPet, Shortage::PetBox, 0, 0, 0},
        {"lucky draw, 4 gems", 4, 0, false, draw(DrawItem::KingTypeLuckyDraw), Shortage::Gems, 0, 0, 0},
        {"bean draw, 49 beans", 0, 49, false, draw(DrawItem::KingTypeSmallDip), Shortage::Beans, 0, 0, 0},
        {"lucky draw, box full", 50, 0, true, draw(DrawItem::KingTypeLuckyDraw), Shortage::PetBox, 0, 0, 0},
    };
    ShopScreen* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setFunds(c.gems, c.beans);
        // Zero rows leave no room however many pets earlier cases stored; four leave enough for
        // one more.
        PlayerInfo::getInstance()->setPetBoxRow(c.fullBox ? 0 : 4);
        const size_t pets = PetBox::getInstance()->petArrSize();
        // Kept for its address alone. After a purchase the old section may be gone, so it must not
        // be used through this pointer.
        const PetSection* petSection = shop->getScrollView()->getPetSection();
        // Clears events of earlier cases, so that the count of one below belongs to this purchase.
        javaSide.clearRecords();

        c.buy(shop);
        runFor(kOpened);
        EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), c.gems - c.gemsSpent);
        EXPECT_EQ(static_cast<int>(PlayerInfo::getInstance()->getNumOfBeans()),
                  static_cast<int>(c.beans) + c.beansGained);
        EXPECT_EQ(PetBox::getInstance()->petArrSize(), pets + c.petsGained);
        if (c.name == std::string("box of beans")) {
            ASSERT_EQ(events("Action Shop Bean Bought").size(), 1u);
            EXPECT_EQ(engine::lookup(events("Action Shop Bean Bought")[0], "Bean"), Value(1000));
            EXPECT_EQ(engine::lookup(events("Action Shop Bean Bought")[0], "Price"), Value(8));
        }
        // Comparing presence with the expected shortage works both ways: the right dialog must be
        // there and the other two must not. After a paid purchase all three must be absent.
        EXPECT_EQ(child<NoGemsPopup>(shop) != nullptr, c.shortage == Shortage::Gems);
        EXPECT_EQ(child<NoBeansPopup>(shop) != nullptr, c.shortage == Shortage::Beans);
        EXPECT_EQ(child<PetBoxFullPopup>(shop) != nullptr, c.shortage == Shortage::PetBox);
        // A paid purchase rebuilds the sections from the new balances.
        EXPECT_EQ(shop->getScrollView()->getPetSection() != petSection, c.shortage == Shortage::None);
        if (c.shortage == Shortage::None) {
            EXPECT_EQ(shop->getPopupCount(), 0u);
        }
        EXPECT_EQ(runningName(), "ShopScreen scene");

        // The next case uses the same shop, so it has to start with no dialog and with the shop
        // enabled again.
        closeEverything(shop);
        EXPECT_EQ(shop->getPopupCount(), 0u);
        EXPECT_TRUE(shop->isEnabled());
    }
}

TEST_F(ShopScreenTest, ADrawTakesItsPriceAndTheDrawSceneHasStoredEveryPetBeforeTheShow) {
    // Ten more than the price of 50, so the exact remainder shows that the draw was charged once.
    setFunds(60, 0);
    ShopScreen* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    shop->onKingItemPressed(drawButton(shop, DrawItem::KingTypeTenLuckyDraw)->getDrawItem());
    auto* popup = opened<KingItemPopup>(shop);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getEggBase(), 3);
    tapNode(popup->getBuyButton());
    // The pets are in the saved box before anything of the draw scene is shown.
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), 10u);
    EXPECT_EQ(savedPetCount(), 10u);
    // One event per pet, though the draw was paid once, and its price is that of the whole draw:
    // 50, not 5.
    EXPECT_EQ(events("Action Shop King Bought By Gems").size(), 10u);
    EXPECT_EQ(engine::lookup(events("Action Shop King Bought By Gems").at(0), "Price"), Value(50));
    // The button is turned off at the first tap, so a second one while the scene changes cannot
    // pay again.
    EXPECT_FALSE(popup->getBuyButton()->isEnabled());
    ASSERT_TRUE(reach("KingScreen scene"));
    KingScreen* king = runningLayer<KingScreen>();
    ASSERT_NE(king, nullptr);
    EXPECT_EQ(king->getDrawnPets().size(), 10u);
    // One of the ten has already left the queue for the show.
    EXPECT_EQ(king->getQueuedPetCount(), 9u);
}

TEST_F(ShopScreenTest, ADailyPetWhoseSecondSaveNeverLandsLeavesThePetNotTheCharge) {
    ShopScreen* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    PlayerInfo* player = PlayerInfo::getInstance();
    // The purchase writes both files. Blocking them in turn covers an interruption at either save.
    for (const char* lost : {PetBox::kPetBoxFile, "player.json"}) {
        SCOPED_TRACE(lost);
        setFunds(0, 5000);
        // Both files are written first so that they agree on a known start. The pets are counted
        // after that, since the box in memory may hold one from the round before whose save
        // failed.
        player->savePlayerInfo();
        PetBox::getInstance()->savePetBox();
        const size_t pets = savedPetCount();
        {
            // The block ends with these braces, so it covers the purchase and nothing else.
            BlockedSave blocked(writablePath(), lost);
            shop->onShopPetPopupBuyPet(ShopPet::getInstance()->getShopPets().at(0));
        }
        // What a restart would find.
        player->loadPlayerInfo();
        const bool charged = player->getNumOfBeans() < 5000;
        const bool credited = savedPetCount() > pets;
        // Being charged without getting the pet is the one outcome that fails. If the box cannot
        // be saved, the saved beans must still be 5000; if the player file cannot, the pet may
        // stay for free. The box therefore has to reach the disk before the charge does.
        EXPECT_TRUE(credited || !charged) << "charged " << charged << ", credited " << credited;
        runFor(kOpened);
    }
}

TEST_F(ShopScreenTest, ADrawOnAnEmptyTableChargesNothingAndSaysSo) {
    // The bean draws' table, shadowed by an empty one in the writable folder.
    rapidjson::Document empty;
    empty.Parse("{\"entry\":[]}");
    ASSERT_TRUE(GFFileUtils::getInstance()->writeJsonToFile("freedraw.json", empty, true));
    // Forgets paths that were already looked up. The next search then finds the copy in the
    // writable folder, which comes before "databases" in the search order.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    setFunds(0, 100);
    ShopScreen* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    const size_t pets = savedPetCount();
    shop->onKingItemPressed(drawButton(shop, DrawItem::KingTypeSmallDip)->getDrawItem());
    auto* popup = opened<KingItemPopup>(shop);
    ASSERT_NE(popup, nullptr);
    tapNode(popup->getBuyButton());
    // Long enough for a change to the draw scene to show, had one been started.
    runFor(1);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfBeans(), 100u);
    EXPECT_EQ(savedPetCount(), pets);
    EXPECT_EQ(runningName(), "ShopScreen scene");
    ErrorMsgUI* message = child<ErrorMsgUI>(shop);
    ASSERT_NE(message, nullptr);
    engine::Node* text = seekNodeByName(message->getRoot(), "warningLabelSlot");
    // The message text is a label placed inside a slot of the layout, so the slot must have a
    // child before front() is called.
    ASSERT_TRUE(text != nullptr && !text->getChildren().empty());
    EXPECT_EQ(labelText(text->getChildren().front()), ShopScreen::kNothingChargedText);
    // The message is a child of the shop but does not count as a dialog, and the draw's own dialog
    // must have closed.
    EXPECT_EQ(shop->getPopupCount(), 0u);
}

TEST_F(ShopScreenTest, ASoldOutOfferOrASecondTapOnBuyBuysNothingMore) {
    setFunds(0, 5000);
    ShopScreen* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    ShopPetInfo* offer = ShopPet::getInstance()->getShopPets().at(0);
    shop->onPetItemPressed(offer);
    auto* popup = opened<ShopPetPopup>(shop);
    ASSERT_NE(popup, nullptr);
    // Read before buying, so the check compares with the price that was offered.
    const unsigned price = offer->ShopPrice;
    popup->onBuyBtnPressed();
    popup->onBuyBtnPressed();  // while it slides out
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfBeans(), 5000u - price);
    // ShopTime counts how often the offer was bought. Two presses must add one purchase and one
    // charge.
    EXPECT_EQ(offer->ShopTime, 1u);
    runFor(kOpened);
    EXPECT_TRUE(shop->isEnabled());

    // The limit is three, so two purchases leave "1 remaining".
    offer->ShopTime = 2;
    engine::RefPtr<ShopPetPopup> last(ShopPetPopup::create(offer));
    EXPECT_EQ(labelText(last->getChildByName("remainingLabel")), "1 remaining");

    offer->ShopTime = 3;
    const unsigned beans = PlayerInfo::getInstance()->getNumOfBeans();
    // Goes past the dialog straight to the purchase, which must itself refuse an offer that has
    // reached its limit.
    shop->onShopPetPopupBuyPet(offer);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfBeans(), beans);
    EXPECT_EQ(offer->ShopTime, 3u);

    // Its tile says so and ignores presses.
    shop->getScrollView()->updateShopItems();
    PetSection* section = shop->getScrollView()->getPetSection();
    ProductMenuItem* tile = section->getItems().at(0);
    EXPECT_EQ(labelText(tile->getPriceLabel()), "Sold Out");
    EXPECT_EQ(tile->getIcon()->getOpacity(), 0);
    // A sold out tile must not even open its dialog, so the count below stays zero.
    section->onPetItemPressed(tile);
    EXPECT_EQ(shop->getPopupCount(), 0u);
}

}  // namespace
