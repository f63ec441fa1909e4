#pragma once
#include <memory>

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// The mail screen. For now the scene; the inbox, the sent box and the bars come with the social
// screens.
class MessageBoxUI : public engine::Layer {
public:
    // A new scene named "MessageBoxUI scene" holding the layer of Create(); the layer is left out
    // when it cannot be set up.
    static engine::Scene* createScene();
    // Deleter RefReleaser; empty when the layer cannot be set up.
    static std::shared_ptr<MessageBoxUI> Create();
    bool setUp();
};
