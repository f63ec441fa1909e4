#pragma once
#include <cstdint>
#include <vector>

#include "board/BlastEffect.h"
#include "board/CellVec2.h"
#include "data/PetMember.h"
#include "data/PetType.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

class StagePet;

// A pet placed by the stage map.
struct TmxPet {
    uint16_t petId = 0;
    engine::Vec2 position;  // the cell's position on the board
    CellVec2 cell;
};

// A pet's shadow along its path; the position is relative to the footstep that carries it.
struct ShadowPet {
    uint16_t petId = 0;
    engine::Vec2 position;
    CellVec2 cell;
};

// A pet summoned onto a cell: the given pet, or else the team's pet of the colour.
struct SummonPet {
    PetMember pet;  // may be empty
    PetType type = PetTypeNone;
    uint16_t summonLevel = 1;  // 1 to 3
    engine::Vec2 position;     // where the pet lands
    CellVec2 cell;
};

// Makes the board's pets with their blast effects, numbering each with the next board sequence id.
// The counter lives for the whole run and is never reset between stages. The caller adds the pet
// and its effects to the board.
class PetSummonHelper {
public:
    static PetSummonHelper* getInstance();
    // The next getInstance() counts its serials from 1 again.
    static void resetInstance();

    std::vector<BlastEffect*> createBlastEffectForPet(const PetMember& pet);
    // A fresh pet of the kind, standing on the request's cell; null when it cannot be made.
    StagePet* getStagePet(const TmxPet& request);
    // The same at summon level 3, without particles, tinted in its colour.
    StagePet* getStagePet(const ShadowPet& request);
    // Starts half a window above its landing point; null when there is no pet for the request
    // (then no sequence id is used).
    StagePet* getStagePet(const SummonPet& request);

    // A pet converting gems to another colour shows grey; others their colour.
    static BlastEffect::BlastHintType getBlastHintType(const PetMember& pet);
    // False for a colour without a shadow tint.
    static bool getShadowColor(PetType type, engine::Color3B& colour);

private:
    PetSummonHelper() = default;
    uint16_t nextSeqId() { return seqCounter_++; }

    uint16_t seqCounter_ = 1;
};
