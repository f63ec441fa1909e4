#pragma once

namespace engine {

// The application delegate. The platform glue (or the headless launcher) calls the three operations;
// constructing the game's subclass makes it the single instance.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // False stops the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Null while no application object exists.
    static Application* getInstance();
};

}  // namespace engine
