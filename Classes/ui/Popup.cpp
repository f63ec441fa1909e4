/*
 * Runs a dialog from building to removal: init() assembles it below the window, popup() slides it
 * in and close() slides it out and calls afterClose(). Subclasses change the look through virtual
 * hooks that init() calls. One action at a time drives the position; it is kept in currentAction_,
 * so popup(), close() and resetPosition() first stop the one still running. A touch outside the
 * box goes to close() as well.
 */
#include "ui/Popup.h"

#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "ui/NodeUtils.h"
#include "utils/LangDict.h"

bool Popup::init() {
    if (!Widget::init())
        return false;
    addSpriteFrameToCache();
    const std::string frame = getBackgroundSpriteFrameName();
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName(frame);
    if (background == nullptr) {
        engine::log("Popup::init() Error: no background frame %s", frame.c_str());
        return false;
    }
    // Comes before the hidden position and the labels, which are all worked out from this size.
    setContentSize(background->getContentSize());
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(background);
    animationTime_ = kAnimationTime;
    setPosition(hiddenPosition());
    setCascadeOpacityEnabled(true);
    preloadSound();
    setupMsgBox();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    targetPosition_ = engine::Vec2(win.width * 0.5f, win.height * 0.5f);
    blockingLayout_ = createBlockingLayout();
    // Added after the background and texts so that its z is computed below all of them: with
    // children at 0 it gets -1.
    addChildUnder(this, blockingLayout_);
    setupTouchListener();
    return true;
}

Popup::~Popup() {
    if (touchListener_) {
        // Does not create a director during shutdown. The listener's callback holds a bare this,
        // so it must go before the popup does.
        if (engine::Director* director = engine::Director::getInstanceIfExists())
            director->getEventDispatcher()->removeEventListener(touchListener_.get());
    }
}

engine::Vec2 Popup::hiddenPosition() const {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // A popup 200 high waits with its centre at y -200 and its upper edge at -100, out of sight.
    return engine::Vec2(win.width * 0.5f, -getContentSize().height);
}

void Popup::runCurrent(engine::Action* action) {
    currentAction_ = action;
    runAction(action);
}

void Popup::stopCurrent() {
    if (currentAction_) {
        // The local reference keeps the action alive through stopAction() after the member has let
        // go of it.
        engine::RefPtr<engine::Action> action = currentAction_;
        currentAction_.reset();
        stopAction(action.get());
    }
}

void Popup::popup(bool animated, engine::CallFunc* callback) {
    // A popup kept for reuse had this layout disabled at the end of its last close.
    if (blockingLayout_ != nullptr)
        blockingLayout_->setEnabled(true);
    popuping_ = true;
    stopCurrent();
    if (!animated) {
        setPosition(targetPosition_);
        if (callback != nullptr)
            callback->execute();
        return;
    }
    std::vector<engine::FiniteTimeAction*> steps{
        engine::EaseBackOut::create(engine::MoveTo::create(animationTime_, targetPosition_)),
        engine::DelayTime::create(animationTime_)};
    if (callback != nullptr)
        steps.push_back(callback);
    // Runs after the caller's callback, so isPopuped() is still false inside that callback. With
    // 0.2 seconds of slide and 0.2 of delay this is reached after 0.4 seconds.
    steps.push_back(engine::CallFunc::create([this] {
        currentAction_.reset();
        popuped_ = true;
        popuping_ = false;
    }));
    runCurrent(engine::Sequence::create(steps));
}

void Popup::close(bool animated, engine::CallFunc* callback) {
    beforeClose();
    closing_ = true;
    popuped_ = false;
    stopCurrent();
    if (!animated) {
        setPosition(hiddenPosition());
        if (callback != nullptr)
            callback->execute();
        // Comes last because it may destroy the popup; no member may be touched after it.
        afterClose();
        return;
    }
    std::vector<engine::FiniteTimeAction*> steps{
        engine::EaseBackIn::create(engine::MoveTo::create(animationTime_, hiddenPosition()))};
    if (callback != nullptr)
        steps.push_back(callback);
    steps.push_back(engine::CallFunc::create([this] { afterClose(); }));
    steps.push_back(engine::CallFunc::create([this] {
        // Removal may destroy the popup, so this branch returns at once; the state is reset only
        // for a popup that stays.
        if (removeOnClose_) {
            removeFromParent();
            return;
        }
        currentAction_.reset();
        closing_ = false;
        if (blockingLayout_ != nullptr)
            blockingLayout_->setEnabled(false);
    }));
    runCurrent(engine::Sequence::create(steps));
}

void Popup::resetPosition() {
    stopCurrent();
    setPosition(hiddenPosition());
}

void Popup::setTargetPosition(const engine::Vec2& position) {
    // Only stored: a slide already running keeps its old goal, and the new one counts from the
    // next popup().
    targetPosition_ = position;
}

void Popup::setupMsgBox() {
    setupPopupHeader();
    setupPopupContent();
}

void Popup::addSpriteFrameToCache() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("popup.plist");
}

std::string Popup::getBackgroundSpriteFrameName() {
    return "popup_base.png";
}

std::string Popup::getHeaderText() {
    return "Popup Header";
}

std::string Popup::getContentText() {
    return "Popup Content";
}

engine::Label* Popup::getHeaderLabel(const std::string& text) {
    return engine::Label::createWithBMFont(GFFONT("font_simplebrownmed.fnt"), text,
                                           engine::TextHAlignment::LEFT, 0);
}

engine::Label* Popup::getContentLabel(const std::string& text) {
    return engine::Label::createWithBMFont(GFFONT("font_simplebrown.fnt"), text, engine::TextHAlignment::LEFT,
                                           0);
}

engine::Label* Popup::setupPopupHeader() {
    engine::Label* label = getHeaderLabel(getHeaderText());
    if (label == nullptr)
        return nullptr;
    const engine::Size size = getContentSize();
    // In a popup 200 high a label 20 high is centred at y 180, which leaves half a label's height
    // above it.
    label->setPosition(size.width * 0.5f, size.height - label->getContentSize().height);
    addChild(label);
    return label;
}

engine::Label* Popup::setupPopupContent() {
    engine::Label* label = getContentLabel(getContentText());
    if (label == nullptr)
        return nullptr;
    const engine::Size size = getContentSize();
    label->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(label);
    return label;
}

void Popup::afterClose() {
    // Does not look at removeOnClose_, so a popup meant to stay for reuse needs its own override.
    removeFromParentAndCleanup(true);
}

void Popup::setupTouchListener() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The former listener goes first, so that a repeated call does not leave two of them closing
    // the popup.
    dispatcher->removeEventListener(touchListener_.get());
    touchListener_ = engine::TouchListener::create();
    // Touches are passed on, so the popup's buttons and the blocking layout still receive them.
    touchListener_->setSwallowTouches(false);
    touchListener_->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
}

bool Popup::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The box is in the parent's space; a popup on a moved layer is tested where it shows.
    const engine::Vec2 world = touch->getLocation();
    const engine::Vec2 point = getParent() != nullptr ? getParent()->convertToNodeSpace(world) : world;
    // The box is the popup's own content size, so a touch on the far larger blocking layout counts
    // as outside. The state flags are not checked: a touch during the slide in closes the popup
    // too.
    if (!getBoundingBox().containsPoint(point))
        close(true, nullptr);
    return true;
}
