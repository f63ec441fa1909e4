// The campaign's road: world map, zone list, stage list, the stage, its victory, the result scene and
// back to the world map, which plays the story the won stage left due; and the other ways a won stage
// leaves (replay, the villain's stage, the stages before the starter pick).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "board/DropGem.h"
#include "data/ItemOrPetDropInfo.h"
#include "data/WorldObject.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Menu.h"
#include "game/WorldMapView.h"
#include "stage/LevelUpScreen.h"
#include "ui/ButtonQM.h"
#include "ui/ScrollViewQM.h"
#include "utils/DataBulletinBoard.h"
#include "utils/PetUtils.h"
#include "worldmap/BossKilledPopup.h"
#include "worldmap/LevelZonePopup.h"
#include "worldmap/SelectFriendPetItemUI.h"
#include "worldmap/SelectFriendPetUI.h"
#include "worldmap/TowerMap.h"
#include "worldmap/WorldObjectUI.h"
#include "worldmap/WorldZoneUI.h"
#include "worldmap/ZoneLevelSprite.h"

namespace {

// The helpers cover the road into a stage and out of its result scene; each test plays the middle
// by calling the stage directly. A failed ASSERT inside a void helper leaves just that helper, so
// the tests check the next scene or pointer themselves.
class CampaignFlowTest : public FlowFixture {
protected:
    // A world map whose Facebook answer has come.
    WorldMap* openMap() {
        // Gives null when the running scene holds no WorldMap, which the callers assert. Any world
        // map pointer from before this call belongs to a replaced scene.
        director()->replaceScene(WorldMap::createScene());
        runFrames(3);
        return running<WorldMap>();
    }
    static WorldObject* landmark(const std::string& key) {
        return WorldObjectContainer::Instance()->getWorldObject(key);
    }
    // From the world map through the landmark's zone list and the zone's stage list to Start.
    void startFromMap(WorldMap* map, const std::string& landmarkKey, const std::string& zoneKey, int stage) {
        map->openWorldObject(landmark(landmarkKey), true);
        // The zone list is awaited for up to two seconds, because it need not exist on the frame
        // in which the landmark is opened.
        ASSERT_TRUE(runUntil([map] { return gftest::worldmap::zoneList(map) != nullptr; }, 2));
        bool found = false;
        for (const WorldObjectZoneDisplayInfo& info : gftest::worldmap::zoneList(map)->getDisplayList()) {
            // An entry can come without a zone, hence the null test before its name is read. The
            // loop ends right after the click, so the list is not walked further once the map has
            // reacted.
            if (info.zone && info.zone->getZoneShortName() == zoneKey) {
                map->onZoneLevelBtnClicked(info);
                found = true;
                break;
            }
        }
        ASSERT_TRUE(found) << zoneKey << " is not listed at " << landmarkKey;
        ZoneLevelSprite* list = gftest::worldmap::stageList(map);
        ASSERT_NE(list, nullptr);
        runFor(0.3f);
        // The stage index counts from zero, so 4 is the fifth button; at() throws for a stage the
        // zone does not have.
        tapNode(list->getStageButtons().at(static_cast<size_t>(stage)));
        ASSERT_NE(list->getPopup(), nullptr);
        runFor(0.5f);
        // The stages' own tutorials are not what these roads are about: skipped as after a retry.
        store()->setBoolForKey(StageScreen::kSkipTutorialKey, true);
        tapNode(list->getPopup()->getStartItem());
    }
    // The zone's boss beaten once before, as the zones after it need.
    static void beaten(const std::string& key) {
        // openZone already saves the stars, but the boss count is raised after that and needs a
        // save of its own.
        openZone(key, {0, 1, 2, 3, 4});
        zone(key)->addBossKilledNum();
        zone(key)->saveStageProgress();
    }
    // The result scene, its first touch taken so that its buttons answer.
    LevelUpScreen* resultReady() {
        // Null stands for a scene not reached within 5 seconds, a missing LevelUpScreen or one not
        // built within 5 more. The tap comes after isScreenBuilt, so that it counts as the first
        // touch of a finished screen.
        if (!reach("LevelUpScreen scene"))
            return nullptr;
        LevelUpScreen* result = running<LevelUpScreen>();
        if (result == nullptr || !runUntil([result] { return result->isScreenBuilt(); }, 5))
            return nullptr;
        touches.tap(engine::Vec2(160, 300));
        runFor(0.2f);
        return result;
    }
};

}  // namespace

