#pragma once
#include <map>
#include <vector>

#include "engine/events/Touch.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

// A view onto a larger inner container. Children added to the view go to the container, and
// getChildren() lists the container's children.
//
// The view hears the touches that begin inside its rectangle and those its descendant widgets
// propagate. Once a touch is more than kScrollStartDistance from its start the view scrolls: every
// descendant pressed by that touch is cancelled (no click), and the container follows the finger
// (its position at the touch's start plus the finger's offset) along the allowed axes, clamped to
// [view − inner, 0]. No inertia; a disabled view does not scroll.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static constexpr float kScrollStartDistance = 10;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    // The view size; the container is raised to at least this size and shows its top-left end.
    void setContentSize(const Size& size) override;
    // Raised to at least the view size; the content then shows its top (and left) end.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Layout* getInnerContainer() const { return inner_.get(); }
    Vec2 getInnerContainerPosition() const;
    // At once and unclamped.
    void setInnerContainerPosition(const Vec2& position);

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();

    // Stored; drags always clamp.
    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    bool isBounceEnabled() const { return bounceEnabled_; }

    // Whether a touch is dragging the content now.
    bool isScrolling() const;

    // ---- children live in the inner container
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    const std::vector<Node*>& getChildren() const override;
    size_t getChildrenCount() const override;

    // Entering only clamps the container into range; a position set before is kept.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    struct Drag {
        RefPtr<Touch> touch;
        Vec2 start;
        Vec2 containerStart;
        bool scrolling = false;
        bool selfPressed = false;  // the view's own press, kept apart so it holds no count on itself
        std::vector<RefPtr<Widget>> pressed;  // descendants pressed by this touch, cancelled on scrolling
    };

    void track(Touch* touch, Widget* pressed);
    void handleMove(Touch* touch);
    Vec2 clamped(const Vec2& position) const;
    void showTopLeft();

    RefPtr<Layout> inner_;
    Direction direction_ = Direction::VERTICAL;
    bool bounceEnabled_ = false;
    std::map<int, Drag> drags_;  // touch id → drag
};

}  // namespace engine::ui
