/*
 * Exercises EventDispatcher with touch and custom listeners, checking who is called, in what
 * order, and what changes made during a dispatch do. make() builds listeners that log into began,
 * moved and ended, and claim a touch when their name is in claimers. buildOrderScene() spreads
 * them over fixed priorities and a node tree, and touchOnce() sends one complete touch through
 * them. A removal takes effect within the dispatch in progress, while an added listener waits for
 * the next one.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"
#include "testing/EngineTest.h"
#include "testing/TouchInjector.h"

using engine::EventDispatcher;
using engine::Node;
using engine::RefPtr;
using engine::TouchListener;
using engine::Vec2;

namespace {

using Log = std::vector<std::string>;

class DispatcherTest : public engine::testing::EngineTest {
protected:
    EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    engine::testing::TouchInjector touches{&stepper()};
    Log began, moved, ended;
    std::set<std::string> claimers;
    // Holds references, so a listener taken off the dispatcher can still be looked up by name and
    // removed again.
    std::map<std::string, RefPtr<TouchListener>> listeners;
    std::map<std::string, std::function<void()>> onBegan;  // extra work inside a listener's began

    TouchListener* make(const std::string& name) {
        TouchListener* l = TouchListener::create();
        l->onTouchBegan = [this, name](engine::Touch*, engine::Event*) {
            // The name is logged before the extra work, and claimers is read after it, so a hook
            // may still change the answer.
            began.push_back(name);
            if (onBegan.count(name))
                onBegan[name]();
            return claimers.count(name) != 0;
        };
        l->onTouchMoved = [this, name](engine::Touch*, engine::Event*) { moved.push_back(name); };
        l->onTouchEnded = [this, name](engine::Touch*, engine::Event*) { ended.push_back(name); };
        listeners[name] = l;
        return l;
    }
    void onNode(const std::string& name, Node* node) {
        dispatcher->addEventListenerWithSceneGraphPriority(make(name), node);
    }
    void fixed(const std::string& name, int priority) {
        dispatcher->addEventListenerWithFixedPriority(make(name), priority);
    }
    Node* child(Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    void clearLogs() {
        began.clear();
        moved.clear();
        ended.clear();
    }
    // Clears the logs first, so they hold this touch alone. A listener that does not claim the
    // began shows up in neither moved nor ended.
    void touchOnce() {
        clearLogs();
        touches.began(1, Vec2(5, 5));
        touches.moved(1, Vec2(6, 6));
        touches.ended(1, Vec2(6, 6));
    }

    // A scene with fixed listeners on both sides and a tree of scene-graph listeners.
    void buildOrderScene() {
        engine::Scene* scene = engine::Scene::create();
        onNode("S", scene);
        onNode("Q", child(scene, -1));
        Node* p = child(scene, 0);
        onNode("P1", p);
        onNode("P2", p);
        onNode("Cneg", child(p, -1));
        onNode("Czero", child(p, 0));
        onNode("Cpos", child(p, 2));
        onNode("Cpos2", child(p, 2));
        onNode("R", child(scene, 0));
        Node* hidden = child(scene, 0);
        hidden->setVisible(false);  // plain listeners test visibility themselves
        onNode("H", hidden);
        // Its node is in no scene, so this listener is missing from the expected order.
        onNode("Detached", Node::create());
        fixed("F+2", 2);
        fixed("F+1", 1);
        fixed("F-1a", -1);
        fixed("F-2", -2);
        fixed("F-1b", -1);
        engine::Director::getInstance()->runWithScene(scene);
        step();
    }
};

// Negative fixed priorities come first and positive ones last, with equal ones in order of
// registration (F-1a, F-1b). Between them the tree is walked front to back, the reverse of
// drawing: H before R, Cpos2 before Cpos. A node comes after its children with z 0 or more but
// before those with negative z, hence P1, P2, Cneg and S, Q. Two listeners on one node keep their
// order of registration.
const Log kFullOrder = {"F-2", "F-1a", "F-1b", "H", "R", "Cpos2", "Cpos", "Czero",
                        "P1",  "P2",   "Cneg", "S", "Q", "F+1",   "F+2"};

}  // namespace

TEST_F(DispatcherTest, TouchOrderClaimsAndSwallowing) {
    buildOrderScene();
    struct Case {
        const char* what;
        std::set<std::string> claim;
        std::set<std::string> swallow;
        Log began, after;  // after: moved and ended
    };
    // Swallowing counts only together with a claim. When P1 does both, P2 and everything behind it
    // miss the began, but Cpos claimed earlier and still gets the rest. Claimants are called in
    // dispatch order, not in the order of the set: Cpos, Q, F+2.
    const Case cases[] = {
        {"nobody claims", {}, {}, kFullOrder, {}},
        {"a swallowing listener that does not claim", {}, {"H", "P1"}, kFullOrder, {}},
        {"claims without swallowing", {"Q", "F+2", "Cpos"}, {}, kFullOrder, {"Cpos", "Q", "F+2"}},
        {"a swallowing claim stops the begin",
         {"Cpos", "P1"},
         {"P1"},
         {"F-2", "F-1a", "F-1b", "H", "R", "Cpos2", "Cpos", "Czero", "P1"},
         {"Cpos", "P1"}},
        {"a fixed -1 swallower", {"F-1a"}, {"F-1a"}, {"F-2", "F-1a"}, {"F-1a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        claimers = c.claim;
        // Sets the flag on every listener, so none carries over from the case before.
        for (auto& [name, l] : listeners)
            l->setSwallowTouches(c.swallow.count(name) != 0);
        touchOnce();
        EXPECT_EQ(began, c.began);
        EXPECT_EQ(moved, c.after);
        EXPECT_EQ(ended, c.after);
    }
}

TEST_F(DispatcherTest, ListenersRemovedOrAddedDuringATouch) {
    buildOrderScene();
    // Cneg is listed as a claimant but its node is removed before its turn, so it appears in no
    // log.
    claimers = {"Cpos", "Czero", "P1", "Cneg"};
    onBegan["Cpos"] = [this] {
        dispatcher->removeEventListener(listeners["P2"].get());   // not reached yet: skipped
        dispatcher->removeEventListener(listeners["F-2"].get());  // already called: no effect
        fixed("Added", -5);                                       // from the next touch on
    };
    onBegan["P1"] = [this] { listeners["Cneg"]->getNode()->removeFromParent(); };  // destroyed
    // Keeps the node alive after the move handler takes it out of its parent.
    RefPtr<Node> cpos(listeners["Cpos"]->getNode());
    // Replaces the logger from make(), so it has to log its own name. It runs after Cpos and
    // before P1 in the move, so Cpos still gets the move but not the end, and P1 gets neither.
    listeners["Czero"]->onTouchMoved = [this, cpos](engine::Touch*, engine::Event*) {
        moved.push_back("Czero");
        dispatcher->removeEventListener(listeners["P1"].get());  // a claimant later in the list
        cpos->removeFromParentAndCleanup(false);                 // a claimant stops running
    };
    touchOnce();
    EXPECT_EQ(began,
              (Log{"F-2", "F-1a", "F-1b", "H", "R", "Cpos2", "Cpos", "Czero", "P1", "S", "Q", "F+1", "F+2"}));
    EXPECT_EQ(moved, (Log{"Cpos", "Czero"}));
    EXPECT_EQ(ended, (Log{"Czero"}));

    onBegan.clear();
    // With no claimants Czero gets no move, so its handler does not repeat the removals.
    claimers.clear();
    touchOnce();
    EXPECT_EQ(began, (Log{"Added", "F-1a", "F-1b", "H", "R", "Cpos2", "Czero", "S", "Q", "F+1", "F+2"}));
    // Removing twice, or a listener never added, is harmless.
    dispatcher->removeEventListener(listeners["P2"].get());
    dispatcher->removeEventListener(TouchListener::create());
}

TEST_F(DispatcherTest, CustomListenersRemovedByNameDuringTheirDispatch) {
    Log calls;
    auto add = [&](const std::string& event, const std::string& who, int priority) {
        return dispatcher->addCustomEventListener(
            event, [&calls, who](engine::CustomEvent*) { calls.push_back(who); }, priority);
    };
    // Registered first but with priority 2, so it comes after both listeners of priority 1.
    add("tutorial", "late", 2);
    dispatcher->addCustomEventListener(
        "tutorial",
        [&](engine::CustomEvent* e) {
            calls.push_back("first");
            EXPECT_EQ(e->getEventName(), "tutorial");
            // Removes the running listener too, and the code after it still uses the captures, so
            // the callback must stay alive until it returns. "second" and "late" are skipped in
            // this dispatch, and "added" waits for the next.
            dispatcher->removeCustomEventListeners("tutorial");
            add("tutorial", "added", 1);
        },
        1);
    add("tutorial", "second", 1);
    add("other", "other", 1);

    dispatcher->dispatchCustomEvent("tutorial");
    EXPECT_EQ(calls, (Log{"first"}));
    calls.clear();
    dispatcher->dispatchCustomEvent("tutorial");
    dispatcher->dispatchCustomEvent("other");
    EXPECT_EQ(calls, (Log{"added", "other"}));
}

TEST_F(DispatcherTest, CustomListenerOwnedByANodeGoesWithIt) {
    Log calls;
    RefPtr<Node> owner(Node::create());
    auto listener = dispatcher->addCustomEventListener(
        "ping", [&](engine::CustomEvent*) { calls.push_back("owned"); }, 1, owner.get());
    dispatcher->dispatchCustomEvent("ping");  // fires though the owner is not running
    owner.reset();
    // Releases the reference the pool may still hold from create(), so the node is really
    // destroyed before the second dispatch.
    engine::AutoreleasePool::current().drain();
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, (Log{"owned"}));
    // The destroyed owner took its listener off the dispatcher; no explicit removal was made.
    EXPECT_FALSE(listener->isRegistered());
}
