/*
 * Builds actions out of other actions: in order, side by side, or repeated. Each composite keeps
 * its own elapsed time and, in step(), gives its members the part of it that is theirs, calling
 * their start, step and stop itself. It ends when its members report done, not when its duration
 * has passed. Sequence, Spawn and Repeat also accept update() from an ease, which sets the elapsed
 * time from a fraction and then takes the same path. A member's call can stop or restart the
 * composite, so run_ is compared after such calls.
 */
#include "engine/actions/ActionsComposite.h"

#include <algorithm>

#include "engine/actions/ActionsInterval.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr double kEpsilon = ActionInterval::kTimeEpsilon;

// Gives a member its own time up to `local`. A member with time to go is not stepped by zero; one
// that is due (zero length, or within the tolerance of its end) is. Returns whether it was stepped.
bool feed(FiniteTimeAction* member, double local, double& fed) {
    const double delta = local - fed;
    if (delta > 0) {
        // Stored before the step, because the step may restart the composite, which resets this
        // value; a later write would spoil the new run. With 0.25 already fed and local at 0.3,
        // the member is stepped by 0.05.
        fed = local;
        member->step(static_cast<float>(delta));
        return true;
    }
    if (member->getDuration() <= fed + kEpsilon) {
        member->step(0);
        return true;
    }
    return false;
}

// The time an eased composite moves to; t = 1 is the whole duration.
double progressTime(float t, float duration) {
    // Eases can overshoot, so the fraction is clamped at both ends: 1.09 gives the whole duration
    // and -0.09 gives 0.
    if (t >= 1.0f)
        return duration;
    return static_cast<double>(std::max(0.0f, t)) * duration;
}

FiniteTimeAction* cloneOf(const FiniteTimeAction* a) {
    return dynamic_cast<FiniteTimeAction*>(a->clone());
}

FiniteTimeAction* reverseOf(const FiniteTimeAction* a) {
    return dynamic_cast<FiniteTimeAction*>(a->reverse());
}

bool collect(const char* who, const std::vector<FiniteTimeAction*>& in,
             std::vector<RefPtr<FiniteTimeAction>>& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (!in[i]) {
            log("%s::create() Error: action %zu of %zu is null", who, i, in.size());
            // It is all or nothing: one null action empties the list, so the caller is not left
            // with part of it.
            out.clear();
            return false;
        }
        out.emplace_back(in[i]);
    }
    return true;
}

}  // namespace

// ------------------------------------------------------------------ Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeRef<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!collect("Sequence", actions, actions_))
        return false;
    starts_.clear();
    double start = 0;
    for (const auto& a : actions_) {
        // Durations of 0.5, 0.25 and 1 give starts of 0, 0.5 and 0.75 and a total of 1.75. The
        // starts are fixed here, so later changes to a member's duration do not move them.
        starts_.push_back(start);
        start += a->getDuration();
    }
    return initWithDuration(static_cast<float>(start));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A new run number tells an advance() still on the call stack that its position is out of
    // date.
    ++run_;
    current_ = 0;
    fed_ = 0;
    currentRunning_ = false;
    // With no members there is nothing to start, and the first advance() falls through its loop
    // and sets done_.
    if (actions_.empty())
        return;
    // Set before the call, so that a stop() made from inside the member's start still reaches that
    // member.
    currentRunning_ = true;
    actions_[0]->startWithTarget(target);
}

void Sequence::step(float dt) {
    if (done_)
        return;
    elapsed_ += dt;
    advance();
}

void Sequence::update(float t) {
    if (done_)
        return;
    // Time does not run backwards: over 2 seconds, a fraction of 0.6 followed by 0.4 stays at 1.2
    // seconds. Members that have ended are not reopened.
    elapsed_ = std::max(elapsed_, progressTime(t, duration_));
    advance();
}

