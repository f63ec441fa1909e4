#pragma once
#include <string>

#include "board/GridItem.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/base/RefPtr.h"

// A brick on a cell: broken by its break animation, after which it runs the call-back its cell set
// (once) and leaves its parent. The colour bricks differ only in their frame.
class Brick : public GridItem {
public:
    static Brick* create() { return engine::makeRef<Brick>(); }

    std::string getSpriteFrameName() const override { return "brick.png"; }
    engine::Vec2 getItemPositionOffset() override;
    // Lets go of the call-back first.
    void removeFromParentAndCleanup(bool cleanup) override;

    virtual void breakBrick(float delay);
    // Retained; a second call replaces the first.
    virtual void setCallback(engine::CallFunc* callback);
    // Runs the call-back, if any, and releases it; then leaves the parent with clean-up.
    virtual void afterBreak();

    engine::CallFunc* getCallback() const { return callback_.get(); }

private:
    engine::RefPtr<engine::CallFunc> callback_;
};

class RedBrick : public Brick {
public:
    static RedBrick* create() { return engine::makeRef<RedBrick>(); }
    std::string getSpriteFrameName() const override { return "brickred.png"; }
};

class OrangeBrick : public Brick {
public:
    static OrangeBrick* create() { return engine::makeRef<OrangeBrick>(); }
    std::string getSpriteFrameName() const override { return "brickorange.png"; }
};

class YellowBrick : public Brick {
public:
    static YellowBrick* create() { return engine::makeRef<YellowBrick>(); }
    std::string getSpriteFrameName() const override { return "brickyellow.png"; }
};

class GreenBrick : public Brick {
public:
    static GreenBrick* create() { return engine::makeRef<GreenBrick>(); }
    std::string getSpriteFrameName() const override { return "brickgreen.png"; }
};

class BlueBrick : public Brick {
public:
    static BlueBrick* create() { return engine::makeRef<BlueBrick>(); }
    std::string getSpriteFrameName() const override { return "brickblue.png"; }
};

class PurpleBrick : public Brick {
public:
    static PurpleBrick* create() { return engine::makeRef<PurpleBrick>(); }
    std::string getSpriteFrameName() const override { return "brickpurple.png"; }
};

// The black shell over a plain brick; its break plays the black-brick animation, which the board
// sets up beforehand (without it the break ends in the next frame).
class BlackBrick : public Brick {
public:
    static BlackBrick* create() { return engine::makeRef<BlackBrick>(); }
    std::string getSpriteFrameName() const override { return "brickBanim_black00.png"; }
    void breakBrick(float delay) override;
};