TEST_F(CampaignFlowTest, AFirstBossKillUnlocksTheArenaThroughTheMapsStoryAndThenAFriendLendsAPet) {
    beaten("prologue1");
    beaten("prologue2");
    // No stage is given as won, so every stage is playable while the boss count stays untouched.
    // The missing picker and the later count of 1 both depend on red1's boss not having fallen
    // before.
    openZone("red1");
    // Read before the fight, so that the difference of 3 covers what the first boss kill pays.
    const unsigned gems = PlayerInfo::getInstance()->getNumOfGems();
    WorldMap* map = openMap();
    ASSERT_NE(map, nullptr);
    startFromMap(map, "n_volcano", "red1", 4);

    // Red1's boss has never fallen: no friend-pet picker on the way.
    StageScreen* stage = stageStarted();
    ASSERT_NE(stage, nullptr) << runningName();
    EXPECT_EQ(stage->getZoneKey(), "red1");
    EXPECT_EQ(stage->getStageIndex(), 4);
    ASSERT_TRUE(stage->getStageInfo().bosslevel);
    // The kill is reported to the stage directly instead of being played out on the board;
    // finishWon then ends the board and waits for the victory.
    stage->onBossGetKilled();
    ASSERT_TRUE(finishWon(stage));
    EXPECT_EQ(zone("red1")->getBossKilledNum(), 1);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), gems + 3);

    LevelUpScreen* result = resultReady();
    ASSERT_NE(result, nullptr) << runningName();
    // Compares raw pointers: the result scene must show the very zone object held by the
    // container, not a copy of it.
    EXPECT_EQ(result->getZone(), zone("red1").get());
    engine::Node* toMap = result->getButtonMenu()->getChildByName("worldMapBtn");
    ASSERT_NE(toMap, nullptr);
    tapNode(toMap);
    ASSERT_TRUE(reach("WorldMap scene")) << runningName();
    runFrames(3);
    // The map was built anew after the stage, so the pointer from the start of the test has to be
    // replaced.
    map = running<WorldMap>();
    ASSERT_NE(map, nullptr);

    // The boss story: its popup, then the walk to the landmark red1's boss opens, and its unlock.
    EXPECT_FALSE(DataBulletinManager::Instance()->isExist(WorldMap::kBossKilledTitle));
    // The notice has to be gone while the story is still playing, so that another map would not
    // find it again. The popup checked next shows that the story really came up and the notice was
    // not just missing.
    auto* popup = dynamic_cast<BossKilledPopup*>(map->getOpenPopup());
    ASSERT_NE(popup, nullptr) << "no boss story played";
    WorldObjectUI* arena = gftest::worldmap::towerMap(map)->getWorldObjectUI(landmark("n_arena")).get();
    ASSERT_NE(arena, nullptr);
    // The lock must still be in place while the popup is open. It is checked again after the walk,
    // so an unlock that came too early would fail here.
    EXPECT_TRUE(arena->isLocked()) << "the story's unlock animation opens it";
    runFor(0.5f);
    tapNode(popup->getMenu()->getChildByName("backBtn"));
    // The walk is awaited in two steps, first its block appearing and then its block going.
    // Waiting just for the absence would succeed at once, before the walk has begun.
    ASSERT_TRUE(runUntil([map] { return gftest::worldmap::walkBlock(map) != nullptr; }, 1));
    ASSERT_TRUE(runUntil([map] { return gftest::worldmap::walkBlock(map) == nullptr; }, 10));
    // The inner container moves left as the map scrolls right, so its x is negated: a container at
    // -200 matches a scroll location of 200.
    EXPECT_EQ(-gftest::worldmap::towerMap(map)->getScrollView()->getInnerContainerPosition().x,
              map->getWorldObjScrollLocation(landmark("n_arena")).x);
    // The story's block outlasts the walk, since the unlock is played after it. The map's enabled
    // state and the open lock are therefore read when this block is gone.
    ASSERT_TRUE(runUntil([map] { return gftest::worldmap::storyBlock(map) == nullptr; }, 10));
    EXPECT_TRUE(map->isEnabled());
    EXPECT_FALSE(arena->isLocked());

    // From now on a stage's Start passes through the friend-pet picker, whose Start leaves no map behind.
    map->onWorldObjectBackBtnClicked();
    runFor(0.3f);
    startFromMap(map, "n_volcano", "red1", 0);
    ASSERT_TRUE(reach("SelectFriendPetUI scene")) << runningName();
    auto* picker =
        dynamic_cast<SelectFriendPetUI*>(director()->getRunningScene()->getChildByName("SelectFriendPetUI"));
    ASSERT_NE(picker, nullptr);
    runFor(0.7f);
    // Red1's boss now lends its pet: its card, then Start.
    ASSERT_FALSE(picker->getItems().empty());
    ASSERT_TRUE(picker->getItems()[0]->getFriendData()->getLeaderPet());
    // Copied as a plain number before Start, so it can still be compared after the picker's scene
    // has been left.
    const uint16_t lent = picker->getItems()[0]->getFriendData()->getLeaderPet()->getPetID();
    tapNode(picker->getItems()[0]->getButton());
    runFor(0.5f);
    ASSERT_NE(picker->getChosenFriend(), nullptr);
    picker->onStartBtnPressed();
    stage = stageStarted();
    ASSERT_NE(stage, nullptr) << runningName();
    EXPECT_EQ(stage->getZoneKey(), "red1");
    EXPECT_EQ(stage->getStageIndex(), 0);
    // A map or picker left on the scene stack under the stage would make this count higher than 1.
    EXPECT_EQ(director()->getSceneCount(), 1u);
    const std::shared_ptr<PetMember> borrowed = stage->getPetPanelFriendData().getLeaderPet();
    ASSERT_TRUE(borrowed) << "the friend's pet reaches the stage's panel";
    EXPECT_EQ(borrowed->getPetID(), lent);
}

