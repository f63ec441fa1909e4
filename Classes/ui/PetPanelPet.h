#pragma once
#include "data/PetMember.h"
#include "engine/scene/SpriteMenuItem.h"

// One pet button of a pet-team panel: the pet's picture "<id>.png" of "PetAtlas/pbpets1.plist" and a
// copy of the pet it shows. No action of its own; the panel binds one.
class PetPanelPet : public engine::SpriteMenuItem {
public:
    // Null when the pet's picture is missing.
    static PetPanelPet* create(const PetMember& member);
    PetPanelPet() = default;
    bool init(const PetMember& member);
    using engine::SpriteMenuItem::init;

    const PetMember& getPet() const { return pet_; }
    // The debug switch that keeps pet buttons enabled wins over a false.
    void setEnabled(bool enabled) override;

private:
    PetMember pet_;
};
