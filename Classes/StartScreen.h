#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class TouchListener;
}  // namespace engine

// The title screen: a touch anywhere opens the world map with a 0.6 s fade through black. A plain
// scene for now; the backdrop, logo, sparkles and login flow come with the title screens.
class StartScreen : public engine::Layer {
public:
    static constexpr const char* kSelectors = "StartScreenSelectors";
    static constexpr float kFadeSeconds = 0.6f;

    // A scene named "StartScreen scene" holding the layer "StartScreen layer" (left out when its
    // initialisation fails).
    static engine::Scene* createScene();
    static StartScreen* create();
    bool init() override;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    // The first touch leaves for the world map; later ones find the screen disabled.
    void startGame();
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

private:
    engine::RefPtr<engine::TouchListener> listener_;
    bool enabled_ = true;
};
