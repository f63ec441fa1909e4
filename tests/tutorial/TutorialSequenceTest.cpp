// The step view: boxes, typewriter pages, the mask with its holes, arrows, the finger and the touch
// filter.
#include <gtest/gtest.h>

#include <cmath>

#include "TutorialFixture.h"
#include "board/ColorGem.h"
#include "board/StageMap.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "tutorial/TutorialMask.h"
#include "tutorial/TutorialSequence.h"
#include "tutorial/TutorialSequenceDelegate.h"

namespace {

using Area = TutorialConfig::Sequence::Area;

// Stands in for the runner behind a step view: it answers frame lookups from a table the test
// fills and counts each callback. Tests compare these counters after taps to see what the view
// reported and how often.
class ViewDelegate : public TutorialSequenceDelegate {
public:
    std::map<std::string, engine::Vec2> frames;
    // Lookups per frame name, including names that are not in the table. The mask test uses it to
    // show that a frame shared by two areas is asked for once.
    std::map<std::string, int> asked;
    int textEnds = 0;
    int closed = 0;
    int valid = 0;
    int invalid = 0;

    engine::Vec2 getReferenceFramePosition(std::string frame) override {
        ++asked[frame];
        // An unknown frame gives the zero position instead of an error, so a misspelt name shows
        // up as a wrong position in the test.
        const auto it = frames.find(frame);
        return it != frames.end() ? it->second : engine::Vec2::ZERO;
    }
    void onTutorialTextSequenceEnd() override { ++textEnds; }
    void onTutorialSequenceClosed() override { ++closed; }
    void onValidTouch() override { ++valid; }
    void onInvalidTouch() override { ++invalid; }
};

// Arguments follow the order of the data file: the frame, the offset from its top left corner with
// y pointing down, then the size.
Area area(const std::string& frame, float x, float y, float w, float h) {
    Area a;
    a.Frame = frame;
    a.X = x;
    a.Y = y;
    a.size = engine::Size(w, h);
    return a;
}

// Shows step views in the fixture's running scene and reads the results from the view's accessors,
// the delegate's counters and the engine's Recorder. The Recorder is cleared at the end of the
// fixture's set-up, so its counts start at zero in each test.
class TutorialSequenceTest : public TutorialFixture {
protected:
    // The delegate comes first because starting the text already places arrows and other parts by
    // frame positions asked from it. A view that could not be created is passed on as null, for
    // the caller's ASSERT to catch.
    TutorialSequence* show(TutorialSequence* view) {
        if (view == nullptr)
            return nullptr;
        view->setDelegate(&delegate);
        scene->addChild(view);
        view->startTextSequence();
        return view;
    }
    // With plain set the box uses the picture "dialogueplain.png".
    TutorialSequence* dialogue(const TutorialConfig::Sequence& step, bool plain = false) {
        return show(TutorialSequence::createDialogue(step, plain));
    }
    TutorialSequence* popup(const TutorialConfig::Sequence& step) {
        return show(TutorialSequence::createPopup(step));
    }
    // A null sprite gives false, so a failed dynamic_cast in a caller becomes a failed expectation
    // and not a crash.
    static bool showsFrame(const engine::Sprite* sprite, const std::string& name) {
        return sprite != nullptr &&
               sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->findSpriteFrame(name));
    }
    // Counts recorded calls of one operation. With first given, only calls whose first argument
    // equals it count, and a call without arguments does not; left empty, every call counts.
    static size_t recorded(const char* facility, const char* op, const std::string& first = "") {
        size_t n = 0;
        // || binds tighter than ?:, so the whole condition decides between adding 1 and 0.
        for (const auto& call : engine::Recorder::get().calls(facility, op))
            n += first.empty() || (!call.args.empty() && call.args[0].asString() == first) ? 1 : 0;
        return n;
    }
    // Of the letters that have a picture (not the spaces).
    static std::vector<bool> lettersShown(engine::Label* label) {
        std::vector<bool> shown;
        // The result can be shorter than the text: "Go on now." has ten characters, two of them
        // spaces, and gives eight entries.
        for (int i = 0; i < label->getStringLength(); ++i) {
            if (const engine::Sprite* letter = label->getLetter(i))
                shown.push_back(letter->isVisible());
        }
        return shown;
    }
    // Frames and areas measure y downwards from the top, nodes upwards from the bottom. Expected
    // positions are therefore written as this height minus the distance from the top.
    static float winHeight() { return engine::Director::getInstance()->getWinSize().height; }

