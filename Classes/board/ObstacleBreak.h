#pragma once
#include <functional>

#include "board/GridItem.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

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

// A brick, ice or snowball: it sits over the cell's content and, once broken, runs the call-back its
// cell set (once) and leaves its parent.
class CoverObstacle : public GridItem {
public:
    // ObstacleBreak::coverOffset.
    engine::Vec2 getItemPositionOffset() override;
    // Lets go of the call-back first.
    void removeFromParentAndCleanup(bool cleanup) override;

    // Retained; a second call replaces the first.
    virtual void setCallback(engine::CallFunc* callback);
    // Runs the call-back, if any, and releases it; then leaves the parent with clean-up.
    virtual void afterBreak();

    engine::CallFunc* getCallback() const { return callback_.get(); }

protected:
    // ObstacleBreak::run ending in afterBreak; again breaks once more without delay.
    void runBreak(float delay, engine::Animation* animation, std::function<void()> again);

private:
    engine::RefPtr<engine::CallFunc> callback_;
};
