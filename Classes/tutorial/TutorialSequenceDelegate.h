#pragma once
#include <string>

#include "engine/base/Geometry.h"

// What a step view tells its runner.
class TutorialSequenceDelegate {
public:
    virtual ~TutorialSequenceDelegate() = default;

    // Top-left-origin window coordinates of a reference frame of the host.
    virtual engine::Vec2 getReferenceFramePosition(std::string frame) = 0;
    // The first touch after the last page was shown.
    virtual void onTutorialTextSequenceEnd() = 0;
    // The view has left its parent.
    virtual void onTutorialSequenceClosed() = 0;
    virtual void onValidTouch() = 0;
    virtual void onInvalidTouch() = 0;
};
