/*
 * Checks how a list node stacks its children from one of four sides, how it derives its own size
 * from them, and how a scroll view takes such a list in. Several tests share three items of known
 * size, put in by fill, and compare the positions read back by centres with values worked out by
 * hand. Stacking happens within the call that changes the list, so sizes and positions are read
 * straight afterwards without running a frame. The scene is needed only where a child must already
 * have a parent or the scroll view enters and leaves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/scene/Node.h"
#include "ui/NodeList.h"
#include "ui/ScrollViewQM.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

class NodeListTest : public UiFixture {};

// With the anchor in the middle, a node's position is its centre, which is what the expected
// values below give.
Node* item(float width, float height) {
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    return node;
}

// Three children of heights 40, 60, 20 and widths 100, 80, 120, added in that order.
std::vector<Node*> fill(NodeList* list) {
    std::vector<Node*> items{item(100, 40), item(80, 60), item(120, 20)};
    for (Node* n : items)
        list->addChild(n);
    return items;
}

std::vector<Vec2> centres(const std::vector<Node*>& items) {
    std::vector<Vec2> out;
    for (const Node* n : items)
        out.push_back(n->getPosition());
    return out;
}

}  // namespace

// Along the stacking direction the size is the sum of the children, across it the largest child:
// 40 + 60 + 20 = 120 high and 120 wide for a vertical list, 100 + 80 + 120 = 300 wide and 60 high
// for a horizontal one. A smallest size only raises these values, and the children keep to the
// side they start from.
TEST_F(NodeListTest, StackingTable) {
    const struct {
        const char* name;
        NodeList::Direction direction;
        bool smallest;
        Size size;
        // From the top of a list 120 high the centres lie at 120 - 20 = 100, 80 - 30 = 50 and 20 -
        // 10 = 10. Raised to 200 high, the same steps start from 200 and give 180, 130 and 90.
        // From the right of a list 300 wide they are 300 - 50 = 250, 200 - 40 = 160 and 120 - 60 =
        // 60. Across the stacking each child is centred.
        std::vector<Vec2> centres;
    } cases[] = {
        {"from top", NodeList::FromTop, false, Size(120, 120), {Vec2(60, 100), Vec2(60, 50), Vec2(60, 10)}},
        {"from top, smallest 320 x 200",
         NodeList::FromTop,
         true,
         Size(320, 200),
         {Vec2(160, 180), Vec2(160, 130), Vec2(160, 90)}},
        {"from bottom",
         NodeList::FromBottom,
         false,
         Size(120, 120),
         {Vec2(60, 20), Vec2(60, 70), Vec2(60, 110)}},
        {"from left", NodeList::FromLeft, false, Size(300, 60), {Vec2(50, 30), Vec2(140, 30), Vec2(240, 30)}},
        {"from right",
         NodeList::FromRight,
         false,
         Size(300, 60),
         {Vec2(250, 30), Vec2(160, 30), Vec2(60, 30)}},
        {"from left, smallest 320 x 200",
         NodeList::FromLeft,
         true,
         Size(320, 200),
         {Vec2(50, 100), Vec2(140, 100), Vec2(240, 100)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<NodeList> list = NodeList::Create(c.direction);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->getAnchorPoint(), Vec2(0.5f, 0.5f));
        const std::vector<Node*> items = fill(list.get());
        // Set after the children are in, so these rows also show that a new smallest size moves
        // children already stacked.
        if (c.smallest)
            list->setSmallestSize(Size(320, 200), true);
        EXPECT_EQ(list->getContentSize(), c.size);
        EXPECT_EQ(centres(items), c.centres);
    }
}

// The scaled child takes 100 * 2 = 200 in width and 40 * 0.5 = 20 in height. The list is therefore
// 20 + 60 = 80 high, and the child's centre lies at 80 - 10 = 70.
TEST_F(NodeListTest, ASlotIsTheContentSizeTimesTheScale) {
    std::shared_ptr<NodeList> list = NodeList::Create(NodeList::FromTop);
    Node* big = item(100, 40);
    big->setScale(2.0f, 0.5f);
    list->addChild(big);
    list->addChild(item(80, 60));
    EXPECT_EQ(list->getContentSize(), Size(200, 80));
    EXPECT_EQ(big->getPosition(), Vec2(100, 70));
}

// The side a list begins from and its axis must agree, so setting one adjusts the other. A change
// of axis picks FromLeft or FromTop; setting the axis the list already has leaves the side alone,
// so FromRight survives.
TEST_F(NodeListTest, DirectionsStayConsistent) {
    std::shared_ptr<NodeList> list = NodeList::Create(NodeList::FromBottom);
    EXPECT_EQ(list->getListDirection(), NodeList::Vertical);
    list->setListDirection(NodeList::Horizontal);
    EXPECT_EQ(list->getBeginDirection(), NodeList::FromLeft);
    list->setBeginDirection(NodeList::FromRight);
    list->setListDirection(NodeList::Horizontal);
    EXPECT_EQ(list->getBeginDirection(), NodeList::FromRight);
    list->setListDirection(NodeList::Vertical);
    EXPECT_EQ(list->getBeginDirection(), NodeList::FromTop);
    list->setBeginDirection(NodeList::FromLeft);
    EXPECT_EQ(list->getListDirection(), NodeList::Horizontal);
}

// While the switch is off, children join the list but neither they nor its size are touched.
// Switching it on stacks them all at once, with the same result as adding them one by one.
TEST_F(NodeListTest, AutoResetOffDefersTheStackingToSwitchingItOn) {
    std::shared_ptr<NodeList> list = NodeList::Create(NodeList::FromTop);
    list->setAutoResetChildPosition(false);
    const std::vector<Node*> items = fill(list.get());
    for (const Node* n : items)
        EXPECT_EQ(n->getPosition(), Vec2::ZERO);
    EXPECT_EQ(list->getContentSize(), Size::ZERO);
    list->setAutoResetChildPosition(true);
    EXPECT_EQ(list->getContentSize(), Size(120, 120));
    EXPECT_EQ(centres(items), (std::vector<Vec2>{Vec2(60, 100), Vec2(60, 50), Vec2(60, 10)}));
}

TEST_F(NodeListTest, AddsRemovesAndInsertsRestack) {
    std::shared_ptr<NodeList> list = NodeList::Create(NodeList::FromTop);
    const std::vector<Node*> items = fill(list.get());
    Node* first = item(50, 10);
    // The 3 is the drawing order and has no bearing on the place in the stack. The new child goes
    // first, making the list 120 + 10 = 130 high with its centre at 130 - 5 = 125.
    list->insertBeforeNode(first, items[0], 3);
    EXPECT_EQ(first->getLocalZOrder(), 3);
    EXPECT_EQ(list->getContents().front(), first);
    EXPECT_EQ(list->getContentSize(), Size(120, 130));
    EXPECT_EQ(first->getPosition(), Vec2(60, 125));

    list->removeChild(items[1]);
    EXPECT_EQ(list->getContents().size(), 3u);
    // Taking out the child of height 60 leaves 130 - 60 = 70, and the gap closes.
    EXPECT_EQ(list->getContentSize(), Size(120, 70));
    EXPECT_EQ(items[2]->getPosition(), Vec2(60, 10));

    Node* last = item(10, 10);
    list->insertBeforeNode(last, items[1], 0);  // no longer in the list: goes to the end
    EXPECT_EQ(list->getContents().back(), last);

    // The other add forms join the stacking order as well.
    list->addChild(item(10, 10), 0, 42);
    // The tagged child and the named one bring the four contents to six, in the order they were
    // added.
    list->addChild(item(10, 10), 0, std::string("named"));
    EXPECT_EQ(list->getContents().size(), 6u);
    EXPECT_EQ(list->getContents().back()->getName(), "named");

    // A refused child never enters it.
    Node* elsewhere = item(10, 10);
    scene->addChild(elsewhere);
    // This node already has the scene as its parent, so it cannot be added a second time. The list
    // must not record it either, or it would stack a node that is not its child; the same goes for
    // null.
    list->addChild(elsewhere);
    list->addChild(nullptr);
    EXPECT_EQ(list->getContents().size(), 6u);
}

// Emptying the list does not shrink it to zero. The size left over is not a lower limit, though:
// the next child sets it afresh to 10 x 10.
TEST_F(NodeListTest, RemovingAllChildrenKeepsTheLastSize) {
    std::shared_ptr<NodeList> list = NodeList::Create(NodeList::FromTop);
    fill(list.get());
    list->removeAllChildren();
    EXPECT_TRUE(list->getContents().empty());
    EXPECT_EQ(list->getChildrenCount(), 0u);
    EXPECT_EQ(list->getContentSize(), Size(120, 120));
    // Still stacks what comes next.
    list->addChild(item(10, 10));
    EXPECT_EQ(list->getContentSize(), Size(10, 10));
}

// Adding children leaves a custom size as it is, and they are stacked within it: the first centre
// is at 400 - 20 = 380, halfway across 300. After the reset the size follows the children again,
// so one more of height 10 gives 130.
TEST_F(NodeListTest, CustomSizeHoldsUntilReset) {
    std::shared_ptr<NodeList> list = NodeList::Create(NodeList::FromTop);
    list->setCustomContentSize(Size(300, 400));
    const std::vector<Node*> items = fill(list.get());
    EXPECT_EQ(list->getContentSize(), Size(300, 400));
    EXPECT_EQ(items[0]->getPosition(), Vec2(150, 380));
    list->resetContentSize();
    EXPECT_EQ(list->getContentSize(), Size(120, 120));
    list->addChild(item(10, 10));
    EXPECT_EQ(list->getContentSize(), Size(120, 130));
}

TEST_F(NodeListTest, ScrollViewTakesTheListAndKeepsItsPositionOnReentry) {
    std::shared_ptr<ScrollViewQM> view = ScrollViewQM::Create();
    ASSERT_TRUE(view);
    view->setContentSize(Size(200, 100));
    std::shared_ptr<NodeList> list = NodeList::Create(NodeList::FromTop);
    for (int i = 0; i < 5; ++i)
        list->addChild(item(150, 60));
    view->setInnerContent(list);

    // The scroll view moves the anchor from the middle to the lower left corner, so that the list
    // fills the inner container from its origin.
    EXPECT_EQ(list->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(list->getParent(), view->getInnerContainer());
    // Five items of 60 make 300 in height, while the width of 150 is raised to the view's 200.
    EXPECT_EQ(list->getContentSize(), Size(200, 300));
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 300));

    // A short list is raised to the visible area.
    std::shared_ptr<ScrollViewQM> roomy = ScrollViewQM::Create();
    roomy->setContentSize(Size(200, 400));
    std::shared_ptr<NodeList> shortList = NodeList::Create(NodeList::FromTop);
    shortList->addChild(item(150, 60));
    roomy->setInnerContent(shortList);
    EXPECT_EQ(shortList->getContentSize(), Size(200, 400));

    scene->addChild(view.get());
    // Out of the clamping range on purpose: the engine alone would move it back to -200.
    view->jumpToDestination(Vec2(0, -250));
    // The view goes without clean-up, and the shared pointer holds it while it has no parent. On
    // coming back it must still be at -250, although the normal range ends at 100 - 300 = -200.
    view->removeFromParentAndCleanup(false);
    scene->addChild(view.get());
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -250));
}
