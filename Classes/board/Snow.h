#pragma once
#include <string>

#include "board/ObstacleBreak.h"

// A snowball on a cell; it breaks like a brick.
class Snow : public CoverObstacle {
public:
    static Snow* create() { return engine::makeRef<Snow>(); }

    std::string getSpriteFrameName() const override { return "snowball.png"; }

    virtual void breakSnow(float delay);
};
