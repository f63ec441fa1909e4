#pragma once
#include <functional>
#include <string>

#include "board/GemFrame.h"
#include "board/GemsFallController.h"
#include "board/StageAnimationCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "testing/EngineTest.h"

// Board pieces on a running scene, with the board's fixture atlases (tests/fixtures/board) at a
// content scale of 1, so frame sizes are points. `board()` stands for the board, `cell()` for one
// cell node on it at (70, 114).
class PieceTest : public engine::testing::EngineTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kAnimFrame = StageAnimationCache::kFrameDelay;

    PieceTest() {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/board");
        engine::Director::getInstance()->setContentScaleFactor(1);
        forgetPieceSingletons();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        step();  // the scene runs from here on
        board_ = engine::Node::create();
        scene_->addChild(board_);
        cell_ = engine::Node::create();
        cell_->setContentSize(engine::Size(35, 38));
        cell_->setPosition(70, 114);
        board_->addChild(cell_, 3);
    }
    ~PieceTest() override { forgetPieceSingletons(); }

    static void forgetPieceSingletons() {
        StageAnimationCache::resetInstance();
        GemsFallController::resetInstance();
        GemFrame::resetInstance();
    }

    engine::Node* board() const { return board_; }
    engine::Node* cell() const { return cell_; }
    double now() const { return engine::Director::getInstance()->getVirtualTime(); }

    // Virtual seconds until the condition holds (checked after every step); -1 past the bound.
    double secondsUntil(const std::function<bool()>& done, float maxSeconds = 5) {
        const double start = now();
        return runUntil(done, maxSeconds) ? now() - start : -1;
    }

    // Something that waits `expected` seconds ends in the first step that reaches it.
    static void expectAbout(double measured, double expected) {
        EXPECT_GE(measured, expected - 1e-4) << "expected about " << expected;
        EXPECT_LT(measured, expected + kFrame + 1e-4) << "expected about " << expected;
    }

    // Reference counts then show only the holders' own references.
    static void drainPool() { engine::AutoreleasePool::current().drain(); }

    static engine::SpriteFrame* frame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
    }
    static bool shows(const engine::Sprite* sprite, const std::string& name) {
        return sprite && frame(name) && sprite->isFrameDisplayed(frame(name));
    }

private:
    engine::Scene* scene_ = nullptr;
    engine::Node* board_ = nullptr;
    engine::Node* cell_ = nullptr;
};
