#pragma once
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Wraps an interval action and maps t before the inner update. The inner action is started and
// stopped with the ease and is driven by update only.
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

    // The curve; exactly 0 and 1 at t = 0 and 1.
    float easeTime(float t) const { return t == 0.0f || t == 1.0f ? t : curve(t); }

protected:
    virtual float curve(float t) const = 0;
    // A copy of the inner action, or null.
    ActionInterval* cloneInner() const;
    ActionInterval* reverseInner() const;

    RefPtr<ActionInterval> inner_;
};

// t² · ((s + 1) t − s), s = 1.70158.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// u² · ((s + 1) u + s) + 1 with u = t − 1.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// Back-in on the first half, back-out on the second, with s × 1.525.
class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* inner);
    EaseBackInOut* clone() const override;
    EaseBackInOut* reverse() const override;

protected:
    float curve(float t) const override;
};

// −2^(10u) · sin((u − period / 4) · 2π / period) with u = t − 1. A period <= 0 fails the creation.
class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* inner, float period = 0.3f);
    bool init(ActionInterval* inner, float period);
    EaseElasticIn* clone() const override;
    float getPeriod() const { return period_; }

protected:
    float curve(float t) const override;

    float period_ = 0.3f;
};

// Four parabolic bounces settling on 1.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* inner);
    EaseBounceOut* clone() const override;

protected:
    float curve(float t) const override;
};

}  // namespace engine
