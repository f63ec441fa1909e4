#pragma once
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// The splash: the picture "slash.png", centred, for two seconds, then the application's startGame()
// puts the title screen in its place.
class SlashScreen : public engine::Layer {
public:
    static constexpr float kSeconds = 2.0f;

    // A scene named "SlashScreen scene" holding one SlashScreen layer.
    static engine::Scene* createScene();
    static SlashScreen* create();
    bool init() override;

    void changeScreen(float dt);
};