    ViewDelegate delegate;
};

TEST_F(TutorialSequenceTest, TheDialogueBoxWaitsForThePortraitToSlideIn) {
    TutorialConfig::Sequence step = makeStep("A", TutorialConfig::kTextEndEvent);
    step.Pet = "983pb.png";
    step.PetName = "Guide";
    step.FlipPet = true;
    TutorialSequence* view = dialogue(step);
    ASSERT_NE(view, nullptr);
    engine::Sprite* box = view->getDialogueBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(showsFrame(box, "dialogueL.png"));
    EXPECT_EQ(box->getLocalZOrder(), 99);
    const float boxHeight = box->getContentSize().height;
    // The box is centred on the 320 wide scene, with its lower edge 55 above the bottom: half its
    // height plus 55 is its middle.
    EXPECT_EQ(box->getPosition(), engine::Vec2(160, boxHeight * 0.5f + 55));
    EXPECT_FALSE(box->isVisible());

    engine::Sprite* portrait = view->getPortrait();
    ASSERT_NE(portrait, nullptr);
    const float width = portrait->getContentSize().width;
    // The portrait starts one full width left of the screen edge and ends half a width right of
    // it, as checked after the slide.
    EXPECT_EQ(portrait->getPosition(), engine::Vec2(-width, box->getPositionY() + boxHeight / 1.2f));
    EXPECT_TRUE(portrait->isFlippedX());
    EXPECT_EQ(portrait->getLocalZOrder(), 98);
    EXPECT_EQ(view->getTextLabel(), nullptr) << "the text waits for the portrait too";

    // The slide is over by now, and its end is what makes the box visible and creates the text
    // label.
    runFor(0.15f);
    EXPECT_NEAR(portrait->getPositionX(), 0.5f * width, 0.01f);
    EXPECT_TRUE(box->isVisible());
    ASSERT_NE(view->getTextLabel(), nullptr);
    bool named = false;
    // The view has no accessor for the name label, so it is searched for among the box's children
    // by text and position.
    for (engine::Node* child : box->getChildren()) {
        const auto* label = dynamic_cast<engine::Label*>(child);
        if (label != nullptr && label->getString() == "Guide" &&
            label->getPosition() == engine::Vec2(70, 104))
            named = true;
    }
    EXPECT_TRUE(named);

    TutorialSequence* plain = dialogue(makeStep("A", TutorialConfig::kTextEndEvent), true);
    ASSERT_NE(plain->getDialogueBox(), nullptr);
    EXPECT_TRUE(showsFrame(plain->getDialogueBox(), "dialogueplain.png"));
    EXPECT_TRUE(plain->getDialogueBox()->isVisible()) << "no portrait: the box shows at once";
    EXPECT_EQ(plain->getPortrait(), nullptr);
}

