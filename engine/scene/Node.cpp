/*
 * Implements the scene tree: ownership of children, their order, transforms, inherited colour and
 * opacity, life-cycle hooks, drawing, and access to the director's scheduler and action manager. A
 * parent holds one reference per child, taken in addChildHelper and given back in detachChild or
 * the destructor. Order changes only mark the list dirty; it is sorted on the next getChildren()
 * or visit(). Hooks can change the tree while it is being walked, so the life-cycle loops run over
 * retained snapshots, and visit() over a copied stretch of a shared stack.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ShaderProgram.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
// Shared by the whole program and only ever raised, so a later addChild or reorderChild gets a
// larger number than any handed out before.
uint64_t g_orderOfArrival = 0;

// Visits in progress. While one runs, a removed child's release waits for the frame's pool drain,
// so every node a visit still holds stays alive without a retain per child per frame.
int g_visiting = 0;
// The child lists of the visits in progress, one after the other: a visit walks its own stretch by
// index, as the vector may grow under it.
std::vector<Node*> g_visitStack;

void releaseChild(Node* child) {
    if (g_visiting > 0)
        child->autorelease();
    else
        child->release();
}

// A snapshot of a child list whose entries stay alive while it lives.
class RetainedSnapshot {
public:
    // Retaining keeps the pointers valid, not the parentage: a hook may still detach a child or
    // move it elsewhere. The loops over a snapshot therefore check parent_ again before touching a
    // child.
    explicit RetainedSnapshot(const std::vector<Node*>& nodes) : nodes_(nodes) {
        for (Node* n : nodes_) n->retain();
    }
    ~RetainedSnapshot() {
        for (Node* n : nodes_) n->release();
    }
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};
}  // namespace

uint64_t Node::nextOrderOfArrival() { return ++g_orderOfArrival; }

Node::Node() = default;

Node* Node::create() { return makeRef<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // A node may be destroyed after the director; then there is nothing left to unregister from.
    // Otherwise these calls drop what is still registered under this address.
    Director* director = Director::getInstanceIfExists();
    if (director) {
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->onNodeDestroyed(this);
    }
    for (Node* child : children_) {
        // A child retained elsewhere outlives this node, so its parent pointer is cleared before
        // the reference goes.
        child->parent_ = nullptr;
        releaseChild(child);
    }
    children_.clear();
    if (programState_) static_cast<Ref*>(programState_)->release();
}

// ------------------------------------------------------------------ tree

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    addChildHelper(child, localZOrder, INVALID_TAG, std::string(), false);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChildHelper(child, localZOrder, tag, std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

// Common end of the addChild overloads. A null child, one that already has a parent, and the node
// itself are logged and refused, leaving the tree as it was; a child is not moved from its old
// parent. Without setTag the child keeps the tag it has.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string&, bool setTag) {
    if (!child) {
        logLine("Node::addChild() Error: the child is null");
        return;
    }
    if (child->parent_) {
        log("Node::addChild() Error: the child \"%s\" already has a parent", child->name_.c_str());
        return;
    }
    if (child == this) {
        logLine("Node::addChild() Error: a node cannot be its own child");
        return;
    }
    // The reference that detachChild or the destructor gives back through releaseChild.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    if (setTag) child->tag_ = tag;
    child->orderOfArrival_ = nextOrderOfArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    // A child added to a running node catches up at once: it enters, and also gets the transition
    // hook if this node has already had its own. The child is already in the list with its parent
    // set, so its hooks can use the tree.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

// The hooks and the cleanup run first, while the child is still in the list and can reach its
// parent. Only then is it erased, orphaned and released.
void Node::detachChild(Node* child, size_t index, bool doCleanup) {
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    // The hooks may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A hook has already removed the child, and its reference was given back there; going on would
    // release it twice.
    if (it == children_.end()) return;
    (void)index;
    children_.erase(it);
    child->parent_ = nullptr;
    releaseChild(child);
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Keeps the child alive until detachChild returns, even if a hook removes it and drops the
    // parent's reference.
    RefPtr<Node> keep(child);
    detachChild(child, static_cast<size_t>(it - children_.begin()), doCleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    RetainedSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        // Removing one child may have taken out others, so each is checked before its turn.
        if (child->parent_ == this) removeChild(child, doCleanup);
    }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool doCleanup) {
    if (parent_) parent_->removeChild(this, doCleanup);
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The root of the tree may be any node; the result is null unless it is a Scene.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

const std::vector<Node*>& Node::getChildren() const {
    // Sorting is put off until someone looks, hence the cast in a const method. The reference
    // returned is to the live list, so a caller that adds or removes children while looping needs
    // a copy.
    const_cast<Node*>(this)->sortAllChildren();
    return children_;
}

size_t Node::getChildrenCount() const { return children_.size(); }

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren()) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

// ------------------------------------------------------------------ order

void Node::setLocalZOrder(int z) {
    // The order of arrival stays, so a child moved to another z takes its place there by age.
    // reorderChild() makes it the newest instead.
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::setOrderOfArrival(uint64_t order) {
    orderOfArrival_ = order;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A fresh number puts the child last among those of equal z, even when its z does not change:
    // with A, B, C all at 0, reorderChild(A, 0) gives B, C, A.
    child->orderOfArrival_ = nextOrderOfArrival();
    childrenDirty_ = true;
}

void Node::sortAllChildren() {
    if (!childrenDirty_) return;
    // Lower z comes first, and within one z the earlier arrival.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// ------------------------------------------------------------------ transform

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}
void Node::setContentSize(const Size& size) { contentSize_ = size; }
void Node::setScale(float s) {
    setScaleX(s);
    setScaleY(s);
}
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

// Read from the last step back: a point is shifted so the anchor is at the origin, scaled,
// rotated, then moved to the position. For position (100, 50), size 40 × 20, anchor (0.5, 0.5),
// scale 2 and no rotation, the corner (0, 0) goes to (-20, -10), then (-40, -20), then (60, 30).
// Scaling and rotation thus turn about the anchor, and position is where the anchor lands.
AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    AffineTransform t = AffineTransform::translation(position_.x, position_.y);
    if (rotation_ != 0) t = t.concat(AffineTransform::rotation(rotation_));
    t = t.concat(AffineTransform::scale(scaleX_, scaleY_));
    return t.concat(AffineTransform::translation(-anchor.x, -anchor.y));
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's transform goes on the outside, so the node's own is applied first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Rect Node::getBoundingBox() const {
    // The result is in the parent's space, not the world's.
    return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToWorldSpace(const Vec2& p) const { return getNodeToWorldTransform().apply(p); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

// The AR forms measure from the anchor point rather than the lower corner: with size 40 × 20 and
// anchor (0.5, 0.5), (0, 0) here means (20, 10) in node space.
Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const { return convertToWorldSpace(p + getAnchorPointInPoints()); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

// ------------------------------------------------------------------ properties

void Node::setVisible(bool visible) { visible_ = visible; }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }

uint8_t Node::getDisplayedOpacity() const {
    // The parent's own cascade flag decides, so the chain stops at the first parent that does not
    // cascade. The product is worked out in int and rounded down: 128 under a displayed 128 gives
    // 16384 / 255 = 64.
    if (parent_ && parent_->cascadeOpacity_) {
        return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
    }
    return opacity_;
}

void Node::setColor(const Color3B& color) { color_ = color; }

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        // The same rule as for opacity, for each channel.
        const Color3B p = parent_->getDisplayedColor();
        return Color3B(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                       static_cast<uint8_t>(color_.b * p.b / 255));
    }
    return color_;
}

void Node::setUserObject(Ref* obj) { userObject_ = obj; }

void Node::setProgramState(ProgramState* state) {
    // Runs before the equality test, so assigning the current state again is noted too.
    ProgramState::noteAssigned(*this, state);
    if (state == programState_) return;
    // The new state is retained before the old one is released, in case the old one held the last
    // reference to it.
    if (state) static_cast<Ref*>(state)->retain();
    if (programState_) static_cast<Ref*>(programState_)->release();
    programState_ = state;
}

// ------------------------------------------------------------------ life cycle

void Node::onEnter() {
    // Set before the children are walked: a child added by a hook from here on is entered by
    // addChildHelper, and the running_ test below keeps it from entering twice.
    running_ = true;
    RetainedSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    RetainedSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    transitionFinished_ = false;
    RetainedSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // Cleared first, so a child added by an exit hook is not entered. Children that have already
    // left are skipped by the running_ test.
    running_ = false;
    transitionFinished_ = false;
    RetainedSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

// Stops actions and call-backs for the whole subtree. Removing a child with doCleanup false skips
// this, so they stay registered for it.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    RetainedSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->parent_ == this) child->cleanup();
    }
}

void Node::update(float) {}

void Node::visit() {
    // Hides the subtree as well, since the children are reached only from here.
    if (!visible_) return;
    const RenderTexture::VisitScope recording(this);
    if (children_.empty()) {
        // Counted even without children, because draw() may remove nodes that an outer visit still
        // holds.
        ++g_visiting;
        draw();
        --g_visiting;
        return;
    }
    // Must come before the copy below, which fixes the drawing order for this visit.
    if (childrenDirty_) sortAllChildren();
    ++g_visiting;
    // The children as they were at the start, whatever the visits below change.
    const size_t begin = g_visitStack.size();
    g_visitStack.insert(g_visitStack.end(), children_.begin(), children_.end());
    // Nested visits append beyond this point and shrink the stack back to it, so the stretch from
    // begin to end stays intact.
    const size_t end = g_visitStack.size();
    size_t i = begin;
    // Children below zero are drawn behind the node itself, the rest in front: for z of -1, 0 and
    // 2 the order is -1, the node, 0, 2.
    for (; i < end && g_visitStack[i]->localZOrder_ < 0; ++i) g_visitStack[i]->visit();
    draw();
    for (; i < end; ++i) g_visitStack[i]->visit();
    g_visitStack.resize(begin);
    --g_visiting;
}

// ------------------------------------------------------------------ scheduling

static Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
static ActionManager* actionManager() { return Director::getInstance()->getActionManager(); }

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // Goes through the virtual update(), so a subclass only overrides that. The lambda holds a
    // bare pointer; the destructor unschedules everything for this target.
    scheduler()->scheduleUpdate(this, priority, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
    // The call-back is filed under the key and this node, and unschedule() and isScheduled() need
    // the same key to find it.
    scheduler()->schedule(std::move(fn), this, 0, Scheduler::REPEAT_FOREVER, 0, false, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    scheduler()->schedule(std::move(fn), this, interval, Scheduler::REPEAT_FOREVER, 0, false, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(std::move(fn), this, interval, repeat, delay, false, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    scheduler()->scheduleOnce(std::move(fn), this, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

// ------------------------------------------------------------------ actions

Action* Node::runAction(Action* action) {
    if (!action) {
        logLine("Node::runAction() Error: the action is null");
        return nullptr;
    }
    actionManager()->addAction(action, this);
    return action;
}

void Node::stopAction(Action* action) {
    if (action) actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) { actionManager()->removeActionByTag(tag, this); }

void Node::stopAllActions() { actionManager()->removeAllActionsFromTarget(this); }

Action* Node::getActionByTag(int tag) const { return actionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return actionManager()->getNumberOfRunningActionsInTarget(this); }

// Sets this node's flag only; the children's flags are not touched.
void Node::pause() { paused_ = true; }

void Node::resume() { paused_ = false; }

}  // namespace engine
