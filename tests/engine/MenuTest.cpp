/*
 * Drives menus with injected touches and compares what the items and a listener beneath them
 * record. The items append their calls to one shared string, so a whole gesture is checked, order
 * included, by comparing text. The fixture places a menu with items A and B over a board that
 * claims whatever touch reaches it, so an empty board log shows that the menu took the touch.
 * Later tests cover overlapping items, menus removed in the middle of a touch, and menu items that
 * swap sprites by state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "testing/EngineTest.h"
#include "testing/TouchInjector.h"

using engine::Director;
using engine::Menu;
using engine::MenuItem;
using engine::Size;
using engine::Vec2;

namespace {

// Appends "A+" (selected), "A-" (unselected) and "A!" (activated) to a shared log.
class LoggingItem : public MenuItem {
public:
    // The callback is stored in the item and captures a plain pointer to it; a counted reference
    // would make the item keep itself alive. The log must outlive the item, since just its address
    // is kept.
    static LoggingItem* create(const std::string& name, std::string* log) {
        LoggingItem* item = engine::makeRef<LoggingItem>();
        item->setName(name);
        item->log_ = log;
        item->setContentSize(Size(40, 40));
        item->setCallback([item](engine::Ref*) { *item->log_ += item->getName() + "! "; });
        return item;
    }
    // The base call keeps the selection state that the tests read through isSelected, so the
    // override must not drop it.
    void selected() override {
        MenuItem::selected();
        *log_ += getName() + "+ ";
    }
    void unselected() override {
        MenuItem::unselected();
        *log_ += getName() + "- ";
    }

private:
    std::string* log_ = nullptr;
};

// kOnB is 5 and 10 away from B's position but still on the 40 by 40 item, so a hit doesn't depend
// on the exact position. kOnNothing is on neither item.
const Vec2 kOnA(100, 100);
const Vec2 kOnB(205, 110);
const Vec2 kOnNothing(20, 400);

class MenuTest : public engine::testing::EngineTest {
public:
    MenuTest() {
        scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
        // A board under the menu with a plain scene-graph listener that claims everything.
        board = engine::Node::create();
        scene->addChild(board, 0);
        auto listener = engine::TouchListener::create();
        // Returning true claims the touch, which is why the later phases of a missed tap also show
        // up in the board log.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            boardLog += "began ";
            return true;
        };
        listener->onTouchMoved = [this](engine::Touch*, engine::Event*) { boardLog += "moved "; };
        listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { boardLog += "ended "; };
        listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { boardLog += "cancelled "; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                              board);

        a = LoggingItem::create("A", &itemLog);
        b = LoggingItem::create("B", &itemLog);
        a->setPosition(kOnA);
        b->setPosition(200, 100);
        // The menu gets a higher z than the board and so has the first chance at a touch.
        menu = Menu::createWithItems({a, b});
        scene->addChild(menu, 1);
        step();
    }

    engine::Scene* scene = nullptr;
    engine::Node* board = nullptr;
    Menu* menu = nullptr;
    LoggingItem* a = nullptr;
    LoggingItem* b = nullptr;
    std::string itemLog;
    std::string boardLog;
    engine::testing::TouchInjector touches{&stepper()};
};

}  // namespace

// Runs the gestures as table rows on one shared fixture. A completed tap logs "A+ A- A! ": the
// item is unselected before it is activated. Activation goes to the item under the end of the
// touch, not the one it began on.
TEST_F(MenuTest, PhaseTable) {
    struct Case {
        const char* what;
        std::function<void(MenuTest&)> run;
        const char* items;
        const char* board;
    };
    const Case cases[] = {
        {"tap on an item", [](MenuTest& m) { m.touches.tap(kOnA); }, "A+ A- A! ", ""},
        {"slide to another item",
         [](MenuTest& m) {
             m.touches.began(0, kOnA);
             m.touches.moved(0, kOnB);
             m.touches.ended(0, kOnB);
         },
         "A+ A- B+ B- B! ", ""},
        {"slide off and end over nothing",
         [](MenuTest& m) {
             // The menu claimed the touch at the start, so it keeps it after sliding off: the
             // board sees nothing, even though the touch ends outside the items.
             m.touches.began(0, kOnA);
             m.touches.moved(0, kOnNothing);
             m.touches.ended(0, kOnNothing);
         },
         "A+ A- ", ""},
        {"slide off and back",
         [](MenuTest& m) {
             // Coming back selects the item afresh, so the pair "A+ A- " appears twice before the
             // activation.
             m.touches.began(0, kOnA);
             m.touches.moved(0, kOnNothing);
             m.touches.moved(0, kOnA);
             m.touches.ended(0, kOnA);
         },
         "A+ A- A+ A- A! ", ""},
        {"cancelled",
         [](MenuTest& m) {
             // A cancelled touch clears the selection like an ended one but doesn't activate.
             m.touches.began(0, kOnA);
             m.touches.cancelled(0);
         },
         "A+ A- ", ""},
        {"a miss goes to the listener below", [](MenuTest& m) { m.touches.tap(kOnNothing); }, "",
         "began ended "},
        {"disabled menu",
         [](MenuTest& m) {
             // A disabled menu doesn't claim the touch at all, so it falls through to the board.
             m.menu->setEnabled(false);
             m.touches.tap(kOnA);
         },
         "", "began ended "},
        {"disabled item",
         [](MenuTest& m) {
             m.a->setEnabled(false);
             m.touches.tap(kOnA);
         },
         "", "began ended "},
        {"hidden item",
         [](MenuTest& m) {
             m.a->setVisible(false);
             m.touches.tap(kOnA);
         },
         "", "began ended "},
        {"hidden ancestor",
         [](MenuTest& m) {
             // Hiding the scene hides the board too, yet the board's listener still gets the
             // touch: the menu checks visibility up through its ancestors, the plain listener
             // doesn't.
             m.scene->setVisible(false);
             m.touches.tap(kOnA);
         },
         "", "began ended "},
        {"menu disabled before the end",
         [](MenuTest& m) {
             // Being enabled at the start isn't enough. The item loses its selection, but no
             // activation follows once the menu is disabled before the end.
             m.touches.began(0, kOnA);
             m.menu->setEnabled(false);
             m.touches.ended(0, kOnA);
         },
         "A+ A- ", ""},
        {"item disabled before the end",
         [](MenuTest& m) {
             m.touches.began(0, kOnA);
             m.a->setEnabled(false);
             m.touches.ended(0, kOnA);
         },
         "A+ A- ", ""},
        {"director paused",
         [](MenuTest& m) {
             // Pausing the director, or the menu in the next row, doesn't stop touches, so a menu
             // shown over a paused game still works.
             Director::getInstance()->pause();
             m.touches.tap(kOnA);
         },
         "A+ A- A! ", ""},
        {"menu paused",
         [](MenuTest& m) {
             m.menu->pause();
             m.touches.tap(kOnA);
         },
         "A+ A- A! ", ""},
    };
    // The rows change shared state, so visibility, enabling and pausing are put back before each
    // one; a row that changes something else needs its own reset here. B is left out because no
    // row alters it.
    for (const Case& c : cases) {
        itemLog.clear();
        boardLog.clear();
        scene->setVisible(true);
        menu->setEnabled(true);
        menu->resume();
        a->setEnabled(true);
        a->setVisible(true);
        Director::getInstance()->resume();
        c.run(*this);
        EXPECT_EQ(itemLog, c.items) << c.what;
        EXPECT_EQ(boardLog, c.board) << c.what;
        // However the gesture ended, no item may stay selected.
        EXPECT_FALSE(a->isSelected() || b->isSelected()) << c.what;
    }
}

// T sits 10 to the right of A and the tap falls halfway between them, on both items. T has the
// higher z and takes the tap, and A logs nothing.
TEST_F(MenuTest, FrontItemWinsWhereItemsOverlap) {
    auto* top = LoggingItem::create("T", &itemLog);
    top->setPosition(kOnA + Vec2(10, 0));
    menu->addChild(top, 5);
    step();
    touches.tap(kOnA + Vec2(5, 0));
    EXPECT_EQ(itemLog, "T+ T- T! ");
}

// The menu is taken out of the scene while it is still handling the touch that runs the callback.
// The new callback replaces the logging one, so "A! " doesn't appear.
TEST_F(MenuTest, ACallBackMayRemoveTheMenuAndReplaceTheScene) {
    a->setCallback([this](engine::Ref*) {
        menu->removeFromParent();
        Director::getInstance()->replaceScene(engine::Scene::create());
    });
    touches.tap(kOnA);
    EXPECT_EQ(itemLog, "A+ A- ");
    // The frames give the director time to switch scenes before the running scene is compared.
    runFrames(2);
    EXPECT_NE(Director::getInstance()->getRunningScene(), scene);
}

TEST_F(MenuTest, AMenuLeavingTheSceneDropsItsTouch) {
    touches.began(0, kOnA);
    EXPECT_TRUE(a->isSelected());
    // Removal drops the scene's hold on the menu. Without this reference the menu and its items
    // could be destroyed, and the checks on A below would read freed memory.
    engine::RefPtr<Menu> keep(menu);
    menu->removeFromParent();
    EXPECT_FALSE(a->isSelected());
    // The end of the touch arrives after the menu has left, so it must not activate A.
    touches.ended(0, kOnA);
    EXPECT_EQ(itemLog, "A+ A- ");
}

// The item takes its size from the normal image, which is why that sprite gets a rectangle first.
// One image is visible at a time, chosen by state.
TEST_F(MenuTest, SpriteMenuItemShowsTheImageOfItsState) {
    auto* normal = engine::Sprite::create();
    normal->setTextureRect(engine::Rect(0, 0, 30, 20));
    auto* selected = engine::Sprite::create();
    auto* disabled = engine::Sprite::create();
    auto* item = engine::SpriteMenuItem::create(normal, selected, disabled);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    EXPECT_EQ(normal->getParent(), item);
    EXPECT_EQ(normal->getAnchorPoint(), Vec2::ZERO);
    // Gives one letter for each visible image, so a result such as "ns" would reveal two showing
    // at once.
    auto shown = [&] {
        return std::string(normal->isVisible() ? "n" : "") + (selected->isVisible() ? "s" : "") +
               (disabled->isVisible() ? "d" : "");
    };
    EXPECT_EQ(shown(), "n");
    item->selected();
    EXPECT_EQ(shown(), "s");
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), "d");
    item->setEnabled(true);

    // Swapping the normal image is how the sound toggles change their look.
    auto* other = engine::Sprite::create();
    other->setTextureRect(engine::Rect(0, 0, 12, 12));
    // A new normal image also brings its own size, so the item shrinks from 30 by 20 to 12 by 12.
    item->setNormalImage(other);
    EXPECT_EQ(item->getNormalImage(), other);
    EXPECT_EQ(item->getContentSize(), Size(12, 12));
    EXPECT_TRUE(other->isVisible());

    // With no selected image to switch to, the normal one must stay visible, or the item would
    // vanish while pressed.
    auto* bare = engine::SpriteMenuItem::create(engine::Sprite::create());
    bare->selected();
    EXPECT_TRUE(bare->getNormalImage()->isVisible());
    EXPECT_EQ(engine::SpriteMenuItem::create(nullptr), nullptr);
}

// The normal frame is required and its absence gives null. A missing selected frame just leaves
// that image null, and the item is still made at the normal frame's size.
TEST_F(MenuTest, SpriteMenuItemFromFramesNeedsTheNormalFrame) {
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlases/atlas_a.plist");
    EXPECT_EQ(engine::SpriteMenuItem::createWithFrames("none.png", "gem_blue.png", ""), nullptr);
    auto* item = engine::SpriteMenuItem::createWithFrames("gem_red.png", "none.png", "");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(item->getContentSize(), Size(16, 16));
}