// Follows three pages through the states a touch can meet: page written, page still being written,
// and last page done. What a tap does depends on which of them holds, so the runFor times between
// the taps matter.
TEST_F(TutorialSequenceTest, TheTypewriterShowsALetterEveryThirtiethOfASecondAndATouchSkipsIt) {
    TutorialSequence* view =
        dialogue(makeStep("A", TutorialConfig::kTextEndEvent, {{"Hi."}, {"Go ", "on ", "now."}, {"End."}}));
    ASSERT_NE(view, nullptr);
    engine::Label* label = view->getTextLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hi.");
    EXPECT_TRUE(view->isWriting());
    EXPECT_EQ(lettersShown(label), (std::vector<bool>{false, false, false}));
    // Letters are due at about 0.033, 0.067 and 0.1 seconds. At 0.04 just the first is out; after
    // the next 0.1 all three are.
    runFor(0.04f);
    EXPECT_EQ(lettersShown(label), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(recorded("audio", "playEffect", "dialogue.mp3"), 1u);
    runFor(0.1f);
    EXPECT_EQ(lettersShown(label), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(view->isWriting());
    EXPECT_EQ(recorded("audio", "playEffect", "dialogue.mp3"), 3u);
    // The end of a page stops the effects once. The skip further down does the same, which brings
    // the count to 2.
    EXPECT_EQ(recorded("audio", "stopAllEffects"), 1u);

    const float boxHeight = view->getDialogueBox()->getContentSize().height;
    const engine::Size one = label->getContentSize();
    // The width is cut to a whole number before it is scaled: a label 25.6 wide counts as 25 and
    // sits at 25 / 12.52 * 6 + 33, about 44.98.
    EXPECT_NEAR(label->getPositionX(), std::trunc(one.width) / 12.52f * 6 + 33, 1e-3f);
    EXPECT_NEAR(label->getPositionY(), boxHeight / 1.01f - one.height * 3.55f, 1e-3f) << "one line sits low";

    engine::Sprite* arrow = view->getPageArrow();
    ASSERT_NE(arrow, nullptr) << "another page follows";
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_EQ(arrow->getParent(), view->getDialogueBox());

    // The page is fully written, so this tap turns it. The arrow is hidden and the label gets new
    // text; both stay the same objects, which is why the pointers taken above remain usable.
    tap();
    EXPECT_EQ(view->getTextSequenceIndex(), 1);
    EXPECT_FALSE(arrow->isVisible());
    EXPECT_EQ(label->getString(), "Go on now.") << "the lines joined";
    const engine::Size three = label->getContentSize();
    // The label rises with the number of lines: the factor is 3.55 for the page of one line and
    // 1.55 for this page of three.
    EXPECT_NEAR(label->getPositionY(), boxHeight / 1.01f - three.height * 1.55f, 1e-3f);
    EXPECT_TRUE(view->isWriting());

    runFor(0.05f);
    // Taken before the skip, as the number of letters sounded by then depends on timing. The later
    // check compares with it instead of a fixed count.
    const size_t sounds = recorded("audio", "playEffect", "dialogue.mp3");
    tap();  // while writing: the whole page at once, the letter sounds stop
    EXPECT_FALSE(view->isWriting());
    for (bool shown : lettersShown(label))
        EXPECT_TRUE(shown);
    EXPECT_EQ(recorded("audio", "stopAllEffects"), 2u);
    // Long enough for all ten characters at a thirtieth of a second each, so a typewriter still
    // running would have added sounds by now.
    runFor(0.5f);
    EXPECT_EQ(recorded("audio", "playEffect", "dialogue.mp3"), sounds) << "no letter plays after the skip";
    EXPECT_EQ(view->getTextSequenceIndex(), 1) << "the skipping touch does not turn the page";

    tap();
    EXPECT_EQ(view->getTextSequenceIndex(), 2);
    // Lets the last page finish; otherwise the next tap would only skip the writing and not end
    // the text.
    runFor(0.5f);
    EXPECT_TRUE(view->isLastPageShown());
    EXPECT_EQ(view->getPageArrow(), nullptr) << "no page follows the last";
    EXPECT_EQ(delegate.textEnds, 0);
    tap();
    tap();
    // Five taps were made, but only the two on the finished last page are reported as valid. Taps
    // that skip the writing or turn a page stay inside the view.
    EXPECT_EQ(delegate.valid, 2);
    EXPECT_EQ(delegate.textEnds, 1) << "the end of the text is told once";
}

TEST_F(TutorialSequenceTest, APopupSitsOnItsAreaAndShowsOnlyTheCurrentPage) {
    delegate.frames["F"] = engine::Vec2(5, 30);
    TutorialConfig::Sequence step = makeStep("A", TutorialConfig::kTextEndEvent, {{"One"}, {"Two"}});
    step.PopUpArea = area("F", 10, 20, 200, 100);
    TutorialSequence* view = popup(step);
    ASSERT_NE(view, nullptr);
    engine::NineSliceSprite* box = view->getPopupBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), engine::Size(200, 100));
    // The middle of the area: x is 5 + 10 + 200 / 2 = 115, and the distance from the top is 30 +
    // 20 + 100 / 2 = 100.
    EXPECT_EQ(box->getPosition(), engine::Vec2(115, winHeight() - 100));
    EXPECT_EQ(box->getLocalZOrder(), 99);
    const engine::Size picture = box->getOriginalSize();
    // The insets leave a middle tenth of the picture to stretch, so the borders keep their size
    // whatever the area measures.
    EXPECT_EQ(box->getCapInsets(), engine::Rect(picture.width * 0.45f, picture.height * 0.45f,
                                                picture.width * 0.1f, picture.height * 0.1f));

    engine::Label* label = view->getTextLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "One");
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0, 1));
    // The label hangs from its top left corner. The area starts at 15 from the left and 50 from
    // the top, so the text is set in by 12 and 8.
    EXPECT_EQ(label->getPosition(), engine::Vec2(27, winHeight() - 58));
    EXPECT_FALSE(view->isWriting()) << "a popup shows its page at once";

    tap();
    // Counting the labels shows that the first page's one is gone and not merely covered. Popup
    // text hangs on the view itself, so the view's children are searched.
    int labels = 0;
    for (engine::Node* child : view->getChildren()) {
        if (const auto* text = dynamic_cast<engine::Label*>(child)) {
            ++labels;
            EXPECT_EQ(text->getString(), "Two");
        }
    }
    EXPECT_EQ(labels, 1);
    EXPECT_TRUE(view->isLastPageShown());
    tap();
    EXPECT_EQ(delegate.textEnds, 1);

    view->close();
    EXPECT_EQ(view->getPopupBox(), nullptr) << "the box goes at once";
    // The view takes itself out of the scene during the run below, and the scene's reference goes
    // with it. This one keeps the view alive for the checks that follow.
    engine::RefPtr<TutorialSequence> keep(view);
    runFor(0.25f);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_EQ(delegate.closed, 1);
    EXPECT_EQ(recorded("audio", "unloadEffect"), 0u) << "popups keep no sound";
}

