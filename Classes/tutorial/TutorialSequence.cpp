/*
 * Runs one tutorial step from its first page to its removal. The init methods keep the step and
 * start listening for touches, setDelegate() supplies the frame positions, and startTextSequence()
 * shows the first page, so the delegate has to be set before the start. Each page passes through
 * processTextSequence() and ends in afterTextShown(), which sets the flag that tells
 * onTouchBegan() whether the next touch turns the page or ends the step. The end is reported to
 * the delegate once; the view stays until close() animates it away, and its removal sends the last
 * notice.
 */
#include "tutorial/TutorialSequence.h"

#include <map>

#include "board/ColorGem.h"
#include "board/StageMap.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Create.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tutorial/TutorialMask.h"
#include "tutorial/TutorialSequenceDelegate.h"
#include "ui/UiKit.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"

namespace {

const char* const kDialogueAtlas = "dialogue.plist";
const char* const kPopupAtlas = "popup.plist";
const char* const kFingerFrame = "FRAME_STAGE_GAME_BOARD_TOP_LEFT";
const float kBobTime = 0.4f;
const float kPortraitSlideTime = 0.14f;
const float kCloseTime = 0.2f;

using UiKit::winSize;

// Top-left-origin to engine coordinates.
engine::Vec2 toEngine(const engine::Vec2& p) {
    return engine::Vec2(p.x, winSize().height - p.y);
}

void loadAtlas(const char* plist) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
}

// Up and down by two points, forever.
engine::Action* bobForever() {
    // The two moves cancel out, so a cycle of 2 * 0.4 = 0.8 seconds ends where it began and the
    // node does not drift.
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(kBobTime, engine::Vec2(0, 2)),
                                 engine::MoveBy::create(kBobTime, engine::Vec2(0, -2))));
}

// Code points other than "\n": the letters a bitmap-font label numbers.
int letterCount(const std::string& text) {
    int n = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // UTF-8 continuation bytes have the top bits 10 and are skipped. "Né" followed by a line
        // break is four bytes but counts as 2. The result has to match the label's own numbering,
        // because it bounds the getLetter() loops.
        if ((byte & 0xC0) != 0x80 && c != '\n')
            ++n;
    }
    return n;
}

// Degrees to turn "arrow.png", which points down when unrotated. Positive angles turn clockwise,
// so 90 takes it from down to left. ArrowRight has no case of its own and shares -90 with values
// outside the enum, which the plain int field can hold.
float arrowRotation(int direction) {
    switch (direction) {
        case TutorialConfig::Sequence::ArrowUp:
            return 180;
        case TutorialConfig::Sequence::ArrowDown:
            return 0;
        case TutorialConfig::Sequence::ArrowLeft:
            return 90;
        default:
            return -90;
    }
}

}  // namespace

// ---------------------------------------------------------------- creation

TutorialSequence* TutorialSequence::createPopup(TutorialConfig::Sequence step) {
    return engine::detail::createWith<TutorialSequence>(
        [&step](TutorialSequence& view) { return view.initPopup(std::move(step)); });
}

TutorialSequence* TutorialSequence::createDialogue(TutorialConfig::Sequence step, bool plainBox) {
    return engine::detail::createWith<TutorialSequence>(
        [&step, plainBox](TutorialSequence& view) { return view.initDialogue(std::move(step), plainBox); });
}

// Builds no box yet: the popup is placed from a delegate frame, and no delegate is set at this
// point. setupPopup() makes it when the text starts.
bool TutorialSequence::initPopup(TutorialConfig::Sequence step) {
    if (!Node::init())
        return false;
    sequence_ = std::move(step);
    popupStyle_ = true;
    setupTouchListener();
    return true;
}

bool TutorialSequence::initDialogue(TutorialConfig::Sequence step, bool plainBox) {
    if (!Node::init())
        return false;
    // The step and both style flags must be stored before the calls below, since preloadSound()
    // reads popupStyle_ and setupDialogue() reads plainBox_, the portrait and the name.
    sequence_ = std::move(step);
    popupStyle_ = false;
    plainBox_ = plainBox;
    preloadSound();
    setupDialogue();
    setupTouchListener();
    return true;
}

