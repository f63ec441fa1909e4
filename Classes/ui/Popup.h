#pragma once
#include <string>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/ui/Widget.h"

namespace engine {
class CallFunc;
class Label;
namespace ui {
class Layout;
}
}  // namespace engine

// Base of every dialog: a background picture with a header and a content text. It waits below the
// window, slides up to its target (the window's centre) with a back-out ease, keeps a touch-blocking
// layout under itself, closes when touched outside its box, slides down with a back-in ease and then
// removes itself (or, with removeOnClose_ off, stays hidden for reuse).
//
// init() builds it in this order: addSpriteFrameToCache, the background (init fails without its
// frame), size and anchor from the background, the start below the window, cascading opacity,
// preloadSound, setupMsgBox, the target position, the blocking layout, setupTouchListener. So a
// different target is set after creation.
//
// Owners create it, add it with addChildTop and call popup(true, nullptr); it removes itself.
class Popup : public engine::ui::Widget {
public:
    static constexpr float kAnimationTime = 0.2f;

    bool init() override;
    ~Popup() override;

    // Slides in; it counts as popped up, and the callback runs, after twice the animation time.
    virtual void popup(bool animated, engine::CallFunc* callback);
    // Slides out below the window, runs the callback, then afterClose(). A close while closing starts
    // the close over (and calls beforeClose again). Not animated: moved at once, the closing flag and
    // the blocking layout stay as they are.
    virtual void close(bool animated, engine::CallFunc* callback);
    virtual void setTargetPosition(const engine::Vec2& position);
    virtual void setupMsgBox();
    virtual void addSpriteFrameToCache();
    virtual std::string getBackgroundSpriteFrameName();
    // Every kind preloads the sounds its buttons play.
    virtual void preloadSound() = 0;
    virtual std::string getHeaderText();
    virtual std::string getContentText();
    virtual engine::Label* getHeaderLabel(const std::string& text);
    virtual engine::Label* getContentLabel(const std::string& text);
    virtual engine::Label* setupPopupHeader();
    virtual engine::Label* setupPopupContent();
    virtual void beforeClose() {}
    // Removes the popup from its parent with cleanup.
    virtual void afterClose();
    // A non-swallowing touch listener that claims every touch and closes on one outside the box.
    virtual void setupTouchListener();

    // Stops the running animation and puts the popup below the window; the flags stay.
    void resetPosition();

    bool isPopuping() const { return popuping_; }
    bool isPopuped() const { return popuped_; }
    bool isClosing() const { return closing_; }
    engine::ui::Layout* getBlockingLayout() const { return blockingLayout_; }
    const engine::Vec2& getTargetPosition() const { return targetPosition_; }
    float getAnimationTime() const { return animationTime_; }

protected:
    Popup() = default;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Centre of the popup while it waits: half the window's width, its own height below the window.
    engine::Vec2 hiddenPosition() const;

    bool removeOnClose_ = true;
    float animationTime_ = 0;
    engine::Vec2 targetPosition_;
    engine::ui::Layout* blockingLayout_ = nullptr;  // a child
    bool popuping_ = false;
    bool popuped_ = false;
    bool closing_ = false;
    engine::RefPtr<engine::Action> currentAction_;

private:
    void runCurrent(engine::Action* action);
    void stopCurrent();

    engine::RefPtr<engine::TouchListener> touchListener_;
};
