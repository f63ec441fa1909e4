#pragma once
#include <memory>

#include "data/PetMasterMember.h"
#include "stage/StageBattleStats.h"

class PetMember;

// The battle statistics of a team pet, shown while the board shows its blast area.
class StagePetBattleStats : public StageBattleStats {
public:
    // Empty when the layout is missing or set-up fails.
    static std::shared_ptr<StagePetBattleStats> Create(PetMember* pet);
    bool setUp(PetMember* pet);
    // The trait name's colour by trait id.
    static engine::Color3B traitColour(unsigned traitId);

    PetMember* getPet() const { return pet_; }

private:
    // The value alone, or the value and the trait's text side by side, the pair centred on the slot.
    void fillStat(const std::string& slotName, const std::string& value, const std::string& bonus);

    PetMember* pet_ = nullptr;  // not owned
    std::shared_ptr<PetMasterMember> kind_;
};
