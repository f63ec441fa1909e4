#pragma once
#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of every action. An action belongs to one target at a time; run a clone() to run it again.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Captures start values; called at once by Node::runAction.
    virtual void startWithTarget(Node* target);
    // Runs the action's own clean-up; the target keeps its current values.
    virtual void stop();
    virtual void step(float dt) = 0;
    // t in [0, 1].
    virtual void update(float t);
    virtual bool isDone() const;
    virtual Action* clone() const = 0;
    // Null when the action has no reverse.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* target) { target_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d < 0 ? 0 : d; }

protected:
    float duration_ = 0;
};

// Time-based action: elapsed grows by the full dt from its first step; it calls update(min(1,
// elapsed / duration)) and completes at elapsed >= duration - epsilon. Zero length: update(1) at
// the first step.
class ActionInterval : public FiniteTimeAction {
public:
    static constexpr double kTimeEpsilon = 1e-6;

    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return static_cast<float>(elapsed_); }
    double getElapsedExact() const { return elapsed_; }

protected:
    double elapsed_ = 0;
    bool done_ = false;
};

// Happens at once: update(1) at its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    bool done_ = false;
};

}  // namespace engine
