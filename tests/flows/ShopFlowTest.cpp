// A pet draw bought in the shop reached from the world map's menu bar: the draw scene holds every
// drawn pet in the saved box before its show, reveals them one by one and returns to the shop. And a
// gem pack the store reports while another screen runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildSettings.h"
#include "FlowFixture.h"
#include "data/DrawItem.h"
#include "engine/scene/Label.h"
#include "game/WorldMapView.h"
#include "shop/BillingHelper.h"
#include "shop/DrawMenuItem.h"
#include "shop/KingItemPopup.h"
#include "shop/KingScreen.h"
#include "shop/PetEggGotUI.h"
#include "shop/ShopScreen.h"
#include "shop/ShopScrollView.h"
#include "shop/ZureDave.h"
#include "shop/ZureDaveSection.h"
#include "ui/HeaderBar.h"
#include "ui/MenuBar.h"
#include "utils/PetUtils.h"

namespace {

// The tests start at the world map and go on to the shop's screens from there. Purchases come
// either from a tap in the shop or from an answer injected at the scripted Java side.
class ShopFlowTest : public FlowFixture {
protected:
    // No title or loading screen runs before the map here, so the sprite frames have to be loaded
    // by hand.
    ShopFlowTest() {
        for (const char* atlas :
             {"menuUI.plist", "gems.plist", "dialogue.plist", "shopitems.plist", "PetAtlas/pbpets1.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        // The returned pointer is dropped on purpose: the call makes sure the helper exists before
        // a purchase is reported that no shop screen asked for.
        BillingHelper::getInstance();
    }
    // Counts the pets in the file and not in the `PetBox` in memory, which shows what is saved at
    // that moment.
    static size_t savedPetCount() { return PetUtils::getPetArrFromFile(PetBox::kPetBoxFile).size(); }
};

}  // namespace

TEST_F(ShopFlowTest, ATenDrawIsStoredBeforeTheShowWhichRevealsEachPetAndReturnsToTheShop) {
    // Enough for a draw of ten, which costs 50. The count is read after the gift, so the later
    // difference is the price alone.
    PlayerInfo::getInstance()->addGem(60);
    const unsigned gems = PlayerInfo::getInstance()->getNumOfGems();
    director()->replaceScene(WorldMap::createScene());
    runFrames(3);
    WorldMap* map = running<WorldMap>();
    ASSERT_NE(map, nullptr);
    gftest::worldmap::menuBar(map)->loadShop();
    ASSERT_TRUE(reach("ShopScreen scene")) << runningName();
    runFor(0.7f);
    auto* shop = running<ShopScreen>();
    ASSERT_NE(shop, nullptr);

    DrawItem* ten = nullptr;
    // The button is found by its kind, so the test does not depend on the order of the section.
    for (DrawMenuItem* button : shop->getScrollView()->getZureDaveSection()->getDrawButtons()) {
        if (button->getKingType() == DrawItem::KingTypeTenLuckyDraw)
            ten = button->getDrawItem();
    }
    ASSERT_NE(ten, nullptr);
    shop->onKingItemPressed(ten);
    runFor(0.5f);
    auto* popup = dynamic_cast<KingItemPopup*>(shop->getFirstPopup());
    ASSERT_NE(popup, nullptr);
    // Taken before the purchase, as the pets are saved on the tap itself and not at their reveal.
    const size_t before = savedPetCount();
    tapNode(popup->getBuyButton());
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), gems - 50);
    EXPECT_EQ(savedPetCount(), before + 10) << "stored before the show";

