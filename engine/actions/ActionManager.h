#pragma once
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Node;

// Steps every running action in global start order. Actions of a node that is not running, or is
// paused, wait with their elapsed time kept.
class ActionManager {
public:
    // Starts the action on the target at once; its first advance comes in the next step's action
    // phase. An action already running is refused with a log line.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    bool isRunning(const Action* action) const;

    void update(float dt);
    void reset();

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target = nullptr;
        uint64_t startFrame = 0;
        bool removed = false;
    };
    void stopEntry(Entry& entry);
    void compact();

    std::vector<Entry> entries_;
    std::unordered_map<const Node*, size_t> countByTarget_;
    std::unordered_set<const Action*> running_;
    size_t removedCount_ = 0;
    // Loops over entries_ in progress; removed entries are compacted only when none is.
    int busy_ = 0;
};

}  // namespace engine