void TutorialSequence::setDelegate(TutorialSequenceDelegate* delegate) {
    delegate_ = delegate;
    // The boxes depend on the delegate's frames, so they are rebuilt for each delegate set. Until
    // then touchBoxes_ is empty and isValidTouch() accepts any place.
    setupTouchBox();
}

// Without a delegate each frame counts as the top-left corner of the window, so areas are then
// placed by their offsets alone.
engine::Vec2 TutorialSequence::framePosition(const std::string& frame) const {
    return delegate_ != nullptr ? delegate_->getReferenceFramePosition(frame) : engine::Vec2::ZERO;
}

// Builds the box, portrait and name but no text; the label is made with the first page. A missing
// box frame also leaves out the portrait and the name, yet the step can still be touched through,
// because writeDialogueText() copes with a null box.
void TutorialSequence::setupDialogue() {
    loadAtlas(kDialogueAtlas);
    const char* frame = plainBox_ ? "dialogueplain.png" : "dialogueL.png";
    dialogueBox_ = engine::Sprite::createWithSpriteFrameName(frame);
    if (dialogueBox_ == nullptr) {
        engine::log("TutorialSequence::setupDialogue() Error: no frame %s", frame);
        return;
    }
    const engine::Size box = dialogueBox_->getContentSize();
    // The bottom edge lies 55 points above the window's bottom: a box 120 high has its centre at
    // 60 + 55 = 115.
    dialogueBox_->setPosition(winSize().width * 0.5f, box.height * 0.5f + 55);
    // The text, name and page arrow fade with the box.
    dialogueBox_->setCascadeOpacityEnabled(true);
    addChild(dialogueBox_, kBoxZ);

    if (!sequence_.Pet.empty()) {
        portrait_ = engine::Sprite::create("PetBoxPets/" + sequence_.Pet);
        // The box is hidden only when a portrait was really made. If the picture fails to load,
        // nothing would slide in to show the box again, so it stays visible from the start.
        if (portrait_ != nullptr) {
            // The box waits for the portrait to slide in.
            dialogueBox_->setVisible(false);
            // Starts outside the left edge. A portrait 100 wide begins at x = -100, and the slide
            // of 1.5 widths in startTextSequence() brings it to x = 50, flush with the edge.
            portrait_->setPosition(-portrait_->getContentSize().width,
                                   dialogueBox_->getPositionY() + box.height / 1.2f);
            portrait_->setFlippedX(sequence_.FlipPet);
            addChild(portrait_, kPortraitZ);
        }
    }
    if (!sequence_.PetName.empty()) {
        engine::Label* name = engine::Label::createWithBMFont(
            GFFONT("font_dialoguename.fnt"), LangDict::Instance()->getLocalizedString(sequence_.PetName),
            engine::TextHAlignment::LEFT);
        if (name != nullptr) {
            name->setAnchorPoint(engine::Vec2(0, 0.5f));
            name->setPosition(70, 104);
            dialogueBox_->addChild(name);
        }
    }
}

// Needs the delegate, whose frame places the box. If the frame or the box is missing, popupBox_
// stays null and the pages are still written, because the popup text is a child of the view and
// not of the box.
void TutorialSequence::setupPopup() {
    loadAtlas(kPopupAtlas);
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("popupthin_base.png");
    if (frame == nullptr) {
        engine::log("TutorialSequence::setupPopup() Error: no frame popupthin_base.png");
        return;
    }
    const engine::Size picture = frame->getOriginalSize();
    // The stretchable centre is the middle tenth of the picture in both directions: a 100 by 60
    // picture gives (45, 27, 10, 6). The corners keep their size when the box grows to the area's
    // size.
    const engine::Rect insets(picture.width * 0.45f, picture.height * 0.45f, picture.width * 0.1f,
                              picture.height * 0.1f);
    popupBox_ = engine::NineSliceSprite::createWithSpriteFrame(frame, insets);
    if (popupBox_ == nullptr)
        return;
    const TutorialConfig::Sequence::Area& area = sequence_.PopUpArea;
    popupBox_->setPreferredSize(area.size);
    popupBox_->setPosition(toEngine(framePosition(area.Frame) + engine::Vec2(area.X, area.Y) +
                                    engine::Vec2(area.size.width / 2, area.size.height / 2)));
    addChild(popupBox_, kBoxZ);
}

