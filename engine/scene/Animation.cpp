/*
 * Builds timed frame sequences and copies them. Both the factory and clone() end in init(), which
 * adds frames one by one so that null ones are dropped.
 */
#include "engine/scene/Animation.h"

#include "engine/base/Log.h"

namespace engine {

Animation* Animation::create() {
    return makeRef<Animation>();
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    return makeRef<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrame* frame : frames)
        addSpriteFrame(frame);
    setDelayPerUnit(delayPerUnit);
    loops_ = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logLine("Animation::addSpriteFrame: null frame skipped");
        return;
    }
    frames_.pushBack(frame);
}

// Multiplied in double and narrowed once: 3 frames of 0.5 s looped twice last 3 s.
float Animation::getDuration() const {
    return static_cast<float>(static_cast<double>(frames_.size()) * delayPerUnit_ * loops_);
}

Animation* Animation::clone() const {
    Animation* copy = createWithSpriteFrames(frames_, delayPerUnit_, loops_);
    // The factory has no parameter for this flag, so it is copied separately. The copy refers to
    // the same SpriteFrame objects.
    if (copy)
        copy->setRestoreOriginalFrame(restoreOriginalFrame_);
    return copy;
}

}  // namespace engine
