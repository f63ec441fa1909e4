#pragma once
#include <string>

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "testing/EngineTest.h"
#include "testing/TouchInjector.h"
#include "ui/CSB_GF.h"

// A running 320 × 480 scene over the fixture folder tests/fixtures/ui, with "hd"-sized layouts
// (scale factor 2) and a touch injector stepping at 1/60 s.
class UiFixture : public engine::testing::EngineTest {
protected:
    UiFixture() : touches(&stepper()) {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/ui/");
        CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step();
    }

    // The frame of a device screen, with the design resolution as launch sets it.
    static void useScreen(float width, float height) {
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        view->setFrameSize(engine::Size(width, height));
        const bool wider = width / height > 320.0f / 480.0f;
        view->setDesignResolutionSize(
            320, 480, wider ? engine::ResolutionPolicy::FIXED_HEIGHT : engine::ResolutionPolicy::FIXED_WIDTH);
        CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
    }

    engine::Scene* scene = nullptr;
    engine::testing::TouchInjector touches;
};