void TutorialSequence::setupTouchListener() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Drops an earlier listener first, so that one touch is not handled twice by the same view.
    if (touchListener_)
        dispatcher->removeEventListener(touchListener_.get());
    touchListener_ = engine::TouchListener::create();
    touchListener_->setSwallowTouches(false);
    touchListener_->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    // Scene-graph priority ties the listener to this node, so touches reach it in drawing order
    // and it goes when the node is cleaned up. The callback's raw this relies on that.
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
}

void TutorialSequence::setupTouchBox() {
    for (engine::Node* box : touchBoxes_)
        box->removeFromParent();
    touchBoxes_.clear();
    for (const auto& area : sequence_.ValidTouchArea) {
        // An entry with all four numbers zero is treated as no area. Making a box for it would
        // leave touchBoxes_ non-empty and turn the filter on with a place nobody can hit.
        if (area.X == 0 && area.Y == 0 && area.size.width == 0 && area.size.height == 0)
            continue;
        engine::Sprite* box = engine::Sprite::create();
        if (box == nullptr)
            continue;
        box->setTextureRect(engine::Rect(0, 0, area.size.width, area.size.height));
        // The boxes serve only as rectangles for isValidTouch(), which reads their bounds whether
        // or not they are drawn.
        box->setVisible(false);
        box->setPosition(toEngine(framePosition(area.Frame) + engine::Vec2(area.X, area.Y) +
                                  engine::Vec2(area.size.width / 2, area.size.height / 2)));
        addChild(box);
        touchBoxes_.push_back(box);
    }
}

// ---------------------------------------------------------------- pages

void TutorialSequence::startTextSequence() {
    // A popup writes its first page at once. A dialogue with a portrait waits for the 0.14 second
    // slide, and during it no page flag is set, so touches do nothing.
    if (popupStyle_) {
        setupPopup();
        processTextSequence();
        return;
    }
    if (portrait_ != nullptr) {
        portrait_->runAction(engine::Sequence::create(
            engine::MoveBy::create(kPortraitSlideTime,
                                   engine::Vec2(portrait_->getContentSize().width * 1.5f, 0)),
            engine::CallFunc::create([this] {
                // The box is shown before the page is written, so the typewriter starts in a
                // visible box. close() stops this action to keep a late callback from starting the
                // text.
                if (dialogueBox_ != nullptr)
                    dialogueBox_->setVisible(true);
                processTextSequence();
            })));
        return;
    }
    processTextSequence();
}

void TutorialSequence::processTextSequence() {
    engine::log("TutorialSequence::processTextSequence");
    // The highlight starts with the page whose zero-based index matches and stays on for later
    // pages. With StartAnimAtTextSequence 1 the mask appears with the second page; an index beyond
    // the last page never starts it.
    if (sequence_.ShowHighlight && textSequenceIndex_ == sequence_.StartAnimAtTextSequence)
        startHighlight();
    writeText();
}

void TutorialSequence::writeText() {
    if (popupStyle_)
        writePopupText();
    else
        writeDialogueText();
}

size_t TutorialSequence::pageLineCount() const {
    return textSequenceIndex_ < sequence_.TextSequence.size()
               ? sequence_.TextSequence[textSequenceIndex_].size()
               : 0;
}

std::string TutorialSequence::pageText() const {
    // The lines are joined without a separator to form one dictionary key, so {"INTRO_", "1"}
    // looks up "INTRO_1". An empty page returns before the dictionary is asked.
    if (pageLineCount() == 0)
        return "";
    std::string key;
    for (const auto& line : sequence_.TextSequence[textSequenceIndex_])
        key += line;
    return LangDict::Instance()->getLocalizedString(key);
}

