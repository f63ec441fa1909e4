#pragma once
#include <string>
#include <vector>

#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "testing/EngineTest.h"
#include "testing/TouchInjector.h"
#include "ui/CSB_GF.h"

// The stage's panel, cards and overlays on the built asset folder, searched as launch does (particles
// first), at hd content scale over a running 320 × 480 scene, with the atlases the stage has loaded.
class StagePanelsFixture : public engine::testing::EngineTest {
protected:
    StagePanelsFixture() : touches(&stepper()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
        files->setSearchPaths({"Particles", "Particles/petplist", "hd", "sound/sfx", "sound/music",
                               writablePath(), "databases", "FontsTT"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameui.plist");
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step();
        engine::Recorder::get().clear();
    }

    // The effects played since the fixture was set up, in order.
    static std::vector<std::string> played() {
        std::vector<std::string> names;
        for (const auto& call : engine::Recorder::get().calls("audio", "playEffect"))
            names.push_back(call.args.at(0).asString());
        return names;
    }
    void tapNode(const engine::Node* node) { touches.tap(node->convertToWorldSpaceAR(engine::Vec2::ZERO)); }
    // The texts of the labels a node holds, in child order.
    static std::vector<std::string> textsIn(const engine::Node* node) {
        std::vector<std::string> texts;
        if (node == nullptr)
            return texts;
        for (const engine::Node* child : node->getChildren()) {
            if (const auto* label = dynamic_cast<const engine::Label*>(child))
                texts.push_back(label->getString());
        }
        return texts;
    }

    engine::Scene* scene = nullptr;
    engine::testing::TouchInjector touches;
};
