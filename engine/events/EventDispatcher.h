#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"

namespace engine {

class Node;
class Touch;

// Synchronous dispatch of custom and touch events on the main thread.
//
// Custom events: priority ascending, then registration order; the list is fixed when a dispatch
// starts, a listener removed during it is skipped, one added during it takes part from the next.
// Touch begin order: fixed priorities below 0, then scene-graph listeners front to back (the reverse
// of the running scene's draw order), then fixed priorities above 0. A swallowing claim stops the
// begin there; moved, ended and cancelled go to the claimants only.
class EventDispatcher {
public:
    static constexpr const char* RENDERER_RECREATED = "event_renderer_recreated";

    // The owner lets removeEventListenersForTarget find the listener, and removes it when the owner
    // is destroyed; custom listeners fire whatever the owner's running state.
    RefPtr<CustomListener> addCustomEventListener(const std::string& name, CustomListener::Callback fn,
                                                  int priority = 1, Node* owner = nullptr);
    void addCustomEventListener(CustomListener* listener, int priority = 1, Node* owner = nullptr);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

    // Active only while the node is running.
    void addEventListenerWithSceneGraphPriority(TouchListener* listener, Node* node);
    // priority != 0.
    void addEventListenerWithFixedPriority(TouchListener* listener, int priority);

    // Idempotent.
    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& name);
    // The node's touch listeners and the custom listeners it owns (and its descendants' when recursive).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& customName) const;
    // Registered listeners, in registration order (resource checks, finding what takes a touch).
    const std::vector<RefPtr<TouchListener>>& getTouchListeners() const { return touchListeners_; }
    size_t customListenerCount() const { return customListeners_.size(); }

    // Platform input (and the touch injector): dispatched at once.
    void dispatchTouchBegan(Touch* touch);
    void dispatchTouchMoved(Touch* touch);
    void dispatchTouchEnded(Touch* touch);
    void dispatchTouchCancelled(Touch* touch);
    // Every claimed touch gets onTouchCancelled; the director calls this when a transition starts.
    void cancelAllTouches();

    // Called by a node's destructor.
    void onNodeDestroyed(Node* node);
    void reset();

private:
    std::vector<RefPtr<CustomListener>> customListeners_;
    std::vector<RefPtr<TouchListener>> touchListeners_;
    std::map<int, std::vector<RefPtr<TouchListener>>> claims_;  // touch id → claimants, in order
    std::map<int, RefPtr<Touch>> activeTouches_;
    uint64_t serial_ = 0;
};

}  // namespace engine
