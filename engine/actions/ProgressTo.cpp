/*
 * Interpolates a progress sprite's percentage from the value read at the start to the one given at
 * creation. The sprite pointer is looked up in startWithTarget and dropped in stop; while it is
 * null, update does nothing.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/base/Log.h"
#include "engine/scene/ProgressSprite.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
    return makeRef<ProgressTo>(duration, percent);
}

bool ProgressTo::init(float duration, float percent) {
    to_ = percent;
    return initWithDuration(duration);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A target of another type gives null here, so the action still runs its time without effect.
    progress_ = dynamic_cast<ProgressSprite*>(target);
    if (!progress_)
        logLine("ProgressTo: the target is not a progress sprite; nothing changes");
    from_ = progress_ ? progress_->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (progress_)
        progress_->setPercentage(from_ + (to_ - from_) * t);
}

void ProgressTo::stop() {
    progress_ = nullptr;
    ActionInterval::stop();
}

ProgressTo* ProgressTo::clone() const {
    return create(duration_, to_);
}

}  // namespace engine
