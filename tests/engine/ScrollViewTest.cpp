/*
 * Drives a scroll view with simulated touches and checks where the inner container ends up, which
 * events the button inside receives and whether the view counts as scrolling. A press starts as
 * the button's own; once the finger has gone more than 10 points along an allowed axis, the view
 * takes over, cancels the press and moves the container. Container positions are relative to the
 * view and run from view size minus container size up to 0. The button lies under kButtonCentre
 * while the top is showing, so tests that press it again after scrolling call jumpToTop first.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"

using engine::Size;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::ScrollView;
using uitest::EventLog;
using Lines = std::vector<std::string>;

namespace {

// A 300 × 200 view at (10, 100) on a 300 × 600 container, showing its top; the button's centre is at
// (160, 250) in the world.
class ScrollViewTest : public uitest::UiTest {
protected:
    // Showing the top puts the container at y 200 - 600 = -400. The button at (150, 550) is then
    // at (150, 150) in the view and at (160, 250) in the world, which is kButtonCentre.
    ScrollViewTest() {
        view = ScrollView::create();
        view->setContentSize(Size(300, 200));
        view->setInnerContainerSize(Size(300, 600));
        view->setPosition(10, 100);
        button = uitest::hitArea(100, 50);
        button->setPosition(150, 550);
        view->addChild(button);
        scene->addChild(view);
        events.watch(button, "button");
    }

    // by is the total offset from the button's centre, reached at the last move.
    void drag(const Vec2& by, int moves = 3) {
        touches.drag(kButtonCentre, kButtonCentre + by, moves, 1.0f / 60);
    }

    static constexpr Vec2 kButtonCentre{160, 250};
    ScrollView* view = nullptr;
    Button* button = nullptr;
    EventLog events;
};

TEST_F(ScrollViewTest, TapClicksShortDragClicksLongDragScrollsAndCancels) {
    struct Case {
        float dy;
        Lines events;
        float innerY;
    };
    // A distance of 10 still clicks and 11 scrolls. The whole distance then counts, not just the
    // part past the limit: -400 + 11 = -389. Dragging down by 11 cancels the press too, though the
    // container is already at the end of its range and stays at -400.
    const Case cases[] = {
        {0,
         {"button began", "button moved", "button moved", "button moved", "button ended", "button click"},
         -400},
        {9,
         {"button began", "button moved", "button moved", "button moved", "button ended", "button click"},
         -400},
        {10,
         {"button began", "button moved", "button moved", "button moved", "button ended", "button click"},
         -400},
        // The third move (11 points from the start) starts the scroll: the press is cancelled.
        {11, {"button began", "button moved", "button moved", "button canceled"}, -389},
        {-11, {"button began", "button moved", "button moved", "button canceled"}, -400},
    };
    for (const auto& c : cases) {
        view->jumpToTop();
        events.lines.clear();
        drag(Vec2(0, c.dy));
        EXPECT_EQ(events.lines, c.events) << "dy " << c.dy;
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, c.innerY) << "dy " << c.dy;
        EXPECT_FALSE(view->isScrolling());
        EXPECT_FALSE(button->isHighlighted());
    }

    events.lines.clear();
    touches.tap(kButtonCentre);
    EXPECT_EQ(events.lines, (Lines{"button began", "button ended", "button click"}));
}

TEST_F(ScrollViewTest, ContainerFollowsTheFingerAlongItsAxesWithinRange) {
    // A container of 500 by 600 in a view of 300 by 200 gives x a range of -200 to 0 and y one of
    // -400 to 0.
    view->setInnerContainerSize(Size(500, 600));
    struct Case {
        ScrollView::Direction direction;
        Vec2 by;
        Vec2 inner;
    };
    // The offset along a barred axis is dropped: VERTICAL turns (-30, 50) into y -350 and leaves x
    // at 0. Pulls beyond the range stop at its end, so -1000 gives x -200.
    const Case cases[] = {
        {ScrollView::Direction::VERTICAL, {-30, 50}, {0, -350}},
        {ScrollView::Direction::VERTICAL, {0, 1000}, {0, 0}},
        {ScrollView::Direction::HORIZONTAL, {-30, 50}, {-30, -400}},
        {ScrollView::Direction::HORIZONTAL, {-1000, 0}, {-200, -400}},
        {ScrollView::Direction::HORIZONTAL, {30, 0}, {0, -400}},
        {ScrollView::Direction::BOTH, {-30, 50}, {-30, -350}},
        {ScrollView::Direction::NONE, {-30, 50}, {0, -400}},
    };
    for (const auto& c : cases) {
        view->setDirection(c.direction);
        view->jumpToTop();
        view->jumpToLeft();
        touches.began(0, kButtonCentre);
        // Half of the way is already past the scroll limit, for instance 15 points for an x offset
        // of 30. The second move must bring the total to by, not to one and a half times as much.
        touches.moved(0, kButtonCentre + c.by * 0.5f);
        touches.moved(0, kButtonCentre + c.by);
        EXPECT_EQ(view->getInnerContainerPosition(), c.inner)
            << static_cast<int>(c.direction) << " " << c.by.x;
        touches.ended(0, kButtonCentre + c.by);
    }
    // Six drags scrolled; the one that could not scroll ended outside the button.
    EXPECT_EQ(events.count("button canceled"), 7u);
    // The log is not cleared between cases, so this covers all seven drags.
    EXPECT_EQ(events.count("button click"), 0u);
}

TEST_F(ScrollViewTest, DragOnTheBackgroundScrollsToo) {
    // x 60 is left of the button, which spans 110 to 210, so the touch lands on the view itself.
    touches.drag(Vec2(60, 150), Vec2(60, 190), 4, 1.0f / 60);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -360);
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(ScrollViewTest, NonSwallowingButtonStillScrollsOnceAndBlocksWhatIsBehind) {
    int behind = 0;
    auto* listener = engine::TouchListener::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++behind;
        return true;
    };
    auto* board = engine::Node::create();
    // z -1 places the board behind the view, and its listener claims what reaches it, so behind
    // counts the touches that got through.
    scene->addChild(board, -1);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  board);

    button->setSwallowTouches(false);
    drag(Vec2(0, 40), 4);
    // Counting the drag twice, once through the button and once directly, would give -320 instead.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -360);
    EXPECT_EQ(events.count("button canceled"), 1u);
    EXPECT_EQ(events.count("button click"), 0u);
    EXPECT_EQ(behind, 0);  // the view itself swallows
}

TEST_F(ScrollViewTest, DisabledViewNeitherScrollsNorLetsItsButtonsClick) {
    view->setEnabled(false);
    touches.tap(kButtonCentre);
    drag(Vec2(0, 40));
    // Not even a began event arrives, although the button itself was not disabled.
    EXPECT_TRUE(events.lines.empty());
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -400);

    view->setEnabled(true);
    touches.tap(kButtonCentre);
    EXPECT_EQ(events.count("button click"), 1u);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewTakesNoTouch) {
    // In the container but below the view's bottom edge (y 100).
    auto* below = uitest::hitArea(100, 50);
    // With the container at -400 this is y -50 in the view and 50 in the world, where the first
    // tap goes.
    below->setPosition(150, 350);
    view->addChild(below);
    events.watch(below, "below");
    touches.tap(Vec2(160, 50));
    EXPECT_TRUE(events.lines.empty());

    // Scrolled into view it works.
    view->setInnerContainerPosition(Vec2(0, -250));
    // 350 - 250 + 100 puts the area at world y 200.
    touches.tap(Vec2(160, 200));
    EXPECT_EQ(events.lines, (Lines{"below began", "below ended", "below click"}));
}

TEST_F(ScrollViewTest, ChildrenLiveInTheContainer) {
    // addChild on the view passes the child on to the container, and the view's child getters
    // answer for the container without counting it.
    ASSERT_EQ(view->getChildrenCount(), 1u);
    EXPECT_EQ(view->getChildren().front(), button);
    EXPECT_EQ(button->getParent(), view->getInnerContainer());
    button->setName("cell");
    EXPECT_EQ(view->getChildByName("cell"), button);
    EXPECT_EQ(view->getInnerContainer()->getParent(), view);
    EXPECT_TRUE(button->isRunning());

    // Removing the container has no effect, whereas an ordinary child goes.
    view->removeChild(view->getInnerContainer());
    EXPECT_EQ(view->getInnerContainer()->getParent(), view);
    view->removeChild(button);
    EXPECT_EQ(view->getChildrenCount(), 0u);
}

TEST_F(ScrollViewTest, SizesRaiseTheContainerAndShowTheTop) {
    view->setInnerContainerSize(Size(100, 100));
    // Each side is raised to at least the view's size, which leaves nothing to scroll.
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 200));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    view->setInnerContainerSize(Size(300, 900));
    // A new size shows the top again: 200 - 900 = -700.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -700));
    view->jumpToBottom();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    view->setInnerContainerSize(Size(800, 200));
    view->jumpToRight();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-500, 0));
    view->jumpToLeft();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, EnteringOnlyClampsThePosition) {
    view->retain();
    struct Case {
        Vec2 set;
        Vec2 afterEnter;
    };
    // The container is as wide as the view, so x can only be 0 and (-20, -900) becomes (0, -400)
    // on entering. A position within range, such as y -150, is kept instead of going back to the
    // top.
    const Case cases[] = {{{0, -150}, {0, -150}}, {{0, 50}, {0, 0}}, {{-20, -900}, {0, -400}}};
    for (const auto& c : cases) {
        view->removeFromParent();
        view->setInnerContainerPosition(c.set);
        // Out of the scene, the setter takes a value outside the range unchanged.
        EXPECT_EQ(view->getInnerContainerPosition(), c.set);
        scene->addChild(view);
        EXPECT_EQ(view->getInnerContainerPosition(), c.afterEnter);
        EXPECT_TRUE(view->getInnerContainer()->isRunning());
        EXPECT_TRUE(button->isRunning());
    }
    view->release();
}

TEST_F(ScrollViewTest, ScrollViewLeavingMidDragForgetsTheDrag) {
    view->retain();
    touches.began(0, kButtonCentre);
    touches.moved(0, kButtonCentre + Vec2(0, 30));
    EXPECT_TRUE(view->isScrolling());
    view->removeFromParent();
    EXPECT_FALSE(button->isRunning());
    // The finger lifts while the view is out of the scene, yet after its return the view must not
    // count as scrolling.
    touches.ended(0, kButtonCentre + Vec2(0, 30));
    scene->addChild(view);
    // The scene holds the view again, so the extra reference can go.
    view->release();
    EXPECT_FALSE(view->isScrolling());

    events.lines.clear();
    view->jumpToTop();
    touches.tap(kButtonCentre);
    EXPECT_EQ(events.lines, (Lines{"button began", "button ended", "button click"}));
}

}  // namespace
