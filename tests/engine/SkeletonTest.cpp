/*
 * Checks how skeleton nodes load files, play and queue animations on tracks, and report their
 * bounds. Time is counted in steps of 1/60 s, and completions are written to events with their
 * step number, so one string shows both order and timing. A track plays one entry at a time:
 * addAnimation queues behind it, while setAnimation replaces it together with its queue. Tracks
 * advance while the node is in the running scene and not paused, so pet() adds each node it loads
 * to the scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "testing/EngineTest.h"
#include "testing/LogCapture.h"

using engine::Director;
using engine::Recorder;
using engine::Rect;
using engine::SkeletonNode;
using engine::TrackEntry;

namespace {

// The fixture skeleton: "idle" keys up to 1.25 s (75 steps), "pet" up to 0.75 s (45 steps) in
// nested timelines, "still" keys no time (the 1 s stand-in, 60 steps).
class SkeletonTest : public engine::testing::EngineTest {
protected:
    SkeletonTest() {
        // The defaults belong to the class, not to a node, so changed default bounds would carry
        // over into the next test; the destructor resets them too.
        SkeletonNode::resetDefaults();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine");
        scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
        // This step uses up one frame, which the listener in pet() subtracts again.
        step();
    }
    ~SkeletonTest() override { SkeletonNode::resetDefaults(); }

    // Loads the fixture skeleton, puts it in the scene and notes its completions in events. A
    // failed load comes back as null with nothing attached.
    SkeletonNode* pet(float scale = 1) {
        SkeletonNode* node = SkeletonNode::createWithFiles("spine/pet.json", "spine/pet.atlas", scale);
        if (node) {
            scene->addChild(node);
            // The listener sits on the node, so it hears completions from different tracks, and
            // one for each turn of a loop.
            node->setCompleteListener([this](TrackEntry* e) {
                events += e->getAnimationName() + "@" +
                          std::to_string(Director::getInstance()->getTotalFrames() - 1) + " ";
            });
        }
        return node;
    }

    engine::Scene* scene = nullptr;
    std::string events;  // "name@step " per completion, steps counted from the test's start
};

}  // namespace

TEST_F(SkeletonTest, ReadsAnimationNamesAndDurations) {
    SkeletonNode* node = pet();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getAnimationNames(), (std::vector<std::string>{"idle", "pet", "still"}));
    EXPECT_FLOAT_EQ(node->getAnimationDuration("idle"), 1.25f);
    EXPECT_FLOAT_EQ(node->getAnimationDuration("pet"), 0.75f);
    EXPECT_FLOAT_EQ(node->getAnimationDuration("still"), 1.0f);
    // An unknown name gives 0, unlike still, which exists without keyed times and gives 1 s.
    EXPECT_EQ(node->getAnimationDuration("dance"), 0.0f);
    EXPECT_EQ(node->getContentSize(), engine::Size::ZERO);
    const auto created = Recorder::get().calls("skeleton", "createWithFiles");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].args[0].asString(), "spine/pet.json");
    EXPECT_EQ(created[0].args[1].asString(), "spine/pet.atlas");
}

TEST_F(SkeletonTest, MissingOrBrokenFilesGiveNullOrTheDefaultSkeleton) {
    engine::testing::LogCapture logs;
    EXPECT_EQ(SkeletonNode::createWithFiles("spine/none.json", "spine/pet.atlas", 1), nullptr);
    EXPECT_EQ(SkeletonNode::createWithFiles("spine/pet.json", "spine/none.atlas", 1), nullptr);
    EXPECT_EQ(SkeletonNode::createWithFiles("spine/broken.json", "spine/broken.atlas", 1), nullptr);
    EXPECT_TRUE(logs.contains("spine/none.json"));
    EXPECT_TRUE(logs.contains("spine/none.atlas"));
    EXPECT_TRUE(logs.contains("spine/broken.json"));

    // Under this policy missing files yield a node instead of null. It accepts a name that no file
    // defines and gives it a length of 1 s.
    engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
    SkeletonNode* stand = SkeletonNode::createWithFiles("spine/none.json", "spine/none.atlas", 1);
    ASSERT_NE(stand, nullptr);
    EXPECT_TRUE(stand->isPlaceholder());
    EXPECT_NE(stand->setAnimation(0, "anything", false), nullptr);
    EXPECT_FLOAT_EQ(stand->getAnimationDuration("anything"), 1.0f);
}

TEST_F(SkeletonTest, AMissingAnimationNameIsALoggedNoOpThatIsStillRecorded) {
    SkeletonNode* node = pet();
    ASSERT_NE(node->setAnimation(0, "idle", true), nullptr);
    engine::testing::LogCapture logs;
    EXPECT_EQ(node->setAnimation(0, "dance", false), nullptr);
    EXPECT_EQ(node->addAnimation(0, "dance", true, 0.5f), nullptr);
    EXPECT_EQ(logs.count("has no animation dance"), 2u);
    // The refused requests leave the track alone, so idle goes on.
    EXPECT_EQ(node->getCurrentAnimationName(0), "idle");

    const auto sets = Recorder::get().calls("skeleton", "setAnimation");
    // Entry 0 is the successful call for idle and entry 1 the refused one for dance. Argument 1 is
    // the track, 2 the name and 3 the loop flag; addAnimation adds the delay as argument 4.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].args[1].asInt(), 0);
    EXPECT_EQ(sets[1].args[2].asString(), "dance");
    EXPECT_FALSE(sets[1].args[3].asBool());
    const auto adds = Recorder::get().calls("skeleton", "addAnimation");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_TRUE(adds[0].args[3].asBool());
    EXPECT_FLOAT_EQ(adds[0].args[4].asFloat(), 0.5f);
}

TEST_F(SkeletonTest, QueuedEntriesFollowInVirtualTime) {
    SkeletonNode* node = pet();
    node->setAnimation(0, "pet", false);
    // Without a delay the entry waits for the end of the one before it.
    node->addAnimation(0, "idle", true);
    runFrames(44);
    EXPECT_EQ(node->getCurrentAnimationName(0), "pet");
    step();  // 0.75 s
    EXPECT_EQ(node->getCurrentAnimationName(0), "idle");
    runFrames(75 * 2);
    // pet completes at step 45; the looping idle then completes every 75 steps, at 120 and 195.
    EXPECT_EQ(events, "pet@45 idle@120 idle@195 ");
}

TEST_F(SkeletonTest, QueueingAfterALoopWaitsForTheLoopEndAndPositiveDelaysCountFromTheStart) {
    SkeletonNode* node = pet();
    node->setAnimation(0, "idle", true);
    node->setAnimation(1, "still", false);
    // 0.3 s is step 18, so pet takes over long before still would complete at 60.
    node->addAnimation(1, "pet", false, 0.3f);
    runFrames(30);
    // Queued at step 30, in the middle of a loop turn that ends at step 75.
    node->addAnimation(0, "still", false);
    EXPECT_EQ(node->getCurrentAnimationName(1), "pet");  // 0.3 s after "still" started
    runFrames(44);
    EXPECT_EQ(node->getCurrentAnimationName(0), "idle");
    step();  // the loop ends at 1.25 s
    EXPECT_EQ(node->getCurrentAnimationName(0), "still");
    // pet started at 18 and lasts 45 steps, which gives 63. The still on track 1 was cut off and
    // reports no completion.
    EXPECT_EQ(events, "pet@63 idle@75 ");
}

TEST_F(SkeletonTest, AMixShortensTheWaitForTheNextEntry) {
    SkeletonNode* node = pet();
    node->setMix("pet", "idle", 0.25f);
    EXPECT_FLOAT_EQ(node->getMix("pet", "idle"), 0.25f);
    node->setAnimation(0, "pet", false);
    TrackEntry* idle = node->addAnimation(0, "idle", false);
    ASSERT_NE(idle, nullptr);
    EXPECT_FLOAT_EQ(idle->getMixDuration(), 0.25f);
    // The switch comes one mix duration before pet ends: 0.75 - 0.25 = 0.5 s, or 30 steps.
    runFrames(29);
    EXPECT_EQ(node->getCurrentAnimationName(0), "pet");
    step();
    EXPECT_EQ(node->getCurrentAnimationName(0), "idle");
    const auto mixes = Recorder::get().calls("skeleton", "setMix");
    ASSERT_EQ(mixes.size(), 1u);
    EXPECT_EQ(mixes[0].args[1].asString(), "pet");
    EXPECT_EQ(mixes[0].args[2].asString(), "idle");
}

TEST_F(SkeletonTest, SetAnimationDropsTheQueueAndClearTracksStopsEverything) {
    SkeletonNode* node = pet();
    std::string ended;
    TrackEntry* first = node->setAnimation(0, "pet", false);
    first->setEndListener([&](TrackEntry* e) { ended += e->getAnimationName() + " "; });
    node->addAnimation(0, "idle", false);
    node->setAnimation(0, "still", true);
    // pet ends inside the setAnimation call, before a step has run.
    EXPECT_EQ(ended, "pet ");
    runFor(2);
    EXPECT_EQ(node->getCurrentAnimationName(0), "still");
    // idle is missing because the queue was dropped, and pet because it was replaced before
    // completing. still loops every 60 steps.
    EXPECT_EQ(events, "still@60 still@120 ");

    node->clearTracks();
    EXPECT_EQ(node->getCurrentAnimationName(0), "");
    EXPECT_EQ(node->getCurrent(0), nullptr);
    runFor(2);
    // A track still running would have added completions at 180 and 240.
    EXPECT_EQ(events, "still@60 still@120 ");
    EXPECT_EQ(Recorder::get().count("skeleton", "clearTracks"), 1u);
}

TEST_F(SkeletonTest, TimeStandsStillWhileTheNodeIsPausedOrDetached) {
    SkeletonNode* node = pet();
    node->setAnimation(0, "pet", false);
    node->pause();
    runFor(1);
    EXPECT_EQ(events, "");
    node->resume();
    // Taken before removeFromParent, which gives up the scene's hold on the node.
    engine::RefPtr<SkeletonNode> keep(node);
    node->removeFromParent();
    runFor(1);
    scene->addChild(node);
    runFrames(45);
    // 60 paused steps, 60 detached ones and the 45 that pet needs make 165.
    EXPECT_EQ(events, "pet@165 ");
}

TEST_F(SkeletonTest, ACompletionListenerMayRestartItsOwnTrack) {
    SkeletonNode* node = pet();
    node->setAnimation(0, "pet", false);
    // This replaces the listener set by pet(). The name check keeps a completion of still from
    // starting it again.
    node->setCompleteListener([node](TrackEntry* e) {
        if (e->getAnimationName() == "pet")
            node->setAnimation(0, "still", false);
    });
    runFrames(45);
    // The entry set within the callback is current right after the step that completed pet.
    EXPECT_EQ(node->getCurrentAnimationName(0), "still");
}

TEST_F(SkeletonTest, BoundsComeFromTheConfigurationNotTheAnchor) {
    SkeletonNode* node = pet();
    // Bounds are centred on x and start at y 0, so a width of 100 gives x -50.
    EXPECT_EQ(node->getSkeletonBounds(), Rect(-50, 0, 100, 100));
    // The new default also applies to the node created before it.
    SkeletonNode::setDefaultBounds(engine::Size(60, 80));
    node->setPosition(100, 200);
    node->setAnchorPoint(engine::Vec2(0.3f, 0.9f));
    node->setScaleX(-1);  // flipped
    // x is 100 - 60 / 2 = 70 and y stays at 200. The anchor does not shift the box, and the flip
    // swaps two equal halves.
    EXPECT_EQ(node->getBoundingBox(), Rect(70, 200, 60, 80));
    SkeletonNode* half = pet(0.5f);
    // The scale given at creation shrinks the bounds: 60 by 80 becomes 30 by 40, with x at -15.
    EXPECT_EQ(half->getSkeletonBounds(), Rect(-15, 0, 30, 40));
}