void Sequence::advance() {
    const uint32_t run = run_;
    // One call can pass through several members, and the time beyond a member's end carries over.
    // With members of 0.1, 0.1 and 1 second, a first step of 0.25 feeds them 0.25, 0.15 and 0.05.
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!currentRunning_) {
            // A member that reports done before its duration is up does not pull the next one
            // forward; the next still waits for its planned start.
            if (elapsed_ < starts_[current_] - kEpsilon)
                return;
            currentRunning_ = true;
            a->startWithTarget(target_);
            // The start may have stopped or restarted this sequence. current_ and fed_ then belong
            // to another run, so this one leaves without touching them.
            if (run != run_)
                return;
        }
        feed(a, elapsed_ - starts_[current_], fed_);
        if (run != run_)
            return;
        if (!a->isDone())
            return;
        // Cleared before the member's stop(), so a nested Sequence::stop() does not stop the same
        // member again.
        currentRunning_ = false;
        a->stop();
        if (run != run_)
            return;
        ++current_;
        fed_ = 0;
    }
    done_ = true;
}

void Sequence::stop() {
    // Raised first, so an advance() that led to this stop returns as soon as the member's call
    // comes back.
    ++run_;
    if (currentRunning_) {
        currentRunning_ = false;
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_)
        copies.push_back(cloneOf(a.get()));
    // A member that could not be copied is a null in the list, which init() refuses with a log
    // line.
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // The order is turned round as well as the members: A then B becomes reversed B then reversed
    // A. One member without a reverse makes the whole sequence irreversible.
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = reverseOf(it->get());
        if (!r)
            return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// ------------------------------------------------------------------ Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeRef<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    if (!collect("Spawn", actions, kept))
        return false;
    members_.clear();
    float longest = 0;
    for (auto& a : kept) {
        // The spawn lasts as long as its longest member; 0.5 and 2 seconds give 2.
        longest = std::max(longest, a->getDuration());
        members_.push_back({a, false, 0});
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const uint32_t run = ++run_;
    for (Member& m : members_) {
        m.fed = 0;
        m.running = true;
    }
    // The loop ends early if a member's start stops or restarts the spawn, since the remaining
    // members then belong to that other call.
    for (Member& m : members_) {
        m.action->startWithTarget(target);
        if (run != run_)
            return;
    }
}

void Spawn::step(float dt) {
    if (done_)
        return;
    elapsed_ += dt;
    advance();
}

void Spawn::update(float t) {
    if (done_)
        return;
    elapsed_ = std::max(elapsed_, progressTime(t, duration_));
    advance();
}

void Spawn::advance() {
    const uint32_t run = run_;
    bool anyRunning = false;
    for (Member& m : members_) {
        if (!m.running)
            continue;
        // All members start together, so the spawn's elapsed time is also each member's local
        // time.
        feed(m.action.get(), elapsed_, m.fed);
        if (run != run_)
            return;
        if (!m.action->isDone()) {
            anyRunning = true;
            continue;
        }
        m.running = false;
        m.action->stop();
        if (run != run_)
            return;
    }
    // Reached only after a full pass over the members. An empty spawn therefore completes at its
    // first step.
    if (!anyRunning)
        done_ = true;
}

void Spawn::stop() {
    ++run_;
    for (Member& m : members_) {
        if (!m.running)
            continue;
        // The flag is cleared before the call, so a nested stop() passes over this member.
        m.running = false;
        m.action->stop();
    }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Member& m : members_)
        copies.push_back(cloneOf(m.action.get()));
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const Member& m : members_) {
        FiniteTimeAction* r = reverseOf(m.action.get());
        if (!r)
            return nullptr;
        // Members start together but may end apart, so a reversed shorter one has to wait. In a 3
        // second spawn, a 1 second member ran from 0 to 1 and must run from 2 to 3 in reverse,
        // which takes a delay of 2.
        const float lead = duration_ - m.action->getDuration();
        if (lead > kEpsilon)
            r = Sequence::create({DelayTime::create(lead), r});
        reversed.push_back(r);
    }
    return create(reversed);
}

