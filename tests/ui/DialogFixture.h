#pragma once
#include <string>
#include <vector>

#include "MenuState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "testing/EngineTest.h"
#include "testing/ScriptedJavaSide.h"
#include "testing/TouchInjector.h"
#include "ui/CSB_GF.h"

// The shared screens on the built asset folder, searched as launch does ("hd" before the writable
// folder and "databases"), with hd content scaling, every atlas the screens ask for, a scripted Java
// side and a running scene.
class DialogFixture : public engine::testing::EngineTest {
protected:
    DialogFixture() : touches(&stepper()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
        files->setSearchPaths({"hd", "sound/sfx", "sound/music", writablePath(), "databases", "FontsTT"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
        for (const char* atlas : {"popup.plist", "gameui.plist", "menuUI.plist", "gems.plist",
                                  "credits.plist", "kingextras.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        menuState = MenuState::kWorldMap;
        scene = engine::Scene::create();
        scene->setName("test scene");
        engine::Director::getInstance()->runWithScene(scene);
        step();
        engine::Recorder::get().clear();
    }
    ~DialogFixture() override { menuState = MenuState::kNone; }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static std::string runningName() {
        const engine::Scene* s = director()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }
    // The effects played since the fixture was set up, in order.
    static std::vector<std::string> played() {
        std::vector<std::string> names;
        for (const auto& call : engine::Recorder::get().calls("audio", "playEffect"))
            names.push_back(call.args.at(0).asString());
        return names;
    }
    static engine::RecordingAudioEngine& audio() {
        return static_cast<engine::RecordingAudioEngine&>(engine::AudioEngine::get());
    }
    // Taps the centre of a node, in world space.
    void tapNode(const engine::Node* node) { touches.tap(node->convertToWorldSpaceAR(engine::Vec2::ZERO)); }
    // Taps the named item of a menu.
    void tapItem(const engine::Menu* menu, const std::string& name) {
        const engine::Node* item = menu->getChildByName(name);
        ASSERT_NE(item, nullptr) << name;
        tapNode(item);
    }
    // Whether the running scene holds a touch-blocking layout on top (the scene change convention).
    static bool blockedOnTop(const engine::Node* node) {
        if (node == nullptr || node->getChildren().empty())
            return false;
        const auto* layout = dynamic_cast<const engine::ui::Layout*>(node->getChildren().back());
        return layout != nullptr && layout->isTouchEnabled() && layout->getContentSize().width >= 4 * 320 - 1;
    }

    engine::testing::ScriptedJavaSide javaSide;
    engine::Scene* scene = nullptr;
    engine::testing::TouchInjector touches;
};
