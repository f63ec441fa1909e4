/*
 * Pins down when the scheduler calls timers and updates, by stepping the director in virtual time
 * and comparing the frame numbers, durations or labels that the callbacks store. A timer is
 * identified by its owner together with a key, so different owners can use the same key. Callbacks
 * capture test locals by reference, so a timer must not be stepped after those locals are gone.
 * The last test covers timers owned by a node, whose clock also depends on the node being in the
 * running scene and not paused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "testing/EngineTest.h"

using engine::Director;
using engine::Scheduler;

namespace {

class SchedulerTest : public engine::testing::EngineTest {
protected:
    // Initializers run in declaration order, so director has to stay above scheduler, which is
    // fetched through it.
    Director* director = Director::getInstance();
    Scheduler* scheduler = director->getScheduler();
    int owner = 0;  // an owner that is not a node

    uint64_t frame() const { return director->getTotalFrames(); }

    // A running scene to hang node-owned timers on.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        director->runWithScene(scene);
        step();
        return scene;
    }
};

// One timer call: the step it came in, counted from the start of its case, and the time passed to
// it.
struct Call {
    uint64_t frame;
    float dt;
};

}  // namespace

TEST_F(SchedulerTest, CallTimesAtSixtyFramesPerSecond) {
    constexpr unsigned FOREVER = Scheduler::REPEAT_FOREVER;
    constexpr float F = 1.0f / 60.0f;
    // repeat counts the calls after the first, so 2 means three calls. laterDt is not read when a
    // single call is expected.
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int steps;
        std::vector<uint64_t> frames;
        float firstDt;
        float laterDt;
    };
    // A delay replaces the first interval instead of adding to it. With interval 0.25 s, one
    // repeat and a delay of 0.5 s, the calls come at step 30 and, 15 steps later, at 45; the first
    // gets 0.5 s and the second 0.25 s.
    const Case cases[] = {
        {0, FOREVER, 0, 5, {1, 2, 3, 4, 5}, F, F},
        {0, 2, 0, 10, {1, 2, 3}, F, F},
        {0, 2, 0.1f, 10, {6, 7, 8}, 0.1f, F},
        {F, FOREVER, 0, 3, {1, 2, 3}, F, F},
        {0.1f, 2, 0, 30, {6, 12, 18}, 0.1f, 0.1f},
        {0.25f, 1, 0.5f, 60, {30, 45}, 0.5f, 0.25f},
        {0.5f, 0, 0.25f, 60, {15}, 0.25f, 0},
        {1, 2, 1, 240, {60, 120, 180}, 1, 1},  // the stage's tick: counter 3, the first after 1 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.repeat << " " << c.delay);
        // The frame counter runs on from case to case, so each case subtracts its own start and
        // its first step counts as 1.
        const uint64_t start = frame();
        std::vector<Call> calls;
        scheduler->schedule(
            [&](float dt) {
                calls.push_back({frame() - start, dt});
            },
            &owner, c.interval, c.repeat, c.delay, false, "t");
        runFrames(c.steps);
        std::vector<uint64_t> frames;
        for (const Call& call : calls)
            frames.push_back(call.frame);
        EXPECT_EQ(frames, c.frames);
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_NEAR(calls[i].dt, i == 0 ? c.firstDt : c.laterDt, 1e-5) << "call " << i;
        }
        // The callback refers to start and calls, which end with this iteration, so an endless
        // timer has to be removed before they do.
        scheduler->unschedule("t", &owner);
    }
}

TEST_F(SchedulerTest, ScheduleOnceAndLongSteps) {
    std::vector<uint64_t> once;
    scheduler->scheduleOnce([&](float) { once.push_back(frame()); }, &owner, 0, "now");
    scheduler->scheduleOnce([&](float) { once.push_back(frame()); }, &owner, 0.4f, "later");
    runFrames(30);
    EXPECT_EQ(once, (std::vector<uint64_t>{1, 24}));  // 24 steps of 1/60 s reach 0.4 s
    EXPECT_EQ(scheduler->pendingOneShotCount(), 0u);

    // A step spanning several intervals makes the calls it owes, up to the calls left.
    std::vector<float> limited;
    std::vector<float> endless;
    scheduler->schedule([&](float dt) { limited.push_back(dt); }, &owner, 0.1f, 3, 0, false, "limited");
    scheduler->schedule([&](float dt) { endless.push_back(dt); }, &owner, 0.3f, Scheduler::REPEAT_FOREVER, 0,
                        false, "endless");
    // One step of 1 s holds ten intervals of 0.1 s, but limited has one call plus three repeats
    // and stops at 4. endless makes 3 calls for 0.9 s and carries over 0.1 s.
    stepper().step(1.0f);
    EXPECT_EQ(limited.size(), 4u);
    EXPECT_EQ(endless.size(), 3u);
    // The carried 0.1 s and this 0.2 s complete a fourth interval of 0.3 s.
    stepper().step(0.2f);
    EXPECT_EQ(limited.size(), 4u);
    ASSERT_EQ(endless.size(), 4u);
    for (float dt : endless)
        EXPECT_NEAR(dt, 0.3f, 1e-5);
}

TEST_F(SchedulerTest, OrderOfUpdatesAndTimers) {
    std::vector<std::string> order;
    int owners[6] = {};
    // what is captured by value because it is a parameter, gone once note() returns; order
    // outlives the steps.
    auto note = [&](const char* what) { return [&order, what](float) { order.push_back(what); }; };
    scheduler->schedule(note("timer 1"), &owners[0], 0, Scheduler::REPEAT_FOREVER, 0, false, "t");
    scheduler->scheduleUpdate(&owners[1], 5, note("update 5"));
    scheduler->scheduleUpdate(&owners[2], -1, note("update -1"));
    scheduler->schedule(note("timer 2"), &owners[3], 0, Scheduler::REPEAT_FOREVER, 0, false, "t");
    scheduler->scheduleUpdate(&owners[4], 0, note("update 0 a"));
    scheduler->scheduleUpdate(&owners[5], 0, note("update 0 b"));
    step();
    // Updates run before timers even though timer 1 was scheduled first. Lower priorities go
    // first, and equal ones keep the order in which they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"update -1", "update 0 a", "update 0 b", "update 5", "timer 1",
                                               "timer 2"}));
}

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesIt) {
    std::vector<std::string> calls;
    scheduler->schedule([&](float) { calls.push_back("old"); }, &owner, 1, Scheduler::REPEAT_FOREVER, 0,
                        false, "hint");
    // Half of the old interval passes, so a timer that kept its progress would fire 30 steps after
    // the replacement rather than 60.
    runFor(0.5f);
    scheduler->schedule([&](float) { calls.push_back("new"); }, &owner, 1, Scheduler::REPEAT_FOREVER, 0,
                        false, "hint");
    EXPECT_EQ(scheduler->timerCount(), 1u);
    runFrames(59);
    EXPECT_TRUE(calls.empty());  // the timing restarted at 0.5 s
    step();
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));

    // A re-armed key also moves to the end of the order; re-arming from its own call keeps one timer.
    std::vector<std::string> order;
    int a = 0;
    int b = 0;
    // The callback hands itself back to schedule, so it needs a name it can capture by reference.
    std::function<void(float)> rearm = [&](float) {
        order.push_back("a");
        scheduler->schedule(rearm, &a, 0, Scheduler::REPEAT_FOREVER, 0, false, "k");
    };
    scheduler->schedule(rearm, &a, 0, Scheduler::REPEAT_FOREVER, 0, false, "k");
    scheduler->schedule([&](float) { order.push_back("b"); }, &b, 0, Scheduler::REPEAT_FOREVER, 0, false,
                        "k");
    step();
    step();
    // In the first step a runs and moves behind b without being called twice. The second step
    // therefore runs b and then a.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b", "a"}));
    EXPECT_TRUE(scheduler->isScheduled("k", &a));
    // The hint timer is still there beside the two k timers.
    EXPECT_EQ(scheduler->timerCount(), 3u);
}

TEST_F(SchedulerTest, UnschedulingInsideACallback) {
    std::vector<std::string> calls;
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    // a runs first and cancels b before its turn, so b is never called.
    scheduler->schedule(
        [&](float) {
            calls.push_back("a");
            scheduler->unschedule("t", &b);         // due later in this same step
            scheduler->unscheduleAllForTarget(&a);  // itself
        },
        &a, 0, Scheduler::REPEAT_FOREVER, 0, false, "t");
    scheduler->schedule([&](float) { calls.push_back("b"); }, &b, 0, Scheduler::REPEAT_FOREVER, 0, false,
                        "t");
    scheduler->schedule(
        [&](float) {
            calls.push_back("c");
            scheduler->unschedule("t", &c);
        },
        &c, 0.1f, Scheduler::REPEAT_FOREVER, 0, false, "t");
    scheduler->schedule(
        [&](float) {
            calls.push_back("d");
            // Added during the phase: counted from now, first called in a later step.
            scheduler->scheduleOnce([&](float) { calls.push_back("late"); }, &d, 0, "late");
        },
        &d, 0, 0, 0, false, "t");
    stepper().step(1.0f);  // c owes ten calls, but removed itself at the first
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "d"}));
    runFrames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "d", "late"}));
    // Nothing is left: a, b and c were unscheduled, while d and late used up their single calls.
    EXPECT_EQ(scheduler->timerCount(), 0u);
}

TEST_F(SchedulerTest, NodeTimerIsFrozenWhileDetachedOrPaused) {
    engine::Scene* scene = runScene();
    // The reference keeps the node alive while it is out of the scene and no parent holds it.
    engine::RefPtr<engine::Node> node(engine::Node::create());
    scene->addChild(node.get());
    std::vector<uint64_t> calls;
    node->schedule([&](float) { calls.push_back(frame()); }, 1.0f, "tick");
    runFor(0.5f);
    // Without clean-up the timer survives, along with the 0.5 s it has gathered.
    node->removeFromParentAndCleanup(false);
    runFor(2.0f);
    EXPECT_TRUE(calls.empty());
    scene->addChild(node.get());
    const uint64_t back = frame();
    runFor(0.5f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], back + 30);  // the detached 2 s did not count

    node->pause();
    runFor(3.0f);
    EXPECT_EQ(calls.size(), 1u);
    node->resume();
    runFor(1.0f);
    ASSERT_EQ(calls.size(), 2u);
    // 60 steps for the interval plus 180 for the 3 s pause, during which the frame counter went on
    // but the timer did not.
    EXPECT_EQ(calls[1], calls[0] + 60 + 180);

    // Clean-up removes the node's timers for good.
    node->removeFromParentAndCleanup(true);
    EXPECT_FALSE(node->isScheduled("tick"));
    // Being back in the scene does not revive the timer; two seconds would have been enough for
    // two calls.
    scene->addChild(node.get());
    runFor(2.0f);
    EXPECT_EQ(calls.size(), 2u);
}
