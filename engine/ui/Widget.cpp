/*
 * Turns the touches of one listener into a press with highlight, touch events and a click, and
 * passes them up the tree so that an enclosing scroll view can take over. One press runs at a
 * time: onTouchBegan() records its touch id, the later phases ignore other ids, and endPress()
 * clears it. cancelPress() silences a press without ending it. Call-backs may change or release
 * the widget, so the phases hold a reference to it while they run. The rest of the code keeps the
 * content size in step with the renderer and copies widgets.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/ui/ScrollView.h"

namespace engine::ui {

Widget::Widget() = default;

Widget* Widget::create() {
    return makeRef<Widget>();
}

bool Widget::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

Widget::~Widget() {
    // The listener's functions hold a plain pointer to this widget, so it must not stay registered
    // after the widget is gone. The director is only looked up, not created, as it may already
    // have been torn down.
    if (listener_) {
        if (Director* d = Director::getInstanceIfExists())
            d->getEventDispatcher()->removeEventListener(listener_.get());
    }
}

// ------------------------------------------------------------------ state

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    setBright(enabled);
}

bool Widget::isEnabledInTree() const {
    // Plain nodes between widgets are passed over; only a disabled widget on the way to the root
    // gives false.
    for (const Node* n = this; n; n = n->getParent()) {
        if (const auto* w = dynamic_cast<const Widget*>(n); w && !w->enabled_)
            return false;
    }
    return true;
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    applyPressState();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    applyPressState();
}

void Widget::applyPressState() {
    // Dark wins over highlighted: a widget that is not bright shows its disabled look even while
    // pressed, and the highlight appears once it is bright again.
    if (!bright_) {
        onPressStateChangedToDisabled();
    } else if (highlighted_) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

// ------------------------------------------------------------------ touch set-up

void Widget::setTouchEnabled(bool enabled) {
    // Without this test a second enable would register another listener, and a second disable
    // would remove a null one.
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        dispatcher->removeEventListener(listener_.get());
        listener_.reset();
        return;
    }
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(swallowTouches_);
    // Calling the virtual handlers lets a subclass such as ScrollView replace the phases without
    // registering a listener of its own.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_)
        listener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& world) const {
    // The point is moved into the widget's own space, so scale, rotation and anchor need no
    // handling here.
    const Vec2 local = getWorldToNodeTransform().apply(world);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

bool Widget::isInsideEnclosingScrollViews(const Vec2& world) const {
    for (const Node* n = getParent(); n; n = n->getParent()) {
        if (const auto* view = dynamic_cast<const ScrollView*>(n); view && !view->hitTest(world))
            return false;
    }
    return true;
}

bool Widget::canClaimTouchAt(const Vec2& world) const {
    return isVisibleInTree() && isEnabledInTree() && hitTest(world) && isInsideEnclosingScrollViews(world);
}

// ------------------------------------------------------------------ touch phases

bool Widget::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    if (!canClaimTouchAt(p))
        return false;
    // A second finger is taken, so it goes no further back, but changes nothing.
    if (pressed_)
        return true;
    RefPtr<Widget> keep(this);
    // The press is fully recorded before the first call-back, so a cancelPress() made from inside
    // one finds it and takes effect.
    pressed_ = true;
    pressTouchId_ = touch->getId();
    pressCancelled_ = false;
    touchBeganPosition_ = p;
    setHighlighted(true);
    fireTouchEvent(TouchEventType::BEGAN);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!pressed_ || touch->getId() != pressTouchId_)
        return;
    RefPtr<Widget> keep(this);
    if (!pressCancelled_)
        setHighlighted(hitTest(touch->getLocation()));
    // The enclosing widgets hear the move before the widget's own listener does, so a scroll view
    // that starts scrolling on this move cancels the press and MOVED is not fired after CANCELED.
    propagateTouchEvent(TouchEventType::MOVED, touch);
    // The enclosing scroll view may have taken the drag just now.
    if (!pressCancelled_)
        fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!pressed_ || touch->getId() != pressTouchId_)
        return;
    RefPtr<Widget> keep(this);
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // Both this flag and highlighted_ are cleared by endPress(), so they are read before it. A
    // finger whose last move was outside but which lifts inside has highlighted_ false and gets
    // CANCELED, not a click.
    const bool cancelled = pressCancelled_;
    // The end point counts too: it may differ from the last move.
    const bool inside =
        highlighted_ && hitTest(touch->getLocation()) && isEnabledInTree() && isVisibleInTree();
    endPress();
    if (cancelled)
        return;
    if (inside) {
        releaseUpEvent();
    } else {
        fireTouchEvent(TouchEventType::CANCELED);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!pressed_ || touch->getId() != pressTouchId_)
        return;
    RefPtr<Widget> keep(this);
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    // Read before endPress() clears it, so a press that cancelPress() has already reported does
    // not fire CANCELED twice.
    const bool cancelled = pressCancelled_;
    endPress();
    if (!cancelled)
        fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::cancelPress() {
    if (!pressed_ || pressCancelled_)
        return;
    RefPtr<Widget> keep(this);
    // pressed_ stays true on purpose: later moves and the end must still be propagated, or a
    // scroll view would lose the drag it has just taken. Setting the flag before the call-back
    // also makes a nested call return at once.
    pressCancelled_ = true;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::endPress() {
    pressed_ = false;
    pressCancelled_ = false;
    setHighlighted(false);
}

void Widget::onExit() {
    // A press whose widget left the scene never hears its end; forget it so the next touch works.
    if (pressed_)
        endPress();
    Node::onExit();
}

void Widget::releaseUpEvent() {
    fireTouchEvent(TouchEventType::ENDED);
    // Tested after ENDED has fired, so a touch listener that clears the click call-back prevents
    // this click.
    if (clickCallback_) {
        // The call-back may replace itself; call a copy.
        const ClickCallback callback = clickCallback_;
        callback(this);
    }
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!touchCallback_)
        return;
    // A copy again, since replacing touchCallback_ from inside the call would destroy the function
    // that is running.
    const TouchEventCallback callback = touchCallback_;
    callback(this, type);
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (!propagateTouches_)
        return;
    // Only the nearest widget is told; going further up is left to its interceptTouchEvent(), so a
    // widget with propagation off can end the chain.
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(n)) {
            RefPtr<Widget> keep(w);
            w->interceptTouchEvent(type, this, touch);
            return;
        }
    }
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!propagateTouches_)
        return;
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(n)) {
            RefPtr<Widget> keep(w);
            // The sender is passed on unchanged, so a scroll view several levels up still learns
            // which descendant was pressed.
            w->interceptTouchEvent(type, sender, touch);
            return;
        }
    }
}

// ------------------------------------------------------------------ size

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    // Goes to Node directly, because the override would overwrite customSize_. With a custom size
    // of 200×50 and a text of 80×20, true gives 80×20 and false brings back 200×50.
    Node::setContentSize(ignore ? getVirtualRendererSize() : customSize_);
}

void Widget::setContentSize(const Size& size) {
    customSize_ = size;
    Node::setContentSize(ignoreSize_ ? getVirtualRendererSize() : size);
}

void Widget::updateContentSizeFromRenderer() {
    if (!ignoreSize_)
        return;
    // The measured size replaces the custom one, so fixing the size later keeps the last measured
    // size.
    customSize_ = getVirtualRendererSize();
    Node::setContentSize(customSize_);
}

// ------------------------------------------------------------------ cloning

Widget* Widget::createCloneInstance() const {
    return Widget::create();
}

void Widget::copySpecialProperties(const Widget*) {}

Widget* Widget::clone() const {
    Widget* copy = createCloneInstance();
    if (!copy) {
        logLine("Widget::clone() Error: createCloneInstance() gave null");
        return nullptr;
    }
    copy->copyProperties(this);
    return copy;
}

void Widget::copyProperties(const Widget* model) {
    if (!model)
        return;
    setName(model->getName());
    setTag(model->getTag());
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    // Must precede setContentSize(), which uses the flag to choose between the given size and the
    // renderer's.
    ignoreSize_ = model->ignoreSize_;
    setContentSize(model->ignoreSize_ ? model->customSize_ : model->getContentSize());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setVisible(model->isVisible());
    setOpacity(model->getOpacity());
    setColor(model->getColor());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setEnabled(model->isEnabled());
    // Must follow setEnabled(), which sets bright to the enabled value; otherwise an enabled but
    // dark model would give a bright copy.
    setBright(model->isBright());
    setSwallowTouches(model->isSwallowTouches());
    setPropagateTouchEvents(model->isPropagateTouchEvents());
    setTouchEnabled(model->isTouchEnabled());
    // Last, so that a kind that adapts its size can measure its copied content with the flag
    // already in place.
    copySpecialProperties(model);
}

}  // namespace engine::ui
