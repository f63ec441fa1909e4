/*
 * Shows part of a larger inner container and moves that container when a finger drags. Children
 * added to the view land in the container, and the child queries and life cycle hooks are
 * forwarded to it. Touches arrive either on the view itself or, through interceptTouchEvent(),
 * from widgets inside it; both ways lead to track() and handleMove(), which share one Drag per
 * touch id in drags_. Once a finger has moved far enough, the pressed widgets are cancelled and
 * the container follows within the limits of clamped(). init() must have made inner_ before most
 * methods are called.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"

namespace engine::ui {

ScrollView* ScrollView::create() {
    return makeRef<ScrollView>();
}

bool ScrollView::init() {
    if (!Layout::init())
        return false;
    inner_ = Layout::create();
    if (!inner_)
        return false;
    // The container is the view's only real child; every other child goes into it.
    Node::addChild(inner_.get(), 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

// ------------------------------------------------------------------ sizes and positions

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // inner_ is null until init() has made it; a size set before that reaches the view alone.
    if (inner_)
        setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    // The container is never smaller than the view: with a 200 by 100 view, a request for 150 by
    // 300 gives 200 by 300.
    inner_->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    showTopLeft();
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    inner_->setPosition(position);
}

void ScrollView::showTopLeft() {
    // Y grows upwards, so the top edges meet at view height minus container height: 100 - 300 puts
    // the container at y = -200.
    inner_->setPosition(Vec2(0, getContentSize().height - inner_->getContentSize().height));
}

void ScrollView::jumpToTop() {
    inner_->setPositionY(getContentSize().height - inner_->getContentSize().height);
}

void ScrollView::jumpToBottom() {
    inner_->setPositionY(0);
}

void ScrollView::jumpToLeft() {
    inner_->setPositionX(0);
}

void ScrollView::jumpToRight() {
    inner_->setPositionX(getContentSize().width - inner_->getContentSize().width);
}

// Keeps the container covering the view. With a view height of 100 and a container height of 300,
// y stays within -200..0: -250 becomes -200 and 40 becomes 0.
Vec2 ScrollView::clamped(const Vec2& position) const {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    // The min with 0 keeps the lower bound from passing the upper one, which std::clamp requires.
    const float minX = std::min(0.0f, view.width - inner.width);
    const float minY = std::min(0.0f, view.height - inner.height);
    return Vec2(std::clamp(position.x, minX, 0.0f), std::clamp(position.y, minY, 0.0f));
}

bool ScrollView::isScrolling() const {
    return std::any_of(drags_.begin(), drags_.end(),
                       [](const auto& entry) { return entry.second.scrolling; });
}

// ------------------------------------------------------------------ children

void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool doCleanup) {
    // The other methods use inner_ as the live child of the view, so it must stay attached.
    if (child && child == inner_.get()) {
        logLine("ScrollView::removeChild() Error: the inner container cannot be removed");
        return;
    }
    inner_->removeChild(child, doCleanup);
}

void ScrollView::removeAllChildren() {
    inner_->removeAllChildren();
}

void ScrollView::removeAllChildrenWithCleanup(bool doCleanup) {
    inner_->removeAllChildrenWithCleanup(doCleanup);
}

const std::vector<Node*>& ScrollView::getChildren() const {
    // Before init() has made the container, the base list answers instead.
    return inner_ ? inner_->getChildren() : Layout::getChildren();
}

size_t ScrollView::getChildrenCount() const {
    return inner_ ? inner_->getChildrenCount() : 0;
}

// ------------------------------------------------------------------ life cycle
// The base hooks walk getChildren(), which lists the container's children; the container itself is
// reached here.

void ScrollView::onEnter() {
    Layout::onEnter();
    // The test keeps a container that is already running from being entered twice.
    if (!inner_->isRunning())
        inner_->onEnter();
    // setInnerContainerPosition() stores positions unchecked, so one out of range is corrected
    // here.
    inner_->setPosition(clamped(inner_->getPosition()));
}

void ScrollView::onEnterTransitionDidFinish() {
    Layout::onEnterTransitionDidFinish();
    inner_->onEnterTransitionDidFinish();
}

void ScrollView::onExitTransitionDidStart() {
    Layout::onExitTransitionDidStart();
    inner_->onExitTransitionDidStart();
}

void ScrollView::onExit() {
    // Drags hold references to touches and pressed widgets, and none may carry over to the next
    // time the view is shown.
    drags_.clear();
    Layout::onExit();
    if (inner_->isRunning())
        inner_->onExit();
}

void ScrollView::cleanup() {
    Layout::cleanup();
    inner_->cleanup();
}

// ------------------------------------------------------------------ touches

void ScrollView::track(Touch* touch, Widget* pressed) {
    auto it = drags_.find(touch->getId());
    // Ids are reused, so the touch object is compared as well as the id.
    if (it == drags_.end() || it->second.touch.get() != touch) {
        // A new touch (or one whose end never reached us) starts a new drag.
        Drag drag;
        drag.touch = touch;
        drag.start = touch->getLocation();
        drag.containerStart = inner_->getPosition();
        it = drags_.insert_or_assign(touch->getId(), std::move(drag)).first;
    }
    if (pressed == this) {
        // A flag and not an entry in the list: a counted reference to the view inside its own map
        // would keep it alive.
        it->second.selfPressed = true;
    } else if (pressed) {
        it->second.pressed.emplace_back(pressed);
    }
}

void ScrollView::handleMove(Touch* touch) {
    auto it = drags_.find(touch->getId());
    if (it == drags_.end() || it->second.touch.get() != touch)
        return;
    const bool horizontal = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;
    const bool vertical = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
    if ((!horizontal && !vertical) || !isEnabledInTree())
        return;

    // The CANCELED call-backs below may release the view; this reference keeps it alive until the
    // method returns.
    RefPtr<ScrollView> keep(this);
    if (!it->second.scrolling) {
        // Up to this distance the move still counts as a tap and the pressed widgets stay pressed.
        if (touch->getLocation().distance(it->second.start) <= kScrollStartDistance)
            return;
        it->second.scrolling = true;
        // Moved to a local first, because a call-back may erase the drag while the loop is
        // running.
        const std::vector<RefPtr<Widget>> pressed = std::move(it->second.pressed);
        const bool selfPressed = it->second.selfPressed;
        for (const auto& w : pressed)
            w->cancelPress();
        if (selfPressed)
            cancelPress();
        // The CANCELED call-backs may have ended the drag.
        it = drags_.find(touch->getId());
        if (it == drags_.end() || !isEnabledInTree())
            return;
    }
    const Vec2 offset = touch->getLocation() - it->second.start;
    Vec2 target = inner_->getPosition();
    // Worked out from the start of the drag and not from the last move, so rounding does not add
    // up. From y = -200, a finger 50 up gives -150, and 260 up gives 60, which is clamped to 0.
    const Vec2 range = clamped(it->second.containerStart + offset);
    // An axis the direction leaves out keeps its current position.
    if (horizontal)
        target.x = range.x;
    if (vertical)
        target.y = range.y;
    inner_->setPosition(target);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event))
        return false;
    track(touch, this);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchMoved(touch, event);
    handleMove(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchEnded(touch, event);
    // Erased after the base call, so isScrolling() can still report the drag while the base
    // handles the end of the touch.
    drags_.erase(touch->getId());
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchCancelled(touch, event);
    drags_.erase(touch->getId());
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefPtr<ScrollView> keep(this);
    switch (type) {
        case TouchEventType::BEGAN:
            // Remembers the pressed widget, so that handleMove() can cancel its press when
            // scrolling starts.
            track(touch, sender);
            break;
        case TouchEventType::MOVED:
            handleMove(touch);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            drags_.erase(touch->getId());
            break;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

// ------------------------------------------------------------------ cloning

Widget* ScrollView::createCloneInstance() const {
    return ScrollView::create();
}

void ScrollView::copySpecialProperties(const Widget* model) {
    Layout::copySpecialProperties(model);
    const auto* view = dynamic_cast<const ScrollView*>(model);
    if (!view)
        return;
    direction_ = view->direction_;
    bounceEnabled_ = view->bounceEnabled_;
    // Size before position, because setInnerContainerSize() moves the container back to the top
    // left.
    setInnerContainerSize(view->getInnerContainerSize());
    setInnerContainerPosition(view->getInnerContainerPosition());
}

}  // namespace engine::ui