// The close is looked at twice: after 0.1 seconds, while the box is fading and the view is still
// attached, and after 0.25, when it must be gone and reported closed once.
TEST_F(TutorialSequenceTest, ClosingADialogueFadesItOutAndUnloadsItsSound) {
    TutorialConfig::Sequence step = makeStep("A", TutorialConfig::kTextEndEvent);
    step.Pet = "983pb.png";
    TutorialSequence* view = dialogue(step);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(recorded("audio", "preloadEffect", "dialogue.mp3"), 1u);
    // Time for the portrait to arrive and the text to be written, so that the tap below would
    // count as valid if the view were not closing.
    runFor(0.5f);
    engine::RefPtr<TutorialSequence> keep(view);
    view->close();
    tap();
    EXPECT_EQ(delegate.valid, 0) << "a closing view reports no touch";
    runFor(0.1f);
    ASSERT_NE(view->getDialogueBox(), nullptr);
    EXPECT_LT(view->getDialogueBox()->getOpacity(), 255);
    EXPECT_NE(view->getParent(), nullptr);
    runFor(0.15f);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_EQ(view->getPortrait(), nullptr) << "slid out and removed";
    EXPECT_EQ(delegate.closed, 1);
    // Pairs with the single preload above; a dialogue view releases the sound it loaded.
    EXPECT_EQ(recorded("audio", "unloadEffect", "dialogue.mp3"), 1u);
}

