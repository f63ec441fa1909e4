/*
 * Plays finger gestures against a scene stacked with fixed-priority listeners, a plain node's
 * listener, a menu and a popup of widgets, then compares who heard which phase. Each taker appends
 * one letter per phase to its own string in the shared map `seen`, so a string such as "bme" is
 * the whole history of one gesture for that taker. `build` has to run before a gesture, as it
 * empties the map and hooks every taker up to it. A taker that was passed over shows up as a
 * missing or empty entry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "UiTestSupport.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::Widget;
using Seen = std::map<std::string, std::string>;

namespace {

// A menu item that notes its selection ("b") and activation ("a").
class NotingItem : public engine::MenuItem {
public:
    // `notes` is kept as a bare pointer, so the string must outlive every selection of the item.
    // The test points it into a std::map, whose values stay in place while other keys are added.
    static NotingItem* create(std::string* notes) {
        auto* item = engine::makeRef<NotingItem>();
        item->notes_ = notes;
        return item;
    }
    void selected() override {
        MenuItem::selected();
        *notes_ += "b";
    }
    void activate() override {
        MenuItem::activate();
        *notes_ += "a";
    }

private:
    std::string* notes_ = nullptr;
};

// One scene of every kind of touch taker. Front to back: the popup (z 10: its button at z 0 over
// its blocking layout at z −1), the menu (z 1, one item at (60, 400)), the board (z 0, a plain
// listener); and the fixed −1 and +1 listeners around them.
class TouchOrderTest : public uitest::UiTest {
protected:
    // The test tables fill these by position, so the order of the fields is part of their meaning:
    // {false} drops the popup alone, and {true, true, false, true} gives a non-swallowing button
    // whose end removes the popup.
    struct Options {
        bool popup = true;
        bool popupVisible = true;
        bool buttonSwallows = true;
        bool endedRemovesPopup = false;
    };

    // Only the notes are reset here. Nodes and listeners of an earlier call stay in the scene, so
    // a test that builds again has to strip them first.
    void build(const Options& o) {
        seen.clear();
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->addEventListenerWithFixedPriority(noting("early"), -1);
        dispatcher->addEventListenerWithFixedPriority(noting("late"), 1);

        auto* board = engine::Node::create();
        scene->addChild(board, 0);
        dispatcher->addEventListenerWithSceneGraphPriority(noting("board"), board);

        // Indexing creates the "menu" entry at once, with an empty string, even if the menu is
        // never touched.
        auto* item = NotingItem::create(&seen["menu"]);
        item->setContentSize(Size(100, 50));
        item->setPosition(60, 400);
        scene->addChild(engine::Menu::createWithItems({item}), 1);

        if (!o.popup)
            return;
        auto* popup = engine::Node::create();
        popup->setVisible(o.popupVisible);
        scene->addChild(popup, 10);
        // The game's blocking layout: 4 × the window, centred on its parent's origin.
        auto* block = Layout::create();
        // That is 1280 × 1920 around the popup's origin at (0, 0), so it spans x −640 to 640 and y
        // −960 to 960 and covers the whole 320 × 480 window.
        block->setContentSize(Size(320 * 4, 480 * 4));
        block->setAnchorPoint(Vec2(0.5f, 0.5f));
        block->setTouchEnabled(true);
        popup->addChild(block, -1);
        noteWidget(block, "block");

        auto* button = uitest::hitArea(100, 50);
        button->setPosition(160, 240);
        button->setSwallowTouches(o.buttonSwallows);
        popup->addChild(button, 0);
        noteWidget(button, "button");
        if (o.endedRemovesPopup) {
            // This listener takes the place of the one `noteWidget` has just set, which is why it
            // writes the same letters itself. If both ran, the button would show "bbmmee" where
            // the table expects "bme".
            button->addTouchEventListener([this, popup](engine::Ref*, Widget::TouchEventType type) {
                static const char kNotes[] = "bmec";
                seen["button"] += kNotes[static_cast<int>(type)];
                // With a non-swallowing button the block below has the touch as well. Removing the
                // popup during the button's end means the block never hears its own end, so it is
                // left at "bm".
                if (type == Widget::TouchEventType::ENDED)
                    popup->removeFromParent();
            });
        }
    }

    // Returning true from the began callback claims the touch, and without that the moved and
    // ended callbacks would not be called. The name is captured by value because the listener
    // outlives this call.
    engine::TouchListener* noting(const std::string& who) {
        auto* l = engine::TouchListener::create();
        l->onTouchBegan = [this, who](engine::Touch*, engine::Event*) {
            seen[who] += "b";
            return true;
        };
        l->onTouchMoved = [this, who](engine::Touch*, engine::Event*) { seen[who] += "m"; };
        l->onTouchEnded = [this, who](engine::Touch*, engine::Event*) { seen[who] += "e"; };
        return l;
    }

    void noteWidget(Widget* w, const std::string& who) {
        w->addTouchEventListener([this, who](engine::Ref*, Widget::TouchEventType type) {
            // The enum value is the index: began 0, moved 1, ended 2, canceled 3, giving b, m, e
            // and c.
            static const char kNotes[] = "bmec";
            seen[who] += kNotes[static_cast<int>(type)];
        });
    }

    // The move is only 2 units, so a press at (160, 240) ends at (162, 240), still on the 100-wide
    // button, and finishes as an end instead of a cancel.
    void gesture(const Vec2& at) {
        touches.began(0, at);
        touches.moved(0, at + Vec2(2, 0));
        touches.ended(0, at + Vec2(2, 0));
    }

    Seen seen;
};

// "early" hears every gesture because it comes before the scene, while "late" hears one only if
// nothing in the scene swallowed it, which here is the tap on the bare board. A hidden popup must
// behave exactly like no popup.
TEST_F(TouchOrderTest, EachTakerSeesWhatTheOrderAndSwallowingLeaveIt) {
    struct Case {
        const char* name;
        Options options;
        Vec2 at;
        Seen expected;
    };
    const Vec2 onButton(160, 240), onItem(60, 400), onBoard(300, 20);
    const Case cases[] = {
        {"popup, on its button", {}, onButton, {{"early", "bme"}, {"button", "bme"}}},
        {"popup, over the menu", {}, onItem, {{"early", "bme"}, {"block", "bme"}}},
        {"popup, non-swallowing button",
         {true, true, false, false},
         onButton,
         {{"early", "bme"}, {"button", "bme"}, {"block", "bme"}}},
        {"popup removed by the button's end",
         {true, true, false, true},
         onButton,
         {{"early", "bme"}, {"button", "bme"}, {"block", "bm"}}},
        {"hidden popup", {true, false, true, false}, onItem, {{"early", "bme"}, {"menu", "ba"}}},
        {"no popup, on the menu", {false}, onItem, {{"early", "bme"}, {"menu", "ba"}}},
        {"no popup, on the board", {false}, onBoard, {{"early", "bme"}, {"board", "bme"}, {"late", "bme"}}},
    };
    for (const auto& c : cases) {
        // The fixed-priority listeners belong to no node, so removing the children alone would
        // leave them to note the next case a second time.
        engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
        scene->removeAllChildren();
        build(c.options);
        gesture(c.at);
        Seen got;
        // Untouched takers may have an empty entry, and the tables list only those that heard
        // something, so empty ones are dropped before the comparison.
        for (const auto& [who, notes] : seen) {
            if (!notes.empty())
                got[who] = notes;
        }
        EXPECT_EQ(got, c.expected) << c.name;
        step();
    }
}

// The first finger lands where the menu item is and the second on bare board, both under the
// popup's block. The block reads "be" and not "bbee": the second finger adds no notes of its own,
// yet neither it nor the first gets through to the takers below.
TEST_F(TouchOrderTest, SecondFingerOnAPressedBlockingLayoutGoesNoFurther) {
    build({});
    touches.began(0, Vec2(60, 400));
    touches.began(1, Vec2(300, 20));
    touches.ended(1, Vec2(300, 20));
    touches.ended(0, Vec2(60, 400));
    EXPECT_EQ(seen["block"], "be");
    EXPECT_EQ(seen["menu"], "");
    EXPECT_EQ(seen["board"], "");
    EXPECT_EQ(seen["late"], "");
}

}  // namespace
