#pragma once
#include "data/PetType.h"
#include "engine/scene/Layer.h"
#include "ui/MenuBarDelegate.h"

namespace engine {
class Scene;
}

// The pet box. For now the scene, its tutorial colour and its enabled flag; the grid, the team header
// and the pet card come with the pet-collection screens.
class PetBoxScreen : public engine::Layer, public MenuBarDelegate {
public:
    // Type 0 gives the plain pet box, any other the pet box with the tutorial of that type. The scene
    // is named "PetBoxScreen scene"; the layer is left out when it cannot be made.
    static engine::Scene* createScene(PetType type);
    static PetBoxScreen* create();
    static PetBoxScreen* createWithTutorial(PetType type);
    bool init() override;
    bool initWithTutorial(PetType type);

    // PetTypeNone for the plain pet box.
    PetType getTutorialType() const { return tutorialType_; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void onMenuBarEnableInteraction() override;
    void onMenuBarDisableInteraction() override;

private:
    PetType tutorialType_ = PetTypeNone;
    bool enabled_ = true;
};
