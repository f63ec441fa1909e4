/*
 * Runs actions on nodes through the real Director, one fixed step of a sixtieth of a second at a
 * time, and checks at which step each thing happens. Call-backs and probe actions write
 * "what@step" entries into a shared timeline, which is then compared as a whole, so order, timing
 * and unexpected extra events are all covered. Other tests look at node values, at ownership when
 * a node dies during its own action, and at refused or empty input. The Director has to be reset
 * around each test because it is a singleton.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "testing/LogCapture.h"

using namespace engine;

namespace {

// At this step 0.1 s is 6 steps, 0.2 s is 12 and 0.3 s is 18, which is where the expected step
// numbers come from.
constexpr float kDt = 1.0f / 60.0f;

// MoveBy sums its steps onto the position, so the end is exact only up to float addition.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
}

// What happened at which step (0 = when the action was run, 1 = the first step after).
struct Timeline {
    std::vector<std::string> events;
    int step = 0;

    void add(const std::string& what) { events.push_back(what + "@" + std::to_string(step)); }
    // The call-back keeps a pointer to this timeline, so the timeline must stay at its address for
    // as long as the action can run. Tests clear it by assigning a new value in place, which keeps
    // that pointer valid.
    CallFunc* mark(const std::string& what) {
        return CallFunc::create([this, what] { add(what); });
    }
};

// A game-style subclass of the interval action that records its start and its stop.
class Probe : public ActionInterval {
public:
    // The timeline is borrowed and must outlive the probe and its clones.
    static Probe* create(float duration, const std::string& name, Timeline* timeline) {
        return makeRef<Probe>(duration, name, timeline);
    }
    bool init(float duration, const std::string& name, Timeline* timeline) {
        name_ = name;
        timeline_ = timeline;
        return initWithDuration(duration);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        timeline_->add(name_ + ".start");
    }
    // Records before the base class stops, while startWithTarget() records after the base class
    // has started. The entries therefore lie inside the span in which the action is set up.
    void stop() override {
        timeline_->add(name_ + ".stop");
        ActionInterval::stop();
    }
    // The clone shares the name and the timeline, so its events land in the same list as those of
    // its source.
    Probe* clone() const override { return create(duration_, name_, timeline_); }

private:
    std::string name_;
    Timeline* timeline_ = nullptr;
};

// Tells whether it was destroyed.
class WatchedNode : public Node {
public:
    // The flag is set after creation and belongs to the caller. It must outlive the node, since
    // the destructor writes to it.
    static WatchedNode* create(bool* destroyed) {
        WatchedNode* n = makeRef<WatchedNode>();
        if (n)
            n->destroyed_ = destroyed;
        return n;
    }
    ~WatchedNode() override {
        if (destroyed_)
            *destroyed_ = true;
    }

private:
    bool* destroyed_ = nullptr;
};

class ActionTest : public ::testing::Test {
protected:
    // The order matters: runWithScene() only requests the scene, and one step is needed to make
    // the switch before nodes and actions can be timed. That step is not counted in timeline_, so
    // each test starts at step 0.
    void SetUp() override {
        Director::getInstance()->reset();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->step(kDt);  // the switch: the scene runs from here on
        node_ = addNode();
    }
    // Resets while timeline_ still exists, because an action that is stopped during the reset may
    // still write to it.
    void TearDown() override { Director::getInstance()->reset(); }

    // Returns a borrowed pointer: the scene is what keeps the node alive once the pool has
    // drained.
    Node* addNode() {
        Node* n = Node::create();
        scene_->addChild(n);
        return n;
    }
    // Counts up before stepping, so whatever happens inside the step is recorded under that step's
    // own number.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++timeline_.step;
            Director::getInstance()->step(kDt);
        }
    }

    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
    Timeline timeline_;
};

// One row of the timing table. build gets the timeline for its marks and the node the action will
// run on, and check may be null when the events say enough.
struct TimingCase {
    const char* name;
    std::function<FiniteTimeAction*(Timeline&, Node*)> build;
    // Mostly a little more than the action needs, so that an event which came late or twice would
    // show up.
    int steps;
    std::vector<std::string> events;
    int doneAt;  // the step after which the node runs no action; 0: it never stops in the run
    std::function<void(Node*)> check;
};

TEST_F(ActionTest, TimingAtOneSixtiethOfASecond) {
    // A member that ends inside a step passes its unused time to the next one. With 7.5 steps
    // each, the move ends in step 8 and the delay after it in step 15, not 16. Instant members
    // take no time, so they run in the same step as the end of the member before them.
    const std::vector<TimingCase> cases = {
        {"popup: eased move, delay, call-back at 0.4 s",
         [](Timeline& t, Node*) {
             // 12 steps of movement and 12 of delay put the call-back at step 24. The position is
             // then compared exactly, although the curve goes past 100 on its way.
             return Sequence::create(EaseBackOut::create(MoveTo::create(0.2f, Vec2(0, 100))),
                                     DelayTime::create(0.2f), t.mark("called"));
         },
         26,
         {"called@24"},
         24,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0, 100)); }},
        {"a boundary crossing ends one member and gives the next the rest of the step",
         [](Timeline& t, Node*) {
             // 0.125 s is 7.5 steps: the delay starts with half a step already run.
             return Sequence::create({MoveTo::create(0.125f, Vec2(0, 100)), t.mark("moved"),
                                      DelayTime::create(0.125f), t.mark("end")});
         },
         17,
         {"moved@8", "end@15"},
         15,
         nullptr},
        {"spawn: instant member at the first step, each member ends at its own time",
         [](Timeline& t, Node*) {
             // Both probes start when the action is run, but the instant member waits for the
             // first update, hence i@1. The spawn lasts as long as its longest member, so
             // "spawned" comes at step 18, while "a" is stopped at step 6 already.
             return Sequence::create(
                 Spawn::create(Probe::create(0.1f, "a", &t), t.mark("i"), Probe::create(0.3f, "b", &t)),
                 t.mark("spawned"));
         },
         20,
         {"a.start@0", "b.start@0", "i@1", "a.stop@6", "b.stop@18", "spawned@18"},
         18,
         nullptr},
        {"zero-length fade and delay, then a call-back, all at the first step",
         [](Timeline& t, Node* n) {
             // Starts from transparent, so the 255 in the check can only come from the zero-length
             // fade applying its end value.
             n->setOpacity(0);
             return Sequence::create(FadeIn::create(0), DelayTime::create(0), t.mark("end"));
         },
         2,
         {"end@1"},
         1,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"repeat 3 restarts the inner sequence and its call-back each time",
         [](Timeline& t, Node*) {
             // Each round's restart falls in the same step as the tick that ended the round
             // before: p.start@6 follows tick@6. After the third tick there is no further start.
             return Repeat::create(Sequence::create(Probe::create(0.1f, "p", &t), t.mark("tick")), 3);
         },
         20,
         {"p.start@0", "p.stop@6", "tick@6", "p.start@6", "p.stop@12", "tick@12", "p.start@12", "p.stop@18",
          "tick@18"},
         18,
         nullptr},
        {"a sequence of instants completes at its first step",
         [](Timeline& t, Node*) { return Sequence::create(t.mark("a"), t.mark("b"), t.mark("c")); },
         2,
         {"a@1", "b@1", "c@1"},
         1,
         nullptr},
        {"repeat forever carries the leftover time",
         [](Timeline& t, Node*) {
             // Rounds of 7.5 steps end at 7.5, 15 and 22.5, so the ticks fall in steps 8, 15 and
             // 23. If the leftover were dropped they would come at 8, 16 and 24.
             return RepeatForever::create(Sequence::create(DelayTime::create(0.125f), t.mark("tick")));
         },
         24,
         {"tick@8", "tick@15", "tick@23"},
         0,
         nullptr},
        {"repeat forever of a zero-length action runs it once per step",
         [](Timeline& t, Node*) { return RepeatForever::create(t.mark("each")); },
         3,
         {"each@1", "each@2", "each@3"},
         0,
         nullptr},
        {"an action run from a call-back first advances in the next step",
         [](Timeline& t, Node* n) {
             // The new action joins while the step is under way and is not advanced in it. It
             // still counts as running after step 1, so the node is done at step 2.
             return Sequence::create(t.mark("a"), CallFunc::create([&t, n] { n->runAction(t.mark("b")); }));
         },
         3,
         {"a@1", "b@2"},
         2,
         nullptr},
    };

    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh node for each case keeps positions, opacity and running actions from leaking
        // into the next one.
        Node* node = addNode();
        // Must come before build(): it sets the step back to 0, so that the starts made by
        // runAction() are recorded as @0.
        timeline_ = Timeline();
        node->runAction(c.build(timeline_, node));
        int doneAt = 0;
        for (int i = 0; i < c.steps; ++i) {
            step();
            // Notes only the first step that leaves the node without actions. An endless action
            // leaves the value at 0.
            if (doneAt == 0 && node->getNumberOfRunningActions() == 0)
                doneAt = timeline_.step;
        }
        EXPECT_EQ(timeline_.events, c.events);
        EXPECT_EQ(doneAt, c.doneAt);
        if (c.check)
            c.check(node);
        // Takes the node out of the running scene, so that an endless action does not go on
        // marking the timeline of the next case.
        node->removeFromParent();
    }
}

TEST_F(ActionTest, CallBackRemovingItsNodeStopsTheRestOfTheSequence) {
    // Two ways to the same removal: a call-back that asks the node to leave, and the ready-made
    // action. Both must give the same events.
    const std::vector<std::pair<const char*, std::function<FiniteTimeAction*(Node*)>>> removers = {
        {"call-back", [](Node* n) { return CallFunc::create([n] { n->removeFromParentAndCleanup(true); }); }},
        {"RemoveSelf", [](Node*) { return RemoveSelf::create(); }},
    };
    for (const auto& [name, remover] : removers) {
        SCOPED_TRACE(name);
        bool destroyed = false;
        Node* node = WatchedNode::create(&destroyed);
        scene_->addChild(node);
        timeline_ = Timeline();
        // Only the scene holds the node: it goes while its own action runs.
        node->runAction(Sequence::create(DelayTime::create(0.1f), remover(node), timeline_.mark("after"),
                                         Probe::create(0.1f, "later", &timeline_)));
        // A second action on the same node shows that removal stops all its actions, not just the
        // one that caused it.
        node->runAction(Spawn::create(Probe::create(1, "other", &timeline_)));
        // The delay ends in step 6, and the removal follows in the same step. The manager is then
        // in the middle of updating an action whose node has just gone.
        step(6);
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(scene_->getChildrenCount(), 1u);  // node_ only
        // "other" is stopped by the removal. "after" never runs, and "later" leaves neither a
        // start nor a stop because its turn had not come.
        EXPECT_EQ(timeline_.events, (std::vector<std::string>{"other.start@0", "other.stop@6"}));
        EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
        // Long enough for "later" to have run its 6 steps, had anything of the sequence survived.
        step(12);
        EXPECT_EQ(timeline_.events.size(), 2u);
    }
}

TEST_F(ActionTest, ReleasingAFinishedActionMayDestroyANodeThatHasActions) {
    bool destroyed = false;
    RefPtr<Node> other(WatchedNode::create(&destroyed));
    other->runAction(DelayTime::create(1));  // waits: the node is not in a scene
    // The empty call-back is here only for its capture: keep holds a reference to the other node,
    // so destroying the call-back may destroy that node. The sequence lasts two steps.
    node_->runAction(Sequence::create(DelayTime::create(2 * kDt), CallFunc::create([keep = other] {})));
    // Gives up the test's own reference. What remains is the pool's, until the next step, and the
    // one in the capture.
    other.reset();
    step();  // the pool lets go: only the call-back holds the other node
    EXPECT_FALSE(destroyed);
    // Releasing the sequence destroys a node which has an action of its own, so the manager loses
    // a second entry while it is still handling the first.
    step();  // the sequence ends and is released, and with it the other node and its action
    EXPECT_TRUE(destroyed);
    step();  // no entry may be left that points at the destroyed node
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, StoppingTakesEffectAtOnce) {
    // From outside a step: stop() runs now and the action never advances again.
    Sequence* seq = Sequence::create(Probe::create(0.5f, "p", &timeline_), timeline_.mark("end"));
    node_->runAction(seq);
    step(3);
    // Called between steps, so the stop is recorded as @3 straight away and not at the next step.
    node_->stopAction(seq);
    EXPECT_EQ(timeline_.events, (std::vector<std::string>{"p.start@0", "p.stop@3"}));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    // Twice the 30 steps the probe would have taken, so a late end or "end" call-back would be
    // seen.
    step(60);
    EXPECT_EQ(timeline_.events.size(), 2u);

    // From a call-back of the sequence itself: what was due in the same step does not run.
    timeline_ = Timeline();
    // Declared first and captured by reference, because the call-back is built before the sequence
    // it has to stop. It is read only when the call-back runs, after the assignment.
    Sequence* self = nullptr;
    self =
        Sequence::create({timeline_.mark("a"), CallFunc::create([this, &self] { node_->stopAction(self); }),
                          timeline_.mark("b")});
    node_->runAction(self);
    step(2);
    EXPECT_EQ(timeline_.events, (std::vector<std::string>{"a@1"}));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RunningARunningActionIsRefused) {
    engine::testing::LogCapture logs;
    Node* other = addNode();
    MoveBy* move = MoveBy::create(0.1f, Vec2(10, 0));
    node_->runAction(move);
    // An action holds the progress and target of a single run, so both another node and the same
    // node are turned down while it is running. Each refusal logs once and leaves the first run
    // alone.
    other->runAction(move);
    node_->runAction(move);
    EXPECT_EQ(logs.count("already running"), 2u);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 1u);

    // A clone has its own state and may run beside its source. Each node ends at 10, so the
    // refused calls added no second move.
    other->runAction(move->clone());
    step(6);
    expectNear(node_->getPosition(), Vec2(10, 0));
    expectNear(other->getPosition(), Vec2(10, 0));
}

TEST_F(ActionTest, TwoMoveBysOnOneNodeCompose) {
    node_->setPosition(5, 5);
    node_->runAction(MoveBy::create(0.2f, Vec2(30, 0)));
    // The eased move goes past 60 and comes back, so some of its steps are negative. The sum must
    // still come out at 60.
    node_->runAction(EaseBackOut::create(MoveBy::create(0.5f, Vec2(0, 60))));
    // Stops part way through both moves, so the outside change falls between two of their steps.
    step(3);
    node_->setPosition(node_->getPosition() + Vec2(100, 100));  // an outside change keeps its effect
    step(30);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    // Each source adds its share: x is 5 + 30 + 100 and y is 5 + 60 + 100. A move that wrote
    // absolute positions would lose the other move or the outside change.
    expectNear(node_->getPosition(), Vec2(135, 165));
}

TEST_F(ActionTest, ToActionsReachTheirEndValues) {
    node_->setOpacity(200);
    node_->runAction(
        Spawn::create({ScaleTo::create(0.1f, 2, 3), RotateBy::create(0.1f, 90), FadeOut::create(0.1f),
                       TintTo::create(0.1f, 10, 20, 30), MoveTo::create(0.1f, Vec2(7, 8))}));
    // Half of 6 steps: opacity has gone from 200 to 100 and rotation from 0 to 45.
    step(3);
    EXPECT_EQ(node_->getOpacity(), 100);
    EXPECT_FLOAT_EQ(node_->getRotation(), 45);
    step(3);
    // Equality without a tolerance: at full progress the end values are set exactly, with no
    // rounding left over.
    EXPECT_EQ(node_->getScaleX(), 2);
    EXPECT_EQ(node_->getScaleY(), 3);
    EXPECT_EQ(node_->getRotation(), 90);
    EXPECT_EQ(node_->getOpacity(), 0);
    EXPECT_EQ(node_->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(node_->getPosition(), Vec2(7, 8));

    // The two instant members and the start of the fade share the first step, so hidden and placed
    // can both be checked after one step.
    node_->runAction(Sequence::create(Hide::create(), Place::create(Vec2(1, 2)), FadeTo::create(0.1f, 50)));
    step();
    EXPECT_FALSE(node_->isVisible());
    EXPECT_EQ(node_->getPosition(), Vec2(1, 2));
    // Runs beside the fade, which has five steps left, and must not disturb it.
    node_->runAction(Show::create());
    step(6);
    EXPECT_TRUE(node_->isVisible());
    EXPECT_EQ(node_->getOpacity(), 50);
}

TEST_F(ActionTest, CloneAndReverse) {
    // Serves only as a source for reverse() and clone(), and is never run itself.
    Sequence* there =
        Sequence::create(MoveBy::create(0.1f, Vec2(20, 10)), timeline_.mark("m"), RotateBy::create(0.1f, 30));
    // The reverse turns round both the order and each member: rotate by -30, the call-back, then
    // move by (-20, -10). The reference keeps it alive across the steps below.
    RefPtr<Sequence> back(there->reverse());  // run after the pool has drained
    ASSERT_NE(back, nullptr);
    node_->runAction(there->clone());
    step(12);
    expectNear(node_->getPosition(), Vec2(20, 10));
    EXPECT_EQ(node_->getRotation(), 30);
    node_->runAction(back.get());
    step(12);
    expectNear(node_->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node_->getRotation(), 0);
    // The call-back sits in the middle both ways: after 6 of the first 12 steps, and after 6 of
    // the next 12, which is step 18.
    EXPECT_EQ(timeline_.events, (std::vector<std::string>{"m@6", "m@18"}));

    // A MoveTo knows its end but not where it began, so it cannot be reversed, and one such member
    // makes the whole sequence give null.
    EXPECT_EQ(Sequence::create(MoveTo::create(1, Vec2::ZERO), DelayTime::create(1))->reverse(), nullptr);
    ASSERT_NE(FadeIn::create(1)->reverse(), nullptr);
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
}

TEST_F(ActionTest, BadArgumentsFailTheCreation) {
    engine::testing::LogCapture logs;
    // A null member fails the whole composite instead of being skipped.
    EXPECT_EQ(Sequence::create({DelayTime::create(1), nullptr}), nullptr);
    // The type is spelled out so that the call clearly passes a list holding one null.
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseBackIn::create(nullptr), nullptr);
    EXPECT_EQ(EaseElasticIn::create(DelayTime::create(1), 0), nullptr);
    // One log entry for each of the six failed creations above.
    EXPECT_EQ(logs.lines().size(), 6u);

    // Empty composites and an empty call-back are harmless no-ops.
    node_->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    node_->runAction(Spawn::create(std::vector<FiniteTimeAction*>{}));
    node_->runAction(Repeat::create(CallFunc::create(nullptr), 0));
    CallFunc::create(nullptr)->execute();
    // A single step is enough for all three to finish and leave the node, including the repeat
    // with a count of 0.
    step();
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallFuncExecutesOutsideAnyNode) {
    int calls = 0;
    // Held by reference because no node or manager keeps it. execute() may be called repeatedly
    // without a target.
    RefPtr<CallFunc> held(CallFunc::create([&calls] { ++calls; }));
    held->execute();
    held->execute();
    EXPECT_EQ(calls, 2);

    // The function may drop the last reference to its own action.
    RefPtr<CallFunc> self;
    // Clearing self from inside drops the last reference while the function is running. The
    // increment afterwards still uses a capture, so execute() has to keep the function alive until
    // it returns.
    self = CallFunc::create([&self, &calls] {
        self.reset();
        ++calls;
    });
    step();  // the pool lets go; only `self` holds it now
    self->execute();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(self.get(), nullptr);
}

}  // namespace
