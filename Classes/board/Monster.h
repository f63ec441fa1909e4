#pragma once
#include <string>

#include "board/GridItem.h"
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

// A board piece with its own small state machine and no hit points: idle, hit, killed (final).
class Monster : public GridItem {
public:
    enum State { StateNone = 0, StateIdle = 1, StateHit = 2, StateKilled = 3 };

    // The sprite, then the three actions, then idle.
    bool init() override;
    // Lets go of the three actions.
    void cleanup() override;

    virtual int getState() const { return state_; }
    // Idle action, for ever when the idle repeats.
    virtual void setIdle();
    // On-hit action, then afterHit().
    virtual void getHit();
    // Killed action, then afterKilled().
    virtual void getKilled();
    virtual void initVar();
    virtual engine::FiniteTimeAction* setupIdleAction() = 0;
    virtual engine::FiniteTimeAction* setupOnHitAction() = 0;
    virtual engine::FiniteTimeAction* setupKilledAction() = 0;
    // Back to idle.
    virtual void afterHit();
    // Leaves the parent with clean-up.
    virtual void afterKilled();

protected:
    int state_ = StateNone;
    engine::RefPtr<engine::FiniteTimeAction> idleAction_;
    engine::RefPtr<engine::FiniteTimeAction> onHitAction_;
    engine::RefPtr<engine::FiniteTimeAction> killedAction_;
    bool repeatIdle_ = false;
};

// The mini spider: dies at the first match or blast that touches it; a hit does nothing.
class Spider : public Monster {
public:
    static constexpr float kFrameDelay = 0.08f;

    static Spider* create() { return engine::makeRef<Spider>(); }

    std::string getSpriteFrameName() const override { return "spider_idle01.png"; }
    std::string getSpriteFramesFileName() const override { return "spider.plist"; }
    engine::Vec2 getItemPositionOffset() override;

    void getHit() override {}
    engine::FiniteTimeAction* setupIdleAction() override;
    engine::FiniteTimeAction* setupOnHitAction() override { return nullptr; }
    engine::FiniteTimeAction* setupKilledAction() override;
    // Fades out in 0.2 s, then leaves the parent.
    void afterKilled() override;
};
