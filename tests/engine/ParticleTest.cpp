/*
 * Exercises ParticleNode in a running scene: loading from a plist, the countdown of its duration,
 * auto-removal and the settings it leaves in the Recorder. The fixture points FileUtils at the
 * fixture folder and starts a scene; the tests then advance time with step, runFrames and runFor.
 * A RefPtr holds a system where the test must still read it after it has left the scene.
 */
#include <gtest/gtest.h>

#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/Scene.h"
#include "testing/EngineTest.h"
#include "testing/LogCapture.h"

using engine::Director;
using engine::ParticleNode;
using engine::Recorder;

namespace {

class ParticleTest : public engine::testing::EngineTest {
protected:
    ParticleTest() {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine");
        engine::FileUtils::getInstance()->setSearchPaths({"particles"});
        scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
        // Taken before a test adds nodes, so this step uses up none of their running time.
        step();
    }
    engine::Scene* scene = nullptr;
};

}  // namespace

TEST_F(ParticleTest, MissingOrUnreadableFilesGiveNull) {
    engine::testing::LogCapture logs;
    EXPECT_EQ(ParticleNode::create("none.plist"), nullptr);
    EXPECT_EQ(ParticleNode::create("broken.plist"), nullptr);
    EXPECT_EQ(ParticleNode::create(""), nullptr);
    EXPECT_TRUE(logs.contains("none.plist"));
    EXPECT_TRUE(logs.contains("broken.plist"));
    // A failed create leaves no record, so the three attempts above add nothing.
    EXPECT_EQ(Recorder::get().count("particle", "create"), 0u);
}

TEST_F(ParticleTest, AFiniteDurationEndsTheSystemAfterThatMuchRunningTime) {
    engine::RefPtr<ParticleNode> fire(ParticleNode::create("fire.plist"));
    ASSERT_TRUE(fire);
    EXPECT_FLOAT_EQ(fire->getDuration(), 0.5f);
    EXPECT_EQ(fire->getContentSize(), engine::Size::ZERO);
    runFor(1);  // detached: no running time
    EXPECT_TRUE(fire->isActive());

    scene->addChild(fire.get());
    // 29 frames of 1/60 s make about 0.483 s, just short of the duration.
    runFrames(29);
    EXPECT_TRUE(fire->isActive());
    step();  // 30 steps of 1/60 s reach 0.5 s
    EXPECT_FALSE(fire->isActive());
    EXPECT_EQ(fire->getParent(), scene);  // no auto-remove asked

    fire->resetSystem();
    EXPECT_TRUE(fire->isActive());
    // After the reset, another 0.5 s of running ends the system a second time.
    runFor(0.5f);
    EXPECT_FALSE(fire->isActive());
}

TEST_F(ParticleTest, AutoRemoveHappensOnlyWhenTheDurationEnds) {
    engine::RefPtr<ParticleNode> fire(ParticleNode::create("fire.plist"));
    engine::RefPtr<ParticleNode> endless(ParticleNode::create("endless.plist"));
    ASSERT_TRUE(fire && endless);
    EXPECT_EQ(endless->getDuration(), ParticleNode::DURATION_INFINITY);
    fire->setAutoRemoveOnFinish(true);
    endless->setAutoRemoveOnFinish(true);
    scene->addChild(fire.get());
    scene->addChild(endless.get());
    // Stopping by hand makes the endless system inactive but does not count as its duration
    // ending, so it stays in the scene despite the auto-remove flag.
    endless->stopSystem();
    runFor(0.5f);
    EXPECT_EQ(fire->getParent(), nullptr);
    EXPECT_EQ(endless->getParent(), scene);
    EXPECT_FALSE(endless->isActive());
}

TEST_F(ParticleTest, ACachedSystemKeepsCountingAfterACleanRemoval) {
    engine::RefPtr<ParticleNode> cached(ParticleNode::create("fire.plist"));
    scene->addChild(cached.get());
    runFor(0.25f);
    // Elapsed time survives removal and re-adding: 0.25 s before and 0.25 s after make up the 0.5
    // s.
    cached->removeFromParent();
    scene->addChild(cached.get());
    runFor(0.25f);
    EXPECT_FALSE(cached->isActive());
}

TEST_F(ParticleTest, RecordsItsSettings) {
    ParticleNode* fire = ParticleNode::create("fire.plist");
    fire->setPositionType(ParticleNode::PositionType::GROUPED);
    fire->setScale(0.5f);
    fire->setPosition(10, 20);
    fire->setDuration(2);
    fire->stopSystem();
    fire->resetSystem();
    std::string ops;
    // Joining the names in call order lets one comparison check both which calls were recorded and
    // their sequence.
    for (const auto& call : Recorder::get().calls("particle")) {
        ops += call.op + " ";
        EXPECT_EQ(call.args.at(0).asString(), "fire.plist");
    }
    EXPECT_EQ(ops, "create setPositionType setScale setPosition setDuration stopSystem resetSystem ");
    const auto position = Recorder::get().calls("particle", "setPosition");
    EXPECT_EQ(position[0].args[1].asFloat(), 10);
    EXPECT_EQ(position[0].args[2].asFloat(), 20);
    // Argument 0 is the file name, so the setting itself starts at index 1; GROUPED is recorded as
    // 2.
    EXPECT_EQ(Recorder::get().calls("particle", "setPositionType")[0].args[1].asInt(), 2);
}
