#pragma once
#include <string>

#include "data/PetMember.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Menu;
}
class PetPanelPet;

// Base of the pet-team panels (stage, result, pet box): a picture with one pet button per occupied
// team slot, placed by slot, so an empty slot leaves a gap. Subclasses pick the picture and the
// layout, make their own buttons and decide what a press does; their creation runs init().
class PetPanel : public engine::Sprite {
public:
    // The atlas, the picture (init fails without it), the menu, initVars(), then drawPets().
    bool init() override;

    // Through the menu, so every pet button at once.
    virtual void setEnabled(bool enabled);
    virtual std::string getSpriteFrameFileName();
    virtual std::string getSpriteFrameName();
    // The first slot's centre x and the distance between slots.
    virtual void initVars();
    // One button per valid pet of the pet team, each bound to onPetSelected with a copy of its pet.
    virtual void drawPets();
    virtual PetPanelPet* createPetBtn(const PetMember& member);
    virtual engine::Vec2 getPetPosition(unsigned short index, PetPanelPet* button);
    virtual void onPetSelected(const PetMember& member) = 0;

    engine::Menu* getMenu() const { return menu_; }
    float getXOffset() const { return xOffset_; }
    float getSpacing() const { return spacing_; }

protected:
    PetPanel() = default;

    float xOffset_ = 0;
    float spacing_ = 0;
    engine::Menu* menu_ = nullptr;  // a child
};
