#pragma once
#include "data/PetMember.h"

// A pet whose spirit bar is full; the friend's leader pet carries its friend-pet flag.
struct StagePetSummonInfo {
    PetMember pet;
};

class StagePetPanelDelegate {
public:
    virtual ~StagePetPanelDelegate() = default;
    // The level argument is not used.
    virtual void onPetSummon(StagePetSummonInfo info, unsigned short level) = 0;
};
