#pragma once
#include "engine/base/Geometry.h"

namespace engine {
class Application;
}

namespace engine::testing {

// The platform glue of a headless run: launches the application and sends it to the background and
// back, as the device would.
class HeadlessApp {
public:
    // Creates a GL view of that frame size (set on the director), installs a virtual clock unless one
    // is installed, then returns what applicationDidFinishLaunching returns.
    static bool launch(Application& app, const Size& frame);
    // Call the application instance's other two operations; nothing when there is none.
    static void enterBackground();
    static void enterForeground();
};

}  // namespace engine::testing
