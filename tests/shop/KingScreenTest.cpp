// The draw scene: what each purchase draws and stores before the show, the mascot pull, the reveals
// one after another and the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Settings.h"
#include "ShopFixture.h"
#include "data/LuckyDraw.h"
#include "petbox/PetBoxScreen.h"
#include "shop/FreeZureDavePopup.h"
#include "shop/KingScreen.h"
#include "shop/PetEggGotUI.h"
#include "shop/StorePurchases.h"
#include "shop/ZureDave.h"

using engine::Value;

namespace {

// Plays the draw scene as a player would and checks what each step leaves behind. Building the
// screen already draws and saves the pets; a pull on the mascot then starts the reveals, and the
// last one to close makes the scene leave. The purchase test creates the screen alone and looks at
// it at once, while the others go through enter() first and then use pull() and revealAll() in
// that order. Drawn pets are matched with the draw tables through the id sets built here.
std::set<unsigned> tableIds(const std::vector<DrawEntity>& rows) {
    std::set<unsigned> ids;
    // Only the low 16 bits of petId are kept, so that the ids compare with getPetID(): 0x10384
    // becomes 0x0384, which is 900.
    for (const DrawEntity& row : rows)
        ids.insert(row.petId & 0xFFFF);
    return ids;
}

class KingScreenTest : public ShopFixture {
protected:
    // A scene that never arrives is recorded with EXPECT, because ASSERT cannot be used in a
    // method that returns a value. Callers therefore check the pointer for null themselves.
    KingScreen* enter(engine::Scene* draw) {
        director()->replaceScene(draw);
        EXPECT_TRUE(reach("KingScreen scene"));
        return runningLayer<KingScreen>();
    }
    static engine::Vec2 mascotAt(KingScreen* king) {
        return king->getZureDave()->convertToWorldSpaceAR(engine::Vec2::ZERO);
    }
    // Pulls the mascot down by that share of its height and lets go.
    void pull(KingScreen* king, float share) {
        const engine::Vec2 from = mascotAt(king);
        const float height = king->getZureDave()->getContentSize().height;
        // World y grows upwards, so subtracting pulls down: a share of 0.6 on a mascot 100 high
        // ends the drag 60 below its start.
        touches.drag(from, from - engine::Vec2(0, share * height), 6, 1.0f / 60);
    }
    // Skips and closes every reveal until the scene leaves; the number of reveals shown.
    int revealAll(KingScreen* king) {
        int shown = 0;
        engine::RefPtr<PetEggGotUI> last;  // held, so a new reveal never reuses its address
        // Comparing with the last reveal keeps one that is still closing from being counted twice.
        // If no new one comes up within the time limit, the loop ends and the count stays as it
        // is.
        while (runUntil(
            [&] { return king->getPetEggGotUI() != nullptr && king->getPetEggGotUI() != last.get(); }, 3)) {
            last = king->getPetEggGotUI();
            ++shown;
            // A reveal ignores a tap at 0.5 s and accepts one at 1.0 s, as PetEggGotUITest shows,
            // so the first tap has to wait.
            runFor(1.0f);
            touches.tap(engine::Vec2(160, 240));  // skips
            touches.tap(engine::Vec2(160, 240));  // closes
            step();
            // King is a plain pointer that does not keep the screen alive, so the loop stops here
            // instead of asking it for another reveal while the scene is being replaced.
            if (director()->isTransitionRunning() || runningName() != "KingScreen scene")
                break;
        }
        return shown;
    }
};

TEST_F(KingScreenTest, EachPurchaseDrawsFromItsTableAndStoresEveryPetFirst) {
    struct Case {
        const char* name;
        DrawItem::KingType kind;
        DrawItem::CostType cost;
        // When set, the screen is made by createForWelcomeBundle() and kind and cost are not used.
        bool welcome;
        size_t pets;
        const char* table;
        DrawItem::CostType mascot;
        // Null means that no purchase event may be sent.
        const char* event;
    };
    // A free draw is expected to act like a bean draw, with the same table, mascot and event,
    // although no beans are named in its kind.
    const std::vector<Case> cases{
        {"draw x10", DrawItem::KingTypeTenLuckyDraw, DrawItem::CostTypeGems, false, 10, "draw.json",
         DrawItem::CostTypeGems, "Action Shop King Bought By Gems"},
        {"lucky draw", DrawItem::KingTypeLuckyDraw, DrawItem::CostTypeGems, false, 1, "draw.json",
         DrawItem::CostTypeGems, "Action Shop King Bought By Gems"},
        {"bean draw", DrawItem::KingTypeSmallDip, DrawItem::CostTypeBeans, false, 1, "freedraw.json",
         DrawItem::CostTypeBeans, "Action Shop King Bought By Beans"},
        {"free draw", DrawItem::KingTypeFreeDraw, DrawItem::CostTypeBeans, false, 1, "freedraw.json",
         DrawItem::CostTypeBeans, "Action Shop King Bought By Beans"},
        {"welcome bundle", DrawItem::KingTypeFreeDraw, DrawItem::CostTypeGems, true, 11, "draw.json",
         DrawItem::CostTypeGems, nullptr},
    };
    const std::set<unsigned> godly = tableIds(LuckyDraw::getGodlyDrawEntities());
    PlayerInfo::getInstance()->setPetBoxRow(20);  // room for every pet
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases share the gems event and two the beans event, so old records would spoil the
        // counts.
        javaSide.clearRecords();
        // The box is not emptied between cases, so the growth is checked and not the total.
        // Together the cases add 10 + 1 + 1 + 1 + 11 = 24 pets.
        const size_t before = savedPetCount();
        // The store's answer draws and stores the bundle; its scene only shows the pets.
        if (c.welcome)
            StorePurchases::getInstance()->creditWelcomeBundle();
        // No scene owns the screen here; the RefPtr keeps it alive for the checks.
        engine::RefPtr<KingScreen> king(
            c.welcome ? KingScreen::createForWelcomeBundle()
                      : KingScreen::createWithDrawItem(new DrawItem(c.kind, c.cost, 5)));
        ASSERT_TRUE(king);
        // No frame has run since the screen was made, so the save cannot depend on the show being
        // watched.
        EXPECT_EQ(savedPetCount(), before + c.pets);
        const std::vector<PetMember>& drawn = king->getDrawnPets();
        ASSERT_EQ(drawn.size(), c.pets);
        const std::set<unsigned> table = tableIds(LuckyDraw::readDrawTable(c.table));
        for (size_t i = 0; i < drawn.size(); ++i) {
            // The bundle's eleventh pet, at index 10, must come from the godly rows, the ten
            // before it from draw.json.
            const bool last = c.welcome && i + 1 == drawn.size();
            EXPECT_TRUE((last ? godly : table).count(drawn[i].getPetID())) << drawn[i].getPetID();
        }
        EXPECT_EQ(king->getCurrentPet().getPetID(), drawn[0].getPetID());
        // The current pet has already left the queue: a draw of ten leaves nine waiting.
        EXPECT_EQ(king->getQueuedPetCount(), c.pets - 1);
        EXPECT_EQ(king->getZureDave()->getDrawType(), c.mascot);
        EXPECT_EQ(king->getZureDave()->getKingState(), ZureDave::ActionBlinking);
        EXPECT_TRUE(king->isReady());
        // One event is sent for each pet, so the draw of ten expects ten. With a null event the
        // gems event is looked up and must not occur.
        EXPECT_EQ(events(c.event != nullptr ? c.event : "Action Shop King Bought By Gems").size(),
                  c.event != nullptr ? c.pets : 0u);
    }
}

