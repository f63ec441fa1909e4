#pragma once
#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class Value;
class Scene;
class Sprite;
class TouchListener;
namespace ui {
class Layout;
}
}  // namespace engine

// The title screen: the backdrop, the logo with its sparkles and a pulsing "Touch to begin", and a login
// button while the player is not connected. The first touch anywhere else opens the world map with a
// 0.6 s fade through black. The game also comes back here after the game data was cleared.
class StartScreen : public engine::Layer {
public:
    static constexpr const char* kSelectors = "StartScreenSelectors";
    static constexpr const char* kSparkleFile = "sparkle.plist";
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kSparkleFrameSeconds = 0.083f;
    static constexpr int kBlockingZ = 5;
    // The login button ("loginBtn" in the menu) is centred at (window width / 2, window height / 7):
    // (160, 68.6) in design points, 90 x 35 points large.
    static constexpr const char* kLoginButtonName = "loginBtn";
    static constexpr float kLoginXRatio = 0.5f;
    static constexpr float kLoginYDivisor = 7;

    // A scene named "StartScreen scene" holding the layer "StartScreen layer" (left out when its
    // initialisation fails).
    static engine::Scene* createScene();
    static StartScreen* create();
    bool init() override;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    // Disables the screen and fades to the world map; a disabled screen ignores it.
    void startGame();
    // The login button: logs in through the Java side (FacebookLogin), then starts the game. The screen
    // stays disabled while it waits; a failed login gives the screen back.
    void loginFacebook();
    // Disabled, a touch-blocking layout covers the layer and the menu takes no touch.
    void setEnabled(bool enabled);
    bool isEnabled() const { return blockingLayout_ == nullptr; }

    // "bg/bg01.png", retained by the pointer (deleter RefReleaser); empty when the picture is missing.
    std::shared_ptr<engine::Sprite> getWaterDeerStandBG();

    engine::Menu* getMenu() const { return menu_; }

private:
    void setupScale();
    void preloadSounds();
    void setupSpriteFrames();
    void setupBackground();
    void setupLogo();
    void setupButton();
    void setupLoginButton();
    void setupTouch();
    // Runs when the logo has faded in.
    void setupSparkles();

    engine::Menu* menu_ = nullptr;                  // a child
    engine::ui::Layout* blockingLayout_ = nullptr;  // a child while disabled
    engine::RefPtr<engine::TouchListener> listener_;
};
