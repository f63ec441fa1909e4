/*
 * Sends named JSON messages to the side object and routes replies to handlers registered by group
 * and name. Text replies are parsed into a name and a value, then take the same path as direct
 * ones. A reply arriving during a send is posted to TaskQueue and tried again from there. A
 * handler without a target is called at once, while one with a target runs as an action on that
 * node, which checks first that the registration still stands.
 */
#include "engine/bridge/JavaBridge.h"

#include <algorithm>
#include <new>

#include "engine/actions/Action.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/TaskQueue.h"
#include "engine/scene/Node.h"

namespace engine {

// Held by shared_ptr so that a waiting reply can watch it through a weak_ptr. The removed flag
// covers the time when a delivery still holds the entry after it left the list.
struct JavaBridge::Entry {
    std::string group;
    std::string name;
    Handler fn;
    Node* target = nullptr;
    bool removed = false;
};

namespace {

// Runs a target reply as an action of its node; dropped if the handler's group went meanwhile.
class ReplyAction : public ActionInstant {
public:
    using Run = std::function<void(Node*, const Value&)>;

    static ReplyAction* create(std::function<bool()> alive, Run run, Node* target, const Value& value) {
        auto* action = new (std::nothrow) ReplyAction();
        if (!action)
            return nullptr;
        action->alive_ = std::move(alive);
        action->run_ = std::move(run);
        action->node_ = target;
        action->value_ = value;
        action->autorelease();
        return action;
    }

    void update(float) override {
        if (!alive_ || !alive_())
            return;
        // A local reference keeps the node alive through the handler, even if this action lets go
        // of its own.
        RefPtr<Node> target = node_;
        const Run run = run_;  // the handler may replace itself
        run(target.get(), value_);
    }

    // The clone shares the same entry through its copied callbacks, so removing the group silences
    // both.
    Action* clone() const override { return create(alive_, run_, node_.get(), value_); }

private:
    std::function<bool()> alive_;
    Run run_;
    RefPtr<Node> node_;
    Value value_;
};

}  // namespace

JavaBridge* JavaBridge::getInstance() {
    static JavaBridge* bridge = new JavaBridge();  // never destroyed: nodes released at exit may call it
    return bridge;
}

// ------------------------------------------------------------------ sending

std::string JavaBridge::messageText(const std::string& name, const Value& params) {
    return "{\"calling_method_name\":" + json::toText(Value(name)) +
           ",\"calling_method_params\":" + json::toText(params) + "}";
}

// A true result means only that the message was handed over; replies come separately through
// deliverReply().
bool JavaBridge::send(const std::string& name, const Value& params) {
    if (!params.isNull() && params.getType() != Value::Type::MAP) {
        log("JavaBridge::send() Error: the parameters of \"%s\" are neither a map nor null", name.c_str());
        return false;
    }
    if (!side_) {
        log("JavaBridge::send() Error: no Java side; \"%s\" is lost", name.c_str());
        return false;
    }
    const std::string text = messageText(name, params);
    // A counter instead of a flag, because onMessage() may lead to another send(); the inner one
    // ending must not look like the end of the outer.
    ++sending_;
    side_->onMessage(text);
    --sending_;
    return true;
}

// ------------------------------------------------------------------ handlers

void JavaBridge::addReplyHandler(const std::string& group, const std::string& name, Handler fn,
                                 Node* target) {
    for (const auto& e : entries_) {
        // The same group and name updates the entry in place, keeping its rank in the search
        // order. A target reply already waiting then calls the new function but with the node it
        // was created for.
        if (e->group == group && e->name == name) {
            e->fn = std::move(fn);
            e->target = target;
            return;
        }
    }
    // Another group may register the same name, but findHandler() stops at the earliest entry. The
    // later one takes over once the earlier group is removed.
    if (const auto first = findHandler(name)) {
        log("JavaBridge::addReplyHandler() Warning: \"%s\" is already handled in group \"%s\"; that one wins",
            name.c_str(), first->group.c_str());
    }
    auto e = std::make_shared<Entry>();
    e->group = group;
    e->name = name;
    e->fn = std::move(fn);
    e->target = target;
    entries_.push_back(std::move(e));
}

void JavaBridge::removeGroup(const std::string& group) {
    for (auto& e : entries_) {
        // Marked before erasing, since a delivery in progress may keep the entry alive and its
        // weak_ptr would still lock.
        if (e->group == group)
            e->removed = true;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->removed; }),
                   entries_.end());
}

