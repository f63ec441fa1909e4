// The stage list of a zone, its stage popup, the score strip and the way into the stage.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Cheat.h"
#include "MenuState.h"
#include "WorldMapFixture.h"
#include "data/PetDex.h"
#include "data/PetDrop.h"
#include "data/ScoreOnlyProgress.h"
#include "engine/director/FadeTransition.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "social/FriendDataContainer.h"
#include "social/PlayerData.h"
#include "social/PlayerStatus.h"
#include "ui/NodeList.h"
#include "ui/ScrollViewQM.h"
#include "worldmap/LevelZonePopup.h"
#include "worldmap/SelectFriendPetUI.h"
#include "worldmap/ZoneLevelSprite.h"
#include "worldmap/ZoneLevelSpriteDelegate.h"

namespace {

// The test fixture registers this as the list's delegate, so the count tells a reported back tap
// from the list removing itself.
struct BackRecorder : ZoneLevelSpriteDelegate {
    void onZoneLevelBackBtnClicked() override { ++backs; }
    int backs = 0;
};

// A test prepares the zone and the friends first, then calls open(), then press(). The list is
// kept as a member so that press() and the checks work on the one opened last.
class ZoneLevelSpriteTest : public WorldMapFixture {
protected:
    // Opens the first `open` stages of the zone, with the stars given for the first ones.
    static void setStages(const std::string& key, size_t open, const std::vector<uint16_t>& stars,
                          int bossIndex = -1) {
        // Rewrites lock, stars and boss flag of each stage. setStages("gcastle", 7, {3, 2}, 4) on
        // ten stages opens indices 0 to 6, locks 7 to 9, gives three stars to index 0, two to
        // index 1 and none to the rest, and makes index 4 the boss.
        const auto z = zone(key);
        // The list is copied, edited and handed back whole, so fields not set below keep their
        // values.
        std::vector<LevelZone::StageProgress> stages = z->getAllStage();
        for (size_t i = 0; i < stages.size(); ++i) {
            stages[i].locked = i >= open;
            stages[i].stars = i < stars.size() ? stars[i] : 0;
            // The default of -1 equals no index, so it clears the boss flag on every stage.
            stages[i].boss = static_cast<int>(i) == bossIndex;
        }
        z->setStageProgressList(stages);
    }
    ZoneLevelSprite* open(const std::string& key) {
        // The reference held here keeps the list alive after it leaves the scene; the back test
        // still asks it for its parent then.
        list = ZoneLevelSprite::create(zone(key).get());
        // A failed create() comes back as null for the test's ASSERT_NE to report, instead of
        // crashing here.
        if (list) {
            list->setDelegate(&delegate);
            scene->addChild(list.get());
        }
        step();
        return list.get();
    }
    // A friend whose cloud snapshot holds the score of one stage of the zone.
    static void addFriend(const std::string& id, const std::string& name, const std::string& zoneKey,
                          unsigned stage, int score, int avatar = 3) {
        // The array is just long enough for the stage asked for, and the stages before it get a
        // score of 0. Stage 1 with 999 gives the scores 0 and 999, and the 0 counts as no score.
        engine::ValueVector stages(stage + 1,
                                   engine::Value(engine::ValueMap{{"lmaxscore", engine::Value(0)}}));
        stages[stage] = engine::Value(engine::ValueMap{{"lmaxscore", engine::Value(score)}});
        const engine::ValueMap progress{{"entry", engine::Value(stages)}};
        // The snapshot is a one-element array whose object holds the zone under its key plus
        // "Progress", for example "prologue1Progress", with the stage array under "entry".
        const engine::ValueVector scores{
            engine::Value(engine::ValueMap{{zoneKey + "Progress", engine::Value(progress)}})};
        auto status = PlayerStatus::Create();
        status->UserID = id;
        status->Scores = ScoreOnlyProgress::Create(engine::Value(scores));
        status->Player = PlayerData::Create();
        status->Player->Avatar = avatar;
        auto record = FriendData::Create();
        record->setFirstName(name);
        record->setPlayerStatus(status);
        FriendDataContainer::Instance()->getContainer()->emplace(id, record);
    }
    // The index counts from zero while the buttons are labelled from one: press(1) taps the button
    // that shows 2.
    void press(int stageIndex) { tapNode(list->getStageButtons().at(static_cast<size_t>(stageIndex))); }

