#pragma once
#include <memory>

#include "engine/scene/Layer.h"
#include "ui/MenuBarDelegate.h"

namespace engine {
class Scene;
}

// The pet collection. For now the scene and its enabled flag; the collection grid comes with the
// pet-collection screens.
class PetDexUI : public engine::Layer, public MenuBarDelegate {
public:
    // A new scene named "PetDexUI scene" holding the layer of Create() (deleter RefReleaser); empty
    // when the scene cannot be made.
    static std::shared_ptr<engine::Scene> createScene();
    // Deleter RefReleaser; empty when the layer cannot be set up.
    static std::shared_ptr<PetDexUI> Create();
    bool setUp();

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void onMenuBarEnableInteraction() override;
    void onMenuBarDisableInteraction() override;

private:
    bool enabled_ = true;
};