bool TutorialSequence::hasNextTextSequence() const {
    // Adding to the index, not subtracting from the size, keeps a step without pages from wrapping
    // around: 0 + 1 < 0 is false, so its empty page counts as the last one.
    return static_cast<size_t>(textSequenceIndex_) + 1 < sequence_.TextSequence.size();
}

void TutorialSequence::writePopupText() {
    // A popup gets a fresh label for each page, while the dialogue keeps one label and changes its
    // string.
    if (textLabel_ != nullptr) {
        textLabel_->removeFromParent();
        textLabel_ = nullptr;
    }
    textLabel_ = engine::Label::createWithBMFont(GFFONT("font_simplebrown.fnt"), pageText(),
                                                 engine::TextHAlignment::LEFT, 270);
    if (textLabel_ != nullptr) {
        const TutorialConfig::Sequence::Area& area = sequence_.PopUpArea;
        textLabel_->setAnchorPoint(engine::Vec2(0, 1));
        textLabel_->setPosition(
            toEngine(framePosition(area.Frame) + engine::Vec2(area.X, area.Y) + engine::Vec2(12, 8)));
        addChild(textLabel_, kBoxZ);
    }
    // Popup text appears whole, so writing_ is never set here and the very next touch turns the
    // page or ends the step.
    afterTextShown();
}

void TutorialSequence::writeDialogueText() {
    if (dialogueBox_ == nullptr) {
        // Without a box or label there is nothing to type, but the page must still be reported as
        // shown, or no touch could move the step on.
        afterWriteDialogueText();
        return;
    }
    if (textLabel_ == nullptr) {
        textLabel_ =
            engine::Label::createWithBMFont(GFFONT("dialoguefnt.fnt"), "", engine::TextHAlignment::LEFT, 270);
        if (textLabel_ == nullptr) {
            afterWriteDialogueText();
            return;
        }
        dialogueBox_->addChild(textLabel_);
    }
    // The new text rebuilds the letters, which stops what the last page left running on them.
    textLabel_->stopAllActions();
    textLabel_->setString(pageText());

    const float boxHeight = dialogueBox_->getContentSize().height;
    const engine::Size label = textLabel_->getContentSize();
    // k depends on the number of lines listed in the step, not on how the label wraps. With a
    // centred anchor it holds the top edge almost still: for line height h the top is 3.05h, 3.2h
    // or 3.15h below boxHeight / 1.01 for one, two or three lines.
    float k = 0;
    switch (pageLineCount()) {
        case 1:
            k = 3.55f;
            break;
        case 2:
            k = 2.1f;
            break;
        case 3:
            k = 1.55f;
            break;
        default:
            break;
    }
    // 6 / 12.52 is a little under half the width, so a centred label keeps its left edge near 33:
    // a width of 100 gives x = 80.9 and a left edge at 30.9.
    textLabel_->setPosition(static_cast<float>(static_cast<int>(label.width)) / 12.52f * 6 + 33,
                            boxHeight / 1.01f - label.height * k);

    // Set before the letters start, so a touch during typing completes the page and does not turn
    // it. A page with no letters has no closing callback and stays in this state until a touch
    // skips it.
    writing_ = true;
    const int letters = letterCount(textLabel_->getString());
    for (int i = 0; i < letters; ++i) {
        engine::Sprite* letter = textLabel_->getLetter(i);
        if (letter == nullptr)
            continue;
        letter->setVisible(false);
        // Each letter carries its own timer: the first shows after 0.03 seconds, the tenth after
        // 0.3. The sound plays just before the letter appears, and the last letter's actions also
        // finish the page.
        std::vector<engine::FiniteTimeAction*> steps{
            engine::DelayTime::create(static_cast<float>(i + 1) * kLetterDelay),
            engine::CallFunc::create([] { GFAudio::playSound(kDialogueSound); }), engine::Show::create()};
        if (i == letters - 1)
            steps.push_back(engine::CallFunc::create([this] { afterWriteDialogueText(); }));
        letter->runAction(engine::Sequence::create(steps));
    }
}