TEST_F(KingScreenTest, TheShowRevealsEveryPetOneAfterAnotherThenLeaves) {
    struct Case {
        const char* name;
        unsigned rows;  // pet-box rows: 2 rows are full after ten pets
        const char* next;
        MenuState menu;
    };
    for (const Case& c : {Case{"room left", 4, "ShopScreen scene", MenuState::kShop},
                          Case{"box now full", 2, "WorldMap scene", MenuState::kWorldMap}}) {
        SCOPED_TRACE(c.name);
        // The ten pets must start from an empty box, or the room left at the end, which decides
        // the next scene, would differ from the case.
        PetBox::getInstance()->clearPetArr();
        PlayerInfo::getInstance()->setPetBoxRow(c.rows);
        KingScreen* king = enter(KingScreen::createScene(
            new DrawItem(DrawItem::KingTypeTenLuckyDraw, DrawItem::CostTypeGems, 50)));
        ASSERT_NE(king, nullptr);
        EXPECT_EQ(events("Scene Zure Dave").size(), 1u);
        pull(king, 0.6f);
        EXPECT_TRUE(king->isHeld());
        EXPECT_TRUE(king->isReleased());
        EXPECT_EQ(king->getZureDave()->getKingState(), ZureDave::ActionRelease);
        EXPECT_EQ(playedCount("kingrelease.mp3"), 1u);
        EXPECT_EQ(revealAll(king), 10);
        ASSERT_TRUE(reach(c.next));
        EXPECT_EQ(menuState, c.menu);
        // The counts of one above are checked in both rounds, so this round's records have to go
        // first.
        javaSide.clearRecords();
        engine::Recorder::get().clear();
    }
}

