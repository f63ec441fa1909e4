// An arena trial over the world map: the arena screen, the friend-pet picker, the stage, the result
// scene, and the arena screen underneath starting the next trial when the result scene asks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "game/WorldMapView.h"
#include "social/Arena.h"
#include "social/ArenaMainUI.h"
#include "social/ArenaSeason.h"
#include "social/LevelZoneArena.h"
#include "stage/LevelUpScreen.h"
#include "ui/ButtonQM.h"
#include "worldmap/SelectFriendPetUI.h"

namespace {

// Both arena singletons outlive a test, so they are reset before each one. Otherwise the floor and
// the conquered count would carry over from the test before.
class ArenaFlowTest : public FlowFixture {
protected:
    ArenaFlowTest() {
        Arena::resetInstance();
        ArenaSeason::resetInstance();
        // Every trial of the season plays floorId 1 of the sample table.
        ArenaSeason::Instance()->floors = std::make_shared<std::vector<int>>(70, 1);
    }
    // Looks the picker up afresh each time and gives null if there is no running scene or it has
    // no such child. That lets it be polled while scenes are changing.
    static SelectFriendPetUI* picker() {
        engine::Scene* scene = director()->getRunningScene();
        return scene != nullptr ? dynamic_cast<SelectFriendPetUI*>(scene->getChildByName("SelectFriendPetUI"))
                                : nullptr;
    }
    // Start on the arena screen, then Start on the picker it pushes; the stage of that trial running.
    StageScreen* startTrial(ArenaMainUI* arena) {
        tapNode(arena->getStartButton());
        // The picker does not appear in the same frame as the tap, so it is waited for up to 2
        // seconds. A null return lets the calling test fail with the name of the running scene.
        if (!runUntil([] { return picker() != nullptr; }, 2))
            return nullptr;
        runFor(0.7f);
        // This has to be stored before the start is pressed, since the stage of the trial is only
        // created after that.
        store()->setBoolForKey(StageScreen::kSkipTutorialKey, true);
        picker()->onStartBtnPressed();
        return stageStarted();
    }
};

}  // namespace

// Floors count from 0 and labels from 1: floor 4 is "Trial 5" and stage index 4, and winning it
// leads to floor 5, "Trial 6" and list index 5. The scene count is checked all the way through,
// because the map has to stay underneath as the stage, the result and the next picker take turns
// on top.
TEST_F(ArenaFlowTest, AWonTrialRecordsItsFloorAndNextStartsTheFollowingTrialOverTheMap) {
    Arena::Instance()->setFloor(4);
    // Only the increase by one is checked later, so the starting value does not matter.
    const int conquered = Arena::Instance()->conquered;
    director()->replaceScene(WorldMap::createScene());
    runFrames(3);
    WorldMap* map = running<WorldMap>();
    ASSERT_NE(map, nullptr);
    engine::Scene* mapScene = director()->getRunningScene();
    map->openWorldObject(WorldObjectContainer::Instance()->getWorldObject("n_arena"), false);
    runFor(0.3f);
    ArenaMainUI* arena = gftest::worldmap::arena(map);
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->getTrialLabel()->getString(), "Trial 5");

    StageScreen* stage = startTrial(arena);
    ASSERT_NE(stage, nullptr) << runningName();
    EXPECT_EQ(director()->getSceneCount(), 2u) << "the world map waits underneath";
    EXPECT_EQ(stage->getStageIndex(), 4);
    stage->onScoreUpdate(2100);
    // Confirms that 2100 points are enough for this floor before the win is played out.
    ASSERT_TRUE(stage->isObjectiveReached());
    ASSERT_TRUE(finishWon(stage));
    EXPECT_EQ(Arena::Instance()->getFloor(), 5);
    EXPECT_EQ(Arena::Instance()->getScore(), stage->getStageScore());
    EXPECT_EQ(Arena::Instance()->conquered, conquered + 1);

    ASSERT_TRUE(reach("LevelUpScreen scene")) << runningName();
    LevelUpScreen* result = running<LevelUpScreen>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isArena());
    // The result scene is already running before its screen is built, so its buttons are looked
    // for only after this.
    ASSERT_TRUE(runUntil([result] { return result->isScreenBuilt(); }, 5));
    // Still two: the result took the stage's place and was not pushed on top of it.
    EXPECT_EQ(director()->getSceneCount(), 2u);
    touches.tap(engine::Vec2(160, 300));
    runFor(0.2f);
    engine::Node* next = result->getButtonMenu()->getChildByName("nextBtn");
    ASSERT_NE(next, nullptr);
    tapNode(next);

    // The arena screen pops the result scene and pushes the picker of the next trial.
    ASSERT_TRUE(runUntil([] { return picker() != nullptr; }, 3)) << runningName();
    EXPECT_EQ(director()->getSceneCount(), 2u);
    // The same object as before the trial: the arena screen lived on under the stage and the
    // result, and it is what answers the next button.
    EXPECT_EQ(gftest::worldmap::arena(map), arena);
    EXPECT_EQ(arena->getTrialLabel()->getString(), "Trial 6");
    ASSERT_NE(arena->getArenaZone(), nullptr);
    EXPECT_EQ(arena->getArenaZone()->getSelectedIdx(), 5);

    // And that trial plays too; back on the map afterwards, nothing of the stack is left.
    runFor(0.7f);
    // `startTrial` is not used for this second trial because the picker is already open, so its
    // remaining steps are repeated here.
    store()->setBoolForKey(StageScreen::kSkipTutorialKey, true);
    picker()->onStartBtnPressed();
    stage = stageStarted();
    ASSERT_NE(stage, nullptr) << runningName();
    EXPECT_EQ(stage->getStageIndex(), 5);
    stage->onScoreUpdate(2100);
    ASSERT_TRUE(finishWon(stage));
    EXPECT_EQ(Arena::Instance()->getFloor(), 6);
    ASSERT_TRUE(reach("LevelUpScreen scene")) << runningName();
    result = running<LevelUpScreen>();
    ASSERT_TRUE(runUntil([result] { return result->isScreenBuilt(); }, 5));
    touches.tap(engine::Vec2(160, 300));
    runFor(0.2f);
    tapNode(result->getButtonMenu()->getChildByName("worldMapBtn"));
    ASSERT_TRUE(reach("WorldMap scene")) << runningName();
    // Leaving by the map button clears the whole stack, including the map that was waiting below.
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_NE(director()->getRunningScene(), mapScene) << "a new world map";
}