// Reached from the last letter's callback, from a skip, or directly when there is nothing to type.
// Stopping the sounds cuts the typing noise but also affects any other sound GFAudio is playing.
void TutorialSequence::afterWriteDialogueText() {
    writing_ = false;
    GFAudio::stopAllSound();
    if (hasNextTextSequence())
        showDialogueArrow();
    else
        removeDialogueArrow();
    afterTextShown();
}

void TutorialSequence::skipDialogueWriting() {
    if (textLabel_ != nullptr) {
        textLabel_->stopAllActions();
        const int letters = letterCount(textLabel_->getString());
        for (int i = 0; i < letters; ++i) {
            if (engine::Sprite* letter = textLabel_->getLetter(i)) {
                // Stopping the timers also drops the callback on the last letter, so
                // afterWriteDialogueText() does not run a second time after the call below.
                letter->stopAllActions();
                letter->setVisible(true);
            }
        }
    }
    afterWriteDialogueText();
}

// Sets the flag onTouchBegan() acts on. morePages_ is cleared when the page turns; lastPage_ stays
// set, so later touches keep being judged against the touch boxes.
void TutorialSequence::afterTextShown() {
    if (hasNextTextSequence())
        morePages_ = true;
    else
        lastPage_ = true;
}

void TutorialSequence::loadArrowFrames() const {
    loadAtlas(popupStyle_ ? kPopupAtlas : kDialogueAtlas);
    loadAtlas(kPopupAtlas);
}

void TutorialSequence::showDialogueArrow() {
    // Turning a page only hides the arrow, so it can be reused here with its bobbing still
    // running. It is removed when the last page has been typed.
    if (pageArrow_ != nullptr) {
        pageArrow_->setVisible(true);
        return;
    }
    loadArrowFrames();
    engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("arrow.png");
    if (arrow == nullptr)
        return;
    const engine::Size size = arrow->getContentSize();
    if (popupStyle_) {
        const TutorialConfig::Sequence::Area& area = sequence_.PopUpArea;
        const engine::Vec2 corner =
            framePosition(area.Frame) + engine::Vec2(area.X + area.size.width, area.Y + area.size.height);
        arrow->setPosition(toEngine(corner - engine::Vec2(size.width + 5, size.height + 5)));
        addChild(arrow, kArrowZ);
    } else {
        if (dialogueBox_ == nullptr)
            return;
        arrow->setPosition(dialogueBox_->getContentSize().width - size.width * 1.2f, size.height * 1.8f);
        dialogueBox_->addChild(arrow);
    }
    arrow->runAction(bobForever());
    pageArrow_ = arrow;
}

void TutorialSequence::removeDialogueArrow() {
    if (pageArrow_ == nullptr)
        return;
    pageArrow_->removeFromParent();
    pageArrow_ = nullptr;
}

// ---------------------------------------------------------------- highlight

void TutorialSequence::startHighlight() {
    std::map<std::string, engine::Vec2> positions;
    for (const auto& area : sequence_.HighlightArea) {
        // Asks the delegate once per frame name, even when several areas share a frame. Each name
        // is entered in the map, so TutorialMask finds a place for every area.
        if (positions.count(area.Frame) == 0)
            positions[area.Frame] = framePosition(area.Frame);
    }
    mask_ = TutorialMask::create(sequence_.HighlightArea, positions);
    if (mask_ != nullptr) {
        const engine::Size win = winSize();
        mask_->setPosition(win.width / 2, win.height / 2);
        // 153 of 255 lets the black cover 60 percent, so the host stays visible beneath it. The
        // mask is added at the default order 0, under the portrait, box, arrow and finger.
        mask_->setOpacity(kMaskOpacity);
        addChild(mask_);
    }
    if (sequence_.ShowAnimArrow)
        drawAnimArrow();
    if (sequence_.Fingeranim)
        drawAnimFinger();
}