std::shared_ptr<JavaBridge::Entry> JavaBridge::findHandler(const std::string& name) const {
    for (const auto& e : entries_) {
        if (e->name == name)
            return e;
    }
    return nullptr;
}

bool JavaBridge::hasHandler(const std::string& name) const {
    return findHandler(name) != nullptr;
}

bool JavaBridge::hasGroup(const std::string& group) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->group == group; });
}

std::vector<std::string> JavaBridge::handlerNames() const {
    std::vector<std::string> names;
    for (const auto& e : entries_) {
        // A name registered in several groups is listed once, at its first position.
        if (std::find(names.begin(), names.end(), e->name) == names.end())
            names.push_back(e->name);
    }
    return names;
}

// ------------------------------------------------------------------ delivery

void JavaBridge::deliverReply(const std::string& name, const Value& value) {
    if (sending_ > 0) {
        // A transport answering inside send(): the caller may hold a lock, so the reply waits.
        log("JavaBridge::deliverReply() \"%s\" arrived inside send(); delivered at the next task phase",
            name.c_str());
        // Captures copies, as the caller's arguments may be gone by then. The handler is looked up
        // afresh, so registrations changed in the meantime count.
        TaskQueue::post([name, value] { JavaBridge::getInstance()->deliverReply(name, value); });
        return;
    }
    const std::shared_ptr<Entry> entry = findHandler(name);
    if (!entry) {
        log("JavaBridge::deliverReply() no handler for \"%s\"; the reply is dropped", name.c_str());
        return;
    }
    if (!entry->target) {
        const Handler fn = entry->fn;  // the handler may remove its own group
        fn(nullptr, value);
        return;
    }
    // Weak, so a waiting action does not keep the handler, and whatever it captured, alive after
    // its group is removed.
    const std::weak_ptr<Entry> weak = entry;
    auto alive = [weak] {
        const auto e = weak.lock();
        return e && !e->removed;
    };
    auto run = [weak](Node* target, const Value& v) {
        if (const auto e = weak.lock()) {
            // The function is read when the action runs, and copied so that replacing the handler
            // from inside itself does not destroy the running one.
            const Handler fn = e->fn;
            fn(target, v);
        }
    };
    if (ReplyAction* action = ReplyAction::create(std::move(alive), std::move(run), entry->target, value)) {
        entry->target->runAction(action);
    }
}

bool JavaBridge::deliverReplyText(const std::string& text) {
    const Value message = json::toValue(text);
    // For a message that is not a map, asValueMap() gives an empty map and this lookup gives NONE,
    // so the order of the checks below does not matter.
    const Value& name = lookup(message.asValueMap(), "calling_method_name");
    if (message.getType() != Value::Type::MAP || name.getType() != Value::Type::STRING) {
        logLine("JavaBridge::deliverReplyText() Error: not a reply message; dropped");
        return false;
    }
    // Missing parameters reach the handler as a NONE value. The result is true for any well-formed
    // message, even when no handler takes it.
    deliverReply(name.asString(), lookup(message.asValueMap(), "calling_method_params"));
    return true;
}

void JavaBridge::reset() {
    // Flags the entries first so that replies still waiting on nodes are dropped, as in
    // removeGroup().
    for (auto& e : entries_)
        e->removed = true;
    entries_.clear();
    side_ = nullptr;
    sending_ = 0;
}

}  // namespace engine
