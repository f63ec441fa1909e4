#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class ProgramState;
class Scene;
class Touch;

// Base of everything on screen. Children are kept sorted by (local z, order of arrival); drawing
// visits the children with z < 0, then the node, then the children with z >= 0.
//
// Life-cycle hooks run on the node first, then on its children in child order; overrides must call
// the base. A node's timers and actions advance only while it runs and is not paused.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Use create(); the constructor is public only for makeRef.
    Node();
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- tree
    // A null child, or one that already has a parent, is refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    // Virtual so that pieces can let go of what they hold when they leave their parent.
    virtual void removeFromParentAndCleanup(bool cleanup);

    Node* getParent() const { return parent_; }
    // The root of the tree when it is a scene, else null.
    Scene* getScene() const;
    // Sorted by (local z, order of arrival).
    virtual const std::vector<Node*>& getChildren() const;
    virtual size_t getChildrenCount() const;
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;

    // ---- order
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setOrderOfArrival(uint64_t order);
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }
    // Changes the child's z and gives it a new order of arrival.
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();

    // ---- transform
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // The x scale (as the engine's convention for a uniformly scaled node).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // T(position) · R(rotation) · S(scale) · T(−anchor × content size).
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // (0, 0, content size) in the parent's space; nodes that draw outside it (skeletons) override.
    virtual Rect getBoundingBox() const;
    Vec2 convertToWorldSpace(const Vec2& p) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& p) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // ---- properties
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // Whether it and every ancestor are visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Own value, times the parent's displayed value / 255 when the parent cascades.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    virtual void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // Retained by the node.
    void setUserObject(Ref* obj);
    Ref* getUserObject() const { return userObject_.get(); }

    // Stored; headless nothing is compiled or drawn.
    void setProgramState(ProgramState* state);
    ProgramState* getProgramState() const { return programState_; }

    // ---- life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of the node and its descendants; listeners stay.
    virtual void cleanup();
    virtual void update(float dt);
    bool isRunning() const { return running_; }
    // Whether onEnterTransitionDidFinish ran since the last enter.
    bool isTransitionFinished() const { return transitionFinished_; }

    // ---- drawing (headless: serves the recording stand-ins)
    virtual void visit();
    virtual void draw() {}

    // ---- scheduling
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(std::function<void(float)> fn, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // ---- actions
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Pauses this node's own timers and actions (not its children's, not its listeners).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    // Process-wide order-of-arrival counter.
    static uint64_t nextOrderOfArrival();

protected:
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, size_t index, bool cleanup);
    // Marks the child list for a re-sort.
    void markChildrenDirty() { childrenDirty_ = true; }

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    std::string name_;
    int tag_ = INVALID_TAG;
    RefPtr<Ref> userObject_;
    ProgramState* programState_ = nullptr;  // retained

    bool running_ = false;
    bool transitionFinished_ = false;
    bool paused_ = false;
};

}  // namespace engine
