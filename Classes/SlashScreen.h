#pragma once
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// The splash: the picture "slash.png" for two seconds, then the application's startGame(). A plain
// scene for now; the full splash comes with the title screens.
class SlashScreen : public engine::Layer {
public:
    static constexpr float kSeconds = 2.0f;

    static engine::Scene* createScene();
    static SlashScreen* create();
    bool init() override;

    void changeScreen(float dt);
};
