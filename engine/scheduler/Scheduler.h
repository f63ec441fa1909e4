#pragma once
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

// Keyed timers and per-frame updates, stepped by the director in virtual time.
//
// Timers owned by a node advance only while the node runs and is not paused; frozen time does not
// count. Timers of other owners always advance (the director's pause aside). Per-frame updates run
// first, by priority then registration; timers follow in the order they were (re)scheduled.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX;

    // First call at +delay when delay > 0, else at +interval; repeat counts the calls after the
    // first. Re-scheduling a key the owner already has replaces it and restarts its timing.
    void schedule(Callback fn, Node* owner, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback fn, const void* owner, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void scheduleOnce(Callback fn, Node* owner, float delay, const std::string& key);
    void scheduleOnce(Callback fn, const void* owner, float delay, const std::string& key);
    void scheduleUpdate(Node* owner, int priority, Callback fn);
    void scheduleUpdate(const void* owner, int priority, Callback fn);

    void unschedule(const std::string& key, const void* owner);
    void unscheduleUpdate(const void* owner);
    void unscheduleAllForTarget(const void* owner);
    bool isScheduled(const std::string& key, const void* owner) const;

    // For owners that are not nodes; a node pauses itself with Node::pause().
    void pauseTarget(const void* owner);
    void resumeTarget(const void* owner);
    bool isTargetPaused(const void* owner) const;

    // Same as TaskQueue::post.
    void performFunctionInMainThread(std::function<void()> fn);

    void update(float dt);

    // Timers with a finite number of calls still to come (idle checks).
    size_t pendingOneShotCount() const;
    size_t timerCount() const;
    void reset();

private:
    struct Timer;
    struct Update;
    void addTimer(Callback fn, const void* owner, Node* node, double interval, unsigned repeat, double delay,
                  bool paused, const std::string& key);
    void addUpdate(const void* owner, Node* node, int priority, Callback fn);
    bool isActive(const void* owner, Node* node) const;
    void compact();

    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Update>> updates_;
    std::unordered_set<const void*> pausedTargets_;
    bool inUpdate_ = false;
    bool dirty_ = false;
    uint64_t updateSerial_ = 0;
};

}  // namespace engine
