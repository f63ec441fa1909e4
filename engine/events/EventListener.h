#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class CustomEvent;
class Event;
class Node;
class Touch;

// Base of the dispatcher's listeners. A listener registered for a node is active only while the
// node runs (touch) and goes when the node is destroyed.
class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    EventListener() = default;

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t serial_ = 0;
};

class CustomListener : public EventListener {
public:
    using Callback = std::function<void(CustomEvent*)>;
    static CustomListener* create(const std::string& name, Callback fn);
    bool init(const std::string& name, Callback fn);

    const std::string& getEventName() const { return name_; }
    const Callback& getCallback() const { return callback_; }

private:
    std::string name_;
    Callback callback_;
};

// One-by-one touch listener. onTouchBegan returns the claim.
class TouchListener : public EventListener {
public:
    static TouchListener* create();
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    bool swallow_ = false;
};

}  // namespace engine