TEST_F(CampaignFlowTest, TheWinThatCompletesAZonesStarsPaysTheBonusOnTheMapReachedFromThePetBoxButton) {
    // Stage 0 is left out of the list, so it is the one still short of three stars and its win
    // completes the zone.
    openZone("prologue1", {1, 2, 3, 4});
    Settings::getInstance()->setStarterPickerd();
    // Cleared first, so that the true value found after the win can come only from this win.
    store()->setBoolForKey(StageScreen::kAllStarsGotKey, false);
    WorldMap* map = openMap();
    ASSERT_NE(map, nullptr);
    startFromMap(map, "n_caveice", "prologue1", 0);
    StageScreen* stage = stageStarted();
    ASSERT_NE(stage, nullptr) << runningName();
    // 3600 is the score openZone records for a stage won with three stars. The objective is
    // checked before the board is ended, because finishWon needs it reached.
    stage->onScoreUpdate(3600);
    stage->onProgressReached(3);
    ASSERT_TRUE(stage->isObjectiveReached());
    ASSERT_TRUE(finishWon(stage));
    EXPECT_TRUE(store()->getBoolForKey(StageScreen::kAllStarsGotKey));

    LevelUpScreen* result = resultReady();
    ASSERT_NE(result, nullptr) << runningName();
    // Read once the result scene is ready, so gems paid up to that point do not count and the 3
    // gained later are the map's bonus.
    const unsigned gems = PlayerInfo::getInstance()->getNumOfGems();
    ASSERT_NE(result->getPetBoxMenu(), nullptr);
    tapNode(result->getPetBoxMenu()->getChildByName("petBoxBtn"));
    ASSERT_TRUE(reach("WorldMap scene")) << "the map plays its bonus before the pet box";
    runFrames(3);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), gems + 3);
    // The map takes the flag back when it pays, which keeps the bonus from being due again on the
    // next map.
    EXPECT_FALSE(store()->getBoolForKey(StageScreen::kAllStarsGotKey));
}

