/*
 * Checks how JavaBridge writes a send as JSON text and routes replies to handlers registered under
 * a group and a name. ScriptedJavaSide plays the Java end, and recorder() notes the frame, target
 * and value of a handler run in runs. A reply without a target runs inside deliverReply unless a
 * send is still in progress, while one with a target waits for its node's action phase. The tests
 * advance the engine frame by frame to tell these moments apart.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "testing/EngineTest.h"
#include "testing/LogCapture.h"
#include "testing/ScriptedJavaSide.h"

using engine::JavaBridge;
using engine::Node;
using engine::RefPtr;
using engine::Value;
using engine::ValueMap;

namespace {

class BridgeTest : public engine::testing::EngineTest {
protected:
    JavaBridge* bridge = JavaBridge::getInstance();
    engine::Director* director = engine::Director::getInstance();
    engine::testing::ScriptedJavaSide js;

    // The target is a raw pointer kept for comparison, so a stored Run does not keep its node
    // alive.
    struct Run {
        uint64_t frame;
        Node* target;
        Value value;
    };
    std::vector<Run> runs;

    uint64_t frame() const { return director->getTotalFrames(); }
    // The frame is read when the handler runs, not when it is registered, so runs shows in which
    // step a reply got through.
    JavaBridge::Handler recorder() {
        return [this](Node* target, const Value& v) { runs.push_back({frame(), target, v}); };
    }
    // A node in a running scene.
    Node* runningNode() {
        engine::Scene* scene = engine::Scene::create();
        Node* node = Node::create();
        scene->addChild(node);
        director->runWithScene(scene);
        // runWithScene only asks for the scene; the node counts as running once this step has made
        // the switch.
        step();
        return node;
    }
};

}  // namespace

TEST_F(BridgeTest, ExactTextOfAMessage) {
    // The map lists generateId first, yet the expected text starts with flurryId, so JSON key
    // order does not follow the initializer.
    EXPECT_TRUE(bridge->send("initFlurry",
                             Value(ValueMap{{"generateId", Value(false)}, {"flurryId", Value("a\"b")}})));
    // Leaving out the parameters gives null, while an empty map gives {}; the text keeps the two
    // apart.
    EXPECT_TRUE(bridge->send("logoutFacebook"));
    EXPECT_TRUE(bridge->send("getAppFriendsPlayerStatusForFriendPetLeader", Value(ValueMap{})));
    ASSERT_EQ(js.sent().size(), 3u);
    EXPECT_EQ(
        js.sent()[0].json,
        R"({"calling_method_name":"initFlurry","calling_method_params":{"flurryId":"a\"b","generateId":false}})");
    EXPECT_EQ(js.sent()[1].json, R"({"calling_method_name":"logoutFacebook","calling_method_params":null})");
    EXPECT_EQ(
        js.sent()[2].json,
        R"({"calling_method_name":"getAppFriendsPlayerStatusForFriendPetLeader","calling_method_params":{}})");
    EXPECT_TRUE(js.malformed().empty());

    engine::testing::LogCapture logs;
    EXPECT_FALSE(bridge->send("bad", Value(3)));  // neither a map nor null
    // Without a Java side the send is refused and nothing is recorded: js still holds three
    // messages, and the two refused sends give the two log lines.
    bridge->setJavaSide(nullptr);
    EXPECT_FALSE(bridge->send("lost"));
    EXPECT_EQ(js.sent().size(), 3u);
    EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(BridgeTest, ReplyWithoutTargetRunsInsideTheDelivery) {
    bridge->addReplyHandler("G", "answer", recorder());
    // No step() follows, so runs can be filled only while deliverReply is still on the stack.
    bridge->deliverReply("answer", Value(ValueMap{{"success", Value(true)}}));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].target, nullptr);
    EXPECT_TRUE(lookup(runs[0].value.asValueMap(), "success").asBool());

    bridge->deliverReply("answer", Value());  // a JSON null is passed on as it is
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[1].value.isNull());

    // The text has the same envelope that send writes; the handler gets just the parameters out of
    // it.
    EXPECT_TRUE(
        bridge->deliverReplyText(R"({"calling_method_name":"answer","calling_method_params":{"n":7}})"));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(lookup(runs[2].value.asValueMap(), "n").asInt(), 7);

    engine::testing::LogCapture logs;
    bridge->deliverReply("nobody", Value());
    // An array is valid JSON but carries no name to route by, so the result is false and no
    // handler runs.
    EXPECT_FALSE(bridge->deliverReplyText("[1]"));
    EXPECT_EQ(runs.size(), 3u);
    EXPECT_TRUE(logs.contains("no handler"));
}

TEST_F(BridgeTest, ReplyWithTargetRunsAtTheNextFramesActionPhase) {
    Node* node = runningNode();
    bridge->addReplyHandler("G", "answer", recorder(), node);
    js.on("ask").replyNamed("answer", ValueMap{{"n", Value(1)}});
    // With sentAt = N, step N+1 delivers in its task phase, which comes after that step's action
    // phase, so the handler runs in step N+2.
    const uint64_t sentAt = frame();
    bridge->send("ask");
    EXPECT_EQ(js.pendingReplies(), 1u);
    step();  // the task phase delivers; the handler waits for the next action phase
    EXPECT_EQ(js.delivered().size(), 1u);
    EXPECT_TRUE(runs.empty());
    step();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].frame, sentAt + 2);
    EXPECT_EQ(runs[0].target, node);
    EXPECT_EQ(lookup(runs[0].value.asValueMap(), "n").asInt(), 1);
    // The wait leaves nothing behind on the node once the handler has run.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(BridgeTest, TargetReplyWaitsWhileItsNodeCannotRun) {
    Node* node = runningNode();
    RefPtr<Node> parent(node->getParent());
    bridge->addReplyHandler("G", "answer", recorder(), node);

    // Two obstacles are tried in turn: a paused node, then a paused director with the node
    // resumed. The same reply outlasts all six frames and runs once in the first step without
    // either.
    node->pause();
    bridge->deliverReply("answer", Value(1));
    runFrames(3);
    EXPECT_TRUE(runs.empty());
    node->resume();
    director->pause();
    runFrames(3);
    EXPECT_TRUE(runs.empty());
    director->resume();
    step();
    ASSERT_EQ(runs.size(), 1u);

    // Detached without clean-up: the bridge keeps the node alive until it runs again.
    bridge->deliverReply("answer", Value(2));
    // Counted after the delivery, so whatever the waiting reply holds is already included. If the
    // node died during the three frames without a parent, the later count would be lower.
    const size_t liveBefore = engine::Ref::liveObjectCount();
    node->retain();
    node->removeFromParentAndCleanup(false);
    node->release();
    runFrames(3);
    EXPECT_EQ(engine::Ref::liveObjectCount(), liveBefore);
    EXPECT_EQ(runs.size(), 1u);
    parent->addChild(node);
    step();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].value.asInt(), 2);
}

TEST_F(BridgeTest, RepliesAfterRemoveGroupOrCleanupDoNothing) {
    Node* node = runningNode();
    // Keeps the node alive while it has no parent, so it can be added again and an empty runs
    // cannot be blamed on its destruction.
    RefPtr<Node> keep(node);
    bridge->addReplyHandler("Free", "free", recorder());
    bridge->addReplyHandler("Screen", "targeted", recorder(), node);

    bridge->deliverReply("targeted", Value(1));  // on its way when the group goes
    // Removing a group also cancels targeted replies that were accepted but have not run yet, not
    // just later look-ups.
    bridge->removeGroup("Screen");
    bridge->removeGroup("Free");
    EXPECT_FALSE(bridge->hasHandler("free"));
    bridge->deliverReply("free", Value(2));
    runFrames(3);
    EXPECT_TRUE(runs.empty());

    bridge->addReplyHandler("Screen", "targeted", recorder(), node);
    bridge->deliverReply("targeted", Value(3));
    RefPtr<Node> parent(node->getParent());
    // Clean-up drops the waiting reply for good: adding the node back does not revive it, unlike
    // after a removal with false.
    node->removeFromParentAndCleanup(true);
    parent->addChild(node);
    runFrames(3);
    EXPECT_TRUE(runs.empty());

    // A slow Java side: the reply arrives after the screen removed its group.
    bridge->addReplyHandler("Screen", "late", recorder(), node);
    js.on("ask").replyNamed("late", Value(4)).after(5);
    bridge->send("ask");
    runFrames(2);
    // Two frames of the five-frame delay have passed, so the reply is still under way. Six more
    // let it arrive, and the delivered count proves it did, so runs is not empty merely because
    // nothing came.
    bridge->removeGroup("Screen");
    runFrames(6);
    EXPECT_EQ(js.delivered().size(), 1u);
    EXPECT_TRUE(runs.empty());
}

TEST_F(BridgeTest, SendInsideALockedSectionIsAnsweredAtTheNextTaskPhase) {
    std::mutex outbox;
    std::vector<bool> lockFree;
    std::vector<uint64_t> frames;
    bridge->addReplyHandler("Mail", "afterMessageSent", [&](Node*, const Value&) {
        const bool free = outbox.try_lock();  // a reply inside send would find the lock held
        if (free)
            outbox.unlock();
        lockFree.push_back(free);
        frames.push_back(frame());
    });
    // Even a reply scripted without delay has to wait for a task phase, so the handler cannot run
    // while the sender holds outbox.
    js.on("sendMessages").replyNamed("afterMessageSent", ValueMap{{"success", Value(true)}}).immediately();

    const uint64_t sentAt = frame();
    {
        std::lock_guard<std::mutex> lock(outbox);
        bridge->send("sendMessages", Value(ValueMap{}));
        EXPECT_TRUE(lockFree.empty());
    }
    step();
    EXPECT_EQ(frames, (std::vector<uint64_t>{sentAt + 1}));

    // Sent from a timer, before this step's own task phase: still answered one step later.
    director->getScheduler()->scheduleOnce(
        [&](float) {
            std::lock_guard<std::mutex> lock(outbox);
            bridge->send("sendMessages", Value(ValueMap{}));
        },
        this, 0, "send");
    // With sentAt = N this is step N+2: the timer sends, and the task phase later in the same step
    // leaves the new reply alone. Step N+3 delivers it.
    step();
    EXPECT_EQ(frames.size(), 1u);
    step();
    EXPECT_EQ(frames, (std::vector<uint64_t>{sentAt + 1, sentAt + 3}));
    EXPECT_EQ(lockFree, (std::vector<bool>{true, true}));
}

TEST_F(BridgeTest, ATransportAnsweringInsideSendIsDeferred) {
    struct Eager : engine::JavaSide {
        void onMessage(const std::string&) override {
            // Calls back into the bridge while send is on the stack. The handler has no target and
            // would otherwise run at once; here it is held until a task phase.
            JavaBridge::getInstance()->deliverReply("answer", Value(1));
        }
    } eager;
    bridge->setJavaSide(&eager);
    bridge->addReplyHandler("G", "answer", recorder());
    bridge->send("ask");
    EXPECT_TRUE(runs.empty());
    step();
    ASSERT_EQ(runs.size(), 1u);
    // The frame count starts at 0 for the test, so the first step is frame 1.
    EXPECT_EQ(runs[0].frame, 1u);
}

TEST_F(BridgeTest, SameNameInTwoGroups) {
    std::vector<std::string> calls;
    auto handler = [&](const std::string& who) {
        // who is copied because the handler outlives this call; calls is shared by reference.
        return [&calls, who](Node*, const Value&) { calls.push_back(who); };
    };
    engine::testing::LogCapture logs;
    bridge->addReplyHandler("One", "answer", handler("one"));
    bridge->addReplyHandler("One", "answer", handler("one again"));  // replaces, silently
    EXPECT_TRUE(logs.lines().empty());
    bridge->addReplyHandler("Two", "answer", handler("two"));
    EXPECT_EQ(logs.count("Warning"), 1u);
    // With both groups registered the earlier one answers alone. Once One is removed, Two takes
    // over without registering again.
    bridge->deliverReply("answer", Value());
    bridge->removeGroup("One");
    EXPECT_TRUE(bridge->hasHandler("answer"));
    bridge->deliverReply("answer", Value());
    EXPECT_EQ(calls, (std::vector<std::string>{"one again", "two"}));
}

TEST_F(BridgeTest, HandlerNamesListEachNameOnceInRegistrationOrder) {
    const auto none = [](Node*, const Value&) {};
    bridge->addReplyHandler("One", "second", none);
    bridge->addReplyHandler("One", "first", none);
    bridge->addReplyHandler("Two", "second", none);
    // "second" is registered in both groups but listed once, at its first place. It stays listed
    // after One goes, because Two still has it.
    EXPECT_EQ(bridge->handlerNames(), (std::vector<std::string>{"second", "first"}));
    bridge->removeGroup("One");
    EXPECT_EQ(bridge->handlerNames(), (std::vector<std::string>{"second"}));
}

TEST_F(BridgeTest, HandlerMayRemoveItsOwnGroup) {
    int calls = 0;
    bridge->addReplyHandler("FlurrySelectors", "setAndSaveFlurryId", [&](Node*, const Value&) {
        ++calls;
        // Erases the registration of the handler that is running, so the callable has to stay
        // alive until it returns.
        bridge->removeGroup("FlurrySelectors");
    });
    js.inject("setAndSaveFlurryId", ValueMap{{"flurryId", Value("x")}});
    js.inject("setAndSaveFlurryId", ValueMap{{"flurryId", Value("x")}});  // a retry finds the group gone
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bridge->hasGroup("FlurrySelectors"));
}