void TutorialSequence::drawAnimArrow() {
    loadArrowFrames();
    animArrow_ = engine::Node::create();
    if (animArrow_ == nullptr)
        return;
    // The rotation is on the holder node, but the bob changes its position in the view's space, so
    // a sideways arrow also moves up and down.
    animArrow_->setRotation(arrowRotation(sequence_.AnimArrowDir));
    animArrow_->setPosition(toEngine(framePosition(sequence_.AnimArrowFrame) +
                                     engine::Vec2(sequence_.AnimArrowX, sequence_.AnimArrowY)));
    addChild(animArrow_, kArrowZ);
    if (engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("arrow.png"))
        animArrow_->addChild(arrow);
    animArrow_->runAction(bobForever());
}

void TutorialSequence::drawAnimFinger() {
    if (sequence_.Fingerpos.empty())
        return;
    loadAtlas(kDialogueAtlas);
    engine::Vec2 gemOffset;
    // The gem is created just to read its offset from the cell and is not added to the scene.
    if (FireGem* gem = FireGem::create())
        gemOffset = gem->getItemPositionOffset();
    // Board cells from the board frame, as the board places its gems (no y conversion).
    const engine::Vec2 board = framePosition(kFingerFrame);
    auto cellPosition = [&board, &gemOffset](const CellVec2& cell) {
        return board +
               StageMap::getCellPosition(static_cast<uint16_t>(cell.x), static_cast<uint16_t>(cell.y)) +
               engine::Vec2(gemOffset.x, -2 * gemOffset.y);
    };
    finger_ = engine::Sprite::createWithSpriteFrameName("tutorialhand.png");
    if (finger_ == nullptr)
        return;
    // With the anchor in the top-left corner, that corner of the hand picture lands on the cell
    // position.
    finger_->setAnchorPoint(engine::Vec2(0, 1));
    fingerStart_ = cellPosition(sequence_.Fingerpos.front());
    finger_->setPosition(fingerStart_);
    addChild(finger_, kFingerZ);

    std::vector<engine::FiniteTimeAction*> walk;
    // The finger already stands on the first cell, so the legs start at index 1. Three cells take
    // 2 * 0.6 seconds of walking plus 0.4 + 0.4 + 0.2, a cycle of 2.2 seconds; a single cell just
    // waits and fades, in 1.0.
    for (size_t i = 1; i < sequence_.Fingerpos.size(); ++i)
        walk.push_back(engine::MoveTo::create(0.6f, cellPosition(sequence_.Fingerpos[i])));
    walk.push_back(engine::DelayTime::create(0.4f));
    walk.push_back(
        engine::Spawn::create(engine::FadeTo::create(0.4f, 0), engine::ScaleTo::create(0.4f, 1.05f)));
    walk.push_back(engine::DelayTime::create(0.2f));
    engine::Sprite* finger = finger_;
    const engine::Vec2 start = fingerStart_;
    // The fade and scale leave the hand invisible and 5 percent too large on the last cell.
    // Position, scale and opacity must all be put back, or the next round would start from there
    // unseen.
    walk.push_back(engine::CallFunc::create([finger, start] {
        finger->setPosition(start);
        finger->setScale(1);
        finger->setOpacity(255);
    }));
    finger_->runAction(engine::RepeatForever::create(engine::Sequence::create(walk)));
}

// ---------------------------------------------------------------- touches

bool TutorialSequence::isValidTouch(const engine::Vec2& location) const {
    // The filter applies only with the highlight on and at least one box built; otherwise a touch
    // anywhere is valid.
    if (!sequence_.ShowHighlight || touchBoxes_.empty())
        return true;
    // The boxes are children of this view, so their bounds are in its space and the touch is
    // converted to match.
    const engine::Vec2 local = convertToNodeSpace(location);
    for (const engine::Node* box : touchBoxes_) {
        if (box->getBoundingBox().containsPoint(local))
            return true;
    }
    return false;
}

