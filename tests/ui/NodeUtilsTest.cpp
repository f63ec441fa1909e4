/*
 * Exercises the scene-graph helpers by building a small node tree, calling a helper and reading
 * the tree back. Nodes made by `create()` start out owned by the frame's release pool, so a root
 * that gets no parent is kept in a `RefPtr`, while the others live through the parent they are
 * added to. The tests for touches, actions and deferred release also need time to pass, which
 * `touches`, `step()` and `runFrames()` from the fixture provide. Recorded texture calls and
 * captured logs stand in for effects that the tree itself can't show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/actions/actions.h"
#include "engine/base/Recorder.h"
#include "engine/tilemap/TileLayer.h"
#include "engine/tilemap/TileMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "testing/LogCapture.h"
#include "ui/CSB_GF.h"
#include "ui/UiUtils.h"

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

namespace {

class NodeUtilsTest : public UiFixture {};

// The z given here survives a later `addChild(node)` without a z argument, which is how "front"
// and "back" get their places below.
Node* named(const std::string& name, int z = 0) {
    Node* node = Node::create();
    node->setName(name);
    node->setLocalZOrder(z);
    return node;
}

// Lists the children as the parent stores them. The expected lists count on draw order: z first,
// then order of adding among equals.
std::vector<std::string> childNames(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* child : parent->getChildren())
        out.push_back(child->getName());
    return out;
}

}  // namespace

// Top takes the highest z plus one. Bottom goes one below the lowest child but not above 0, and
// under does the same but not above -1. With children at 3 and 5 this gives 6, 0 and -1; with -4
// and 1 it gives 2, -5 and -5.
TEST_F(NodeUtilsTest, AddChildZValues) {
    const struct {
        std::vector<int> existing;
        int top, bottom, under;
    } cases[] = {
        {{}, 1, 0, -1},
        {{0, 2}, 3, -1, -1},
        {{3, 5}, 6, 0, -1},
        {{-4, 1}, 2, -5, -5},
    };
    for (const auto& c : cases) {
        const int adds[3] = {c.top, c.bottom, c.under};
        for (int which = 0; which < 3; ++which) {
            // A fresh parent for each form, because a child added by one form would shift the
            // range the next one measures.
            RefPtr<Node> parent(Node::create());
            for (int z : c.existing)
                parent->addChild(Node::create(), z);
            Node* child = Node::create();
            const int z = which == 0   ? addChildTop(parent.get(), child)
                          : which == 1 ? addChildBottom(parent.get(), child)
                                       : addChildUnder(parent.get(), child);
            EXPECT_EQ(z, adds[which]) << "case " << &c - cases << " form " << which;
            EXPECT_EQ(child->getParent(), parent.get());
            EXPECT_EQ(child->getLocalZOrder(), z);
        }
    }
}

TEST_F(NodeUtilsTest, SeekFindsDepthFirstWithTheRootFirst) {
    RefPtr<Node> root(named("target"));
    Node* early = named("early");
    Node* deep = named("target");
    deep->setTag(9);
    early->addChild(named("middle"));
    early->getChildByName("middle")->addChild(deep);
    Node* late = named("target");
    late->setTag(9);
    root->addChild(early, 0);
    root->addChild(late, 1);

    EXPECT_EQ(seekNodeByName(root.get(), "target"), root.get());
    // The root stops matching here, so the search has to go down into the children.
    root->setName("root");
    // A match deep inside an earlier child beats a direct later child.
    EXPECT_EQ(seekNodeByName(root.get(), "target"), deep);
    EXPECT_EQ(seekNodeByTag(root.get(), 9), deep);
    // Child order is draw order (z first), not the order of adding.
    early->setLocalZOrder(2);
    EXPECT_EQ(seekNodeByName(root.get(), "target"), late);
    // Names must match as a whole: neither a shortened name nor one with a trailing space finds
    // anything.
    EXPECT_EQ(seekNodeByName(root.get(), "targe"), nullptr);
    EXPECT_EQ(seekNodeByName(root.get(), "target "), nullptr);
    EXPECT_EQ(seekNodeByName(nullptr, "target"), nullptr);
    EXPECT_EQ(seekNodeByTag(root.get(), 10), nullptr);
    // The last child is also meant in draw order: `early` now has z 2 and `late` has 1. A leaf has
    // no last child and gives null.
    EXPECT_EQ(getLastChildren(root.get()), early);
    EXPECT_EQ(getLastChildren(deep), nullptr);
}

// Three siblings share z 0, so z alone can't restore the place of "old". The replacement must also
// keep its rank among equals, between "a" and "b", and take over the children with their own z
// values.
TEST_F(NodeUtilsTest, ReplaceFamilyPositionKeepsTheDrawPosition) {
    RefPtr<Node> parent(Node::create());
    for (const char* name : {"a", "old", "b"})
        parent->addChild(named(name), 0);
    parent->addChild(named("front", 1));
    parent->addChild(named("back", -1));
    Node* old = parent->getChildByName("old");
    old->addChild(named("kid2", 2));
    old->addChild(named("kid0", 0));
    old->addChild(named("kidBack", -3));

    Node* fresh = named("fresh");
    EXPECT_EQ(replaceFamilyPosition(fresh, old), fresh);

    EXPECT_EQ(childNames(parent.get()), (std::vector<std::string>{"back", "a", "fresh", "b", "front"}));
    EXPECT_EQ(fresh->getLocalZOrder(), 0);
    EXPECT_EQ(childNames(fresh), (std::vector<std::string>{"kidBack", "kid0", "kid2"}));
    EXPECT_EQ(fresh->getChildByName("kidBack")->getLocalZOrder(), -3);

    engine::testing::LogCapture log;
    // A node without a parent has no place to hand over: the call logs this, leaves the new node
    // unparented and still returns it.
    RefPtr<Node> orphan(Node::create());
    RefPtr<Node> other(Node::create());
    EXPECT_EQ(replaceFamilyPosition(other.get(), orphan.get()), other.get());
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_TRUE(log.contains("replaceFamilyPosition"));
}

TEST_F(NodeUtilsTest, BlockingLayoutSwallowsEverythingUnderIt) {
    int behind = 0;
    auto* button = engine::ui::Button::create();
    // A button that adapts to its content would ignore the size set on the next line.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(320, 480));
    button->setPosition(Vec2(160, 240));
    button->addClickEventListener([&](engine::Ref*) { ++behind; });
    scene->addChild(button, 5);
    // This first tap proves that the button hears touches. Without it, an unchanged count later
    // would prove nothing.
    touches.tap(Vec2(100, 100));
    ASSERT_EQ(behind, 1);

    engine::ui::Layout* layout = addBlockingLayoutTop(scene);
    EXPECT_EQ(layout->getLocalZOrder(), 6);
    // Centred on the origin, this size reaches from -640 to 640 and from -960 to 960, so the
    // tapped points, including those outside the button, all lie on the layout.
    EXPECT_EQ(layout->getContentSize(), Size(1280, 1920));
    EXPECT_EQ(layout->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(layout->getPosition(), Vec2::ZERO);
    EXPECT_TRUE(layout->isTouchEnabled());
    for (Vec2 p : {Vec2(1, 1), Vec2(319, 479), Vec2(-600, -900), Vec2(620, 940)})
        touches.tap(p);
    EXPECT_EQ(behind, 1);

    // The lowest child stands at 5, so under gives -1. That layout is then the lowest, and bottom
    // goes one below it.
    EXPECT_EQ(addBlockingLayoutUnder(scene)->getLocalZOrder(), -1);
    EXPECT_EQ(addBlockingLayoutBottom(scene)->getLocalZOrder(), -2);
}

TEST_F(NodeUtilsTest, StopAllActionsWithDescendantReachesEveryLevel) {
    Node* top = named("top");
    Node* child = named("child");
    Node* grandchild = named("grandchild");
    child->addChild(grandchild);
    top->addChild(child);
    scene->addChild(top);
    for (Node* n : {top, child, grandchild})
        n->runAction(engine::MoveBy::create(1, Vec2(10, 0)));
    // Stopped before a first frame has run, so an x of exactly 0 after three frames shows that no
    // action took even one step.
    stopAllActionsWithDescendant(top);
    runFrames(3);
    for (Node* n : {top, child, grandchild}) {
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << n->getName();
        EXPECT_EQ(n->getPositionX(), 0.0f) << n->getName();
    }
    stopAllActionsWithDescendant(nullptr);
}

TEST_F(NodeUtilsTest, WrapRetainedHoldsOneReference) {
    RefPtr<Node> node(Node::create());
    step();  // only the RefPtr holds it now
    {
        // With false, the extra reference is given back as soon as the last `shared_ptr` goes.
        std::shared_ptr<Node> held = WrapRetained(node.get(), false);
        EXPECT_EQ(node->getReferenceCount(), 2u);
    }
    EXPECT_EQ(node->getReferenceCount(), 1u);
    {
        // With true, it goes to the release pool instead, so the count stays at 2 past the end of
        // this block and falls at the next step.
        std::shared_ptr<Node> deferred = WrapRetained(node.get(), true);
        EXPECT_EQ(node->getReferenceCount(), 2u);
    }
    // Handed to the end of the frame.
    EXPECT_EQ(node->getReferenceCount(), 2u);
    step();
    EXPECT_EQ(node->getReferenceCount(), 1u);
    // A null node gives an empty pointer, and both deleters accept null.
    EXPECT_FALSE(WrapRetained(static_cast<Node*>(nullptr), false));
    RefReleaser(nullptr);
    RefAutoreleaser(nullptr);
}

TEST_F(NodeUtilsTest, TiledMapTurnsOnAntiAliasingOnlyWhenAsked) {
    const std::string map = GF_FIXTURES_DIR "/engine/maps/stage_csv.tmx";
    for (bool antiAlias : {false, true}) {
        // Cleared for each round, so the count belongs to this load alone: one call per layer when
        // asked for, none otherwise.
        engine::Recorder::get().clear();
        RefPtr<engine::TileMap> loaded(UiUtils::createTMXTiledMap(map, antiAlias));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->getParent(), nullptr);
        const size_t layers = loaded->getLayers().size();
        ASSERT_GT(layers, 0u);
        const auto switched = engine::Recorder::get().calls("texture", "setAntiAlias");
        EXPECT_EQ(switched.size(), antiAlias ? layers : 0u);
        for (const auto& call : switched)
            EXPECT_EQ(call.args[1], engine::Value(true));
    }
    engine::testing::LogCapture log;
    EXPECT_EQ(UiUtils::createTMXTiledMap("maps/none.tmx", true), nullptr);
}