// Leaving a trial drops both the stage and the map beneath it, along with that map's arena screen.
// The second half then wins a trial from the new map to see that the next-trial request is
// answered once, by the new arena screen.
TEST_F(ArenaFlowTest, ALeftTrialGoesToANewMapWhoseArenaAloneAnswersTheNextTrialEvent) {
    Arena::Instance()->setFloor(2);
    director()->replaceScene(WorldMap::createScene());
    runFrames(3);
    WorldMap* map = running<WorldMap>();
    ASSERT_NE(map, nullptr);
    map->openWorldObject(WorldObjectContainer::Instance()->getWorldObject("n_arena"), false);
    runFor(0.3f);
    ASSERT_NE(gftest::worldmap::arena(map), nullptr);
    StageScreen* stage = startTrial(gftest::worldmap::arena(map));
    ASSERT_NE(stage, nullptr) << runningName();
    stage->leaveGame();
    ASSERT_TRUE(reach("WorldMap scene")) << runningName();
    EXPECT_EQ(director()->getSceneCount(), 1u) << "the map under the trial is gone";
    // A trial that was left does not count as won, so the floor stays where it was.
    EXPECT_EQ(Arena::Instance()->getFloor(), 2);

    runFrames(3);
    // The earlier pointer belonged to the map that has gone, so both the map and its arena screen
    // have to be fetched again.
    map = running<WorldMap>();
    ASSERT_NE(map, nullptr);
    map->openWorldObject(WorldObjectContainer::Instance()->getWorldObject("n_arena"), false);
    runFor(0.3f);
    ArenaMainUI* arena = gftest::worldmap::arena(map);
    ASSERT_NE(arena, nullptr);
    stage = startTrial(arena);
    ASSERT_NE(stage, nullptr) << runningName();
    stage->onScoreUpdate(2100);
    ASSERT_TRUE(finishWon(stage));
    ASSERT_TRUE(reach("LevelUpScreen scene")) << runningName();
    auto* result = running<LevelUpScreen>();
    ASSERT_TRUE(runUntil([result] { return result->isScreenBuilt(); }, 5));
    touches.tap(engine::Vec2(160, 300));
    runFor(0.2f);
    tapNode(result->getButtonMenu()->getChildByName("nextBtn"));
    ASSERT_TRUE(runUntil([] { return picker() != nullptr; }, 3)) << runningName();
    // The extra second gives a second answer time to arrive. Another picker pushed by a leftover
    // arena screen would raise the scene count to 3.
    runFor(1.0f);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    EXPECT_NE(picker(), nullptr);
    // The win moved the floor from 2 to 3, and the list selection follows it.
    EXPECT_EQ(arena->getArenaZone()->getSelectedIdx(), 3);
}
