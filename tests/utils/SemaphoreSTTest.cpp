/*
 * Checks counting semaphores that run a call-back once every awaited name has been signalled often
 * enough, and the manager that holds them in an ordered list. The first tests drive a semaphore
 * directly through Wait and Signal. The manager tests push semaphores at either end, send signals
 * by name and read the order of firing from a shared log. They also pin down what happens to a
 * signal that nobody awaits yet: it is kept for a later push, but not beyond its scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "testing/EngineTest.h"
#include "utils/SemaphoreST.h"
#include "utils/SemaphoreSTManager.h"

namespace {

// A semaphore whose call-back appends its label to the log.
std::shared_ptr<SemaphoreST> trigger(std::vector<std::string>& log, const std::string& label, bool repeatable,
                                     std::initializer_list<std::pair<const char*, int>> waits) {
    // The waits and the call-back are set before the semaphore is returned, so it is complete when
    // a test signals or pushes it. The call-back holds the log by reference, so the log must live
    // at least as long as the semaphore, while the label is copied.
    auto s = SemaphoreST::Create(repeatable);
    for (const auto& w : waits)
        s->Wait(w.first, w.second);
    s->callback = [&log, label] { log.push_back(label); };
    return s;
}

TEST(SemaphoreSTTest, TriggersWhenEveryCountArrived) {
    std::vector<std::string> log;
    // A needs two signals and B one. After A and B one A is still missing, so the second A fires
    // it. Being non-repeatable, it answers false to later signals and its trigger count stays at
    // 1.
    auto once = trigger(log, "once", false, {{"A", 2}, {"B", 1}});
    EXPECT_FALSE(once->Signal("A"));
    EXPECT_FALSE(once->Signal("B"));
    EXPECT_FALSE(once->Signal("C")) << "not awaited";
    EXPECT_TRUE(once->Signal("A"));
    EXPECT_FALSE(once->Signal("A"));
    EXPECT_FALSE(once->Signal("B"));
    EXPECT_EQ(log, std::vector<std::string>{"once"});
    EXPECT_EQ(once->getTriggerCount(), 1);

    // A repeatable one starts counting afresh after firing: the first A, B, A completes one round
    // and the following A, A, B the next.
    auto again = trigger(log, "again", true, {{"A", 2}, {"B", 1}});
    for (const char* s : {"A", "B", "A", "A", "A", "B"})
        again->Signal(s);
    EXPECT_EQ(log, (std::vector<std::string>{"once", "again", "again"}));
    EXPECT_EQ(again->getTriggerCount(), 2);
}

TEST(SemaphoreSTTest, CanTriggerOnlyOnAnAwaitedName) {
    auto s = SemaphoreST::Create(false);
    s->Wait("A", 1);
    s->Wait("B", 0);  // already complete
    // The second argument is how many signals would arrive: one is enough for A, none is not.
    EXPECT_TRUE(s->isTheSignalCanTriggerThis("A", 1));
    EXPECT_FALSE(s->isTheSignalCanTriggerThis("A", 0));
    EXPECT_FALSE(s->isTheSignalCanTriggerThis("C", 1));
    auto none = SemaphoreST::Create(false);
    EXPECT_FALSE(none->isTheSignalCanTriggerThis("C", 1)) << "awaits nothing";
    // With nothing awaited the semaphore counts as complete, yet no name can trigger it. The two
    // questions are answered separately, and the manager relies on the difference when an
    // unrelated name is signalled.
    EXPECT_TRUE(none->ShouldTrigger());
}

TEST(SemaphoreSTTest, CallBackRunsWithNoLockHeld) {
    std::vector<std::string> log;
    auto s = trigger(log, "outer", true, {{"A", 1}});
    // The semaphore owns its call-back, so capturing a shared_ptr to itself would keep it alive
    // for good; the weak_ptr avoids that cycle. The size check lets just the first run signal
    // again, which ends the recursion after two entries. The semaphore must be repeatable for the
    // nested signal to fire.
    s->callback = [&log, s_weak = std::weak_ptr<SemaphoreST>(s)] {
        log.push_back("outer");
        if (log.size() == 1)
            s_weak.lock()->Signal("A");  // re-enters the same semaphore
    };
    EXPECT_TRUE(s->Signal("A"));
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "outer"}));
}

class SemaphoreSTManagerTest : public engine::testing::EngineTest {
protected:
    SemaphoreSTManager& manager() { return *SemaphoreSTManager::Instance(); }
    std::vector<std::string> log;
};

TEST_F(SemaphoreSTManagerTest, SignalWalksFromEitherEndAndCountsDownWhatItPasses) {
    auto a = trigger(log, "a", false, {{"S", 2}});
    auto b = trigger(log, "b", false, {{"S", 1}});
    auto c = trigger(log, "c", false, {{"S", 1}});
    // The last argument of push chooses the end of the list: true adds at the back, false at the
    // front.
    manager().push(a, "", true);
    manager().push(b, "", true);
    manager().push(c, "", true);

    // Only the first completed one fires; a, passed on the way, counts down.
    EXPECT_TRUE(manager().signal("S", false, false));
    EXPECT_EQ(log, std::vector<std::string>{"b"});
    EXPECT_TRUE(manager().signal("S", false, true));
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(manager().signal("S", true, false));
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(manager().getRegisteredCount(), 0u);
}

TEST_F(SemaphoreSTManagerTest, AllFiresEveryCompletedOneInWalkOrderAndCallBacksMayUseTheManager) {
    auto first = trigger(log, "first", false, {{"S", 1}});
    auto second = trigger(log, "second", false, {{"S", 1}});
    // The call-back pushes and signals while the manager is still handling S. The chained trigger
    // therefore fires inside the first call-back, before the walk's second one runs.
    first->callback = [this] {
        log.push_back("first");
        manager().push(trigger(log, "chained", false, {{"T", 1}}), "", true);
        manager().signal("T", true, true);
    };
    manager().push(first, "", true);
    manager().push(second, "", false);  // at the front
    EXPECT_TRUE(manager().signal("S", true, true));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "chained", "second"}));
}

TEST_F(SemaphoreSTManagerTest, SignalBeforeItsTriggerIsKeptForTheNextOneThatAwaitsIt) {
    EXPECT_FALSE(manager().signal("Closed", true, true));
    EXPECT_FALSE(manager().signal("Closed", true, true));
    EXPECT_EQ(manager().getKeptSignalCount("Closed"), 2);

    // A trigger awaiting something else does not take it.
    auto other = trigger(log, "other", false, {{"Walked", 1}});
    manager().push(other, "", true);
    EXPECT_EQ(manager().getKeptSignalCount("Closed"), 2);

    // The next one that awaits it fires at once and is not kept; the kept signals are used up.
    manager().push(trigger(log, "late", false, {{"Closed", 1}}), "", true);
    EXPECT_EQ(log, std::vector<std::string>{"late"});
    EXPECT_EQ(manager().getRegisteredCount(), 1u);
    EXPECT_EQ(manager().getKeptSignalCount("Closed"), 0);
    manager().push(trigger(log, "later", false, {{"Closed", 1}}), "", true);
    EXPECT_EQ(log, std::vector<std::string>{"late"});
    EXPECT_EQ(manager().getRegisteredCount(), 2u);

    // Fed but not complete: registered, and the next signal completes it.
    manager().signal("Half", true, true);
    manager().push(trigger(log, "half", false, {{"Half", 1}, {"Other", 1}}), "", true);
    EXPECT_EQ(manager().getKeptSignalCount("Half"), 0);
    EXPECT_TRUE(manager().signal("Other", true, true));
    EXPECT_EQ(log, (std::vector<std::string>{"late", "half"}));
}

TEST_F(SemaphoreSTManagerTest, AwaitedSignalIsNotKeptAndAnUnawaitedNameDropsNoTrigger) {
    auto waiting = trigger(log, "waiting", false, {{"S", 2}});
    manager().push(waiting, "", true);
    EXPECT_FALSE(manager().signal("S", true, true));
    EXPECT_EQ(manager().getKeptSignalCount("S"), 0) << "counted on the trigger instead";

    // A trigger with nothing left to wait for must not be taken out by a name it does not await.
    auto complete = trigger(log, "complete", false, {{"A", 0}});
    manager().push(complete, "", true);
    EXPECT_FALSE(manager().signal("Unrelated", true, true));
    EXPECT_EQ(manager().getRegisteredCount(), 2u);
    EXPECT_TRUE(manager().signal("A", true, true));
    EXPECT_TRUE(manager().signal("S", true, true));
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "waiting"}));
}

TEST_F(SemaphoreSTManagerTest, KeptSignalsDoNotOutliveTheirScene) {
    auto* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    // The scene change takes effect in a step, so each one is followed by a step before signals
    // are sent or triggers pushed.
    step();
    manager().signal("Closed", true, true);
    EXPECT_EQ(manager().getKeptSignalCount("Closed"), 1);

    director->replaceScene(engine::Scene::create());
    step();
    manager().push(trigger(log, "next scene", false, {{"Closed", 1}}), "", true);
    // The trigger is registered like one whose signal has not come, although the same name was
    // kept a moment before in the old scene.
    EXPECT_TRUE(log.empty()) << "a signal of the earlier scene fired a later one";
    EXPECT_EQ(manager().getRegisteredCount(), 1u);

    // Within the new scene the rule holds again.
    manager().signal("Walked", true, true);
    manager().push(trigger(log, "same scene", false, {{"Walked", 1}}), "", true);
    EXPECT_EQ(log, std::vector<std::string>{"same scene"});
}

}  // namespace
