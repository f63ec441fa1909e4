/*
 * Checks the widgets by driving them with simulated touches and direct calls, then reading back
 * their events, pictures, sizes and copied properties. The touch tests share a small tree made by
 * `build`, whose button reports to an event log, so a whole press can be compared as an ordered
 * list of lines. Table cases carry a function that receives the fixture and changes the tree
 * before or during the press, and the tree is rebuilt for each case so that no change leaks into
 * the next. The picture tests first register three frames of different sizes, so a size tells
 * which picture was used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "UiTestSupport.h"
#include "engine/scene/SpriteFrameCache.h"
#include "testing/LogCapture.h"

using engine::Color3B;
using engine::Color4B;
using engine::Size;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::CheckBoxEventType;
using engine::ui::Layout;
using engine::ui::LoadingBar;
using engine::ui::Text;
using engine::ui::TextField;
using engine::ui::Widget;
using uitest::EventLog;
using Lines = std::vector<std::string>;

namespace {

// Frames of a made-up atlas: "btn_normal.png" 60 × 40, "btn_pressed.png" 64 × 44, "btn_off.png" 50 × 30.
void addButtonFrames() {
    // The three frames lie below one another in the texture without overlapping, at y 0 to 40, 40
    // to 84 and 84 to 114.
    auto* texture = engine::Texture::create("buttons.png", 256, 256, true);
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFrame(engine::SpriteFrame::create(texture, engine::Rect(0, 0, 60, 40)), "btn_normal.png");
    cache->addSpriteFrame(engine::SpriteFrame::create(texture, engine::Rect(0, 40, 64, 44)),
                          "btn_pressed.png");
    cache->addSpriteFrame(engine::SpriteFrame::create(texture, engine::Rect(0, 84, 50, 30)), "btn_off.png");
}

// The node pointers are null until `build` runs and are replaced by each further call, so a script
// must read them through the fixture and not keep them from one case to the next.
class WidgetTest : public uitest::UiTest {
protected:
    // scene → holder (plain node) → container (a full-window layout) → button (100 × 50 at the centre).
    void build() {
        // A table test builds once per case. The former tree has to leave the scene, or its button
        // would still lie under the same point and compete for the touch.
        if (holder)
            holder->removeFromParent();
        holder = engine::Node::create();
        container = Layout::create();
        container->setContentSize(Size(320, 480));
        button = uitest::hitArea(100, 50);
        // The button then covers x 110 to 210 and y 215 to 265, the numbers that the edge cases
        // rely on.
        button->setPosition(160, 240);
        container->addChild(button);
        holder->addChild(container);
        scene->addChild(holder);
        // The log is emptied before the new button is watched, so it holds the lines of one case
        // only.
        events.lines.clear();
        events.watch(button, "b");
    }

public:  // reached by the cases' scripts
    engine::Node* holder = nullptr;
    Layout* container = nullptr;
    Button* button = nullptr;
    EventLog events;
};

// The area includes its lower left edge and excludes its right one: (110, 215) clicks and (210,
// 240) does not. Being disabled or hidden counts through the ancestors too, plain nodes included.
// In the last case the container's shift of 100 puts the button at x 210 to 310, away from the
// touch at 160.
TEST_F(WidgetTest, ClaimNeedsTouchEnabledEnabledVisibleAncestorsAndTheArea) {
    struct Case {
        const char* name;
        std::function<void(WidgetTest&)> change;
        Vec2 at;
        bool clicks;
    };
    const Case cases[] = {
        {"as built", [](WidgetTest&) {}, {160, 240}, true},
        {"edge inside", [](WidgetTest&) {}, {110, 215}, true},
        {"edge outside", [](WidgetTest&) {}, {210, 240}, false},
        {"touch disabled", [](WidgetTest& t) { t.button->setTouchEnabled(false); }, {160, 240}, false},
        {"disabled", [](WidgetTest& t) { t.button->setEnabled(false); }, {160, 240}, false},
        {"container disabled", [](WidgetTest& t) { t.container->setEnabled(false); }, {160, 240}, false},
        {"container hidden", [](WidgetTest& t) { t.container->setVisible(false); }, {160, 240}, false},
        {"plain ancestor hidden", [](WidgetTest& t) { t.holder->setVisible(false); }, {160, 240}, false},
        {"hidden", [](WidgetTest& t) { t.button->setVisible(false); }, {160, 240}, false},
        {"scaled to nothing", [](WidgetTest& t) { t.button->setScale(0); }, {160, 240}, false},
        {"scaled up", [](WidgetTest& t) { t.button->setScale(2); }, {205, 260}, true},
        {"container moved", [](WidgetTest& t) { t.container->setPosition(100, 0); }, {160, 240}, false},
    };
    for (const auto& c : cases) {
        build();
        c.change(*this);
        touches.tap(c.at);
        EXPECT_EQ(events.count("b click"), c.clicks ? 1u : 0u) << c.name;
        // The began count is checked as well, which tells a touch that was never claimed from one
        // that was claimed and then cancelled.
        EXPECT_EQ(events.count("b began"), c.clicks ? 1u : 0u) << c.name;
    }
}

// A press is judged again at its release: if the finger is inside and the button still enabled and
// visible, it gives "ended" and then "click", otherwise a single "canceled". Leaving the area does
// not end the press, so the finger may come back and still click.
TEST_F(WidgetTest, PhasesEndInAClickOnlyWhenStillInsideEnabledAndVisible) {
    struct Case {
        const char* name;
        std::function<void(WidgetTest&)> script;
        Lines events;
    };
    // `out` is 90 units past the button's right edge at 210 but still inside the window.
    const Vec2 in(160, 240), out(300, 240);
    const Case cases[] = {
        {"out and end outside",
         [&](WidgetTest& t) {
             t.touches.began(0, in);
             t.touches.moved(0, out);
             // The highlight follows the finger while the press goes on: it goes out here and is
             // back in the next case once the finger returns.
             EXPECT_FALSE(t.button->isHighlighted());
             t.touches.ended(0, out);
         },
         {"b began", "b moved", "b canceled"}},
        {"out and back in",
         [&](WidgetTest& t) {
             t.touches.began(0, in);
             t.touches.moved(0, out);
             t.touches.moved(0, in);
             EXPECT_TRUE(t.button->isHighlighted());
             t.touches.ended(0, in);
         },
         {"b began", "b moved", "b moved", "b ended", "b click"}},
        {"disabled while pressed",
         [&](WidgetTest& t) {
             t.touches.began(0, in);
             // The button loses its right to a click in the middle of the press. The log must
             // still close with a cancel, so that a listener which reacted to "began" can undo it.
             t.button->setEnabled(false);
             t.touches.ended(0, in);
         },
         {"b began", "b canceled"}},
        {"container disabled while pressed",
         [&](WidgetTest& t) {
             t.touches.began(0, in);
             // The button itself stays enabled here, so only a look at its ancestors can turn the
             // release into a cancel.
             t.container->setEnabled(false);
             t.touches.ended(0, in);
         },
         {"b began", "b canceled"}},
        {"hidden while pressed",
         [&](WidgetTest& t) {
             t.touches.began(0, in);
             // The holder is a plain node and not a widget, so the check at release has to go
             // further up than the chain of widgets.
             t.holder->setVisible(false);
             t.touches.ended(0, in);
         },
         {"b began", "b canceled"}},
        {"cancelled by the system",
         [&](WidgetTest& t) {
             t.touches.began(0, in);
             t.touches.cancelled(0);
         },
         {"b began", "b canceled"}},
    };
    for (const auto& c : cases) {
        build();
        c.script(*this);
        EXPECT_EQ(events.lines, c.events) << c.name;
        // However the press ended, no button may be left looking pressed.
        EXPECT_FALSE(button->isHighlighted()) << c.name;
    }
}

// The callback takes the button out of the tree while its own touch is still being delivered, so
// the widget code must cope with losing its parent in the middle of a click. The second tap would
// reach the removed button if it were still registered for touches.
TEST_F(WidgetTest, ClickMayRemoveTheWidget) {
    build();
    button->addClickEventListener(
        [](engine::Ref* sender) { static_cast<Button*>(sender)->removeFromParent(); });
    touches.tap(Vec2(160, 240));
    step();
    EXPECT_EQ(container->getChildrenCount(), 0u);
    touches.tap(Vec2(160, 240));  // nothing left to take it
}

// Records its press-state hooks.
class HookButton : public Button {
public:
    static HookButton* create() { return engine::makeRef<HookButton>(); }
    Lines hooks;

protected:
    // Each hook runs the base version first, so the button still changes its look, and then notes
    // the call.
    void onPressStateChangedToNormal() override {
        Button::onPressStateChangedToNormal();
        hooks.push_back("normal");
    }
    void onPressStateChangedToPressed() override {
        Button::onPressStateChangedToPressed();
        hooks.push_back("pressed");
    }
    void onPressStateChangedToDisabled() override {
        Button::onPressStateChangedToDisabled();
        hooks.push_back("disabled");
    }
    // `clone` gets its new object from here. Without this override a copy would not be a
    // HookButton, and the cast in the clone test would give null.
    Widget* createCloneInstance() const override { return HookButton::create(); }
};

TEST_F(WidgetTest, PressStateHooksFollowPressAndEnabled) {
    auto* hb = HookButton::create();
    hb->ignoreContentAdaptWithSize(false);
    hb->setContentSize(Size(100, 50));
    hb->setPosition(160, 240);
    scene->addChild(hb);
    // Setting the button up may already have called hooks, so only those from here on count.
    hb->hooks.clear();

    touches.tap(Vec2(160, 240));
    EXPECT_EQ(hb->hooks, (Lines{"pressed", "normal"}));
    hb->hooks.clear();
    hb->setEnabled(false);
    // Nothing set the brightness directly: it follows the enabled state.
    EXPECT_FALSE(hb->isBright());
    hb->setEnabled(true);
    // Enabling again reports "normal", so each change of the enabled state gives one hook call.
    EXPECT_EQ(hb->hooks, (Lines{"disabled", "normal"}));
}

// The model gets distinct values, such as 2 and 3 for the two scales and 10, 20, 30 for the
// colour, so that a property copied into the wrong place shows up as well as one that was left
// out.
TEST_F(WidgetTest, CloneCopiesThePropertiesAndTheKind) {
    addButtonFrames();
    auto* model = HookButton::create();
    model->loadTextures("btn_normal.png", "btn_pressed.png", "", Widget::TextureType::FRAME);
    model->setPressedActionEnabled(true);
    model->ignoreContentAdaptWithSize(false);
    model->setContentSize(Size(80, 30));
    model->setName("okBtn");
    model->setTag(7);
    model->setPosition(12, 34);
    model->setAnchorPoint(Vec2(0.25f, 1));
    model->setScaleX(2);
    model->setScaleY(3);
    model->setRotation(45);
    model->setVisible(false);
    model->setOpacity(100);
    model->setColor(Color3B(10, 20, 30));
    model->setCascadeOpacityEnabled(false);
    model->setEnabled(false);
    model->setSwallowTouches(false);
    model->setPropagateTouchEvents(false);
    // This is set only to show that it is not copied: the clone below must be at 0.
    model->setLocalZOrder(5);

    auto* copy = dynamic_cast<HookButton*>(model->clone());
    // A null here means the clone has the wrong kind, and every check below would then go through
    // a null pointer, so the test stops.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "okBtn");
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getPosition(), Vec2(12, 34));
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.25f, 1));
    EXPECT_EQ(copy->getContentSize(), Size(80, 30));
    EXPECT_FALSE(copy->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(copy->getScaleX(), 2);
    EXPECT_EQ(copy->getScaleY(), 3);
    EXPECT_EQ(copy->getRotation(), 45);
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(copy->getOpacity(), 100);
    EXPECT_EQ(copy->getColor(), Color3B(10, 20, 30));
    EXPECT_FALSE(copy->isCascadeOpacityEnabled());
    // Only the opacity cascade was switched off on the model, so this one staying true shows that
    // the two flags are copied separately.
    EXPECT_TRUE(copy->isCascadeColorEnabled());
    EXPECT_FALSE(copy->isEnabled());
    // The model was disabled, not dimmed, so the copy has to take on the disabled look along with
    // the flag.
    EXPECT_FALSE(copy->isBright());
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_FALSE(copy->isSwallowTouches());
    EXPECT_FALSE(copy->isPropagateTouchEvents());
    EXPECT_EQ(copy->getLocalZOrder(), 0);  // z belongs to the parent's list
    EXPECT_EQ(copy->getNormalFile(), "btn_normal.png");
    EXPECT_EQ(copy->getPressedFile(), "btn_pressed.png");
    EXPECT_TRUE(copy->isPressedActionEnabled());
    EXPECT_NE(copy->getRendererNormal(), nullptr);

    // Replacing a loaded button in place copies the same, pictures included.
    auto* replacement = Button::create();
    // The target is a plain Button and the model a HookButton, so copying onto an existing widget
    // does not need both to be of the same class.
    replacement->copyProperties(model);
    EXPECT_EQ(replacement->getName(), "okBtn");
    EXPECT_EQ(replacement->getPressedFile(), "btn_pressed.png");
    EXPECT_EQ(replacement->getContentSize(), Size(80, 30));

    // A picture-sized model gives a picture-sized copy.
    auto* sized = Button::create("btn_normal.png", "", "", Widget::TextureType::FRAME);
    // No size was set on `sized`, so 60 × 40 can only have come from its normal frame.
    EXPECT_EQ(static_cast<Button*>(sized->clone())->getContentSize(), Size(60, 40));
}

// Each state has its own renderer, and `getShownRenderer` names the one in use. The button's size
// comes from the normal picture, 60 × 40, although the other two frames have other sizes.
TEST_F(WidgetTest, ButtonShowsThePictureOfItsState) {
    addButtonFrames();
    auto* b = Button::create("btn_normal.png", "btn_pressed.png", "btn_off.png", Widget::TextureType::FRAME);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), Size(60, 40));
    b->setPosition(160, 240);
    b->setPressedActionEnabled(true);
    scene->addChild(b);
    EXPECT_EQ(b->getShownRenderer(), b->getRendererNormal());

    touches.began(0, Vec2(160, 240));
    EXPECT_EQ(b->getShownRenderer(), b->getRendererPressed());
    // With the pressed action on, the zoom is applied to the pressed renderer, and the release has
    // to set it back to 1, or the next press would start from a scaled picture.
    EXPECT_FLOAT_EQ(b->getRendererPressed()->getScale(), Button::kPressedZoom);
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    touches.ended(0, Vec2(160, 240));
    EXPECT_EQ(b->getShownRenderer(), b->getRendererNormal());
    EXPECT_FLOAT_EQ(b->getRendererPressed()->getScale(), 1);

    b->setEnabled(false);
    EXPECT_EQ(b->getShownRenderer(), b->getRendererDisabled());

    // Without its own pressed or disabled picture a state shows the normal one.
    auto* plain = Button::create("btn_normal.png", "", "", Widget::TextureType::FRAME);
    plain->setEnabled(false);
    EXPECT_EQ(plain->getShownRenderer(), plain->getRendererNormal());
}

TEST_F(WidgetTest, MissingPicturesLogAndLeaveNoRenderer) {
    // The capture has to exist before the widgets are created, because the messages are logged
    // during creation.
    engine::testing::LogCapture log;
    auto* b = Button::create("no_such_frame.png", "", "", Widget::TextureType::FRAME);
    // A missing picture does not make `create` fail. The button exists, remembers the name it was
    // asked for, has no renderer and measures 0 × 0.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getRendererNormal(), nullptr);
    EXPECT_EQ(b->getNormalFile(), "no_such_frame.png");
    EXPECT_EQ(b->getContentSize(), Size(0, 0));
    EXPECT_TRUE(log.contains("no_such_frame.png"));

    auto* image = engine::ui::ImageView::create("missing/picture.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getRenderer(), nullptr);
    EXPECT_TRUE(log.contains("missing/picture.png"));
}

// The state changes after the click has been reported: the log reads began, ended, click and only
// then selected. A click listener that reads the box therefore still sees the old state.
TEST_F(WidgetTest, CheckBoxTogglesAfterTheClick) {
    addButtonFrames();
    auto* box = CheckBox::create("btn_normal.png", "btn_pressed.png", Widget::TextureType::FRAME);
    ASSERT_NE(box, nullptr);
    box->setPosition(160, 240);
    scene->addChild(box);
    EventLog log;
    log.watch(box, "box");
    box->addEventListener([&](engine::Ref*, CheckBoxEventType type) {
        log.lines.push_back(type == CheckBoxEventType::SELECTED ? "box selected" : "box unselected");
    });
    // The cross is hidden at first because a new box is unselected.
    EXPECT_FALSE(box->getRendererFrontCross()->isVisible());

    touches.tap(Vec2(160, 240));
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
    touches.tap(Vec2(160, 240));
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(log.lines, (Lines{"box began", "box ended", "box click", "box selected", "box began",
                                "box ended", "box click", "box unselected"}));

    log.lines.clear();
    // Selecting from code changes the state without an event, so a listener hears only of changes
    // made by the player.
    box->setSelected(true);
    EXPECT_TRUE(log.lines.empty());
    touches.began(0, Vec2(160, 240));
    // The box covers x 130 to 190, so a release at 300 cancels the press. Without a click there is
    // no toggle, and the box stays selected.
    touches.ended(0, Vec2(300, 240));
    EXPECT_TRUE(box->isSelected());
}

TEST_F(WidgetTest, LoadingBarPercentIsClamped) {
    auto* bar = LoadingBar::create();
    const std::pair<float, float> cases[] = {{-5, 0},    {0, 0},     {42.5f, 42.5f},
                                             {100, 100}, {150, 100}, {NAN, 0}};
    // One bar serves all cases, so it holds 100 when NaN arrives, and the expected 0 shows that
    // NaN is turned into zero and not ignored. NaN needs its own care because every ordered
    // comparison with it is false, which lets it slip through a plain clamp.
    for (const auto& [given, kept] : cases) {
        bar->setPercent(given);
        EXPECT_EQ(bar->getPercent(), kept) << given;
    }
}

TEST_F(WidgetTest, TextMeasuresWithTheTrueTypeMetrics) {
    struct Case {
        const char* text;
        float size;
        Size area;
        Size expected;
    };
    // Expected widths are 0.6 of the font size per Latin character and the full size per CJK one:
    // "abc" at 20 gives 3 × 12 = 36, the two CJK characters 2 × 20 = 40. A line is 1.25 of the
    // size high, so two lines at 10 give 2 × 12.5 = 25, and the width is that of the longest line.
    const Case cases[] = {
        {"abc", 20, {}, {36, 25}},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 20, {}, {40, 25}},  // two CJK characters
        {"ab\ncd", 10, {}, {12, 25}},
        {"abc", 20, {100, 60}, {100, 60}},
    };
    for (const auto& c : cases) {
        auto* text = Text::create(c.text, "FontsTT/Roboto-Bold.ttf", c.size);
        ASSERT_NE(text, nullptr);
        // A zero width stands for a case without a text area, where the text measures itself. With
        // an area set, the area is the size, whatever the text needs.
        if (c.area.width > 0)
            text->setTextAreaSize(c.area);
        EXPECT_NEAR(text->getContentSize().width, c.expected.width, 1e-4) << c.text;
        EXPECT_NEAR(text->getContentSize().height, c.expected.height, 1e-4) << c.text;
    }

    auto* text = Text::create("abc", "Arial", 10);
    text->setString("abcdef");
    // Six characters of 6 units at size 10. Doubling the font size below doubles this to 72, so
    // both setters measure again at once.
    EXPECT_NEAR(text->getContentSize().width, 36, 1e-4);
    text->setFontSize(20);
    EXPECT_NEAR(text->getContentSize().width, 72, 1e-4);
    EXPECT_EQ(text->getString(), "abcdef");
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(50, 20));
    text->setString("a much longer text");
    // With the adapting switched off, a new string no longer changes the size.
    EXPECT_EQ(text->getContentSize(), Size(50, 20));
    // The spaces are counted: 15 letters and 3 spaces.
    EXPECT_EQ(text->getStringLength(), 18);
}

// The field draws and measures the placeholder while its own string is empty: "name" gives 4 × 6 =
// 24, and "hello!" then gives 6 × 6 = 36.
TEST_F(WidgetTest, TextFieldShowsThePlaceholderWhileEmpty) {
    auto* field = TextField::create("name", "Arial", 10);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getRenderer()->getString(), "name");
    EXPECT_NEAR(field->getContentSize().width, 24, 1e-4);
    field->setString("hello!");
    EXPECT_EQ(field->getRenderer()->getString(), "hello!");
    EXPECT_NEAR(field->getContentSize().width, 36, 1e-4);
    // Unlike a button, a new field takes no touches until it is told to.
    EXPECT_FALSE(field->isTouchEnabled());
}

}  // namespace
