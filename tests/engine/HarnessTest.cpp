/*
 * Exercises the test harness itself, on an engine whose time moves only as the tests step it.
 * JavaBridge messages go to a scripted Java side, which queues replies by frame; stepping the
 * director advances the virtual clock and hands over the replies that have fallen due. The later
 * tests fill the engine's shared services with state and reset them, check the random devices,
 * drive touches through the stepper and launch an application without a window. A test that sends
 * a message must step before it looks at the delivered replies, because sending just queues them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/base/Recorder.h"
#include "engine/base/TaskQueue.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "testing/EngineTest.h"
#include "testing/FakeHttpClient.h"
#include "testing/HeadlessApp.h"
#include "testing/LogCapture.h"
#include "testing/RandomDevices.h"
#include "testing/ScriptedJavaSide.h"
#include "testing/TouchInjector.h"

using engine::Director;
using engine::JavaBridge;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using engine::Vec2;
using engine::testing::ScriptedJavaSide;

namespace {

// Base for the tests below. googletest builds a new fixture object for each test, so js starts
// with no scripts or records, while the director is the process-wide instance and has to be
// brought back to frame 0 between tests.
class HarnessTest : public engine::testing::EngineTest {
protected:
    Director* director = Director::getInstance();
    ScriptedJavaSide js;

    // Counts from the last engine reset, which is why the tests can compare it with fixed numbers
    // such as 24 or 60.
    uint64_t frame() const { return director->getTotalFrames(); }
    // Copies the names out in delivery order, so a single vector comparison checks which replies
    // came, how many and in what sequence. The list keeps growing until clearRecords is called.
    std::vector<std::string> deliveredNames() const {
        std::vector<std::string> names;
        for (const auto& d : js.delivered())
            names.push_back(d.name);
        return names;
    }
};

// The pair type with a const key is spelled out so that nested braces at the call sites convert
// straight to map entries.
ValueMap params(std::initializer_list<std::pair<const std::string, Value>> items) {
    return ValueMap(items);
}

}  // namespace

// Ties frames, the monotonic clock, the wall clock and the director's time together at 60 frames a
// second.
TEST_F(HarnessTest, StepperCountsStepsInVirtualTime) {
    ASSERT_NE(engine::virtualClock(), nullptr);
    // 0.4 s at 60 frames a second is 24 frames; the 0.6 s that follow add 36 and make 60.
    runFor(0.4f);
    EXPECT_EQ(frame(), 24u);
    runFor(0.6f);
    EXPECT_EQ(frame(), 60u);
    // One frame is 16.67 ms, so a clock that cut each step down to whole milliseconds would read
    // 960 here. The full 1000 shows that the fractions are carried.
    EXPECT_EQ(clock().monotonicMillis(), 1000);
    // The wall clock is the fixed epoch plus the director's time, so dates in tests do not depend
    // on the day they run.
    EXPECT_DOUBLE_EQ(clock().nowUnixSeconds(),
                     engine::VirtualClock::kDefaultEpoch + director->getVirtualTime());

    // The bound of 0.5 s is 30 frames, which takes the count from 60 to 90.
    EXPECT_FALSE(runUntil([] { return false; }, 0.5f));  // a stall ends at the bound
    EXPECT_EQ(frame(), 90u);
    // The target is frame 97. The bound of 10 s would allow 600 frames, so stopping at exactly 97
    // shows that the predicate is tested after each step.
    const uint64_t target = frame() + 7;
    EXPECT_TRUE(runUntil([&] { return frame() == target; }, 10.0f));
    EXPECT_EQ(frame(), target);
    EXPECT_TRUE(runUntil([] { return true; }, 1.0f));  // already true: no step
    EXPECT_EQ(frame(), target);
    EXPECT_EQ(director->getWinSize(), engine::Size(320, 480));
}

// Runs through a table of messages and compares the replies that the default script gives without
// any js.on rule.
TEST_F(HarnessTest, OfflineProfileAnswers) {
    // An empty replies list is itself an expectation: the message must stay unanswered. A null
    // check means that the reply's name is enough.
    struct Case {
        const char* message;
        Value params;
        std::vector<std::string> replies;
        std::function<void(const Value&)> check;
    };
    // Returns a reference instead of a copy, so calls can be nested to reach values deeper in a
    // reply.
    auto key = [](const Value& v, const std::string& k) -> const Value& { return lookup(v.asValueMap(), k); };
    const Case cases[] = {
        {"initFlurry",
         Value(params({{"generateId", Value(true)}})),
         {"setAndSaveFlurryId"},
         [&](const Value& v) { EXPECT_EQ(key(v, "flurryId").asString(), "test-flurry-id"); }},
        {"initFlurry",
         Value(params({{"generateId", Value(false)}, {"flurryId", Value("kept")}})),
         {},
         nullptr},
        {"queryForProducts",
         Value(params({{"productIds", Value(ValueVector{Value("app.gem1"), Value("app.welcomebundle")})}})),
         {"afterProductsLoaded"},
         [&](const Value& v) {
             EXPECT_TRUE(key(v, "success").asBool());
             // The requested product ids come back as keys of the reply itself, next to "success",
             // and not in a nested map.
             EXPECT_EQ(key(v, "app.gem1").getType(), Value::Type::STRING);
             EXPECT_EQ(key(v, "app.welcomebundle").getType(), Value::Type::STRING);
         }},
        {"purchaseProduct",
         Value(params({{"productId", Value("app.gem6")}})),
         {"afterProductPurchased"},
         [&](const Value& v) {
             EXPECT_TRUE(key(v, "success").asBool());
             EXPECT_EQ(key(v, "productId").asString(), "app.gem6");
         }},
        {"queryForOwnedProducts", Value(params({{"productIds", Value(ValueVector{})}})), {}, nullptr},
        {"isFacebookConnected",
         Value(params({{"CallbackName", Value("WorldMapIsFacebookConnectedSucceed")}})),
         {"WorldMapIsFacebookConnectedSucceed"},
         [&](const Value& v) { EXPECT_EQ(key(v, "Connected").asString(), "NO"); }},
        {"getAppFriendsPlayerStatusForFriendPetLeader",
         Value(ValueMap{}),
         {"fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed"},
         [&](const Value& v) {
             // The container types matter even when there are no friends to report: one key has to
             // hold a vector and the other a map.
             EXPECT_EQ(key(v, "PlayerStatusArray").getType(), Value::Type::VECTOR);
             EXPECT_EQ(key(v, "PlayerFriendsDict").getType(), Value::Type::MAP);
         }},
        {"getMonthlyStampEntryParseInYearMonth",
         Value(params({{"yearMonth", Value("2026-03")}})),
         {"fetchedMonthlyStampEntryParseInYearMonth"},
         [&](const Value& v) {
             // The stamp data sits two levels down, as StampsDesc, then entry, then a vector with
             // one map for the month. The requested "2026-03" returns both as the text and as the
             // integer month 3.
             const Value& month = key(key(v, "StampsDesc"), "entry").asValueVector().at(0);
             EXPECT_EQ(key(month, "yearMonth").asString(), "2026-03");
             EXPECT_EQ(key(month, "month").asInt(), 3);
             EXPECT_EQ(key(month, "bonus").asValueVector().size(), 28u);
         }},
        {"inviteFriend",
         Value(params({{"Callback", Value("selectFriendPetUIInviteFriend")}})),
         {"selectFriendPetUIInviteFriendDidCancel"},
         nullptr},
        {"askFriendForLife",
         Value(params({{"FriendIds", Value(ValueVector{})}})),
         {"askFriendForLifeDidCancel"},
         nullptr},
        {"fetchMessageEntryParse",
         Value(),
         {"fetchedMessageFromParse"},
         [&](const Value& v) {
             // The reply reports failure and still has its list, so a reader of MessageList finds
             // an empty vector.
             EXPECT_FALSE(key(v, "success").asBool());
             EXPECT_TRUE(key(v, "MessageList").asValueVector().empty());
         }},
        {"getGlobalPlayerArenaWithSeason",
         Value(params({{"season", Value(4)}, {"callerName", Value("downloadPreviousGlobalPlayerArena")}})),
         {"getGlobalPlayerArenaWithSeasonProcessed"},
         [&](const Value& v) {
             EXPECT_FALSE(key(v, "success").asBool());
             // The caller's name is echoed from the request, which lets one reply name serve
             // several callers.
             EXPECT_EQ(key(v, "callerName").asString(), "downloadPreviousGlobalPlayerArena");
         }},
        {"logFlurryEvent", Value(params({{"eventName", Value("Scene World Map")}})), {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Drops the previous case's replies, so that the comparison below sees just this case.
        js.clearRecords();
        JavaBridge::getInstance()->send(c.message, c.params);
        // Replies become due one frame after the send unless told otherwise, so a single step is
        // enough.
        step();
        EXPECT_EQ(deliveredNames(), c.replies);
        // The name comparison above does not stop the loop when it fails. Testing for an empty
        // list keeps a missing reply a plain failure instead of a read past the end.
        if (c.check && !js.delivered().empty())
            c.check(js.delivered()[0].value);
    }

    // The online hook: the registered profile answers instead.
    ScriptedJavaSide::setOnlineProfile([](const std::string& m, const ValueMap&) {
        // The reply is named after the message, so the name alone tells which profile produced it.
        return std::vector<engine::testing::Reply>{{m + "Online", Value(true)}};
    });
    js.useOnlineProfile();
    // The registration is static and would outlive this test. Clearing it here, before the send,
    // also shows that js keeps the profile it took in useOnlineProfile.
    ScriptedJavaSide::setOnlineProfile(nullptr);
    js.clearRecords();
    JavaBridge::getInstance()->send("isFacebookConnected", Value(params({{"CallbackName", Value("cb")}})));
    step();
    // The offline profile would have answered under the callback name "cb".
    EXPECT_EQ(deliveredNames(), (std::vector<std::string>{"isFacebookConnectedOnline"}));
}

// Each rule here bends the default reply instead of replacing it, so the names still come from the
// profile or from the CallbackName parameter.
TEST_F(HarnessTest, ScriptedFaults) {
    JavaBridge* bridge = JavaBridge::getInstance();
    js.on("purchaseProduct").withSuccess(false);
    js.on("isFacebookConnected").nullValue();
    // Two edits on one reply: "success" is missing and the product entry turns from a string into
    // an integer, so a handler meets both an absent key and a wrong type.
    js.on("queryForProducts").withoutKey("success").withKey("app.gem1", Value(3));
    js.on("fetchMessageEntryParse").drop();
    js.on("sendMessages").twice();
    bridge->send("purchaseProduct", Value(params({{"productId", Value("app.gem1")}})));
    bridge->send("isFacebookConnected", Value(params({{"CallbackName", Value("cb")}})));
    bridge->send("queryForProducts", Value(params({{"productIds", Value(ValueVector{Value("app.gem1")})}})));
    bridge->send("fetchMessageEntryParse");
    bridge->send("sendMessages", Value(ValueMap{}));
    js.inject("afterProductPurchased", params({{"success", Value(true)}}), 3);  // nobody asked
    // Purchase, Facebook and products give one reply apiece, the dropped message none, the doubled
    // one two and the injection one: 1 + 1 + 1 + 0 + 2 + 1 = 6.
    EXPECT_EQ(js.pendingReplies(), 6u);
    step();
    // Four of the six are due after one frame and arrive in send order. An ASSERT is used because
    // the lines below index into this list.
    ASSERT_EQ(deliveredNames(), (std::vector<std::string>{"afterProductPurchased", "cb",
                                                          "afterProductsLoaded", "afterMessageSent"}));
    const auto& d = js.delivered();
    EXPECT_FALSE(lookup(d[0].value.asValueMap(), "success").asBool());
    // The value is null but the reply is still delivered, unlike the dropped one.
    EXPECT_TRUE(d[1].value.isNull());
    EXPECT_EQ(d[2].value.asValueMap().count("success"), 0u);
    EXPECT_EQ(lookup(d[2].value.asValueMap(), "app.gem1").getType(), Value::Type::INTEGER);
    step();
    EXPECT_EQ(deliveredNames().back(), "afterMessageSent");  // the duplicate, one step later
    step();
    // The injected reply was given a delay of 3, and this is the third step since then.
    EXPECT_EQ(deliveredNames().back(), "afterProductPurchased");
    EXPECT_EQ(js.pendingReplies(), 0u);
}

// Checks that delivery goes by due frame first and by send order among replies due in the same
// frame.
TEST_F(HarnessTest, ReplyOrderAndDelays) {
    JavaBridge* bridge = JavaBridge::getInstance();
    // after(3) applies to the reply named just before it, so a1 waits three frames while a2 keeps
    // the usual one.
    js.on("a").replyNamed("a1", Value(1)).after(3).replyNamed("a2", Value(2));
    // A function in place of a value builds the answer from the parameters that were sent; here it
    // echoes them.
    js.on("b").replyNamed("b1", [](const ValueMap& p) { return p; });
    js.on("c")
        .reply([](const ValueMap& p) {
            // This form picks the name as well as the value at the time of sending, as callers
            // that pass their own callback name need.
            return engine::testing::Reply{p.at("name").asString(), ValueMap{{"Connected", Value("YES")}}};
        })
        .afterSeconds(0.5);
    // The second "d" finds the rule used up, which is why d1 appears once below although the
    // message is sent twice.
    js.on("d").replyNamed("d1", Value()).times(1);  // then the profile: nothing
    const uint64_t start = frame();
    bridge->send("a");
    bridge->send("b", Value(params({{"x", Value(1)}})));
    bridge->send("c", Value(params({{"name", Value("c1")}})));
    bridge->send("d");
    bridge->send("d");
    runFor(1.0f);
    // Relative to the start frame, a2, b1 and d1 are due at 1, a1 at 3 and c1 at 30.
    ASSERT_EQ(deliveredNames(), (std::vector<std::string>{"a2", "b1", "d1", "a1", "c1"}));
    const auto& d = js.delivered();
    EXPECT_EQ(d[0].frame, start + 1);  // due together: in send order
    EXPECT_EQ(d[3].frame, start + 3);  // out of order: sent first, answered later
    // 0.5 s at 60 frames a second is 30 frames.
    EXPECT_EQ(d[4].frame, start + 30);
    EXPECT_EQ(lookup(d[1].value.asValueMap(), "x").asInt(), 1);
}

TEST_F(HarnessTest, RecordsAndChecksEveryMessage) {
    JavaBridge* bridge = JavaBridge::getInstance();
    // Moves off frame 0, so that the recorded frame below cannot pass as a default value.
    runFrames(2);
    bridge->send("logFlurryEvent", Value(params({{"eventName", Value("first")}})));
    step();
    bridge->send("logFlurryEvent", Value(params({{"eventName", Value("second")}})));
    bridge->send("logoutFacebook");
    EXPECT_EQ(js.count("logFlurryEvent"), 2u);
    EXPECT_EQ(js.sent("logFlurryEvent").at(0).frame, 2u);
    // The second message went out after three frames, at 3/60 = 0.05 s.
    EXPECT_NEAR(js.sent("logFlurryEvent").at(1).time, 3.0 / 60, 1e-6);
    EXPECT_EQ(lookup(js.lastParams("logFlurryEvent").asValueMap(), "eventName").asString(), "second");
    // A message sent without parameters and one that was not sent both give null here; count or
    // sent tells them apart.
    EXPECT_TRUE(js.lastParams("logoutFacebook").isNull());
    EXPECT_TRUE(js.lastParams("never").isNull());

    engine::testing::LogCapture logs;
    js.onMessage(R"({"calling_method_name":"a"})");  // no params member: accepted
    // An additional member makes the message malformed, and so do parameters that are an array in
    // the next line.
    js.onMessage(R"({"calling_method_name":"b","calling_method_params":{},"extra":1})");
    js.onMessage(R"({"calling_method_name":"c","calling_method_params":[1]})");
    js.onMessage("not json");
    EXPECT_EQ(js.malformed().size(), 3u);
    // Malformed messages are recorded as sent too: three through the bridge and four handed in
    // directly make 7.
    EXPECT_EQ(js.sent().size(), 7u);

    js.clearRecords();
    const Value answer(ValueMap{{"n", Value(1)}});
    js.on("ask").replyNamed("answer", answer);
    bridge->send("ask");
    // Taken before the step, because the director's time moves with it and the send line has to
    // show the earlier value.
    const double sentAt = director->getVirtualTime();
    step();
    // A dump line starts with frame and time. The send happened in frame 3, after runFrames(2) and
    // one step, and its reply in frame 4.
    EXPECT_EQ(js.dumpText(), "3 " + engine::shortestText(sentAt) +
                                 " send {\"calling_method_name\":\"ask\",\"calling_method_params\":null}\n"
                                 "4 " +
                                 engine::shortestText(director->getVirtualTime()) + " reply answer " +
                                 answer.getDescription() + "\n");
}

// Puts something into each service that the reset has to clear, resets, and then looks at them one
// by one. A service that gains new global state needs a line in both halves.
TEST_F(HarnessTest, ResetEngineRestoresTheFirstState) {
    Director* d = director;
    engine::Scene* scene = engine::Scene::create();
    scene->schedule([](float) {}, 1, "t");
    d->runWithScene(scene);
    step();
    JavaBridge::getInstance()->addReplyHandler(
        "G", "n", [](engine::Node*, const Value&) {}, scene);
    JavaBridge::getInstance()->deliverReply("n", Value());  // an action waiting on the scene
    // Makes sure there is an action to remove; without it the zero expected after the reset would
    // prove nothing.
    ASSERT_EQ(d->getActionManager()->getNumberOfRunningActions(), 1u);
    d->getEventDispatcher()->addCustomEventListener("e", [](engine::CustomEvent*) {});
    // The target is the fixture, not a node, so this timer does not depend on the scene and has to
    // be cleared by the scheduler's own reset.
    d->getScheduler()->schedule([](float) {}, this, 1, 0, 0, false, "free");
    engine::FileUtils::getInstance()->setSearchPaths({"a"});
    engine::KeyValueStore::getInstance()->setIntegerForKey("k", 3);
    engine::AudioEngine::get().playBackgroundMusic("m.mp3", true);
    engine::RandomDevice::install(
        std::make_unique<engine::testing::SequenceRandomDevice>(std::initializer_list<uint32_t>{1}));
    engine::HttpClient::install(std::make_unique<engine::testing::FakeHttpClient>());
    engine::Random::seed(3);
    // One draw makes the draw count non-zero before the reset.
    engine::Random::nextU32();
    engine::TaskQueue::post([] {});
    // Left in the autorelease pool on purpose, for the pool check below.
    engine::Node::create();

    engine::testing::resetEngine();

    // The pointer taken before the reset is used again here, so the reset must clear the Director
    // in place and not replace it.
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getSceneCount(), 0u);
    EXPECT_EQ(d->getTotalFrames(), 0u);
    EXPECT_EQ(d->getVirtualTime(), 0.0);
    EXPECT_EQ(d->getOpenGLView(), nullptr);
    EXPECT_EQ(d->getScheduler()->timerCount(), 0u);
    EXPECT_EQ(d->getActionManager()->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(d->getEventDispatcher()->hasEventListener("e"));
    EXPECT_TRUE(engine::FileUtils::getInstance()->getSearchPaths().empty());
    EXPECT_TRUE(engine::FileUtils::getInstance()->getWritablePath().empty());
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getIntegerForKey("k", -1), -1);
    EXPECT_FALSE(JavaBridge::getInstance()->hasGroup("G"));
    EXPECT_EQ(JavaBridge::getInstance()->getJavaSide(), nullptr);
    EXPECT_FALSE(engine::AudioEngine::get().isBackgroundMusicPlaying());
    // The cast gives null when the installed device has another type, so this shows the
    // replacement without naming what took its place. The HTTP client is checked in the same way.
    EXPECT_EQ(dynamic_cast<engine::testing::SequenceRandomDevice*>(&engine::RandomDevice::get()), nullptr);
    EXPECT_EQ(dynamic_cast<engine::testing::FakeHttpClient*>(&engine::HttpClient::get()), nullptr);
    // The virtual clock is gone as well, so nothing after this point may count on stepped time.
    EXPECT_EQ(engine::virtualClock(), nullptr);
    EXPECT_EQ(engine::Random::drawCount(), 0u);
    EXPECT_EQ(engine::TaskQueue::size(), 0u);
    EXPECT_EQ(engine::AutoreleasePool::current().size(), 0u);
    EXPECT_TRUE(engine::Recorder::get().calls().empty());

    // The key-value store now stays in memory: nothing is written to a writable folder.
    engine::FileUtils::getInstance()->setWritablePath(writablePath());
    engine::KeyValueStore::getInstance()->setIntegerForKey("k", 4);
    EXPECT_FALSE(std::filesystem::exists(writablePath() + engine::KeyValueStore::kFileName));
}

// Checks both replacement devices by themselves and then the way Random takes its seed from the
// installed one.
TEST_F(HarnessTest, RandomDevices) {
    engine::testing::SequenceRandomDevice sequence{7, 8};
    // Braces evaluate their elements from left to right, so the three draws happen in the order
    // written. The third shows the sequence wrapping round to 7.
    EXPECT_EQ((std::vector<uint32_t>{sequence.next(), sequence.next(), sequence.next()}),
              (std::vector<uint32_t>{7, 8, 7}));
    engine::testing::SeededRandomDevice seeded(99);
    std::mt19937 reference(99);
    EXPECT_EQ(seeded.next(), reference());
    EXPECT_EQ(seeded.next(), reference());

    // Random seeds itself from the installed device at its first use.
    engine::RandomDevice::install(
        std::make_unique<engine::testing::SequenceRandomDevice>(std::initializer_list<uint32_t>{42}));
    // Forgets the current seed; without this the next draw could continue an older sequence and
    // leave the device unread.
    engine::Random::reset();
    const uint32_t first = engine::Random::nextU32();
    EXPECT_EQ(first, std::mt19937(42)());
}

// A drag must spread its events over frames, as a finger would, instead of sending them in one
// burst.
TEST_F(HarnessTest, TouchInjectorDragStepsBetweenMoves) {
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    step();
    struct Seen {
        std::string phase;
        uint64_t frame;
        Vec2 at;
    };
    std::vector<Seen> seen;
    auto* l = engine::TouchListener::create();
    // Returning true claims the touch, so that the moved and ended phases come to this listener
    // too.
    l->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        seen.push_back({"began", frame(), t->getLocation()});
        return true;
    };
    l->onTouchMoved = [&](engine::Touch* t, engine::Event*) {
        seen.push_back({"moved", frame(), t->getLocation()});
    };
    l->onTouchEnded = [&](engine::Touch* t, engine::Event*) {
        seen.push_back({"ended", frame(), t->getLocation()});
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);

    // The injector gets the stepper because drag runs frames itself between two events.
    engine::testing::TouchInjector touches(&stepper());
    // Three moves from (0, 0) to (30, 60) go 10 across and 20 up at a time. With began and ended
    // that makes five events.
    touches.drag(Vec2(0, 0), Vec2(30, 60), 3, 0.1f);
    ASSERT_EQ(seen.size(), 5u);
    const uint64_t f = seen[0].frame;
    // The end repeats the last position, hence 30 twice; y is twice x along the whole path.
    const float xs[] = {0, 10, 20, 30, 30};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        // 0.1 s is 6 frames and separates neighbouring events, so they fall on f, f + 6, f + 12, f
        // + 18 and f + 24.
        EXPECT_EQ(seen[i].frame, f + 6 * i);
        EXPECT_FLOAT_EQ(seen[i].at.x, xs[i]);
        EXPECT_FLOAT_EQ(seen[i].at.y, 2 * xs[i]);
    }
    EXPECT_EQ(seen.back().phase, "ended");
    EXPECT_FALSE(touches.isDown(0));

    seen.clear();
    touches.tap(Vec2(5, 5), 4);
    // Began and ended, with no move between them.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(HarnessTest, HeadlessAppLaunchesAndGoesToTheBackground) {
    // Notes the order of the lifecycle calls and does the little that an application must do in
    // them for the loop to stop and restart.
    struct App : engine::Application {
        std::vector<std::string> calls;
        bool applicationDidFinishLaunching() override {
            calls.push_back("launch");
            // With the width fixed, 640 pixels over 320 units give a scale of 2, and the height
            // follows as 1136 / 2 = 568 instead of the 480 given here.
            Director::getInstance()->getOpenGLView()->setDesignResolutionSize(
                320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
            return true;
        }
        void applicationDidEnterBackground() override {
            calls.push_back("background");
            Director::getInstance()->stopAnimation();
        }
        void applicationWillEnterForeground() override {
            calls.push_back("foreground");
            Director::getInstance()->startAnimation();
        }
    } app;
    // Takes away the clock in place before the launch, so that the check below shows that launch
    // installs one itself.
    engine::Clock::install(nullptr);
    ASSERT_TRUE(engine::testing::HeadlessApp::launch(app, engine::Size(640, 1136)));
    EXPECT_NE(engine::virtualClock(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getFrameSize(), engine::Size(640, 1136));
    EXPECT_EQ(director->getWinSize(), engine::Size(320, 568));

    engine::testing::HeadlessApp::enterBackground();
    runFrames(5);
    // Five frames were asked for and none counted, because the background callback stopped the
    // animation. It also shows that launching runs no frame.
    EXPECT_EQ(frame(), 0u);  // the loop stopped
    engine::testing::HeadlessApp::enterForeground();
    step();
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
}