TEST_F(TutorialSequenceTest, TheMaskCutsASoftHoleForEveryHighlightedArea) {
    delegate.frames["F"] = engine::Vec2(20, 40);
    delegate.frames["G"] = engine::Vec2(0, 300);
    TutorialConfig::Sequence step = makeStep("A", TutorialConfig::kTextEndEvent, {{"One"}, {"Two"}});
    step.ShowHighlight = true;
    // Pages count from 0, so the mask belongs to the second page and must not exist before the
    // tap.
    step.StartAnimAtTextSequence = 1;
    step.HighlightArea = {area("F", 0, 0, 70, 38), area("G", 10, 10, 20, 20), area("F", 70, 0, 35, 38)};
    TutorialSequence* view = dialogue(step);
    ASSERT_NE(view, nullptr);
    runFor(0.5f);
    EXPECT_EQ(view->getMask(), nullptr) << "the mask comes with page 1";
    tap();
    TutorialMask* mask = view->getMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getParent(), view);
    // 153 of 255 is an opacity of 0.6, so the scene stays visible in the darkened part.
    EXPECT_EQ(mask->getOpacity(), 153);
    EXPECT_EQ(mask->getPosition(), engine::Vec2(160, 240));
    EXPECT_EQ(mask->getContentSize(), engine::Size(320, 480));
    // A render texture's picture is stored upside down under OpenGL, so the sprite that shows it
    // has to be flipped.
    EXPECT_TRUE(mask->isFlippedY());
    EXPECT_EQ(delegate.asked["F"], 1) << "each frame is asked once";

    const auto cleared = engine::Recorder::get().calls("renderTexture", "beginWithClear");
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].args.at(4).asFloat(), 1.0f) << "opaque black";
    std::vector<std::string> holes;
    for (const auto& visit : engine::Recorder::get().calls("renderTexture", "visit")) {
        // Visits with another third argument are passed over; those with 0 are the ones compared
        // with the highlighted areas.
        if (visit.args.at(2).asInt() != 0)
            continue;
        holes.push_back(visit.args.at(1).asString());
        // The next two lines index without a check, so the argument count has to be settled first.
        ASSERT_GE(visit.args.size(), 5u);
        // With these factors the mask keeps its value times one minus the hole picture's alpha:
        // alpha 1 clears it fully, 0.5 leaves half, 0 changes nothing. That gives the hole its
        // soft edge.
        EXPECT_EQ(visit.args[3].asInt(), 0) << "source zero";
        EXPECT_EQ(visit.args[4].asInt(), 771) << "destination one minus source alpha";
    }
    // One hole per area in the order of HighlightArea, with "F" twice: the position is looked up
    // once per frame, but the drawing is not merged.
    EXPECT_EQ(holes, (std::vector<std::string>{"F", "G", "F"}));
    EXPECT_EQ(engine::Recorder::get().count("renderTexture", "end"), 1u);

    // The step has pages 0 and 1, so page 5 is never reached. The wait before the tap lets the
    // page finish, so that the tap turns it instead of skipping the writing.
    step.StartAnimAtTextSequence = 5;
    TutorialSequence* never = dialogue(step);
    runFor(0.5f);
    tap();
    runFor(0.5f);
    EXPECT_EQ(never->getMask(), nullptr) << "a start beyond the last page never shows it";
}

