/*
 * Drives Director one frame at a time and compares what scenes, touch listeners, timers and nodes
 * record with fixed sequences. A requested scene switch is made in a later step, and a fade in
 * progress is finished first. During a fade both scenes keep ticking while touches reach no
 * listener. HookScene and DrawingNode write through raw pointers, even from their destructors, so
 * the log and set they are given must outlive them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/FadeTransition.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "testing/EngineTest.h"
#include "testing/TouchInjector.h"

using engine::Director;
using engine::FadeTransition;
using engine::Scene;
using engine::Vec2;

namespace {

using Log = std::vector<std::string>;

// Records its life-cycle hooks as "<name> <hook>", and its destruction in `gone`.
class HookScene : public Scene {
public:
    using Scene::init;
    static HookScene* create(const std::string& name, Log* log, std::set<std::string>* gone) {
        return engine::makeRef<HookScene>(name, log, gone);
    }
    // The pointers are stored before Scene::init, so the destructor has a set to write to even if
    // that call returns false. This overload would hide the inherited init, hence the
    // using-declaration above.
    bool init(const std::string& name, Log* log, std::set<std::string>* gone) {
        name_ = name;
        log_ = log;
        gone_ = gone;
        return Scene::init();
    }
    // Tells destruction from clean-up: a leaked scene would still log "cleanup" but be absent from
    // gone.
    ~HookScene() override { gone_->insert(name_); }

    // Optional extra work for onEnter, used to make a scene request in the middle of a switch.
    std::function<void()> whenEntering;

    // Like the other hooks, this calls Scene first and logs afterwards, so a log line means the
    // base class has finished its part. whenEntering comes last, when the scene has already
    // entered.
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + " enter");
        if (whenEntering)
            whenEntering();
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(name_ + " enterDone");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        log_->push_back(name_ + " exitStart");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(name_ + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        log_->push_back(name_ + " cleanup");
    }

private:
    std::string name_;
    Log* log_ = nullptr;
    std::set<std::string>* gone_ = nullptr;
};

class DirectorTest : public engine::testing::EngineTest {
protected:
    Director* director = Director::getInstance();
    Log log;
    std::set<std::string> gone;

    HookScene* named(const std::string& name) {
        HookScene* s = HookScene::create(name, &log, &gone);
        // runningName() reads this node name, while the hooks log the separate copy in name_.
        s->setName(name);
        return s;
    }
    std::string runningName() const {
        Scene* s = director->getRunningScene();
        return s ? s->getName() : std::string("none");
    }
};

}  // namespace

TEST_F(DirectorTest, SceneRequestsGiveTheHookOrderAndStack) {
    // hooks lists just what the requests cause, not the set-up. sceneCount is the size of the
    // stack with the running scene included, so a push onto A gives 2.
    struct Case {
        const char* what;
        std::function<void()> setUp;     // steps until the starting scenes run
        std::function<void()> requests;  // the requests and the steps after them
        Log hooks;
        size_t sceneCount;
        std::string running;
        std::set<std::string> gone;
    };
    auto runA = [this] {
        director->runWithScene(named("A"));
        step();
    };
    auto runAB = [this] {
        director->runWithScene(named("A"));
        step();
        director->pushScene(named("B"));
        step();
    };
    const Case cases[] = {
        {"replace",
         runA,
         [this] {
             // Without a transition the scenes do not overlap: A has exited and been cleaned up
             // before B enters.
             director->replaceScene(named("B"));
             step();
         },
         {"A exitStart", "A exit", "A cleanup", "B enter", "B enterDone"},
         1,
         "B",
         {"A"}},
        {"push",
         runA,
         [this] {
             // A exits but gets no clean-up and is not in gone, because it stays on the stack
             // below B.
             director->pushScene(named("B"));
             step();
         },
         {"A exitStart", "A exit", "B enter", "B enterDone"},
         2,
         "B",
         {}},
        {"pop",
         runAB,
         [this] {
             // B leaves the stack for good and is cleaned up, while A enters a second time.
             director->popScene();
             step();
         },
         {"B exitStart", "B exit", "B cleanup", "A enter", "A enterDone"},
         1,
         "A",
         {"B"}},
        {"pop to root",
         [this] {
             director->runWithScene(named("A"));
             step();
             director->pushScene(named("B"));
             step();
             director->pushScene(named("C"));
             step();
         },
         [this] {
             // B already exited when C was pushed, so it gets clean-up alone. C is running and
             // goes through the full exit before A enters.
             director->popToRootScene();
             step();
         },
         {"B cleanup", "C exitStart", "C exit", "C cleanup", "A enter", "A enterDone"},
         1,
         "A",
         {"B", "C"}},
        {"back to title",
         [this] {
             director->runWithScene(named("R"));
             step();
             director->pushScene(named("A"));
             step();
             director->pushScene(named("B"));
             step();
         },
         [this] {
             director->popToRootScene();
             // The pop has not been applied yet, so the running scene is still B. This request
             // puts B in the place of R, which is cleaned up without entering again, and the fade
             // then leads from B straight to T.
             director->replaceScene(director->getRunningScene());
             director->replaceScene(FadeTransition::create(0.6f, named("T")));
             // One step makes the switch, then 0.6 s at 60 frames per second takes 36 more.
             runFrames(1 + 36);
         },
         {"A cleanup", "R cleanup", "B exitStart", "T enter", "B exit", "B cleanup", "T enterDone"},
         1,
         "T",
         {"R", "A", "B"}},
        {"two replaces in one frame",
         runA,
         [this] {
             // The second request displaces B before it has run, so B gets clean-up without enter
             // or exit, and A leaves just once.
             director->replaceScene(named("B"));
             director->replaceScene(named("C"));
             step();
         },
         {"B cleanup", "A exitStart", "A exit", "A cleanup", "C enter", "C enterDone"},
         1,
         "C",
         {"A", "B"}},
        {"replace during a fade",
         runA,
         [this] {
             director->replaceScene(FadeTransition::create(0.6f, named("B")));
             // One step for the switch and 18 of the 36 fade frames, so the request for C comes
             // halfway. It does not cut the fade short: B reaches enterDone before it starts to
             // exit.
             runFrames(1 + 18);
             director->replaceScene(named("C"));
             runFrames(18);  // the fade completes first
             step();
         },
         {"A exitStart", "B enter", "A exit", "A cleanup", "B enterDone", "B exitStart", "B exit",
          "B cleanup", "C enter", "C enterDone"},
         1,
         "C",
         {"A", "B"}},
        {"push through a fade, then pop",
         runA,
         [this] {
             // Pushing through a fade leaves A on the stack without clean-up, so the pop can
             // return to it.
             director->pushScene(FadeTransition::create(0.6f, named("B")));
             runFrames(1 + 36);
             director->popScene();
             step();
         },
         {"A exitStart", "B enter", "A exit", "B enterDone", "B exitStart", "B exit", "B cleanup", "A enter",
          "A enterDone"},
         1,
         "A",
         {"B"}},
        {"a request inside an enter hook waits for the next step",
         runA,
         [this] {
             HookScene* b = named("B");
             // The request is made while the switch to B is still going on. If it were applied
             // there, B would start to exit before its enterDone; the marker line shows that B
             // settles first and C follows one step later.
             b->whenEntering = [this] { director->replaceScene(named("C")); };
             director->replaceScene(b);
             step();
             log.push_back("-- step --");
             step();
         },
         {"A exitStart", "A exit", "A cleanup", "B enter", "B enterDone", "-- step --", "B exitStart",
          "B exit", "B cleanup", "C enter", "C enterDone"},
         1,
         "C",
         {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives the case a fresh engine. The clears come after it, because scenes destroyed by the
        // reset would still write to log and gone.
        engine::testing::resetEngine();
        engine::Clock::install(std::make_unique<engine::VirtualClock>());
        log.clear();
        gone.clear();
        c.setUp();
        // Drops the hooks of the set-up, so that the comparison starts with the requests.
        log.clear();
        c.requests();
        EXPECT_EQ(log, c.hooks);
        EXPECT_EQ(director->getSceneCount(), c.sceneCount);
        EXPECT_EQ(runningName(), c.running);
        EXPECT_FALSE(director->isSceneChangePending());
        EXPECT_FALSE(director->isTransitionRunning());
        EXPECT_EQ(gone, c.gone);
    }
}

TEST_F(DirectorTest, FadeTimelineAtSixtyFramesPerSecond) {
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    // With a node the listener follows the scene graph and priority is ignored; with null it is
    // registered at the fixed priority. claim is the answer it gives to a touch began.
    auto listen = [&](const std::string& who, engine::Node* node, int priority, bool claim) {
        auto* l = engine::TouchListener::create();
        l->onTouchBegan = [this, who, claim](engine::Touch*, engine::Event*) {
            log.push_back(who + " began");
            return claim;
        };
        l->onTouchMoved = [this, who](engine::Touch*, engine::Event*) { log.push_back(who + " moved"); };
        l->onTouchEnded = [this, who](engine::Touch*, engine::Event*) { log.push_back(who + " ended"); };
        l->onTouchCancelled = [this, who](engine::Touch*, engine::Event*) {
            log.push_back(who + " cancelled");
        };
        if (node) {
            dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        } else {
            dispatcher->addEventListenerWithFixedPriority(l, priority);
        }
    };
    engine::RefPtr<HookScene> keepA(named("A"));
    engine::RefPtr<HookScene> keepB(named("B"));  // B waits unused until the fade
    HookScene* a = keepA.get();
    HookScene* b = keepB.get();
    listen("A", a, 0, true);
    listen("B", b, 0, true);
    listen("F", nullptr, 1, false);
    int aTicks = 0;
    int bTicks = 0;
    a->schedule([&](float) { ++aTicks; }, "tick");
    b->schedule([&](float) { ++bTicks; }, "tick");

    director->runWithScene(a);
    // From here the director has to keep A alive through the fade, as the loop below still reads
    // it through a.
    keepA.reset();
    step();
    log.clear();
    engine::testing::TouchInjector touches(&stepper());
    touches.began(1, Vec2(10, 10));
    // F has a fixed priority above zero and is called after the scene's listener. A claims without
    // swallowing, so F still sees the began, but F does not claim and gets no more of this touch.
    EXPECT_EQ(log, (Log{"A began", "F began"}));
    log.clear();

    director->replaceScene(FadeTransition::create(0.6f, b));
    step();  // the switch: the fade starts
    ASSERT_TRUE(director->isTransitionRunning());
    // The touch A had claimed is cancelled while A is leaving and before B enters, so A is not
    // left waiting for its end. F claimed nothing and hears nothing.
    EXPECT_EQ(log, (Log{"A exitStart", "A cancelled", "B enter"}));
    EXPECT_FALSE(b->isVisible());
    log.clear();

    // While the fade runs, the running scene is the transition itself, neither A nor B.
    auto* fade = dynamic_cast<FadeTransition*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    // The loop covers frames 1 to 35; the step after it is the 36th and ends the fade.
    for (int frame = 1; frame < 36; ++frame) {
        SCOPED_TRACE(frame);
        const int aBefore = aTicks;
        const int bBefore = bTicks;
        // The old touch and a new tap are both tried, and neither gets through, not even to F,
        // which belongs to no scene.
        touches.moved(1, Vec2(12, 12));
        touches.tap(Vec2(20, 20), 2);
        step();
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(director->isTransitionRunning());
        EXPECT_EQ(aTicks, aBefore + 1);  // both scenes keep running
        EXPECT_EQ(bTicks, bBefore + 1);
        // The overlay goes from 0 to 255 in the first 18 frames, so frame 9 gives 255 * 9 / 18 =
        // 127.5; the tolerance of 1 allows for rounding.
        if (frame == 9) {
            EXPECT_NEAR(fade->getOverlay()->getOpacity(), 128, 1);
        }
        if (frame == 17) {
            EXPECT_TRUE(a->isVisible() && !b->isVisible());
        }
        // The scenes change places when the overlay is fully opaque, so the swap itself cannot be
        // seen.
        if (frame == 18) {
            EXPECT_EQ(fade->getOverlay()->getOpacity(), 255);
            EXPECT_TRUE(!a->isVisible() && b->isVisible());
        }
    }
    // This end belongs to the touch that was cancelled, so the log compared below has no line for
    // it.
    touches.ended(1, Vec2(12, 12));
    step();  // 36 frames: 0.6 s
    EXPECT_EQ(log, (Log{"A exit", "A cleanup", "B enterDone"}));
    EXPECT_FALSE(director->isTransitionRunning());
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(director->getSceneCount(), 1u);
    log.clear();

    touches.tap(Vec2(20, 20), 3);
    // Touches work again: B claims and gets the end, F sees just the began.
    EXPECT_EQ(log, (Log{"B began", "F began", "B ended"}));
}

TEST_F(DirectorTest, PausedDirectorFreezesTimersButAppliesSceneChanges) {
    HookScene* a = named("A");
    int ticks = 0;
    int ownerless = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    // This timer has no node; the counter's address serves as its target. It is the stronger
    // check, since ticks would also stop once A is replaced.
    director->getScheduler()->schedule([&](float) { ++ownerless; }, &ownerless, 0,
                                       engine::Scheduler::REPEAT_FOREVER, 0, false, "free");
    director->runWithScene(a);
    step();
    const int before = ticks;
    director->pause();
    director->replaceScene(named("B"));
    // Frames still count while paused: one step before and three here make 4. The switch to B is
    // made, but ownerless keeps its 1 from the first step.
    runFrames(3);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(ownerless, 1);
    EXPECT_EQ(runningName(), "B");
    EXPECT_EQ(director->getTotalFrames(), 4u);
    director->resume();
    step();
    EXPECT_EQ(ownerless, 2);
}

namespace {

// Draws by logging its name and running `onDraw`; logs its destruction as "~name".
class DrawingNode : public engine::Node {
public:
    using Node::init;
    static DrawingNode* create(const std::string& name, Log* log) {
        return engine::makeRef<DrawingNode>(name, log);
    }
    bool init(const std::string& name, Log* log) {
        setName(name);
        log_ = log;
        return Node::init();
    }
    ~DrawingNode() override { log_->push_back("~" + getName()); }
    void draw() override {
        // Logged before onDraw, which may remove this very node from its parent.
        log_->push_back(getName());
        if (onDraw)
            onDraw();
    }
    std::function<void()> onDraw;

private:
    Log* log_ = nullptr;
};

}  // namespace

TEST_F(DirectorTest, ChildrenRemovedDuringTheRenderVisitLiveUntilTheFrameEnds) {
    // Hides the fixture's log. This one ends with the test body, so the nodes that write to it
    // must be destroyed before then.
    Log log;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    step();
    DrawingNode* back = DrawingNode::create("back", &log);
    DrawingNode* self = DrawingNode::create("self", &log);
    DrawingNode* next = DrawingNode::create("next", &log);
    DrawingNode* inner = DrawingNode::create("inner", &log);
    // A negative z draws before self and next, which share z 0 and draw in the order they were
    // added.
    scene->addChild(back, -1);
    scene->addChild(self);
    scene->addChild(next);
    self->addChild(inner);
    // The scene holds the only references: each removal drops its node's last one.
    self->onDraw = [self] { self->removeFromParent(); };
    // inner is drawn before next, so next loses its parent before its own turn and must still be
    // drawn. The captures are raw pointers: an owning one to self inside self's own onDraw would
    // be a cycle.
    inner->onDraw = [next] { next->removeFromParent(); };
    step();
    // Every child the visit started with is drawn once, in order, and goes only after the frame.
    EXPECT_EQ(log, (Log{"back", "self", "inner", "next", "~self", "~inner", "~next"}));
    EXPECT_EQ(scene->getChildrenCount(), 1u);

    log.clear();
    step();
    EXPECT_EQ(log, Log{"back"});
    scene->removeAllChildren();  // before the log goes
    // Outside a render visit a removal destroys the node at once: "~back" is there without another
    // step.
    EXPECT_EQ(log, (Log{"back", "~back"}));
}
