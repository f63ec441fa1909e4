/*
 * Turns progress into a frame index and shows that frame on the target sprite. The duration comes
 * from the Animation at creation, while frames, delay and loop count are read from it again on
 * each update. startWithTarget finds the sprite and resets the index, update swaps frames as time
 * passes, and stop puts back the saved frame, if there is one, and lets go of the sprite.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    return makeRef<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        logLine("Animate::create: the animation is null");
        return false;
    }
    animation_ = animation;
    return initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_)
        logLine("Animate: the target is not a sprite; nothing is shown");
    originalFrame_ = sprite_ && animation_->getRestoreOriginalFrame() ? sprite_->getSpriteFrame() : nullptr;
    // No real index equals -1, so the first update sets a frame even when it is frame 0.
    currentFrame_ = -1;
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty())
        return;
    const size_t count = frames.size();
    const double delay = animation_->getDelayPerUnit();
    const double units = static_cast<double>(count) * animation_->getLoops();
    size_t index = count - 1;
    if (t < 1.0f && delay > 0) {
        const double elapsed = static_cast<double>(t) * duration_;
        // With 4 frames, a delay of 0.1 and 2 loops, 0.55 s falls in unit 5, which is frame 1 of
        // the second loop. The epsilon lets a time that rounding left just short of a boundary
        // count as the next frame. A unit at or past the total keeps the last frame.
        const double unit = std::floor((elapsed + kTimeEpsilon) / delay);
        if (unit < units)
            index = static_cast<size_t>(unit) % count;
    }
    if (static_cast<int>(index) == currentFrame_)
        return;
    currentFrame_ = static_cast<int>(index);
    sprite_->setSpriteFrame(frames.at(index));
}

void Animate::stop() {
    // The frame must be restored before sprite_ is cleared below.
    if (sprite_ && originalFrame_)
        sprite_->setSpriteFrame(originalFrame_.get());
    originalFrame_.reset();
    sprite_ = nullptr;
    ActionInterval::stop();
}

// The Animation is cloned too, so later changes to one do not reach the other action.
Animate* Animate::clone() const {
    Animation* copy = animation_->clone();
    return copy ? create(copy) : nullptr;
}

Animate* Animate::reverse() const {
    Vector<SpriteFrame*> frames;
    const auto& forward = animation_->getFrames();
    for (size_t i = forward.size(); i > 0; --i)
        frames.pushBack(forward.at(i - 1));
    Animation* backward =
        Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    if (!backward)
        return nullptr;
    backward->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(backward);
}

}  // namespace engine