TEST_F(TutorialSequenceTest, TheArrowTurnsToItsDirectionAndBobs) {
    delegate.frames["F"] = engine::Vec2(100, 50);
    struct Case {
        int direction;
        float rotation;
    };
    // The arrow picture points down unturned, and positive angles turn clockwise, so 90 makes it
    // point left and -90 right.
    for (const Case& c :
         {Case{TutorialConfig::Sequence::ArrowUp, 180}, Case{TutorialConfig::Sequence::ArrowDown, 0},
          Case{TutorialConfig::Sequence::ArrowLeft, 90}, Case{TutorialConfig::Sequence::ArrowRight, -90}}) {
        TutorialConfig::Sequence step = makeStep("A", TutorialConfig::kTextEndEvent);
        step.ShowHighlight = true;
        step.ShowAnimArrow = true;
        step.AnimArrowFrame = "F";
        step.AnimArrowX = 10;
        step.AnimArrowY = 20;
        step.AnimArrowDir = c.direction;
        TutorialSequence* view = dialogue(step);
        engine::Node* arrow = view->getAnimArrow();
        ASSERT_NE(arrow, nullptr) << c.direction;
        EXPECT_EQ(arrow->getRotation(), c.rotation) << c.direction;
        // The frame position plus the arrow's own offset: 100 + 10 across and 50 + 20 down from
        // the top.
        EXPECT_EQ(arrow->getPosition(), engine::Vec2(110, winHeight() - 70));
        EXPECT_EQ(arrow->getLocalZOrder(), 100);
        ASSERT_EQ(arrow->getChildrenCount(), 1u);
        EXPECT_TRUE(showsFrame(dynamic_cast<engine::Sprite*>(arrow->getChildren()[0]), "arrow.png"));
        // One bob takes 0.8 seconds: two units up in the first half and back in the second. The
        // node itself moves and its sprite child goes along.
        runFor(0.4f);
        EXPECT_NEAR(arrow->getPositionY(), winHeight() - 68, 0.05f);
        runFor(0.4f);
        EXPECT_NEAR(arrow->getPositionY(), winHeight() - 70, 0.05f);
    }
    TutorialConfig::Sequence plain = makeStep("A", TutorialConfig::kTextEndEvent);
    plain.ShowAnimArrow = true;
    EXPECT_EQ(dialogue(plain)->getAnimArrow(), nullptr) << "only with the highlight on";
}