    // Declared before the list, so it is destroyed after the list's reference is dropped; the list
    // holds a pointer to it.
    BackRecorder delegate;
    engine::RefPtr<ZoneLevelSprite> list;
};

}  // namespace

TEST_F(ZoneLevelSpriteTest, StagesStandFiveARowWithTheirStarsAndLocks) {
    setStages("gcastle", 7, {3, 2}, 4);
    ASSERT_NE(open("gcastle"), nullptr);
    const auto& buttons = list->getStageButtons();
    ASSERT_EQ(buttons.size(), 10u);
    // The grid hangs from the zone header, so the rows are measured down from its position.
    const float top = list->getChildByName("zoneHeader")->getPositionY();
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        const float h = buttons[i]->getContentSize().height;
        // The remainder picks the column and the integer quotient the row. Button 7 is in column 2
        // of row 1: x is 38 + 2 * 61 = 160, and y is one step of 61 below the first row.
        EXPECT_EQ(buttons[i]->getPosition(), engine::Vec2(38 + 61.0f * static_cast<float>(i % 5),
                                                          top - h - 61.0f * static_cast<float>(i / 5)));
        EXPECT_EQ(buttons[i]->isEnabled(), i < 7);
    }
    // Names the picture on a button by comparing its frame with the cached frames; "other" makes a
    // mismatch readable in the failure message.
    auto frameOf = [&](size_t i) -> std::string {
        auto* image =
            static_cast<engine::Sprite*>(static_cast<engine::SpriteMenuItem*>(buttons[i])->getNormalImage());
        for (const char* name : {"butt1", "buttboss1", "buttlocked", "buttlockedboss"}) {
            if (image->getSpriteFrame() ==
                engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(std::string(name) + ".png"))
                return name;
        }
        return "other";
    };
    // Index 0 is a plain open stage, 4 the open boss, and 8 lies past the seven open ones.
    EXPECT_EQ(frameOf(0), "butt1");
    EXPECT_EQ(frameOf(4), "buttboss1");
    EXPECT_EQ(frameOf(8), "buttlocked");
    EXPECT_EQ(text(buttons[1], "number"), "2");
    // Two stars on stage 2, 16 points apart; none on a locked stage.
    const engine::Node* first = buttons[1]->getChildByName("star1");
    const engine::Node* second = buttons[1]->getChildByName("star2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(buttons[1]->getChildByName("star3"), nullptr);
    EXPECT_FLOAT_EQ(second->getPositionX() - first->getPositionX(), 16);
    EXPECT_NE(buttons[0]->getChildByName("star3"), nullptr);
    EXPECT_EQ(buttons[8]->getChildByName("star1"), nullptr);
}

