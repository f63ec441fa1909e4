#pragma once
#include "ui/PetPanelPet.h"

namespace engine {
class ParticleNode;
}

// A pet button of the stage pet panel, with its summon glow (shown while enabled) and, for team
// pets, a badge with the pet kind's spirit cost.
class StagePetPanelPet : public PetPanelPet {
public:
    static StagePetPanelPet* create(const PetMember& member);
    bool init(const PetMember& member);
    using PetPanelPet::init;

    // The colour's gem with the cost over it.
    void setupSpiritCost();
    void setEnabled(bool enabled) override;

    engine::ParticleNode* getGlow() const { return glow_; }

private:
    engine::ParticleNode* glow_ = nullptr;  // child; null when the particle file is missing
};