TEST_F(CampaignFlowTest, FreeingTheVillainLeadsStraightToTheMapsIntroAndOnToTheNextStage) {
    beaten("prologue1");
    openZone("prologue2", {0});
    // The villain has to start captive, or the value read on the map afterwards would prove
    // nothing.
    Settings::getInstance()->setDuskfangFree(false);
    WorldMap* map = openMap();
    ASSERT_NE(map, nullptr);
    startFromMap(map, "n_caveice", "prologue2", 1);
    StageScreen* stage = stageStarted();
    ASSERT_NE(stage, nullptr) << runningName();
    stage->onBossGetKilled();
    ASSERT_TRUE(finishWon(stage));
    // The stage leaves this flag for the map. The checks further down show the other end: the map
    // clears it and the lasting setting says the villain is free.
    EXPECT_TRUE(store()->getBoolForKey(StageScreen::kDuskfangJustFreeKey));

    // No result scene: the map tells the villain's escape and leads to the third stage.
    ASSERT_TRUE(reach("WorldMap scene")) << runningName();
    runFrames(3);
    map = running<WorldMap>();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Settings::getInstance()->isDuskfangFree());
    EXPECT_FALSE(store()->getBoolForKey(StageScreen::kDuskfangJustFreeKey));
    ASSERT_TRUE(runUntil([map] { return map->getOpenPopup() != nullptr; }, 3));
    runFor(0.5f);
    // One tap near the left edge is enough to move on. No Start is pressed here: the map itself
    // leads into the stage at index 2.
    touches.tap(engine::Vec2(5, 240));
    stage = stageStarted();
    ASSERT_NE(stage, nullptr) << runningName();
    EXPECT_EQ(stage->getZoneKey(), "prologue2");
    EXPECT_EQ(stage->getStageIndex(), 2);
}

TEST_F(CampaignFlowTest, TheEggsCollectedOnTheBoardArriveInTheSavedPetBoxThroughTheResultScene) {
    openZone("prologue1");
    const size_t before = PetBox::getInstance()->petArrSize();
    WorldMap* map = openMap();
    ASSERT_NE(map, nullptr);
    startFromMap(map, "n_caveice", "prologue1", 0);
    StageScreen* stage = stageStarted();
    ASSERT_NE(stage, nullptr) << runningName();
    // Two eggs fly to the display as the board reports them.
    std::vector<engine::RefPtr<DropGem>> eggs;
    for (int pet : {903, 900}) {
        ItemOrPetDropInfo drop;
        drop.kind = "egg";
        drop.id = pet;
        eggs.emplace_back(DropGem::create(drop));
        ASSERT_NE(eggs.back(), nullptr);
        stage->onDropGemCollected(eggs.back().get());
    }
    stage->onScoreUpdate(1600);
    ASSERT_TRUE(finishWon(stage));

    ASSERT_TRUE(reach("LevelUpScreen scene")) << runningName();
    // Read back from the save file and not from the PetBox in memory, so the eggs are shown to be
    // stored. Their order is kept as well: with 2 pets before, 903 is at index 2 and 900 at index
    // 3.
    const std::vector<PetMember> saved = PetUtils::getPetArrFromFile(PetBox::kPetBoxFile);
    ASSERT_EQ(saved.size(), before + 2);
    EXPECT_EQ(saved[before].getPetID(), 903);
    EXPECT_EQ(saved[before + 1].getPetID(), 900);
    EXPECT_EQ(PetBox::getInstance()->petArrSize(), before + 2);
}

