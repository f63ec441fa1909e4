#pragma once
#include <string>

#include "engine/base/Geometry.h"

class Tutorial;

// The host screen of a tutorial runner: it places the steps, decides when a chained step may start,
// and takes its own input away while a step is shown.
class TutorialDelegate {
public:
    virtual ~TutorialDelegate() = default;

    // Asked when a chained step is due; true makes the runner wait for setupAndStartTutorial().
    virtual bool onTutorialShouldDeferStart() = 0;
    // The runner's scene has finished its enter transition.
    virtual void onTutorialLoaded() = 0;
    // A step is about to be shown.
    virtual void onTutorialStart(Tutorial* tutorial) = 0;
    // A touch after the last page, inside the step's touch boxes (or anywhere without a filter).
    virtual void onTutorialValidTouch() = 0;
    // A touch after the last page, outside the step's touch boxes.
    virtual void onTutorialInvalidTouch() = 0;
    // A shown step has ended and its view is closing.
    virtual void onTutorialEnd() = 0;
    // A step has ended and the next one (if any) has been armed.
    virtual void onTutorialEndAndFinishSetupNext() = 0;
    // Window coordinates with the origin at the top-left corner, y growing downwards.
    virtual engine::Vec2 getReferenceFramePosition(std::string frame) = 0;
    // A deferred chained step waits; call setupAndStartTutorial() on the runner when ready.
    virtual void onTutorialShouldStart(Tutorial* tutorial) = 0;
};