TEST_F(ZoneLevelSpriteTest, BonusGoalsAreCheckedWhenDone) {
    // The boss kill and the full stars change together, so one flag gives the expected state of
    // both goals. The case with the kill comes last because the loop does not take the kill back.
    const struct {
        const char* name;
        bool bossKilled;
        uint16_t stars;
    } cases[] = {{"nothing yet", false, 1}, {"boss and all stars", true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Five stages with three stars each make the 15 of the second goal; with one star each
        // there are 5, so the goal stays open.
        setStages("prologue1", 5, std::vector<uint16_t>(5, c.stars));
        if (c.bossKilled)
            zone("prologue1")->addBossKilledNum();
        ASSERT_NE(open("prologue1"), nullptr);
        for (const char* goal : {"Defeat the Boss", "Collect all 15 Stars"}) {
            engine::Node* bar = list->getChildByName(goal);
            ASSERT_NE(bar, nullptr) << goal;
            // The check mark and the gem reward exclude each other, and a finished goal's label is
            // dimmed to 102 of 255, which is 40 percent.
            EXPECT_EQ(bar->getChildByName("checkmark") != nullptr, c.bossKilled) << goal;
            EXPECT_EQ(bar->getChildByName("gemreward") != nullptr, !c.bossKilled) << goal;
            EXPECT_EQ(bar->getChildByName("label")->getOpacity(), c.bossKilled ? 102 : 255) << goal;
        }
        // Takes this round's list out of the scene, so the next open() does not put a second one
        // over it.
        list->removeFromParent();
    }
}

TEST_F(ZoneLevelSpriteTest, ThePopupShowsTheStageItsObjectiveAndItsEggPets) {
    setStages("prologue1", 2, {});
    // Pet 900 is the one pet in the dex, which the opacity check at the end relies on.
    PetDex::Instance()->SetPetDex({900});
    ASSERT_NE(open("prologue1"), nullptr);
    LevelZonePopup* popup = list->getPopup();
    ASSERT_NE(popup, nullptr);
    // The popup exists as soon as the list does, but is neither opening nor open until a stage is
    // pressed.
    EXPECT_FALSE(popup->isPopuping() || popup->isPopuped());

    press(0);
    EXPECT_EQ(played().back(), "buttonpress.mp3");
    EXPECT_TRUE(popup->isPopuping());
    // Lets the opening movement end before the resting position is compared.
    runFor(0.5f);
    EXPECT_EQ(popup->getPosition(), engine::Vec2(160, 210));
    EXPECT_EQ(zone("prologue1")->getSelectedIdx(), 0);
    EXPECT_EQ(popup->getHeader()->getString(), "Cave Mouth");
    EXPECT_EQ(popup->getObjectiveLabel()->getString(), "Reach 1500 score in 20 moves!");
    // This stage has no egg pets, so neither the caption nor the pet area is built.
    EXPECT_EQ(popup->getCaption(), nullptr);
    EXPECT_EQ(popup->getPetArea(), nullptr);
    // The height is read once and used for both stages. The start item stands at h / 2.5 without
    // egg pets and moves up to h / 2.1 when there are some.
    const float h = popup->getContentSize().height;
    EXPECT_FLOAT_EQ(popup->getStartItem()->getPositionY(), h / 2.5f);
    EXPECT_TRUE(list->getStageButtons()[0]->isSelected());

    // A second stage refreshes the popup in place and takes the selection.
    press(1);
    // No time passes between the press and these checks, so the popup must already be open and in
    // place, without a second opening movement.
    EXPECT_TRUE(popup->isPopuped());
    EXPECT_EQ(popup->getPosition(), engine::Vec2(160, 210));
    EXPECT_FALSE(list->getStageButtons()[0]->isSelected());
    EXPECT_TRUE(list->getStageButtons()[1]->isSelected());
    EXPECT_EQ(popup->getHeader()->getString(), "Slime Pool");
    EXPECT_FLOAT_EQ(popup->getStartItem()->getPositionY(), h / 2.1f);
    ASSERT_NE(popup->getCaption(), nullptr);
    EXPECT_EQ(popup->getCaption()->getString(), "Raduzevs in this level:");
    ASSERT_NE(popup->getPetArea(), nullptr);
    // The expected pets come from the drop data, not from a fixed list. The check for an empty
    // result keeps the loop below from passing without comparing anything.
    const auto pets = PetDrop::getInstance()->getPetDropsByZoneAndLevel("prologue1", 1);
    ASSERT_FALSE(pets.empty());
    EXPECT_EQ(popup->getPetArea()->getChildrenCount(), pets.size());
    for (const auto& pet : pets) {
        const engine::Node* picture = popup->getPetArea()->getChildByName("pet" + std::to_string(pet.id));
        ASSERT_NE(picture, nullptr) << pet.id;
        // A pet in the dex is drawn at full opacity, the others at about half.
        EXPECT_EQ(picture->getOpacity(), pet.id == 900 ? 255 : 128) << pet.id;
    }
}

TEST_F(ZoneLevelSpriteTest, TheStripRanksThePlayerAmongTheFriends) {
    addFriend("100", "Ann", "prologue1", 0, 900);
    addFriend("200", "Cid", "prologue1", 0, 700);
    addFriend("300", "Dee", "prologue1", 0, 500);
    addFriend("400", "Eve", "prologue1", 1, 999);  // no score on the first stage
    setStages("prologue1", 2, {2});
    // The player's 800 falls between Ann's 900 and Cid's 700, so "Me" belongs in second place.
    win("prologue1", 0, 800, 2);
    ASSERT_NE(open("prologue1"), nullptr);
    press(0);

    ScrollViewQM* strip = list->getFriendScrollView();
    ASSERT_NE(strip, nullptr);
    const std::vector<std::string> places{"#1 Ann", "#2 Me", "#3 Cid", "#4 Dee"};
    const std::vector<std::string> scores{"900", "800", "700", "500"};
    for (size_t p = 0; p < places.size(); ++p) {
        SCOPED_TRACE(places[p]);
        // Cells are named by place, counted from one: index 0 is "friendCell1".
        engine::Node* cell = seekNodeByName(strip, "friendCell" + std::to_string(p + 1));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(text(cell, "place"), places[p]);
        EXPECT_EQ(text(cell, "score"), scores[p]);
        // The first three places carry a crown; the glow marks the player's own cell, which is at
        // index 1 here.
        EXPECT_EQ(seekNodeByName(cell, "crown") != nullptr, p < 3);
        EXPECT_EQ(seekNodeByName(cell, "selfglow") != nullptr, p == 1);
    }
    // Eve's stored 0 on this stage earns her no cell, which leaves four.
    EXPECT_EQ(seekNodeByName(strip, "friendCell5"), nullptr);

    // Without a score of the player's own, only the friends who have one.
    press(1);
    // The player has not won the second stage and the other friends' snapshots end before it, so
    // Eve is alone. The strip is asked for again, since `strip` was taken for the first stage.
    EXPECT_EQ(list->getFriendScores(1).size(), 1u);
    EXPECT_EQ(text(list->getFriendScrollView(), "place"), "#1 Eve");
}

// A snapshot is another player's data: an avatar outside 1..12 shows the first one. A stored score is
// the unsigned number it is.
TEST_F(ZoneLevelSpriteTest, TheStripShowsAvatarOneForOtherNumbersAndScoresAsStored) {
    // 13 lies just above the range and -4 below it, so both fall back to the first avatar; 12 is
    // the upper edge and is kept.
    addFriend("100", "Ann", "prologue1", 0, 900, 13);
    addFriend("200", "Cid", "prologue1", 0, 700, -4);
    addFriend("300", "Dee", "prologue1", 0, 500, 12);
    PlayerInfo::getInstance()->setAvatar(5);
    setStages("prologue1", 1, {});
    // 3000000000 is larger than a signed 32-bit number can hold (2147483647). Read as signed it
    // would turn negative, and the player would not rank first with the full number.
    win("prologue1", 0, 3000000000u, 1);
    ASSERT_NE(open("prologue1"), nullptr);
    press(0);

    const struct {
        const char* place;
        const char* score;
        const char* avatar;
    } cells[] = {{"#1 Me", "3000000000", "avatar_05.png"},
                 {"#2 Ann", "900", "avatar_01.png"},
                 {"#3 Cid", "700", "avatar_01.png"},
                 {"#4 Dee", "500", "avatar_12.png"}};
    ScrollViewQM* strip = list->getFriendScrollView();
    ASSERT_NE(strip, nullptr);
    for (size_t p = 0; p < std::size(cells); ++p) {
        SCOPED_TRACE(cells[p].place);
        engine::Node* cell = seekNodeByName(strip, "friendCell" + std::to_string(p + 1));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(text(cell, "place"), cells[p].place);
        EXPECT_EQ(text(cell, "score"), cells[p].score);
        const auto* avatar = dynamic_cast<const engine::Sprite*>(seekNodeByName(cell, "avatar"));
        ASSERT_NE(avatar, nullptr);
        EXPECT_TRUE(avatar->isFrameDisplayed(
            engine::SpriteFrameCache::getInstance()->findSpriteFrame(cells[p].avatar)));
    }
}

// No boss kill is recorded for "red1" here, so the start button skips the friend pet picker.
TEST_F(ZoneLevelSpriteTest, StartGoesStraightToTheStageBeforeRed1sBossFalls) {
    engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
    setStages("prologue1", 2, {});
    ASSERT_NE(open("prologue1"), nullptr);
    press(1);
    runFor(0.5f);
    tapNode(list->getPopup()->getStartItem());
    // Both menus are off right after the tap, so a second tap during the fade cannot start the
    // stage again.
    EXPECT_FALSE(list->getMenu()->isEnabled());
    EXPECT_FALSE(list->getPopup()->getMenu()->isEnabled());
    step();
    // While the fade runs, the transition itself is the running scene and the stage is its target;
    // the stage takes over by the end of the second that follows.
    auto* fade = dynamic_cast<engine::FadeTransition*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getInScene()->getName(), "StageScreen scene");
    EXPECT_EQ(zone("prologue1")->getSelectedIdx(), 1);
    runFor(1.0f);
    EXPECT_EQ(runningName(), "StageScreen scene");
}

