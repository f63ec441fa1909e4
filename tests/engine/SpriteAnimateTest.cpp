/*
 * Checks how animations swap a sprite's frame over time, and how a progress bar moves between
 * percentages. Each test gives an action to a node in the running scene, advances the engine clock
 * by steps or seconds, then reads the node's state back. The fixture owns the common setup, so
 * every test begins with a sprite that shows a frame outside the bolt animation.
 */
#include <gtest/gtest.h>

#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/Animate.h"
#include "engine/actions/ProgressTo.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "testing/EngineTest.h"
#include "testing/LogCapture.h"

using engine::Animate;
using engine::Animation;
using engine::Director;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;

namespace {

class AnimateTest : public engine::testing::EngineTest {
protected:
    // The atlas has to be loaded before the sprite is created, because the sprite looks up its
    // frame by name. The tests then advance the actions through the scene started here.
    AnimateTest() {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlases/atlas_b.plist");
        scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
        step();
        sprite = Sprite::createWithSpriteFrameName("shared.png");
        scene->addChild(sprite);
    }

    // The delay applies to each of the three frames, so the whole duration is 3 × delay × loops;
    // 0.1 with two loops gives 0.6 seconds.
    Animation* bolts(float delay, unsigned loops) {
        engine::Vector<SpriteFrame*> list;
        for (const char* name : {"bolt_01.png", "bolt_02.png", "bolt_03.png"}) {
            list.pushBack(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
        }
        return Animation::createWithSpriteFrames(list, delay, loops);
    }
    std::string shown() const { return sprite->getSpriteFrame()->getName(); }

    engine::Scene* scene = nullptr;
    Sprite* sprite = nullptr;
};

}  // namespace

TEST_F(AnimateTest, ShowsFrameIDuringItsSlotOfEachLoopAtSixtyHertz) {
    Animation* animation = bolts(0.1f, 2);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
    sprite->runAction(Animate::create(animation));
    const char* names[] = {"bolt_01.png", "bolt_02.png", "bolt_03.png"};
    // At sixty steps a second a 0.1 second slot is 6 steps, and 36 steps cover both loops. Step 7
    // gives 7 / 6 = 1, the second frame; step 18 gives 3 % 3 = 0, the first frame again.
    for (int k = 1; k <= 36; ++k) {
        step();
        // Frame i during [i·0.1, (i+1)·0.1) of each loop; the end shows the last frame.
        const int expected = k >= 36 ? 2 : (k / 6) % 3;
        ASSERT_EQ(shown(), names[expected]) << "step " << k;
        EXPECT_EQ(sprite->getNumberOfRunningActions(), k < 36 ? 1u : 0u) << "step " << k;
    }
    runFrames(3);
    EXPECT_EQ(shown(), "bolt_03.png");
}

TEST_F(AnimateTest, RestoresTheOriginalFrameOnlyWhenTheAnimationAsks) {
    Animation* keep = bolts(0.05f, 1);
    sprite->runAction(Animate::create(keep));
    runFor(0.15f);
    EXPECT_EQ(shown(), "bolt_03.png");

    sprite->setSpriteFrame("shared.png");
    Animation* restore = bolts(0.05f, 1);
    restore->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(restore));
    // Four steps are about 0.067 seconds, inside the second 0.05 second slot.
    runFrames(4);
    EXPECT_EQ(shown(), "bolt_02.png");
    runFor(0.1f);
    EXPECT_EQ(shown(), "shared.png");

    // Stopping half-way restores too, but only when asked.
    engine::Action* stoppedEarly = sprite->runAction(Animate::create(bolts(0.05f, 1)));
    runFrames(4);
    sprite->stopAction(stoppedEarly);
    EXPECT_EQ(shown(), "bolt_02.png");
}

TEST_F(AnimateTest, AnEmptyAnimationLastsNoTimeInsideASequence) {
    Animation* empty = Animation::create();
    EXPECT_EQ(empty->getDuration(), 0.0f);
    int called = 0;
    sprite->runAction(
        engine::Sequence::create({Animate::create(empty), engine::CallFunc::create([&] { ++called; })}));
    step();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(shown(), "shared.png");
}

TEST_F(AnimateTest, NullAnimationAndNonSpriteTargetsAreRefusedQuietly) {
    engine::testing::LogCapture logs;
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    engine::Node* plain = engine::Node::create();
    scene->addChild(plain);
    // The target is refused when the action meets a plain node, not when the action is created.
    plain->runAction(Animate::create(bolts(0.1f, 1)));
    runFor(0.5f);
    EXPECT_TRUE(logs.contains("not a sprite"));
}

TEST_F(AnimateTest, ProgressToMovesThePercentageFromItsStartValue) {
    auto* bar = engine::ProgressSprite::create(Sprite::create());
    scene->addChild(bar);
    bar->setPercentage(20);
    bar->runAction(engine::ProgressTo::create(0.5f, 70));
    runFor(0.25f);
    // Half of the 0.5 second duration has passed: 20 + (70 - 20) × 0.5 = 45.
    EXPECT_NEAR(bar->getPercentage(), 45, 1e-3);
    runFor(0.25f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 70);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
}