// Steps through one round of the finger animation by time, about 1.6 seconds in all: walk, pause,
// fade with growth, wait, and back to the first cell.
TEST_F(TutorialSequenceTest, TheFingerWalksOverItsCellsFadesAndStartsOver) {
    delegate.frames["FRAME_STAGE_GAME_BOARD_TOP_LEFT"] = engine::Vec2(4, 6);
    TutorialConfig::Sequence step = makeStep("A", TutorialConfig::kTextEndEvent);
    step.ShowHighlight = true;
    step.Fingeranim = true;
    step.Fingerpos = {CellVec2(0, 0), CellVec2(2, 1)};
    engine::RefPtr<FireGem> gem(FireGem::create());
    ASSERT_TRUE(gem);
    // The view places the finger relative to a gem's picture, so the expected cells need the same
    // offset. It is read from a real gem rather than written here as numbers.
    const engine::Vec2 offset = gem->getItemPositionOffset();
    // Adds up the board's frame position, the cell's place on the board and the gem offset, with y
    // taken twice and negated. Unlike the boxes and arrows, nothing is subtracted from the window
    // height.
    auto cell = [&offset](int x, int y) {
        return engine::Vec2(4, 6) + StageMap::getCellPosition(x, y) + engine::Vec2(offset.x, -2 * offset.y);
    };

    TutorialSequence* view = dialogue(step);
    engine::Sprite* finger = view->getFinger();
    ASSERT_NE(finger, nullptr);
    EXPECT_TRUE(showsFrame(finger, "tutorialhand.png"));
    EXPECT_EQ(finger->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(finger->getLocalZOrder(), 101);
    EXPECT_EQ(finger->getPosition(), cell(0, 0));
    EXPECT_EQ(view->getFingerStartPosition(), cell(0, 0));

    runFor(0.6f);
    EXPECT_LT(finger->getPosition().distance(cell(2, 1)), 0.5f);
    runFor(0.6f);  // the pause, then half the fade
    EXPECT_LT(finger->getOpacity(), 255);
    EXPECT_GT(finger->getScale(), 1.0f);
    // The tolerance is wider than for the first walk, since the finger may have set off again by
    // now. Opacity and scale must be back at their exact starting values.
    runFor(0.41f);  // the rest of the fade and the wait: back at the start
    EXPECT_LT(finger->getPosition().distance(cell(0, 0)), 3.0f);
    EXPECT_EQ(finger->getOpacity(), 255);
    EXPECT_EQ(finger->getScale(), 1.0f);

    // Fingeranim is still set here; without cells there is no path, and so no finger.
    step.Fingerpos.clear();
    EXPECT_EQ(dialogue(step)->getFinger(), nullptr);
}

TEST_F(TutorialSequenceTest, OnlyTheTouchBoxesPassTheFilter) {
    delegate.frames["F"] = engine::Vec2(100, 200);
    // The area runs from 100 to 150 across and from 200 to 240 down from the top, so this point
    // lies ten units inside its corner.
    const engine::Vec2 inside(110, winHeight() - 210);
    const engine::Vec2 outside(10, 10);
    struct Case {
        bool highlight;
        bool areas;
        bool insidePasses;
        bool outsidePasses;
    };
    // Touches are filtered only when the highlight is on and at least one area is given. With
    // either one missing, both points pass.
    for (const Case& c :
         {Case{true, true, true, false}, Case{false, true, true, true}, Case{true, false, true, true}}) {
        TutorialConfig::Sequence step = makeStep("A", "EVENT_T_END");
        step.ShowHighlight = c.highlight;
        if (c.areas)
            step.ValidTouchArea = {area("F", 0, 0, 50, 40)};
        // This view is neither added to the scene nor started: the filter works as soon as the
        // delegate can supply the frame positions.
        TutorialSequence* view = TutorialSequence::createDialogue(step, false);
        view->setDelegate(&delegate);
        EXPECT_EQ(view->isValidTouch(inside), c.insidePasses) << c.highlight << c.areas;
        EXPECT_EQ(view->isValidTouch(outside), c.outsidePasses) << c.highlight << c.areas;
    }

    TutorialConfig::Sequence step = makeStep("A", "EVENT_T_END");
    step.ShowHighlight = true;
    step.ValidTouchArea = {area("F", 0, 0, 50, 40)};
    TutorialSequence* view = dialogue(step);
    ASSERT_EQ(view->getTouchBoxes().size(), 1u);
    // The middle of the area: 100 + 50 / 2 across and 200 + 40 / 2 down from the top.
    EXPECT_EQ(view->getTouchBoxes()[0]->getPosition(), engine::Vec2(125, winHeight() - 220));
    EXPECT_FALSE(view->getTouchBoxes()[0]->isVisible());
    // The view claims touches without swallowing them: the host below still gets each one.
    int below = 0;
    engine::RefPtr<engine::TouchListener> host(engine::TouchListener::create());
    // Counts the touch and returns true to claim it, as ++below is above 0 from the first touch
    // on.
    host->onTouchBegan = [&below](engine::Touch*, engine::Event*) { return ++below > 0; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(host.get(), 1);
    // Lets the text finish, so that the valid tap below ends it instead of skipping the writing.
    runFor(0.5f);
    tap(outside);
    EXPECT_EQ(delegate.invalid, 1);
    EXPECT_EQ(delegate.textEnds, 0);
    tap(inside);
    EXPECT_EQ(delegate.valid, 1);
    // The end of the text is reported even though this step waits for another event.
    EXPECT_EQ(delegate.textEnds, 1);
    EXPECT_EQ(below, 2);

    TutorialConfig::Sequence byText = step;
    byText.EndEvent = TutorialConfig::kTextEndEvent;
    // A delegate of its own keeps the second view's counts apart from those gathered above.
    ViewDelegate other;
    other.frames = delegate.frames;
    TutorialSequence* textView = TutorialSequence::createDialogue(byText, false);
    textView->setDelegate(&other);
    scene->addChild(textView);
    textView->startTextSequence();
    // The first view has to go before the next tap, or it would answer that touch as well.
    view->removeFromParent();
    runFor(0.5f);
    tap(outside);
    EXPECT_EQ(other.invalid, 0) << "a step that ends with its text takes any touch";
    EXPECT_EQ(other.valid, 1);
}

}  // namespace