TEST_F(ZoneLevelSpriteTest, AfterRed1sBossStartPassesThroughTheFriendPetPicker) {
    engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
    // The kill is recorded in "red1", although the stage started below belongs to "prologue1":
    // that other zone decides whether the picker appears.
    zone("red1")->addBossKilledNum();
    setStages("prologue1", 2, {});
    ASSERT_NE(open("prologue1"), nullptr);
    press(0);
    runFor(0.5f);
    tapNode(list->getPopup()->getStartItem());
    runFor(1.0f);
    ASSERT_EQ(runningName(), "SelectFriendPetUI scene");
    // The picker lies on top of the map's scene instead of replacing it, so going back can return
    // to the same list.
    EXPECT_EQ(director()->getSceneCount(), 2u);
    auto* picker =
        dynamic_cast<SelectFriendPetUI*>(director()->getRunningScene()->getChildByName("SelectFriendPetUI"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getZone(), zone("prologue1").get());

    picker->onBackBtnPressed();
    runFor(0.2f);
    EXPECT_EQ(runningName(), "test scene");
    // The start tap turned both menus off; they must be on again after the return, or the next tap
    // would do nothing.
    EXPECT_TRUE(list->getMenu()->isEnabled());
    EXPECT_TRUE(list->getPopup()->getMenu()->isEnabled());

    tapNode(list->getPopup()->getStartItem());
    runFor(1.0f);
    // The first picker left with its scene, so the pointer is looked up again and the old one is
    // not used.
    picker =
        dynamic_cast<SelectFriendPetUI*>(director()->getRunningScene()->getChildByName("SelectFriendPetUI"));
    ASSERT_NE(picker, nullptr);
    picker->onStartBtnPressed();
    EXPECT_EQ(played().back(), "start.mp3");
    // The menu state changes with the press itself, before the stage scene is running.
    EXPECT_EQ(menuState, MenuState::kStage);
    runFor(1.0f);
    EXPECT_EQ(runningName(), "StageScreen scene");
    // The world map's scene is not left underneath.
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

#ifdef GF_DEBUG_TOOLS
TEST_F(ZoneLevelSpriteTest, TheBossUnlockSwitchSendsStartThroughThePickerToo) {
    engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
    // The switch stands in for the boss kill: nothing is recorded for "red1", yet the picker
    // appears.
    Cheat::Instance()->editSwitches().bossUnlock = true;
    setStages("prologue1", 2, {});
    ASSERT_NE(open("prologue1"), nullptr);
    press(0);
    runFor(0.5f);
    tapNode(list->getPopup()->getStartItem());
    runFor(1.0f);
    EXPECT_EQ(runningName(), "SelectFriendPetUI scene");
    // The switches live in a shared instance, so they are reset for the tests that follow.
    Cheat::Instance()->reset();
}
#endif

TEST_F(ZoneLevelSpriteTest, BackReportsToTheDelegateOrRemovesTheList) {
    ASSERT_NE(open("prologue1"), nullptr);
    tapNode(list->getBackItem());
    // With a delegate set, the list turns its menu off and reports the tap.
    EXPECT_EQ(delegate.backs, 1);
    EXPECT_EQ(played().back(), "buttonback.mp3");
    EXPECT_FALSE(list->getMenu()->isEnabled());

    list->setDelegate(nullptr);
    // The first tap left the menu disabled, and the second needs it enabled to get through.
    list->getMenu()->setEnabled(true);
    tapNode(list->getBackItem());
    // Without a delegate the list takes itself out of the scene.
    EXPECT_EQ(list->getParent(), nullptr);
}