bool TutorialSequence::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // A closing view's step is over; its touches must not end the step that follows it.
    if (closing_)
        return true;
    // One touch does one thing, in this order. A dialogue of two pages touched early takes four:
    // finish page one, turn, finish page two, end. The same pages in a popup take two.
    if (writing_) {
        skipDialogueWriting();
    } else if (morePages_) {
        morePages_ = false;
        ++textSequenceIndex_;
        if (pageArrow_ != nullptr)
            pageArrow_->setVisible(false);
        processTextSequence();
    } else if (lastPage_) {
        // A step that ends with its text accepts a touch anywhere; other steps must be touched
        // inside their boxes. A rejected touch leaves the state unchanged, so the player can try
        // again.
        if (sequence_.EndEvent != TutorialConfig::kTextEndEvent && !isValidTouch(touch->getLocation())) {
            if (delegate_ != nullptr)
                delegate_->onInvalidTouch();
            return true;
        }
        if (delegate_ != nullptr)
            delegate_->onValidTouch();
        // onValidTouch() is sent for each accepted touch, but the end of the text just once, since
        // the view keeps listening until it is closed. The flag is set before the call, so it
        // already holds if the delegate reacts at once.
        if (!endReported_) {
            endReported_ = true;
            if (delegate_ != nullptr)
                delegate_->onTutorialTextSequenceEnd();
        }
    }
    return true;
}

// ---------------------------------------------------------------- closing

void TutorialSequence::close() {
    if (closing_)
        return;
    // Set first, so touches during the animation are ignored and a second close() starts no second
    // set of actions.
    closing_ = true;
    if (popupBox_ != nullptr) {
        popupBox_->removeFromParent();
        popupBox_ = nullptr;
    }
    if (dialogueBox_ != nullptr) {
        dialogueBox_->runAction(
            engine::Sequence::create(engine::FadeOut::create(kCloseTime), engine::CallFunc::create([this] {
                                         // The label and page arrow are children of the box and
                                         // leave with it, so their pointers are cleared together
                                         // with the box's.
                                         dialogueBox_->removeFromParent();
                                         dialogueBox_ = nullptr;
                                         textLabel_ = nullptr;
                                         pageArrow_ = nullptr;
                                     })));
    }
    if (portrait_ != nullptr) {
        // A slide-in still running would show the box and write the page after all.
        portrait_->stopAllActions();
        // From its resting x of half a width, 1.15 widths to the left ends fully outside: a
        // portrait 100 wide goes from 50 to -65. It takes 0.14 seconds, within the 0.2 the view
        // waits before leaving.
        portrait_->runAction(engine::Sequence::create(
            engine::MoveBy::create(kPortraitSlideTime,
                                   engine::Vec2(-portrait_->getContentSize().width * 1.15f, 0)),
            engine::CallFunc::create([this] {
                portrait_->removeFromParent();
                portrait_ = nullptr;
            })));
    }
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kCloseTime), engine::CallFunc::create([this] {
                                     unloadSound();
                                     removeFromParent();
                                 })));
}

void TutorialSequence::removeFromParentAndCleanup(bool) {
    // The parent may hold the last reference.
    engine::RefPtr<TutorialSequence> keep(this);
    TutorialSequenceDelegate* delegate = delegate_;
    // Cleanup is forced because running actions hold this as a raw pointer and must not outlive
    // the view. The delegate is told afterwards, when the view is already detached, so it can put
    // up the next one.
    Node::removeFromParentAndCleanup(true);
    if (delegate != nullptr)
        delegate->onTutorialSequenceClosed();
}

void TutorialSequence::preloadSound() {
    // Popups type no letters, so they neither load nor unload the sound. popupStyle_ must be set
    // before this is called.
    if (!popupStyle_)
        GFAudio::preloadSound(kDialogueSound);
}

void TutorialSequence::unloadSound() {
    if (!popupStyle_)
        GFAudio::unloadSound(kDialogueSound);
}
