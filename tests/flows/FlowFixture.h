/*
 * Flow tests get a known starting state here and the means to walk from scene to scene. The
 * constructor resets the shared singletons and runs an empty scene, which a test then replaces
 * with the one it needs. Tests act through taps or direct calls and let time run until a scene of
 * a given name is up, then take its main node by type with running. Zones come from the shared
 * container, so what openZone writes is what the screens read. A stage has to pass stageStarted
 * before finishWon may end it.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MenuState.h"
#include "PlayerInfo.h"
#include "Settings.h"
#include "board/StageMap.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "data/WorldObjectContainer.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/StagePlay.h"
#include "stage/StageScreen.h"
#include "testing/EngineTest.h"
#include "testing/ScriptedJavaSide.h"
#include "testing/TouchInjector.h"
#include "utils/DataBulletinManager.h"
#include "worldmap/WorldMap.h"

// Whole roads through the game's real scenes on the sample campaign: the built asset folder searched
// as launch searches it, a fresh player, pet box and campaign, the Java side offline.
class FlowFixture : public engine::testing::EngineTest {
protected:
    FlowFixture() : touches(&stepper()) {
        // The asset folders come first, because the atlases below are loaded from files found
        // through them.
        gftest::prepareCampaignAssets(GF_BUILT_ASSETS_DIR);
        gftest::seedGame(11);
        for (const char* atlas : {"popup.plist", "gameui.plist", "kingextras.plist", "worldobjects.plist",
                                  "mapExtra.plist", "petboxUI.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        LevelZoneContainer::Instance()->reload();
        ZoneLockContainer::Instance()->setGlimmerStatusIndex(1);
        PlayerInfo::getInstance()->reset();
        PlayerInfo::getInstance()->addLive(5);
        PetBox::getInstance()->reset();
        PetLeader::Instance()->reset();
        // These are static members of WorldMap and outlast a test, so an earlier map's scroll
        // position would otherwise carry over.
        WorldMap::_IsFirstCreate = true;
        WorldMap::_ScrollPositionPosX = 0;
        WorldMap::_ScrollPositionPosY = 0;
        DataBulletinManager::Instance()->remove(WorldMap::kBossKilledTitle);
        menuState = MenuState::kWorldMap;
        // Gives the later replaceScene calls a running scene to replace. Its name differs from
        // those the tests wait for, so reach cannot succeed on it.
        start = engine::Scene::create();
        start->setName("test scene");
        director()->runWithScene(start);
        step();
    }
    ~FlowFixture() override {
        // The bulletin entry and menuState are global, so they are cleared here as well, for tests
        // that do not use this fixture.
        DataBulletinManager::Instance()->remove(WorldMap::kBossKilledTitle);
        menuState = MenuState::kNone;
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }
    static std::string runningName() {
        const engine::Scene* s = director()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }
    // The first child of the running scene of that type.
    template <class T>
    static T* running() {
        engine::Scene* scene = director()->getRunningScene();
        if (scene == nullptr)
            return nullptr;
        // Looks at direct children and goes no deeper. No running scene and no match both give
        // null, so callers have to check the result.
        for (engine::Node* child : scene->getChildren()) {
            if (auto* typed = dynamic_cast<T*>(child))
                return typed;
        }
        return nullptr;
    }
    bool reach(const std::string& sceneName, float seconds = 5) {
        // Returns as soon as the name matches, and false once the given seconds have passed.
        return runUntil([&sceneName] { return runningName() == sceneName; }, seconds);
    }
    static std::shared_ptr<LevelZone> zone(const std::string& key) {
        return LevelZoneContainer::Instance()->getLevelZone(key);
    }
    // The zone open with all its stages playable; the given stages already won with three stars.
    static void openZone(const std::string& key, const std::vector<size_t>& threeStars = {}) {
        ZoneLock* lock = ZoneLockContainer::Instance()->getFSZoneLock(key);
        // A failed check leaves this helper but not the test that called it.
        ASSERT_NE(lock, nullptr) << key;
        lock->locked = 0;
        zone(key)->saveZoneLock();
        // Works on a copy, which has to be set back and saved below. With {0}, each stage is
        // unlocked and stage 0 gets 3 stars and 3600 points, while the others keep the stars they
        // had. An index past the last stage matches nothing and is ignored.
        std::vector<LevelZone::StageProgress> stages = zone(key)->getAllStage();
        for (size_t i = 0; i < stages.size(); ++i) {
            stages[i].locked = false;
            for (size_t won : threeStars) {
                if (won == i) {
                    stages[i].stars = 3;
                    stages[i].lmaxscore = 3600;
                }
            }
        }
        zone(key)->setStageProgressList(stages);
        zone(key)->saveStageProgress();
    }
    // The stage scene running with the board waiting for the first move.
    StageScreen* stageStarted() {
        if (!reach("StageScreen scene"))
            return nullptr;
        StageScreen* screen = running<StageScreen>();
        if (screen == nullptr || screen->getStageMap() == nullptr)
            return nullptr;
        StageMap* board = screen->getStageMap();
        // The scene is up before it can be played: the banner must be done and the board waiting
        // for the player, within 10 seconds.
        if (!runUntil([screen, board] { return screen->isBannerDone() && board->isAwaitingPlayer(); }, 10))
            return nullptr;
        return screen;
    }
    // Ends a started stage through the board once the objective has been reached.
    bool finishWon(StageScreen* screen) {
        // Ends the board at once and gives the closing sequence up to 60 seconds. The screen must
        // come from a successful stageStarted, since its map is used unchecked.
        screen->getStageMap()->gameOver();
        return runUntil([screen] { return screen->isVictory(); }, 60);
    }
    // The zero point in anchor-relative space is the node's anchor, so the tap lands there, which
    // is the middle only for a centred anchor. The node must not be null.
    void tapNode(const engine::Node* node) { touches.tap(node->convertToWorldSpaceAR(engine::Vec2::ZERO)); }

    engine::testing::ScriptedJavaSide javaSide;
    engine::testing::TouchInjector touches;
    engine::Scene* start = nullptr;
};
