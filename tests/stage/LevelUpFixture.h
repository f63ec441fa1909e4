#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuState.h"
#include "PlayerInfo.h"
#include "Settings.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "engine/base/Random.h"
#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"
#include "stage/LevelUpScreen.h"
#include "testing/EngineTest.h"
#include "testing/ScriptedJavaSide.h"
#include "ui/CSB_GF.h"
#include "utils/DataBulletinManager.h"

// The result scene's world: the built asset folder searched as launch searches it, hd art on a
// 320 × 480 window, a fresh player, pet box and zones, the starter not picked, a scripted Java side
// and a running scene to leave from.
class LevelUpFixture : public engine::testing::EngineTest {
protected:
    LevelUpFixture() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR "/");
        files->setSearchPaths({"Particles", "Particles/stageplist", "Particles/petplist", "hd", "sound/sfx",
                               "sound/music", writablePath(), "databases", "FontsTT", "BlastsJSON",
                               "BlastsJSONEnemy"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
        CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
        engine::Random::seed(77);
        PlayerInfo::getInstance()->reset();
        PetBox::getInstance()->reset();
        Settings::getInstance()->disconnectFB();
        LevelZoneContainer::resetInstance();
        DataBulletinManager::Instance()->remove(LevelUpScreen::kBossKilledOnceTitle);
        menuState = MenuState::kNone;
        start = engine::Scene::create();
        start->setName("test scene");
        engine::Director::getInstance()->runWithScene(start);
        step();
    }
    ~LevelUpFixture() override {
        DataBulletinManager::Instance()->remove(LevelUpScreen::kBossKilledOnceTitle);
        LevelZoneContainer::resetInstance();
        menuState = MenuState::kNone;
    }

    // The effects played since the test began, in order.
    static std::vector<std::string> soundsPlayed() {
        std::vector<std::string> names;
        for (const auto& call : engine::Recorder::get().calls("audio", "playEffect"))
            names.push_back(call.args.at(0).asString());
        return names;
    }

    engine::testing::ScriptedJavaSide javaSide;
    engine::Scene* start = nullptr;
};
