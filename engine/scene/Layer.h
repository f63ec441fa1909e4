/*
 * Declares a layer whose touch input is switched on and off at run time. Subclasses override the
 * touch methods; the base onTouchBegan returns false and so claims nothing.
 */
#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class Touch;
class TouchListener;

// A window-sized node that can take touches through a scene-graph listener of its own.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return swallowTouches_; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

private:
    bool touchEnabled_ = false;
    bool swallowTouches_ = false;
    // Null while touch is disabled; setSwallowsTouches relies on that to know whether to pass the
    // flag on.
    RefPtr<TouchListener> touchListener_;
};

}  // namespace engine
