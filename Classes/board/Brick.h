#pragma once
#include <string>

#include "board/ObstacleBreak.h"

// A brick on a cell, broken by its break animation. The colour bricks differ only in their frame.
class Brick : public CoverObstacle {
public:
    static Brick* create() { return engine::makeRef<Brick>(); }

    std::string getSpriteFrameName() const override { return "brick.png"; }

    virtual void breakBrick(float delay);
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
