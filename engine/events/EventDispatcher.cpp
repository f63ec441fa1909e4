/*
 * Delivers custom events by name and touches by priority or position in the scene graph.
 * Registration marks a listener and stores it in one of two lists; removal clears the mark first,
 * so a dispatch already under way, which works on its own copy of the list, skips it. For touches,
 * dispatchTouchBegan() asks listeners in order and stores those that claim the touch in claims_
 * under its id; moved, ended and cancelled then go to those claimants alone. onNodeDestroyed()
 * drops the listeners of a node that goes away.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

template <class L>
void eraseListener(std::vector<RefPtr<L>>& list, const EventListener* listener) {
    list.erase(std::remove_if(list.begin(), list.end(), [listener](const RefPtr<L>& l) { return l.get() == listener; }),
               list.end());
}

// Front to back: the reverse of the draw order (children z < 0, the node, children z >= 0).
void collectFrontToBack(Node* node, const std::unordered_map<Node*, std::vector<TouchListener*>>& byNode,
                        std::vector<TouchListener*>& out) {
    const auto& children = node->getChildren();
    // Relies on the children being sorted by z-order. With z -1, 0 and 1 the index becomes 1, and
    // the order is child 1, child 0, the node's own listeners, then child -1.
    size_t firstNonNegative = 0;
    while (firstNonNegative < children.size() && children[firstNonNegative]->getLocalZOrder() < 0) ++firstNonNegative;
    for (size_t i = children.size(); i > firstNonNegative; --i) collectFrontToBack(children[i - 1], byNode, out);
    auto it = byNode.find(node);
    if (it != byNode.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    for (size_t i = firstNonNegative; i > 0; --i) collectFrontToBack(children[i - 1], byNode, out);
}

bool isLive(const EventListener* l) {
    return l->isRegistered() && l->isEnabled() && (!l->getNode() || l->getNode()->isRunning());
}

}  // namespace

// ------------------------------------------------------------------ custom events

RefPtr<CustomListener> EventDispatcher::addCustomEventListener(const std::string& name, CustomListener::Callback fn,
                                                               int priority, Node* owner) {
    RefPtr<CustomListener> listener(CustomListener::create(name, std::move(fn)));
    addCustomEventListener(listener.get(), priority, owner);
    return listener;
}

void EventDispatcher::addCustomEventListener(CustomListener* listener, int priority, Node* owner) {
    if (!listener || listener->registered_) {
        logLine("EventDispatcher::addCustomEventListener() Error: null or already registered listener");
        return;
    }
    listener->registered_ = true;
    listener->node_ = owner;
    listener->fixedPriority_ = priority;
    listener->serial_ = ++serial_;
    customListeners_.emplace_back(listener);
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    // Holds references, so callbacks may remove listeners or register new ones: removed ones are
    // skipped by the check below, and new ones miss this event.
    std::vector<RefPtr<CustomListener>> targets;
    for (const auto& l : customListeners_) {
        if (l->getEventName() == name) targets.push_back(l);
    }
    // Lower numbers run first and equal ones keep registration order: priorities 1, 0, -1, 0 run
    // as -1, the first 0, the second 0, 1.
    std::stable_sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) {
        return a->fixedPriority_ < b->fixedPriority_;
    });
    CustomEvent event(name, userData);
    for (const auto& l : targets) {
        if (!l->registered_ || !l->isEnabled()) continue;
        // The callback may release its own node or remove its listener; this reference and the
        // copied function keep both valid until it returns.
        RefPtr<Node> keepOwner(l->node_);
        const auto callback = l->getCallback();
        if (callback) callback(&event);
        if (event.isStopped()) break;
    }
}

bool EventDispatcher::hasEventListener(const std::string& name) const {
    return std::any_of(customListeners_.begin(), customListeners_.end(),
                       [&](const auto& l) { return l->getEventName() == name; });
}

// ------------------------------------------------------------------ registration

void EventDispatcher::addEventListenerWithSceneGraphPriority(TouchListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) {
        logLine("EventDispatcher::addEventListenerWithSceneGraphPriority() Error: bad listener or node");
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->serial_ = ++serial_;
    touchListeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(TouchListener* listener, int priority) {
    // Zero is refused so the sign alone decides the side: below 0 runs before the scene graph
    // listeners, above 0 after them.
    if (!listener || listener->registered_ || priority == 0) {
        logLine("EventDispatcher::addEventListenerWithFixedPriority() Error: bad listener or priority 0");
        return;
    }
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->serial_ = ++serial_;
    touchListeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    // The lists may hold the last references, and the listener is still written to after they are
    // erased.
    RefPtr<EventListener> keep(listener);
    listener->registered_ = false;
    eraseListener(customListeners_, listener);
    eraseListener(touchListeners_, listener);
    // Claims hold references too, so a removed listener also drops out of touches in progress.
    for (auto& [id, claimants] : claims_) eraseListener(claimants, listener);
    listener->node_ = nullptr;
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    // Collected first because removeEventListener() erases from the list this loop walks.
    std::vector<RefPtr<CustomListener>> doomed;
    for (const auto& l : customListeners_) {
        if (l->getEventName() == name) doomed.push_back(l);
    }
    for (const auto& l : doomed) removeEventListener(l.get());
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    std::vector<RefPtr<EventListener>> doomed;
    for (const auto& l : customListeners_) {
        if (l->node_ == node) doomed.emplace_back(l.get());
    }
    for (const auto& l : touchListeners_) {
        if (l->node_ == node) doomed.emplace_back(l.get());
    }
    for (const auto& l : doomed) removeEventListener(l.get());
    if (recursive) {
        const std::vector<Node*> children = node->getChildren();
        for (Node* child : children) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::onNodeDestroyed(Node* node) {
    // The node is only compared by address, never followed, so this works while it is being torn
    // down. Its children are not visited.
    std::vector<RefPtr<EventListener>> doomed;
    for (const auto& l : customListeners_) {
        if (l->node_ == node) doomed.emplace_back(l.get());
    }
    for (const auto& l : touchListeners_) {
        if (l->node_ == node) doomed.emplace_back(l.get());
    }
    for (const auto& l : doomed) removeEventListener(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> doomed;
    for (const auto& l : customListeners_) doomed.emplace_back(l.get());
    for (const auto& l : touchListeners_) doomed.emplace_back(l.get());
    for (const auto& l : doomed) removeEventListener(l.get());
    claims_.clear();
}

void EventDispatcher::reset() {
    removeAllEventListeners();
    activeTouches_.clear();
    serial_ = 0;
}

// ------------------------------------------------------------------ touches

void EventDispatcher::dispatchTouchBegan(Touch* touch) {
    Director* director = Director::getInstance();
    // A touch refused here gets no claims, so its later moved and ended calls find nobody.
    if (!touch || director->isTransitionRunning()) return;
    activeTouches_[touch->getId()] = touch;
    // Starts an empty list, so claims left under a reused id do not carry over.
    claims_[touch->getId()].clear();

    std::vector<TouchListener*> below, above, graph;
    std::unordered_map<Node*, std::vector<TouchListener*>> byNode;
    for (const auto& l : touchListeners_) {
        if (l->node_) {
            byNode[l->node_].push_back(l.get());
        } else if (l->fixedPriority_ < 0) {
            below.push_back(l.get());
        } else {
            above.push_back(l.get());
        }
    }
    auto byPriority = [](const TouchListener* a, const TouchListener* b) { return a->fixedPriority_ < b->fixedPriority_; };
    std::stable_sort(below.begin(), below.end(), byPriority);
    std::stable_sort(above.begin(), above.end(), byPriority);
    // Only nodes under the running scene are reached, so a listener on a node elsewhere is not
    // asked.
    if (Scene* scene = director->getRunningScene()) collectFrontToBack(scene, byNode, graph);

    std::vector<RefPtr<TouchListener>> order;
    for (auto* l : below) order.emplace_back(l);
    for (auto* l : graph) order.emplace_back(l);
    for (auto* l : above) order.emplace_back(l);

    RefPtr<Touch> keepTouch(touch);
    Event event(Event::Type::TOUCH);
    for (const auto& l : order) {
        if (!isLive(l.get()) || !l->onTouchBegan) continue;
        RefPtr<Node> keepNode(l->node_);
        const bool claimed = l->onTouchBegan(touch, &event);
        // A listener removed during its own callback is not stored, and it does not swallow the
        // touch either, so the next one is still asked.
        if (!claimed || !l->registered_) continue;
        claims_[touch->getId()].push_back(l);
        if (l->isSwallowTouches()) break;
    }
}

namespace {
enum class Phase { MOVED, ENDED, CANCELLED };
}

// Takes the claimants by value, because a callback can remove a listener or end the touch, which
// changes the vector in claims_ during the loop. Being enabled is not tested, so a listener
// disabled after its claim still gets the rest of the touch.
static void deliver(std::vector<RefPtr<TouchListener>> claimants, Touch* touch, Phase phase) {
    Event event(Event::Type::TOUCH);
    for (const auto& l : claimants) {
        if (!l->isRegistered() || (l->getNode() && !l->getNode()->isRunning())) continue;
        RefPtr<Node> keepNode(l->getNode());
        switch (phase) {
            case Phase::MOVED:
                if (l->onTouchMoved) l->onTouchMoved(touch, &event);
                break;
            case Phase::ENDED:
                if (l->onTouchEnded) l->onTouchEnded(touch, &event);
                break;
            case Phase::CANCELLED:
                if (l->onTouchCancelled) l->onTouchCancelled(touch, &event);
                break;
        }
    }
}

void EventDispatcher::dispatchTouchMoved(Touch* touch) {
    if (!touch) return;
    auto it = claims_.find(touch->getId());
    if (it == claims_.end()) return;
    RefPtr<Touch> keep(touch);
    deliver(it->second, touch, Phase::MOVED);
}

void EventDispatcher::dispatchTouchEnded(Touch* touch) {
    if (!touch) return;
    RefPtr<Touch> keep(touch);
    auto it = claims_.find(touch->getId());
    if (it != claims_.end()) {
        auto claimants = std::move(it->second);
        // Taken out before delivery: a callback that cancels or ends the same touch again finds no
        // claims, so no listener hears two endings.
        claims_.erase(it);
        deliver(claimants, touch, Phase::ENDED);
    }
    activeTouches_.erase(touch->getId());
}

void EventDispatcher::dispatchTouchCancelled(Touch* touch) {
    if (!touch) return;
    RefPtr<Touch> keep(touch);
    auto it = claims_.find(touch->getId());
    if (it != claims_.end()) {
        auto claimants = std::move(it->second);
        claims_.erase(it);
        deliver(claimants, touch, Phase::CANCELLED);
    }
    activeTouches_.erase(touch->getId());
}

void EventDispatcher::cancelAllTouches() {
    // A copy, since dispatchTouchCancelled() erases from activeTouches_ during the loop. The final
    // clears also drop touches that callbacks began meanwhile.
    auto touches = activeTouches_;
    for (auto& [id, touch] : touches) dispatchTouchCancelled(touch.get());
    claims_.clear();
    activeTouches_.clear();
}

}  // namespace engine
