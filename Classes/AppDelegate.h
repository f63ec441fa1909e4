#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/Application.h"

namespace engine {
class Scene;
}

// The application object the platform drives: it sets up the view, the asset folder for the screen
// and the search paths, prepares the game data in a fixed order, starts the services of the first
// frame and runs the first scene. Background stops the frame loop and pauses the music; nothing is
// saved then.
class AppDelegate : public engine::Application {
public:
    static constexpr const char* kViewName = "Glimmerfin";
    static constexpr engine::Size kDesignSize{320, 480};
    static constexpr engine::Size kSmallResourceSize{320, 480};  // "sd"
    static constexpr engine::Size kLargeResourceSize{640, 960};  // "hd"

    // Requests the GL context attributes, before any view exists.
    AppDelegate();
    ~AppDelegate() override = default;

    // The running application object; null when there is none or it is another kind.
    static AppDelegate* getInstance();

    static void initGLContextAttrs();
    // The asset search paths launch sets, for the "hd" (large) or "sd" folder.
    static std::vector<std::string> searchPaths(bool large, const std::string& writablePath);

    // Launch: always true.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Data preparation, the mail singletons, analytics and the store's owned products, in order.
    void setupApplication();
    void initVars();
    void initSingletonData();
    // Called by the splash: the title screen replaces it, with no transition.
    void startGame();
    // The splash, unless a debug walker is installed in Cheat (tutorial walker first): then its first
    // stage.
    engine::Scene* createFirstScene();
};
