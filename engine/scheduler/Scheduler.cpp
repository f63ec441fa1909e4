/*
 * Runs per-frame updates and keyed timers from one update(dt) call. The public schedule calls end
 * in addTimer or addUpdate, which first mark any earlier entry of the same identity as removed and
 * then store a new one. Removal only sets a flag and dirty_; compact erases flagged entries at the
 * end of a step, so callbacks can schedule and unschedule freely while update works on copies of
 * the lists. Owners are compared by address only.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>
#include <iterator>

#include "engine/base/RefPtr.h"
#include "engine/base/TaskQueue.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Slack for rounding: summed float steps may end a hair short of a due time and must still count
// as reaching it.
constexpr double kTimeEpsilon = 1e-6;
}

// nextDue and lastDue are measured on the timer's own activeTime, not on a global clock, so time
// spent paused shifts the calls instead of piling them up.
struct Scheduler::Timer {
    Callback fn;
    const void* owner = nullptr;
    Node* node = nullptr;
    std::string key;
    double interval = 0;
    double delay = 0;
    unsigned callsLeft = 0;  // REPEAT_FOREVER: endless
    double activeTime = 0;   // running, unfrozen time since scheduling
    double nextDue = 0;
    double lastDue = 0;
    bool paused = false;
    bool removed = false;
    bool fresh = true;  // added during the current phase: first counted in a later step
};

// serial grows with each registration and breaks ties between equal priorities.
struct Scheduler::Update {
    Callback fn;
    const void* owner = nullptr;
    Node* node = nullptr;
    int priority = 0;
    uint64_t serial = 0;
    bool removed = false;
    bool fresh = true;
};

void Scheduler::schedule(Callback fn, Node* owner, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    addTimer(std::move(fn), owner, owner, interval, repeat, delay, paused, key);
}

void Scheduler::schedule(Callback fn, const void* owner, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    addTimer(std::move(fn), owner, nullptr, interval, repeat, delay, paused, key);
}

void Scheduler::scheduleOnce(Callback fn, Node* owner, float delay, const std::string& key) {
    // The delay is passed as the interval as well, so a positive one reaches the callback as its
    // dt: with 0.5 the argument is 0.5, even if the step overshot. With 0 the call comes in the
    // next step in which the timer is active.
    addTimer(std::move(fn), owner, owner, delay, 0, delay, false, key);
}

void Scheduler::scheduleOnce(Callback fn, const void* owner, float delay, const std::string& key) {
    addTimer(std::move(fn), owner, nullptr, delay, 0, delay, false, key);
}

void Scheduler::scheduleUpdate(Node* owner, int priority, Callback fn) {
    addUpdate(owner, owner, priority, std::move(fn));
}

void Scheduler::scheduleUpdate(const void* owner, int priority, Callback fn) {
    addUpdate(owner, nullptr, priority, std::move(fn));
}

void Scheduler::addTimer(Callback fn, const void* owner, Node* node, double interval, unsigned repeat,
                         double delay, bool paused, const std::string& key) {
    // At most one live timer exists per key and owner. The old one is flagged first, since
    // flagging after the insertion would hit the new one too.
    unschedule(key, owner);
    auto t = std::make_shared<Timer>();
    t->fn = std::move(fn);
    t->owner = owner;
    t->node = node;
    t->key = key;
    t->interval = interval < 0 ? 0 : interval;
    t->delay = delay < 0 ? 0 : delay;
    // repeat excludes the first call, so 0 means one call and 2 means three. The endless value is
    // kept as it is, because adding 1 would wrap it to 0.
    t->callsLeft = repeat == REPEAT_FOREVER ? REPEAT_FOREVER : repeat + 1;
    // Delay 0.25 with interval 1 is due at 0.25, 1.25, 2.25; without a delay the first call is at
    // 1.
    t->nextDue = t->delay > 0 ? t->delay : t->interval;
    t->paused = paused;
    t->fresh = inUpdate_;
    timers_.push_back(std::move(t));
}

void Scheduler::addUpdate(const void* owner, Node* node, int priority, Callback fn) {
    unscheduleUpdate(owner);
    auto u = std::make_shared<Update>();
    u->fn = std::move(fn);
    u->owner = owner;
    u->node = node;
    u->priority = priority;
    u->serial = ++updateSerial_;
    u->fresh = inUpdate_;
    // Keep the list ordered by priority, then registration.
    auto it = std::upper_bound(updates_.begin(), updates_.end(), u, [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->serial < b->serial;
    });
    updates_.insert(it, std::move(u));
}

void Scheduler::unschedule(const std::string& key, const void* owner) {
    for (auto& t : timers_) {
        // Only flagged, not erased: update may be in the middle of its snapshot, and its loops
        // test the flag before each call.
        if (!t->removed && t->owner == owner && t->key == key) {
            t->removed = true;
            dirty_ = true;
        }
    }
}

void Scheduler::unscheduleUpdate(const void* owner) {
    for (auto& u : updates_) {
        if (!u->removed && u->owner == owner) {
            u->removed = true;
            dirty_ = true;
        }
    }
}

void Scheduler::unscheduleAllForTarget(const void* owner) {
    for (auto& t : timers_) {
        if (!t->removed && t->owner == owner) {
            t->removed = true;
            dirty_ = true;
        }
    }
    unscheduleUpdate(owner);
    // Forgets the pause too, so a later owner at the same address does not start out paused.
    pausedTargets_.erase(owner);
}

bool Scheduler::isScheduled(const std::string& key, const void* owner) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& t) { return !t->removed && t->owner == owner && t->key == key; });
}

void Scheduler::pauseTarget(const void* owner) { pausedTargets_.insert(owner); }
// Also clears the flag given as "paused" to schedule; nothing else here clears it short of
// scheduling the timer anew.
void Scheduler::resumeTarget(const void* owner) {
    pausedTargets_.erase(owner);
    for (auto& t : timers_) {
        if (t->owner == owner) t->paused = false;
    }
}
bool Scheduler::isTargetPaused(const void* owner) const { return pausedTargets_.count(owner) != 0; }

void Scheduler::performFunctionInMainThread(std::function<void()> fn) { TaskQueue::post(std::move(fn)); }

bool Scheduler::isActive(const void* owner, Node* node) const {
    // For a node the node's own state decides and pausedTargets_ is not consulted.
    if (node) return node->isRunning() && !node->isPaused();
    return pausedTargets_.count(owner) == 0;
}

void Scheduler::update(float dtFloat) {
    const double dt = dtFloat;
    inUpdate_ = true;
    // Whatever exists at this point takes part in the step; inUpdate_ marks entries added from
    // here on as fresh.
    for (auto& u : updates_) u->fresh = false;
    for (auto& t : timers_) t->fresh = false;

    // Snapshots: entries added during the phase wait for a later step (they are marked fresh).
    const auto updates = updates_;
    for (const auto& u : updates) {
        // Tested just before the call, so an earlier callback in the same step can still remove or
        // pause a later entry.
        if (u->removed || u->fresh || !isActive(u->owner, u->node)) continue;
        // Holds the node while its callback runs, as the callback may drop the last other
        // reference to it.
        RefPtr<Node> keep(u->node);
        // Calls a copy, so the function being executed stays alive whatever happens to the entry.
        Callback fn = u->fn;
        fn(dtFloat);
    }

    // Copied after the updates have run, so timers added by them are in this list; the fresh test
    // keeps them out of this step.
    const auto timers = timers_;
    for (const auto& t : timers) {
        if (t->removed || t->fresh || t->paused || !isActive(t->owner, t->node)) continue;
        t->activeTime += dt;
        RefPtr<Node> keep(t->node);
        // Interval 0.5 and a step of 1.2 give two calls, due at 0.5 and 1.0, each with 0.5 as
        // argument; the remaining 0.2 counts towards the call at 1.5. A callback that removes its
        // timer ends the loop.
        while (!t->removed && t->callsLeft > 0 && t->activeTime >= t->nextDue - kTimeEpsilon) {
            double arg;
            if (t->interval > 0) {
                arg = t->nextDue - t->lastDue;
                t->lastDue = t->nextDue;
            } else {
                // Without an interval there is no due time to report, so the callback gets the
                // active time since its last call.
                arg = t->activeTime - t->lastDue;
                t->lastDue = t->activeTime;
            }
            if (t->callsLeft != REPEAT_FOREVER) --t->callsLeft;
            const bool last = t->callsLeft == 0;
            // Flagged before the last call, so inside it isScheduled is already false and the same
            // key can be scheduled again.
            if (last) {
                t->removed = true;
                dirty_ = true;
            }
            // Counted from the due time, not from the current time, so late steps do not make the
            // timer drift.
            t->nextDue = t->lastDue + t->interval;  // catch-up: several calls when a step spans intervals
            Callback fn = t->fn;  // the call-back may replace or remove its own timer
            fn(static_cast<float>(arg));
            if (t->interval <= 0) break;  // at most one call per step
        }
    }
    inUpdate_ = false;
    compact();
}

void Scheduler::compact() {
    if (!dirty_) return;
    dirty_ = false;
    // Callbacks may own nodes whose destructors call back into the scheduler: destroy the dropped
    // entries only once both lists are consistent again.
    std::vector<std::shared_ptr<Timer>> droppedTimers;
    std::vector<std::shared_ptr<Update>> droppedUpdates;
    // The partition must be stable: timers run in list order, and updates must stay sorted for the
    // upper_bound in addUpdate.
    auto keptTimer = std::stable_partition(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; });
    droppedTimers.assign(std::make_move_iterator(keptTimer), std::make_move_iterator(timers_.end()));
    timers_.erase(keptTimer, timers_.end());
    auto keptUpdate =
        std::stable_partition(updates_.begin(), updates_.end(), [](const auto& u) { return !u->removed; });
    droppedUpdates.assign(std::make_move_iterator(keptUpdate), std::make_move_iterator(updates_.end()));
    updates_.erase(keptUpdate, updates_.end());
}

size_t Scheduler::pendingOneShotCount() const {
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) {
        return !t->removed && t->callsLeft != REPEAT_FOREVER;
    }));
}

size_t Scheduler::timerCount() const {
    return static_cast<size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; }));
}

void Scheduler::reset() {
    auto timers = std::move(timers_);
    auto updates = std::move(updates_);
    timers_.clear();
    updates_.clear();
    pausedTargets_.clear();
    inUpdate_ = false;
    dirty_ = false;
    // An update still running holds these entries in its snapshot; the flag makes it skip them.
    for (auto& t : timers) t->removed = true;
    for (auto& u : updates) u->removed = true;
    // The old entries (and whatever their callbacks own) go here, after the lists are empty.
}

}  // namespace engine
