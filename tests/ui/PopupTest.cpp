/*
 * Follows popups through their life: built below the window, slid to the centre, closed by a touch
 * outside or by the X, then removed or kept for reuse. The test popups write their hooks into one
 * event list, which also receives the open and close callbacks and any touch that reaches the
 * screen behind, so a single comparison checks both what happened and in which order. Time moves
 * only through `step()` and `runFrames()`, which lets the tests name the exact frame on which a
 * slide ends. A popup that removes itself on close is held in a `RefPtr` where a test reads it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Settings.h"
#include "UiFixture.h"
#include "engine/actions/actions.h"
#include "engine/base/Recorder.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Create.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "testing/LogCapture.h"
#include "ui/ButtonQM.h"
#include "ui/CloseBtnPopup.h"
#include "ui/NodeUtils.h"
#include "ui/Popup.h"

using engine::Recorder;
using engine::Size;
using engine::Vec2;

namespace {

// Reached through a global because `preloadSound()` already runs inside `create()`, before a test
// has a popup to hand a list to. Null while no fixture is alive.
std::vector<std::string>* g_events = nullptr;

void note(const std::string& event) {
    if (g_events != nullptr)
        g_events->push_back(event);
}

// Logs the hooks and passes `afterClose()` on to the base only when the popup is to be removed, so
// a reusable one stays in its parent.
class TestPopup : public Popup {
public:
    static TestPopup* create(bool reuse = false) {
        // The flag is set before `init()` runs, so the popup is built with the choice already
        // made.
        return engine::detail::createWith<TestPopup>([reuse](TestPopup& p) {
            p.removeOnClose_ = !reuse;
            return p.init();
        });
    }
    void preloadSound() override { note("preloadSound"); }
    void beforeClose() override { note("beforeClose"); }
    void afterClose() override {
        note("afterClose");
        if (removeOnClose_)
            Popup::afterClose();
    }
};

// Names a background frame that does not exist, to show that creation then fails with null and a
// log line.
class NoBackgroundPopup : public TestPopup {
public:
    static NoBackgroundPopup* create() { return engine::makeRef<NoBackgroundPopup>(); }
    std::string getBackgroundSpriteFrameName() override { return "nothing.png"; }
};

// Overrides nothing, so the tests see the base class's own sound, size and button.
class TestCloseBtnPopup : public CloseBtnPopup {
public:
    static TestCloseBtnPopup* create() { return engine::makeRef<TestCloseBtnPopup>(); }
};

class PopupTest : public UiFixture {
protected:
    PopupTest() {
        g_events = &events;
        // Everything behind the popups: a full-window button and a plain listener on the screen.
        behind = engine::ui::Button::create();
        behind->ignoreContentAdaptWithSize(false);
        behind->setContentSize(Size(320, 480));
        behind->setPosition(Vec2(160, 240));
        // A swallowing button would keep the touch from the screen listener. This way both can
        // report, and either report is enough to prove a leak.
        behind->setSwallowTouches(false);
        behind->addClickEventListener([this](engine::Ref*) { events.push_back("behind click"); });
        scene->addChild(behind);
        auto* listener = engine::TouchListener::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            events.push_back("screen touch");
            return true;
        };
        // Bound to the scene node, the listener ranks below whatever is drawn above it, so a popup
        // gets the touch first.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, scene);
    }
    // Cleared because the list dies with the fixture; a popup hook that runs later must not write
    // into it.
    ~PopupTest() override { g_events = nullptr; }

    // The action captures the fixture, so it must not run after the test has ended. The event text
    // is copied into it.
    engine::CallFunc* callback(const std::string& event) {
        return engine::CallFunc::create([this, event] { events.push_back(event); });
    }
    // Looks through the whole list, so a test that checks twice has to clear `events` in between.
    bool behindTouched() const {
        for (const std::string& e : events) {
            if (e == "behind click" || e == "screen touch")
                return true;
        }
        return false;
    }

    std::vector<std::string> events;
    engine::ui::Button* behind = nullptr;
};

}  // namespace

TEST_F(PopupTest, BuildsItselfBelowTheWindow) {
    TestPopup* popup = TestPopup::create();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"preloadSound"}));
    EXPECT_EQ(popup->getContentSize(), Size(200, 280));
    EXPECT_EQ(popup->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The start is one popup height below the bottom edge. With the anchor in the middle, the top
    // edge is then at -280 + 140 = -140, fully out of sight.
    EXPECT_EQ(popup->getPosition(), Vec2(160, -280));
    EXPECT_EQ(popup->getTargetPosition(), Vec2(160, 240));
    EXPECT_EQ(popup->getAnimationTime(), 0.2f);
    EXPECT_TRUE(popup->isCascadeOpacityEnabled());
    EXPECT_FALSE(popup->isPopuping() || popup->isPopuped() || popup->isClosing());

    engine::ui::Layout* blocking = popup->getBlockingLayout();
    ASSERT_NE(blocking, nullptr);
    EXPECT_EQ(blocking->getParent(), popup);
    // Below the popup's own content, so the layout blocks the screen behind but not the popup's
    // labels and buttons. As a child it comes and goes with the popup.
    EXPECT_EQ(blocking->getLocalZOrder(), -1);
    EXPECT_EQ(popup->getChildren().front(), blocking);

    // Header at the top, content in the middle, in the two brown fonts.
    std::vector<engine::Label*> labels;
    for (engine::Node* child : popup->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child))
            labels.push_back(label);
    }
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "Popup Header");
    EXPECT_EQ(labels[0]->getBMFontFilePath(), "fonts/font_simplebrownmed.fnt");
    // The header is placed by its own height, so a font change moves it.
    EXPECT_EQ(labels[0]->getPosition(), Vec2(100, 280 - labels[0]->getContentSize().height));
    EXPECT_EQ(labels[1]->getString(), "Popup Content");
    EXPECT_EQ(labels[1]->getBMFontFilePath(), "fonts/font_simplebrown.fnt");
    EXPECT_EQ(labels[1]->getPosition(), Vec2(100, 140));

    engine::testing::LogCapture log;
    EXPECT_EQ(NoBackgroundPopup::create(), nullptr);
    EXPECT_TRUE(log.contains("nothing.png"));
}

TEST_F(PopupTest, OpensInPointFourSecondsAtSixtyFramesASecond) {
    TestPopup* popup = TestPopup::create();
    EXPECT_EQ(addChildTop(scene, popup), 1);
    popup->popup(true, callback("opened"));
    EXPECT_TRUE(popup->isPopuping());
    // 12 frames of 1/60 s are the 0.2 s of the animation time, and the popup has arrived. The
    // callback and the change of flags take another 0.2 s: 23 frames are still too few, the 24th
    // reaches 0.4 s.
    runFrames(12);
    EXPECT_EQ(popup->getPosition(), Vec2(160, 240));
    runFrames(11);
    EXPECT_TRUE(std::find(events.begin(), events.end(), "opened") == events.end());
    EXPECT_TRUE(popup->isPopuping());
    EXPECT_FALSE(popup->isPopuped());
    step();  // the step that reaches 0.4 s
    EXPECT_EQ(events.back(), "opened");
    EXPECT_FALSE(popup->isPopuping());
    EXPECT_TRUE(popup->isPopuped());
    EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
}

TEST_F(PopupTest, TouchInsideKeepsItAndTouchOutsideClosesIt) {
    // Closing takes the popup out of the scene, and its parent and position are read after that.
    engine::RefPtr<TestPopup> popup(TestPopup::create());
    addChildTop(scene, popup.get());
    popup->popup(true, nullptr);
    runFrames(24);
    events.clear();

    // The popup covers x 60 to 260 and y 100 to 380, so the last two points lie one unit inside
    // opposite corners.
    for (Vec2 inside : {Vec2(160, 240), Vec2(61, 101), Vec2(259, 379)})
        touches.tap(inside);
    EXPECT_FALSE(popup->isClosing());
    EXPECT_TRUE(popup->isPopuped());

    touches.tap(Vec2(300, 50));
    EXPECT_TRUE(popup->isClosing());
    EXPECT_FALSE(popup->isPopuped());
    // `beforeClose` comes at once with the touch, `afterClose` only when the slide out ends on the
    // 12th frame.
    EXPECT_EQ(events, (std::vector<std::string>{"beforeClose"}));
    runFrames(11);
    EXPECT_EQ(popup->getParent(), scene);
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"beforeClose", "afterClose"}));
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(popup->getPosition(), Vec2(160, -280));
    EXPECT_FALSE(behindTouched());

    // With the popup gone the screen hears touches again.
    touches.tap(Vec2(300, 50));
    EXPECT_TRUE(behindTouched());
}

TEST_F(PopupTest, NothingUnderTheBlockingLayoutIsTouched) {
    TestPopup* popup = TestPopup::create();
    addChildTop(scene, popup);
    // Even before it has arrived, and even far outside the window.
    popup->popup(true, nullptr);
    touches.tap(Vec2(300, 470));
    touches.began(1, Vec2(10, 10));
    // Moves and ends are sent as well as a tap, since a touch must stay blocked through all its
    // phases, here while the popup is already closing.
    touches.moved(1, Vec2(20, 20));
    touches.ended(1, Vec2(20, 20));
    EXPECT_FALSE(behindTouched());
    // The first tap outside counts as a close even though the opening had not finished.
    EXPECT_TRUE(popup->isClosing());
}

TEST_F(PopupTest, CloseCallbackRunsBeforeAfterClose) {
    TestPopup* popup = TestPopup::create();
    addChildTop(scene, popup);
    popup->popup(true, callback("opened"));
    runFrames(5);
    // A close during the opening stops it; the popping-up flag stays.
    popup->close(true, callback("closed"));
    EXPECT_TRUE(popup->isPopuping());
    runFrames(6);
    // A second close restarts the close and says beforeClose again.
    popup->close(true, callback("closed again"));
    // Counted from the second close: 11 frames leave the popup in the scene and the 12th removes
    // it. The 6 frames spent on the first close don't count.
    runFrames(11);
    EXPECT_EQ(popup->getParent(), scene);
    step();
    // "opened" and "closed" are absent because the close that followed each of them stopped the
    // action that would have called it.
    EXPECT_EQ(events, (std::vector<std::string>{"preloadSound", "beforeClose", "beforeClose", "closed again",
                                                "afterClose"}));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(PopupTest, ClosingWithoutAnimationAndStayingForReuse) {
    TestPopup* quick = TestPopup::create();
    addChildTop(scene, quick);
    // Without animation the position, the flags and the callback are all done before the call
    // returns; no frame is needed.
    quick->popup(false, callback("opened"));
    EXPECT_EQ(quick->getPosition(), Vec2(160, 240));
    EXPECT_EQ(events.back(), "opened");
    // Taken before the close, which removes the popup from the scene within the call itself.
    engine::RefPtr<TestPopup> keep(quick);
    quick->close(false, callback("closed"));
    EXPECT_EQ(quick->getPosition(), Vec2(160, -280));
    EXPECT_EQ((std::vector<std::string>(events.end() - 3, events.end())),
              (std::vector<std::string>{"beforeClose", "closed", "afterClose"}));
    EXPECT_EQ(quick->getParent(), nullptr);
    // A removed popup keeps its closing flag, while the reusable one below has it cleared so that
    // it can open again.
    EXPECT_TRUE(quick->isClosing());

    TestPopup* reused = TestPopup::create(true);
    addChildTop(scene, reused);
    reused->popup(true, nullptr);
    runFrames(24);
    reused->close(true, nullptr);
    runFrames(12);
    EXPECT_EQ(reused->getParent(), scene);
    EXPECT_FALSE(reused->isClosing());
    // A hidden popup is still in the scene, so its layout would go on swallowing touches if it
    // stayed enabled.
    EXPECT_FALSE(reused->getBlockingLayout()->isEnabled());
    EXPECT_EQ(reused->getPosition(), Vec2(160, -280));
    // Hidden, it lets the screen be touched; shown again, it blocks again.
    touches.tap(Vec2(100, 400));
    EXPECT_TRUE(behindTouched());
    // The earlier touch is still in the list and would make the next check fail.
    events.clear();
    reused->popup(true, nullptr);
    EXPECT_TRUE(reused->getBlockingLayout()->isEnabled());
    touches.tap(Vec2(100, 400));
    EXPECT_FALSE(behindTouched());

    // Called while a slide is running: it must stop the actions as well as move the popup, or the
    // next frame would pull it away again.
    reused->resetPosition();
    EXPECT_EQ(reused->getPosition(), Vec2(160, -280));
    EXPECT_EQ(reused->getNumberOfRunningActions(), 0u);
}

TEST_F(PopupTest, CloseButtonPopupPlaysBackAndDisablesItsButtonOnEveryClose) {
    // The sound has to be on, otherwise the played effect would not be recorded.
    Settings::getInstance()->setSoundEnabled(true);
    for (bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "X pressed" : "touched outside");
        Recorder::get().clear();
        engine::RefPtr<TestCloseBtnPopup> popup(TestCloseBtnPopup::create());
        ASSERT_TRUE(popup);
        EXPECT_EQ(Recorder::get().count("audio", "preloadEffect"), byButton ? 0u : 1u);  // preloaded once
        EXPECT_EQ(popup->getContentSize(), Size(300, 350));
        ButtonQM* x = popup->getCloseBtn();
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x, seekNodeByName(popup.get(), "closeBtn"));
        EXPECT_EQ(x->getPosition(), Vec2(280, 330));
        addChildTop(scene, popup.get());
        popup->popup(true, nullptr);
        runFrames(24);

        if (byButton) {
            // The X sits at (280, 330) of a 300 × 350 popup centred on (160, 240).
            touches.tap(Vec2(160 - 150 + 280, 240 - 175 + 330));
        } else {
            // The popup covers x 10 to 310 and y 65 to 415, so this point is outside it.
            touches.tap(Vec2(5, 5));
        }
        EXPECT_TRUE(popup->isClosing());
        // Turned off when the close starts, so the X can't be pressed again during the slide out.
        EXPECT_FALSE(x->isEnabled());
        const auto played = Recorder::get().calls("audio", "playEffect");
        // One sound for either way of closing: the X must not add a press sound of its own.
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].args[0].asString(), "buttonback.mp3");
        runFrames(12);
        EXPECT_EQ(popup->getParent(), nullptr);
    }
}

TEST_F(PopupTest, CloseButtonPopupHeaderAndEnableSwitch) {
    TestCloseBtnPopup* popup = TestCloseBtnPopup::create();
    ASSERT_NE(popup, nullptr);
    engine::Label* header = nullptr;
    for (engine::Node* child : popup->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == "Popup Header")
            header = label;
    }
    ASSERT_NE(header, nullptr);
    // 30 / 1.6 is 18.75, so the header's centre stands at 331.25, near the height of the X.
    EXPECT_EQ(header->getPosition(), Vec2(150, 350 - 30 / 1.6f));
    // The switch is passed to the X alone; the popup itself goes on reporting that it is enabled.
    popup->setEnabled(false);
    EXPECT_FALSE(popup->getCloseBtn()->isEnabled());
    EXPECT_TRUE(popup->isEnabled());
    popup->setEnabled(true);
    EXPECT_TRUE(popup->getCloseBtn()->isEnabled());
}