// ------------------------------------------------------------------ Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return makeRef<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        logLine("Repeat::create() Error: the action is null");
        return false;
    }
    inner_ = action;
    times_ = times;
    // Multiplied in double and rounded to float once at the end.
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    loop_ = 0;
    fed_ = 0;
    innerRunning_ = false;
    // Zero repeats leave the inner action unstarted, and the first advance() sets done_.
    if (times_ == 0)
        return;
    innerRunning_ = true;
    inner_->startWithTarget(target);
}

void Repeat::step(float dt) {
    if (done_)
        return;
    elapsed_ += dt;
    advance();
}

void Repeat::update(float t) {
    if (done_)
        return;
    elapsed_ = std::max(elapsed_, progressTime(t, duration_));
    advance();
}

void Repeat::advance() {
    const uint32_t run = run_;
    const double length = inner_->getDuration();
    while (loop_ < times_) {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
            if (run != run_)
                return;
        }
        // The loop's start is computed by multiplication, so rounding does not build up from loop
        // to loop. With a length of 0.5, loop_ at 2 and 1.2 elapsed, the inner action's time is
        // 0.2. If a loop ended early the local time is negative, and the restarted inner action
        // waits.
        feed(inner_.get(), elapsed_ - loop_ * length, fed_);
        if (run != run_)
            return;
        if (!inner_->isDone())
            return;
        innerRunning_ = false;
        inner_->stop();
        if (run != run_)
            return;
        ++loop_;
        fed_ = 0;
    }
    done_ = true;
}

void Repeat::stop() {
    ++run_;
    // innerRunning_ is false between loops, so an inner action that advance() has already stopped
    // is not stopped again.
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* copy = cloneOf(inner_.get());
    return copy ? create(copy, times_) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = reverseOf(inner_.get());
    return r ? create(r, times_) : nullptr;
}

// ------------------------------------------------------------------ RepeatForever

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return makeRef<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) {
        logLine("RepeatForever::create() Error: the action is null");
        return false;
    }
    inner_ = action;
    // The duration is that of one loop. Nothing here sets done_, so the action runs until it is
    // stopped or removed.
    return initWithDuration(action->getDuration());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    loop_ = 0;
    fed_ = 0;
    innerRunning_ = true;
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    elapsed_ += dt;
    const uint32_t run = run_;
    const double length = inner_->getDuration();
    bool ended = false;
    while (true) {
        // When the zero-length guard returns, the inner action is left unstarted and the next step
        // starts it, so such an action runs one loop per step.
        if (!innerRunning_) {
            // A loop of (about) zero length would otherwise run without end in one step.
            if (ended && length <= kEpsilon)
                return;
            innerRunning_ = true;
            inner_->startWithTarget(target_);
            if (run != run_)
                return;
        }
        // Time left over from one loop goes to the next: with a length of 0.5, a first step of 1.2
        // completes two loops and feeds 0.2 to the third.
        const bool stepped = feed(inner_.get(), elapsed_ - static_cast<double>(loop_) * length, fed_);
        if (run != run_)
            return;
        // An inner action that was not stepped has no new end to count, whatever isDone() returns.
        if (!stepped || !inner_->isDone())
            return;
        innerRunning_ = false;
        inner_->stop();
        if (run != run_)
            return;
        ++loop_;
        fed_ = 0;
        ended = true;
    }
}

// Only step() moves this action. An ease drives its inner action by update() alone, so inside one
// the loops do not advance.
void RepeatForever::update(float) {}

void RepeatForever::stop() {
    // Makes a step() in progress leave its endless loop after the member's call returns.
    ++run_;
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const {
    FiniteTimeAction* copy = cloneOf(inner_.get());
    return copy ? create(copy) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* r = reverseOf(inner_.get());
    // The reverse is again endless, with each loop running the reversed inner action; without such
    // a reverse the result is null.
    return r ? create(r) : nullptr;
}

}  // namespace engine
