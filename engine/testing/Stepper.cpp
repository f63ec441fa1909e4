/*
 * Drives the director frame by frame without a real display loop. The timed runs turn seconds into
 * a step count, and each step first makes sure a clock and a view exist.
 */
#include "engine/testing/Stepper.h"

#include <cmath>
#include <memory>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"

namespace engine::testing {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

Stepper::Stepper(float dt) : dt_(dt > 0 ? dt : kFrame) {
    prepare();
}

void Stepper::prepare() {
    Director* director = Director::getInstance();
    if (!virtualClock()) {
        auto clock = std::make_unique<VirtualClock>();
        // Set to the director's time before it is installed, so time does not jump.
        clock->onFrame(director->getVirtualTime());
        Clock::install(std::move(clock));
    }
    if (!director->getOpenGLView()) {
        GLView* view = GLView::createWithFrameSize("Glimmerfin", Size(640, 960));
        view->setDesignResolutionSize(320, 480, ResolutionPolicy::FIXED_WIDTH);
        director->setOpenGLView(view);
    }
}

void Stepper::step(float dt) {
    prepare();
    Director::getInstance()->step(dt);
}

void Stepper::runFrames(int n) {
    for (int i = 0; i < n; ++i)
        step();
}

int Stepper::stepsFor(float seconds) const {
    if (seconds <= 0)
        return 0;
    // The epsilon absorbs float error: with dt 0.1, 0.3 s divides to just over 3 and would
    // otherwise round up to 4 steps.
    return static_cast<int>(std::ceil((static_cast<double>(seconds) - kTimeEpsilon) / dt_));
}

void Stepper::runFor(float seconds) {
    runFrames(stepsFor(seconds));
}

bool Stepper::runUntil(const std::function<bool()>& pred, float maxSeconds) {
    const int bound = stepsFor(maxSeconds);
    for (int i = 0; i < bound; ++i) {
        if (pred())
            return true;
        step();
    }
    // One last check, for a condition that the final step made true.
    return pred();
}

}  // namespace engine::testing