TEST_F(CampaignFlowTest, BeforeTheStarterIsPickedTheSecondProloguesStagesLeadToThePetBoxAndTheStarterDraw) {
    struct Case {
        int stage;
        const char* next;
        MenuState menu;
    };
    // Both cases run on the same fixture, one after the other, so everything they depend on is set
    // again inside the loop. The trace adds the stage index to a failure's message.
    for (const Case& c : {Case{2, "PetBoxScreen scene", MenuState::kPetBox},
                          Case{3, "KingScreen scene", MenuState::kStarterPick}}) {
        SCOPED_TRACE(c.stage);
        Settings::getInstance()->disconnectFB();  // the starter and the first-time flags off
        Settings::getInstance()->setDuskfangFree(true);
        ASSERT_FALSE(Settings::getInstance()->isStarterPicked());
        beaten("prologue1");
        openZone("prologue2", {0, 1});
        // Taken anew in each pass, because the egg from the first pass is already in the box when
        // the second begins.
        const size_t before = PetBox::getInstance()->petArrSize();
        WorldMap* map = openMap();
        ASSERT_NE(map, nullptr);
        startFromMap(map, "n_caveice", "prologue2", c.stage);
        StageScreen* stage = stageStarted();
        ASSERT_NE(stage, nullptr) << runningName();
        ItemOrPetDropInfo drop;
        drop.kind = "egg";
        drop.id = 903;
        engine::RefPtr<DropGem> egg(DropGem::create(drop));
        stage->onDropGemCollected(egg.get());
        // The objective is declared reached directly, without a score or a boss kill, so the same
        // steps serve both stages.
        stage->objectiveReached();
        ASSERT_TRUE(finishWon(stage));
        ASSERT_TRUE(reach(c.next)) << runningName();
        EXPECT_EQ(menuState, c.menu);
        if (c.stage == 2) {
            // The egg is stored by the stage itself: no result scene pays it.
            const std::vector<PetMember> saved = PetUtils::getPetArrFromFile(PetBox::kPetBoxFile);
            ASSERT_EQ(saved.size(), before + 1);
            EXPECT_EQ(saved.back().getPetID(), 903);
        } else {
            // The starter counts as picked by the time the KingScreen scene is running, although
            // this pass began by asserting the opposite.
            EXPECT_TRUE(Settings::getInstance()->isStarterPicked());
        }
    }
}

TEST_F(CampaignFlowTest, TheResultScenesReplaySkipsTheStagesTutorial) {
    openZone("prologue1");
    WorldMap* map = openMap();
    ASSERT_NE(map, nullptr);
    startFromMap(map, "n_caveice", "prologue1", 0);
    StageScreen* stage = stageStarted();
    ASSERT_NE(stage, nullptr) << runningName();
    // startFromMap had set this flag to true, so false here means the stage's start used it up.
    // The empty tutorial list after the replay therefore needs the replay to ask for the skip
    // again.
    EXPECT_FALSE(store()->getBoolForKey(StageScreen::kSkipTutorialKey, true));
    stage->onScoreUpdate(1600);
    ASSERT_TRUE(finishWon(stage));
    LevelUpScreen* result = resultReady();
    ASSERT_NE(result, nullptr) << runningName();
    tapNode(result->getButtonMenu()->getChildByName("replayBtn"));
    ASSERT_TRUE(reach("StageScreen scene")) << runningName();
    stage = running<StageScreen>();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->getStageIndex(), 0);
    EXPECT_TRUE(stage->getTutorials().empty()) << "the first stage's tutorial is skipped on a replay";
}