TEST_F(KingScreenTest, OnlyAPullPastHalfTheMascotHoldsIt) {
    KingScreen* king =
        enter(KingScreen::createScene(new DrawItem(DrawItem::KingTypeSmallDip, DrawItem::CostTypeBeans, 50)));
    ASSERT_NE(king, nullptr);
    ZureDave* mascot = king->getZureDave();
    // A touch beside the mascot shows its touched frame but is not claimed.
    touches.began(1, mascotAt(king) + engine::Vec2(0, mascot->getContentSize().height));
    EXPECT_EQ(mascot->getKingState(), ZureDave::ActionTouched);
    // This moves the finger down by twice the mascot's height. Had the touch been claimed, the
    // mascot would now be squished.
    touches.moved(1, mascotAt(king) - engine::Vec2(0, mascot->getContentSize().height));
    EXPECT_FALSE(king->isSquished());
    touches.ended(1, mascotAt(king));

    // At 0.4 of the height the pull falls short of half: the mascot is squished, then let go
    // without starting the show.
    pull(king, 0.4f);
    EXPECT_TRUE(king->isSquished());
    EXPECT_FALSE(king->isHeld());
    EXPECT_FALSE(king->isReleased());
    EXPECT_EQ(king->getChildByName("pullText"), nullptr);
    EXPECT_EQ(playedCount("buttonback.mp3"), 1u);
    runFor(0.3f);
    EXPECT_EQ(mascot->getKingState(), ZureDave::ActionBlinking);

    pull(king, 0.6f);
    EXPECT_TRUE(king->isReleased());
    ASSERT_TRUE(runUntil([&] { return king->getPetEggGotUI() != nullptr; }, 3));
    EXPECT_EQ(king->getChildByName("bg"), nullptr);
    // The opening sound comes a little after the reveal: it is silent when the reveal appears and
    // has played once half a second later.
    EXPECT_EQ(playedCount("kingeggbegin.mp3"), 0u);
    runFor(0.5f);
    EXPECT_EQ(playedCount("kingeggbegin.mp3"), 1u);
}

TEST_F(KingScreenTest, TheStarterPickExplainsFirstThenOpensThePetBoxOnItsColour) {
    KingScreen* king = enter(KingScreen::createSceneForStarterPick());
    ASSERT_NE(king, nullptr);
    // The pick is marked and its pet saved while the explanation is still open, before the player
    // has touched anything.
    EXPECT_TRUE(Settings::getInstance()->isStarterPicked());
    EXPECT_EQ(savedPetCount(), 1u);
    // Copied by value, because the pet is compared again after the draw scene has given way to the
    // pet box.
    const PetMember starter = king->getDrawnPets().at(0);
    EXPECT_TRUE(tableIds(LuckyDraw::readDrawTable("startersdraw.json")).count(starter.getPetID()));
    ASSERT_NE(king->getStarterPopup(), nullptr);
    EXPECT_FALSE(king->isReady());

    // The first touch anywhere only closes the explanation.
    touches.tap(mascotAt(king));
    EXPECT_EQ(king->getStarterPopup(), nullptr);
    EXPECT_TRUE(king->isReady());
    EXPECT_EQ(king->getZureDave()->getKingState(), ZureDave::ActionBlinking);
    EXPECT_NE(king->getZureDave()->getChildByName("arrow"), nullptr);

    pull(king, 0.6f);
    EXPECT_EQ(revealAll(king), 1);
    ASSERT_TRUE(reach("PetBoxScreen scene"));
    EXPECT_EQ(menuState, MenuState::kPetBox);
    if (auto* box = runningLayer<PetBoxScreen>()) {
        EXPECT_EQ(box->getTutorialType(), starter.getType());
    }
}

}  // namespace
