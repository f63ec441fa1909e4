#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/bridge/JavaSide.h"

namespace engine {

class Node;

// Carries the game's messages to the Java side and routes its replies to handlers registered by name
// inside named groups. A reply never runs inside send(); a handler with a target runs as an action of
// that node in the next frame.
class JavaBridge {
public:
    using Handler = std::function<void(Node* target, const Value& value)>;

    static JavaBridge* getInstance();

    // Not owned. Without a transport, messages are dropped with a log line.
    void setJavaSide(JavaSide* side) { side_ = side; }
    JavaSide* getJavaSide() const { return side_; }

    // params is a MAP, or NONE for "no parameters"; anything else is refused with a log line.
    // False when nothing was handed over.
    bool send(const std::string& name, const Value& params = Value::Null);
    // {"calling_method_name": name, "calling_method_params": params or null}, compact.
    static std::string messageText(const std::string& name, const Value& params);

    // The same name again in the same group replaces the handler. The same name in a second group
    // logs a warning, and the first registration keeps winning at delivery. The target is not
    // retained here: its owner removes the group before the target goes.
    void addReplyHandler(const std::string& group, const std::string& name, Handler fn,
                         Node* target = nullptr);
    void removeGroup(const std::string& group);
    bool hasHandler(const std::string& name) const;
    bool hasGroup(const std::string& group) const;
    // Registered handlers, every group together (resource checks).
    size_t handlerCount() const { return entries_.size(); }
    // Every name with a handler, once each, in registration order.
    std::vector<std::string> handlerNames() const;

    // Main thread, task phase. Without a target the handler runs now, with (nullptr, value). With a
    // target the node is retained and the handler runs as its action at the next action phase: it
    // waits while the node is paused or not running, and is dropped when the node is cleaned up or the
    // group is removed first. A name without a handler is dropped with a log line.
    void deliverReply(const std::string& name, const Value& value);
    // The two-member form send() produces; a missing "calling_method_params" reads as null.
    bool deliverReplyText(const std::string& json);

    // No handlers and no transport (tests). Target replies already on their way are dropped.
    void reset();

private:
    struct Entry;
    JavaBridge() = default;
    std::shared_ptr<Entry> findHandler(const std::string& name) const;

    JavaSide* side_ = nullptr;
    std::vector<std::shared_ptr<Entry>> entries_;  // registration order
    int sending_ = 0;
};

}  // namespace engine
