#pragma once
#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class Event;
class Touch;
class TouchListener;
}  // namespace engine

namespace engine::ui {

// Base of the UI widgets: anchor (0.5, 0.5), cascading colour and opacity, press states and touch
// phases.
//
// A widget claims a touch when it is touch-enabled, it and every ancestor widget are enabled, it and
// every ancestor node are visible, and the point lies in its content rectangle and in the rectangle
// of every enclosing scroll view. A claimed touch highlights it (pressed hook) and fires BEGAN; an
// end still inside fires ENDED and then the click; any other end fires CANCELED. With propagation on
// (the default) the touch also goes to the nearest enclosing widget, which is how a scroll view hears
// of drags that begin on its buttons. A second finger on a pressed widget is taken (and swallowed)
// but changes nothing.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // LOCAL names a picture file, FRAME a sprite frame of the frame cache.
    enum class TextureType { LOCAL, FRAME };

    using TouchEventCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;

    Widget();
    static Widget* create();
    bool init() override;
    ~Widget() override;

    // ---- state
    // Disabling also turns the widget dark (setBright(false)), enabling bright again.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Whether it and every ancestor widget are enabled.
    bool isEnabledInTree() const;
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    // ---- touches
    // Registers or removes the widget's own scene-graph listener.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Default true.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    // Default true: the widget's touches also go to the nearest enclosing widget (a scroll view).
    void setPropagateTouchEvents(bool propagate) { propagateTouches_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouches_; }

    // Whether the world point lies in the content rectangle.
    virtual bool hitTest(const Vec2& world) const;
    // Whether the world point lies inside every enclosing scroll view's rectangle.
    bool isInsideEnclosingScrollViews(const Vec2& world) const;
    // All the claim rules at once (touch-enabled aside).
    bool canClaimTouchAt(const Vec2& world) const;

    void addTouchEventListener(TouchEventCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // Where the current (or last) press began, in world space.
    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    // A scroll view took the drag: the press ends at once with CANCELED and gives no click.
    void cancelPress();

    // ---- size
    // true (the image widgets' default): the content size follows the picture or text; false fixes
    // the size given to setContentSize.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    // The last size given to setContentSize.
    const Size& getCustomSize() const { return customSize_; }

    // ---- cloning
    // createCloneInstance(), then copyProperties(this); children are not cloned.
    Widget* clone() const;
    // Name, tag, position, anchor, content size and its adapt flag, scale, rotation, visible,
    // opacity, colour, cascade flags, enabled, bright, touch-enabled, swallow and propagate; then
    // copySpecialProperties(model) for what the kind adds (pictures, texts, ...). Not the z, the
    // children or the call-backs.
    void copyProperties(const Widget* model);

    void onExit() override;

    // Called with the touches of descendants that propagate them; forwards to the next enclosing
    // widget when this one propagates too.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

protected:
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}

    virtual Widget* createCloneInstance() const;
    virtual void copySpecialProperties(const Widget* model);

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // ENDED, then the click; CheckBox toggles after.
    virtual void releaseUpEvent();
    void fireTouchEvent(TouchEventType type);
    void propagateTouchEvent(TouchEventType type, Touch* touch);

    // The picture or text size the content follows while ignoreSize_ is set.
    virtual Size getVirtualRendererSize() const { return Size::ZERO; }
    // Re-applies the content size after the renderer changed.
    void updateContentSizeFromRenderer();

    bool ignoreSize_ = false;
    Size customSize_;

private:
    void applyPressState();
    void endPress();

    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouches_ = true;

    RefPtr<TouchListener> listener_;
    bool pressed_ = false;
    int pressTouchId_ = 0;
    bool pressCancelled_ = false;
    Vec2 touchBeganPosition_;

    TouchEventCallback touchCallback_;
    ClickCallback clickCallback_;
};

}  // namespace engine::ui
