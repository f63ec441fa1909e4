#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Composites drive their members in their own time: each step gives a member the part of the
// step that falls inside it, so a step that crosses a boundary finishes one member and starts the
// next in the same step. A member with time still to go is never stepped by zero.
//
// A member's call-back may stop the composite (stopAction, removal with clean-up) or restart it;
// the composite then touches none of its members again in that step.
//
// step() is the path the action manager takes. update(t), for eases, moves the composite forward to
// t × duration; it never goes back.

// Members one after the other. A null member fails the creation; an empty sequence completes at its
// first step.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More*... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    Sequence* clone() const override;
    // The members reversed, in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;

private:
    void advance();

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;  // start time of each member
    size_t current_ = 0;
    bool currentRunning_ = false;
    double fed_ = 0;  // the current member's time given so far
    uint32_t run_ = 0;
};

// Members started together; each ends at its own duration, the spawn with the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More*... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;
    // Shorter members are delayed so that every reversed member ends with the spawn.
    Spawn* reverse() const override;

private:
    void advance();

    struct Member {
        RefPtr<FiniteTimeAction> action;
        bool running = false;
        double fed = 0;
    };
    std::vector<Member> members_;
    uint32_t run_ = 0;
};

// The inner action n times back to back, restarted each time; duration n × inner.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    void advance();

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned loop_ = 0;
    bool innerRunning_ = false;
    double fed_ = 0;
    uint32_t run_ = 0;
};

// Restarts the inner action as soon as it ends, carrying the leftover time; never completes. An inner
// action of zero length runs at most once per step. Its duration is the inner one's (one loop).
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Has no progress to map: does nothing.
    void update(float t) override;
    void stop() override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
    uint64_t loop_ = 0;
    bool innerRunning_ = false;
    double fed_ = 0;
    uint32_t run_ = 0;
};

}  // namespace engine
