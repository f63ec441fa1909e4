#pragma once
#include <string>

#include "board/ObstacleBreak.h"

// Coloured ice laid over a gem by an enemy; it breaks like a brick with its colour's animation.
class Ice : public CoverObstacle {
public:
    // colour: "red", "orange", "yellow", "green", "blue" or "purple". Null when the frame
    // "ice<colour>.png" is missing.
    static Ice* createForColor(const std::string& colour);
    bool initForColor(const std::string& colour);

    std::string getSpriteFrameName() const override { return "ice" + colour_ + ".png"; }

    virtual void breakIce(float delay);

    const std::string& getIceColor() const { return colour_; }

private:
    std::string colour_;
};
