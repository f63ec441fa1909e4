#pragma once
#include <functional>

#include "engine/base/Geometry.h"

namespace engine {
class Animation;
class Sprite;
}  // namespace engine

// Shared by the obstacles: where bricks, ice and snowballs sit inside a cell, and how a break runs.
namespace ObstacleBreak {

// (w / 2 - w / 4, h / 2 - h / 7).
engine::Vec2 coverOffset(const engine::Size& size);

// With a delay above 0: wait, then call breakNow. Otherwise play the animation (none when null),
// then call after.
void run(engine::Sprite* piece, float delay, engine::Animation* animation, std::function<void()> breakNow,
         std::function<void()> after);

}  // namespace ObstacleBreak
