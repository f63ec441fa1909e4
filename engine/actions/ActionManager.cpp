/*
 * Owns the running actions in one list kept in start order and steps them once per update(). A
 * removal only flags its entry and calls the action's stop(); compact() erases flagged entries
 * later, when no loop guarded by busy_ is walking the list. The per-target counts and the set of
 * running actions change together with the flags, so lookups are right even before compaction.
 * Actions can call back into the manager from start, step, stop or their destructors, which
 * dictates the order of most steps here.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace engine {

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        log("ActionManager::addAction() Error: null %s", action ? "target" : "action");
        return;
    }
    // An action holds a single target and a single clock, so two entries for it would overwrite
    // each other's progress.
    if (running_.count(action)) {
        log("ActionManager::addAction() Error: the action is already running; run a clone");
        return;
    }
    Entry e;
    e.action = action;
    e.target = target;
    e.startFrame = Director::getInstance()->getTotalFrames();
    running_.insert(action);
    ++countByTarget_[target];
    // The entry is listed before the action starts, so a start that queries the manager or removes
    // the action finds it. The local e is moved from here on.
    entries_.push_back(std::move(e));
    action->startWithTarget(target);
}

void ActionManager::stopEntry(Entry& e) {
    if (e.removed) return;
    // Flagging comes before stop(), so a nested removal of the same action returns at the top and
    // stop() is not called twice.
    e.removed = true;
    ++removedCount_;
    running_.erase(e.action.get());
    auto it = countByTarget_.find(e.target);
    // The key goes when its count reaches zero, which lets removeAllActionsFromTarget() return at
    // once for a node with nothing running.
    if (it != countByTarget_.end() && --it->second == 0) countByTarget_.erase(it);
    // stop() may add actions and reallocate entries_, or compact it, so e is not used after this
    // point and the action is held by its own reference.
    RefPtr<Action> keep = e.action;
    keep->stop();
}

void ActionManager::removeAction(Action* action) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].removed && entries_[i].action == action) {
            stopEntry(entries_[i]);
            break;
        }
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            stopEntry(e);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!countByTarget_.count(target)) return;
    ++busy_;  // a stop() may remove or add actions; the indices must stay valid
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].removed && entries_[i].target == target) stopEntry(entries_[i]);
    }
    --busy_;
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = countByTarget_.find(target);
    return it == countByTarget_.end() ? 0 : it->second;
}

size_t ActionManager::getNumberOfRunningActions() const { return entries_.size() - removedCount_; }

bool ActionManager::isRunning(const Action* action) const { return running_.count(action) != 0; }

void ActionManager::update(float dt) {
    const uint64_t frame = Director::getInstance()->getTotalFrames();
    ++busy_;
    const size_t count = entries_.size();  // actions started during the phase wait for the next step
    for (size_t i = 0; i < count; ++i) {
        // An action added in frame 10 is skipped while the frame count is 10 and gets its first
        // step in frame 11.
        if (entries_[i].removed || entries_[i].startFrame >= frame) continue;
        Node* target = entries_[i].target;
        if (!target->isRunning() || target->isPaused()) continue;
        // The entry holds the target as a bare pointer. This reference keeps the node alive
        // through the step and the stop that may follow, even if the step drops the node's last
        // other reference.
        RefPtr<Node> keepTarget(target);
        RefPtr<Action> keepAction = entries_[i].action;
        keepAction->step(dt);
        // The step may have stopped this action or added others; look the entry up again.
        Entry& e = entries_[i];
        if (!e.removed && keepAction->isDone()) stopEntry(e);
    }
    --busy_;
    compact();
}

void ActionManager::compact() {
    if (removedCount_ == 0 || busy_ > 0) return;
    // Releasing an action can destroy a node (a call-back's capture) whose destructor comes back
    // here, so the list is made consistent first and the references are dropped after.
    std::vector<RefPtr<Action>> dropped;
    dropped.reserve(removedCount_);
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) {
            dropped.push_back(std::move(entries_[i].action));
        } else {
            // Survivors slide down in order, so start order is kept: with B removed, A, B, C
            // becomes A, C. The test avoids moving an entry onto itself.
            if (kept != i) entries_[kept] = std::move(entries_[i]);
            ++kept;
        }
    }
    entries_.resize(kept);
    removedCount_ = 0;
}

void ActionManager::reset() {
    // Unlike the removals, a reset does not call stop() on the actions it drops.
    std::vector<Entry> dropped;  // released last: destructors may call back into the manager
    dropped.swap(entries_);
    countByTarget_.clear();
    running_.clear();
    removedCount_ = 0;
    busy_ = 0;
}

}  // namespace engine
