#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Clock.h"
#include "engine/base/Recorder.h"
#include "engine/platform/FileUtils.h"
#include "testing/ResetEngine.h"
#include "testing/Stepper.h"
#include "testing/TempDir.h"

namespace engine::testing {

// Base fixture of engine and game tests. The engine is reset, and a fresh temporary writable folder,
// a virtual clock and a stepper at 1/60 s are ready before the derived fixture's members are built
// (so a ScriptedJavaSide member installs itself into the clean engine). TearDown resets it again.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        resetEngine();
        Clock::install(std::make_unique<VirtualClock>());
        FileUtils::getInstance()->setWritablePath(writable_.path());
        stepper_.prepare();
        Recorder::get().clear();  // the GL view's own records are set-up, not the test's
    }
    void SetUp() override {}
    void TearDown() override { resetEngine(); }

    Stepper& stepper() { return stepper_; }
    VirtualClock& clock() { return *virtualClock(); }
    // Ends in "/".
    const std::string& writablePath() const { return writable_.path(); }

    void step() { stepper_.step(); }
    void runFrames(int n) { stepper_.runFrames(n); }
    void runFor(float seconds) { stepper_.runFor(seconds); }
    bool runUntil(const std::function<bool()>& pred, float maxSeconds) {
        return stepper_.runUntil(pred, maxSeconds);
    }

private:
    TempDir writable_;
    Stepper stepper_;
};

}  // namespace engine::testing