    ASSERT_TRUE(reach("KingScreen scene")) << runningName();
    auto* king = running<KingScreen>();
    ASSERT_NE(king, nullptr);
    ASSERT_EQ(king->getDrawnPets().size(), 10u);
    // The player pulls the mascot down; then each reveal is skipped and closed in turn.
    runFor(1.0f);
    // The position is taken in world space because touches use it. The y axis points up, so
    // subtracting 0.6 of the height pulls the mascot down.
    const engine::Vec2 mascot = king->getZureDave()->convertToWorldSpaceAR(engine::Vec2::ZERO);
    touches.drag(mascot, mascot - engine::Vec2(0, 0.6f * king->getZureDave()->getContentSize().height), 6,
                 1.0f / 60);
    ASSERT_TRUE(king->isReleased()) << "ready " << king->isReady() << " held " << king->isHeld();
    std::vector<uint16_t> revealed;
    engine::RefPtr<PetEggGotUI> last;  // held, so a new reveal never reuses its address
    // A reveal counts as new when its address differs from the last one. The loop ends when five
    // seconds bring no new reveal, or at the break below once the scene is on its way out.
    while (runUntil([&] { return king->getPetEggGotUI() != nullptr && king->getPetEggGotUI() != last.get(); },
                    5)) {
        last = king->getPetEggGotUI();
        revealed.push_back(last->getPet()->getPetID());
        runFor(1.0f);
        touches.tap(engine::Vec2(160, 240));  // skips
        touches.tap(engine::Vec2(160, 240));  // closes
        step();
        if (director()->isTransitionRunning() || runningName() != "KingScreen scene")
            break;
    }
    std::vector<uint16_t> drawn;
    for (const PetMember& pet : king->getDrawnPets())
        drawn.push_back(pet.getPetID());
    // Comparing the lists checks number and order together: a pet skipped, shown twice or shown
    // out of turn makes them differ.
    EXPECT_EQ(revealed, drawn);
    ASSERT_TRUE(reach("ShopScreen scene")) << runningName();
    EXPECT_EQ(menuState, MenuState::kShop);
    // The show must not store the pets a second time, which would give 20 more. The next line
    // checks that the box in memory agrees with the file.
    EXPECT_EQ(savedPetCount(), before + 10);
    EXPECT_EQ(PetBox::getInstance()->petArrSize(), before + 10);
}

TEST_F(ShopFlowTest, AGemPackTheStoreReportsWhileTheMapRunsIsCreditedAndShownInTheMapsHeader) {
    director()->replaceScene(WorldMap::createScene());
    runFrames(3);
    WorldMap* map = running<WorldMap>();
    ASSERT_NE(map, nullptr);
    const unsigned gems = PlayerInfo::getInstance()->getNumOfGems();
    // Injected as if the store had answered by itself, since no purchase was started in this test.
    javaSide.inject(
        "afterProductPurchased",
        engine::ValueMap{{"success", engine::Value(true)},
                         {"productId", engine::Value(std::string(BuildSettings::kAppId) + ".gem6")}});
    runFrames(3);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), gems + 6);
    ASSERT_NE(gftest::worldmap::headerBar(map), nullptr);
    // The label must change without the map being reopened; the right count in `PlayerInfo` alone
    // would not show that.
    EXPECT_EQ(gftest::worldmap::headerBar(map)->getGemsLabel()->getString(), std::to_string(gems + 6));
    EXPECT_EQ(runningName(), "WorldMap scene");
}

TEST_F(ShopFlowTest, AWelcomeBundleConfirmedOnTheMapIsStoredAtOnceAndShownWhenTheShopOpens) {
    // Widens the box beforehand so that its size does not get in the way of the eleven new pets.
    PlayerInfo::getInstance()->setPetBoxRow(10);
    director()->replaceScene(WorldMap::createScene());
    runFrames(3);
    WorldMap* map = running<WorldMap>();
    ASSERT_NE(map, nullptr);
    const size_t before = savedPetCount();
    javaSide.inject(
        "afterProductPurchased",
        engine::ValueMap{{"success", engine::Value(true)},
                         {"productId", engine::Value(std::string(BuildSettings::kAppId) + ".welcomebundle")},
                         {"orderId", engine::Value("GPA.7")}});
    runFrames(3);
    EXPECT_EQ(savedPetCount(), before + 11) << "paid for: stored at once";
    EXPECT_EQ(runningName(), "WorldMap scene");

    // The same call that leads to the shop in the first test leads to the draw scene here, because
    // a paid bundle is still waiting to be shown.
    gftest::worldmap::menuBar(map)->loadShop();
    ASSERT_TRUE(reach("KingScreen scene")) << runningName();
    auto* king = running<KingScreen>();
    ASSERT_NE(king, nullptr);
    EXPECT_TRUE(king->isWelcome());
    EXPECT_EQ(king->getDrawnPets().size(), 11u);
    // Unchanged since the payment: showing the bundle adds nothing to the file.
    EXPECT_EQ(savedPetCount(), before + 11);
}
