/*
 * Plays the device's part for an application under test: launch prepares the view and the clock
 * before starting the application, and the other two calls forward life-cycle events to the
 * current instance, or log an error if there is none.
 */
#include "testing/HeadlessApp.h"

#include <memory>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"

namespace engine::testing {

bool HeadlessApp::launch(Application& app, const Size& frame) {
    Director* director = Director::getInstance();
    GLView* view = GLView::createWithFrameSize("Glimmerfin", frame);
    if (!view)
        return false;
    director->setOpenGLView(view);
    if (!virtualClock()) {
        auto clock = std::make_unique<VirtualClock>();
        // The new clock is given the director's current time before it is installed, so the two
        // agree when the launch code first asks.
        clock->onFrame(director->getVirtualTime());
        Clock::install(std::move(clock));
    }
    return app.applicationDidFinishLaunching();
}

void HeadlessApp::enterBackground() {
    if (Application* app = Application::getInstance()) {
        app->applicationDidEnterBackground();
    } else {
        logLine("HeadlessApp::enterBackground() Error: no application");
    }
}

void HeadlessApp::enterForeground() {
    if (Application* app = Application::getInstance()) {
        app->applicationWillEnterForeground();
    } else {
        logLine("HeadlessApp::enterForeground() Error: no application");
    }
}

}  // namespace engine::testing
