/*
 * Brings up a world-map test bench on the built assets: the constructor sets the file search, the
 * scaling, the atlases and the zones, and then runs an empty scene for the test to fill. Helpers
 * such as win() and beatBoss() change the player's progress in the shared zone objects, so they
 * are called before the map that should show it is built. Input goes in through touches, as taps
 * on nodes or points. Results come back through the engine's Recorder for sound effects and
 * through listen() and posted for custom events.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuState.h"
#include "PlayerInfo.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "testing/EngineTest.h"
#include "testing/ScriptedJavaSide.h"
#include "testing/TouchInjector.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"

// The world-map screens on the shipped sample campaign: the built asset folder searched as launch
// searches it, hd content scaling, every atlas of the world-map road, a fresh player and a running
// scene. The campaign's zones are loaded as the world map loads them.
class WorldMapFixture : public engine::testing::EngineTest {
protected:
    WorldMapFixture() : touches(&stepper()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
        // Set before the atlases and zones are loaded, since those are found by bare name. The
        // writable folder stands ahead of databases, so a data file written by a test is found
        // before the shipped one.
        files->setSearchPaths({"Particles", "Particles/gems", "hd", "sound/sfx", "sound/music",
                               writablePath(), "databases", "FontsTT"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        // Assets of 640 by 960 pixels on a screen of 320 by 480 points. Positions in the tests are
        // in points, so the centre is (160, 240).
        CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
        for (const char* atlas : {"popup.plist", "gameui.plist", "kingextras.plist", "worldobjects.plist",
                                  "mapExtra.plist", "petboxUI.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        menuState = MenuState::kWorldMap;
        LevelZoneContainer::Instance()->reload();
        scene = engine::Scene::create();
        scene->setName("test scene");
        engine::Director::getInstance()->runWithScene(scene);
        step();
        // Cleared last, so that played() leaves out whatever the setup itself recorded.
        engine::Recorder::get().clear();
    }
    // The state is global and would otherwise carry over into the next test.
    ~WorldMapFixture() override { menuState = MenuState::kNone; }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static std::string runningName() {
        const engine::Scene* s = director()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }
    static std::shared_ptr<LevelZone> zone(const std::string& key) {
        return LevelZoneContainer::Instance()->getLevelZone(key);
    }
    static ZoneLock* lock(const std::string& key) {
        return ZoneLockContainer::Instance()->getFSZoneLock(key);
    }
    // A won stage in memory, as the stage scene records it before saving.
    static void win(const std::string& key, unsigned index, uint32_t score, uint16_t stars) {
        const auto z = zone(key);
        ASSERT_TRUE(z) << key;
        // The progress goes to the selected stage, so selecting comes first and unselecting last.
        // Indexes count from zero: 4 is the fifth stage. A failed check above leaves this helper
        // alone; the calling test goes on.
        z->selectStage(static_cast<uint16_t>(index));
        LevelZone::StageProgress p;
        p.lmaxscore = score;
        p.stars = stars;
        z->updateProgress(p);
        z->unselectStage();
    }
    // The zone's boss beaten once, its boss stage scored.
    static void beatBoss(const std::string& key) {
        const auto z = zone(key);
        ASSERT_TRUE(z) << key;
        const auto stages = z->getStageInfoList();
        // Finds the boss stages by their flag, so callers needn't know the index. A zone without
        // one still gets its kill counted.
        for (size_t i = 0; i < stages.size(); ++i) {
            if (stages[i].bosslevel)
                win(key, static_cast<unsigned>(i), 2000, 1);
        }
        z->addBossKilledNum();
    }
    // Reaches the amount by a difference: from 10 gems to 4 it takes away 6, from 1 to 4 it adds
    // 3. The added part is passed as 16 bits, so it must not exceed 65535.
    static void setGems(unsigned gems) {
        PlayerInfo* player = PlayerInfo::getInstance();
        if (player->getNumOfGems() > gems)
            player->deductGems(player->getNumOfGems() - gems);
        else
            player->addGem(static_cast<uint16_t>(gems - player->getNumOfGems()));
    }
    // The effects played since the fixture was set up, in order.
    static std::vector<std::string> played() {
        std::vector<std::string> names;
        for (const auto& call : engine::Recorder::get().calls("audio", "playEffect"))
            names.push_back(call.args.at(0).asString());
        return names;
    }
    static std::string text(engine::Node* root, const std::string& name) {
        // A missing node, or one that isn't a label, gives a readable marker, so the comparison
        // fails with the label's name in its message.
        const auto* label = dynamic_cast<const engine::Label*>(seekNodeByName(root, name));
        return label != nullptr ? label->getString() : "<no label " + name + ">";
    }
    // Taps the node's anchor point, converted to world space at the time of the call, so the node
    // must already be where it should be touched.
    void tapNode(const engine::Node* node) { touches.tap(node->convertToWorldSpaceAR(engine::Vec2::ZERO)); }

    // Records every posting of the events, with its user data.
    struct Posted {
        std::string name;
        void* data;
    };
    void listen(std::initializer_list<const char*> events) {
        for (const char* name : events) {
            listeners_.push_back(director()->getEventDispatcher()->addCustomEventListener(
                name, [this](engine::CustomEvent* e) {
                    // Postings of all the events listened to land in one list in the order they
                    // came. The data pointer is borrowed, good for comparing with a known object.
                    posted.push_back({e->getEventName(), e->getUserData()});
                }));
        }
    }
    std::vector<std::string> postedNames() const {
        std::vector<std::string> names;
        for (const auto& p : posted)
            names.push_back(p.name);
        return names;
    }

    engine::testing::ScriptedJavaSide javaSide;
    engine::Scene* scene = nullptr;
    engine::testing::TouchInjector touches;
    std::vector<Posted> posted;

private:
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
};
