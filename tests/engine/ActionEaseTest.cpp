/*
 * Checks easing curves in two ways. The first test calls easeTime() directly at 0, 0.5 and 1 for a
 * table of curves and for a clone of each. The second drives an eased move by hand on a node, with
 * no Director, to show that the eased value is what reaches the inner action.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

// One curve: make wraps the given inner action, and the three floats are the eased values expected
// at progress 0, 0.5 and 1.
struct EaseCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    float at0, atHalf, at1;
};

TEST(ActionEaseTest, CurvesAtStartMiddleAndEnd) {
    // The create() calls hand out raw pointers that this pool keeps alive, so it has to outlive
    // the loop.
    ScopedAutoreleasePool pool;
    const std::vector<EaseCase> cases = {
        {"back in", [](ActionInterval* a) { return EaseBackIn::create(a); }, 0, -0.0876975f, 1},
        {"back out", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0, 1.0876975f, 1},
        {"back in-out", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0, 0.5f, 1},
        {"elastic in, period 0.3", [](ActionInterval* a) { return EaseElasticIn::create(a); }, 0, -0.015625f,
         1},
        {"elastic in, period 0.8", [](ActionInterval* a) { return EaseElasticIn::create(a, 0.8f); }, 0,
         -0.0220971f, 1},
        {"bounce out", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0, 0.765625f, 1},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ActionEase* ease = c.make(DelayTime::create(1));
        ASSERT_NE(ease, nullptr);
        // The ends are compared exactly, because an eased action must finish on its target value.
        // Only the middle gets a tolerance.
        EXPECT_EQ(ease->easeTime(0), c.at0);
        EXPECT_NEAR(ease->easeTime(0.5f), c.atHalf, 1e-6);
        EXPECT_EQ(ease->easeTime(1), c.at1);
        // The clone must carry the curve's own parameter too: a copy that lost the 0.8 period
        // would give -0.015625 here, not -0.0220971.
        ActionEase* copy = dynamic_cast<ActionEase*>(ease->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->easeTime(0.5f), ease->easeTime(0.5f));
        EXPECT_EQ(copy->getDuration(), 1);
    }
}

TEST(ActionEaseTest, MapsTheInnerActionsProgress) {
    ScopedAutoreleasePool pool;
    RefPtr<Node> node(Node::create());
    EaseBackOut* ease = EaseBackOut::create(MoveTo::create(1, Vec2(100, 0)));
    ease->startWithTarget(node.get());
    // update() takes progress, not seconds. Half way, the curve gives 1.0876975, which the move
    // applies to 100.
    ease->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 108.76975f, 1e-3);  // overshoots, then settles
    ease->update(1);
    EXPECT_EQ(node->getPositionX(), 100);
    ease->stop();
}

}  // namespace
