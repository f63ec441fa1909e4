/*
 * Turns three kinds of request into a StagePet ready for the board. Each path works on a local pet
 * record, resets it for battle, gives it a fresh seqId, creates the piece and attaches its blast
 * effects. The ShadowPet path goes through the TmxPet one and then alters the result, while the
 * SummonPet path picks its own record and starts the pet away from its target. A null result means
 * no pet could be chosen or made.
 */
#include "board/PetSummonHelper.h"

#include <memory>

#include "board/StagePet.h"
#include "data/BlastCache.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

using namespace engine;

namespace {
std::unique_ptr<PetSummonHelper> gHelper;
}  // namespace

// Made on first use. Pointers from earlier calls end with resetInstance(), after which the next
// call makes a new helper.
PetSummonHelper* PetSummonHelper::getInstance() {
    if (!gHelper)
        gHelper.reset(new PetSummonHelper());
    return gHelper.get();
}

void PetSummonHelper::resetInstance() {
    gHelper.reset();
}

BlastEffect::BlastHintType PetSummonHelper::getBlastHintType(const PetMember& pet) {
    // Tested before the colour, so a pet with attack type 2 and a next type shows the convert hint
    // whatever its own type.
    if (pet.getAttackType() == 2 && pet.getNextType() != 0)
        return BlastEffect::BlastHintConvert;
    switch (pet.getType()) {
        case PetTypeRed:
            return BlastEffect::BlastHintRed;
        case PetTypeOrange:
            return BlastEffect::BlastHintOrange;
        case PetTypeYellow:
            return BlastEffect::BlastHintYellow;
        case PetTypeGreen:
            return BlastEffect::BlastHintGreen;
        case PetTypeBlue:
            return BlastEffect::BlastHintBlue;
        case PetTypePurple:
            return BlastEffect::BlastHintPurple;
        default:
            return BlastEffect::BlastHintDefault;
    }
}

// Writes colour only when it returns true; for other types the caller's value stays as it was.
bool PetSummonHelper::getShadowColor(PetType type, Color3B& colour) {
    switch (type) {
        case PetTypeRed:
            colour = Color3B(232, 28, 28);
            return true;
        case PetTypeOrange:
            colour = Color3B(245, 164, 22);
            return true;
        case PetTypeYellow:
            colour = Color3B(245, 227, 22);
            return true;
        case PetTypeGreen:
            colour = Color3B(41, 218, 0);
            return true;
        case PetTypeBlue:
            colour = Color3B(32, 116, 241);
            return true;
        case PetTypePurple:
            colour = Color3B(128, 27, 243);
            return true;
        default:
            return false;
    }
}

std::vector<BlastEffect*> PetSummonHelper::createBlastEffectForPet(const PetMember& pet) {
    std::vector<BlastEffect*> effects;
    const BlastEffect::BlastHintType hint = getBlastHintType(pet);
    for (const Blast& blast : PetBlastCache::getInstance()->getPetBlastArr(pet.getPetID())) {
        // Effects that cannot be made are left out, so the list may be shorter than the pet's
        // blasts. All of them share one hint.
        if (BlastEffect* effect = BlastEffect::create(blast, hint))
            effects.push_back(effect);
    }
    return effects;
}

StagePet* PetSummonHelper::getStagePet(const TmxPet& request) {
    PetMember record = PetMaster::Instance()->getPetById(request.petId);
    // The reset and the new seqId go to this local record, not to the master's entry.
    record.resetForBattle();
    record.seqId = nextSeqId();
    StagePet* pet = StagePet::create(record);
    if (pet == nullptr) {
        log("PetSummonHelper::getStagePet pet:%d(%d) could not be made", record.getPetID(), record.seqId);
        return nullptr;
    }
    // The request gives a cell origin, so the pet's own offset is added. Position and summon
    // position are equal here: the pet starts in place.
    const Vec2 position = request.position + pet->getItemPositionOffset();
    pet->setPosition(position);
    pet->setSummonPosition(position);
    pet->setScale(1);
    pet->setBlastArr(createBlastEffectForPet(record));
    return pet;
}

StagePet* PetSummonHelper::getStagePet(const ShadowPet& request) {
    StagePet* pet = getStagePet(TmxPet{request.petId, request.position, request.cell});
    if (pet == nullptr)
        return nullptr;
    pet->setSummonLevel(3);
    pet->clearAllParticles();
    pet->getPet()->resetForBattle();
    Color3B tint;
    // A type without a shadow colour keeps the sprite's present colour.
    if (getShadowColor(pet->getPet()->getType(), tint))
        pet->setColor(tint);
    return pet;
}

StagePet* PetSummonHelper::getStagePet(const SummonPet& request) {
    PetMember record;
    // A valid pet in the request wins; otherwise the team supplies one of the wanted type. With
    // neither, it returns before a seqId is drawn.
    if (request.pet.isValid()) {
        record = request.pet;
    } else if (PetBox::getInstance()->hasTypeInTeam(request.type)) {
        record = PetBox::getInstance()->getTypeInTeamForStage(request.type);
    } else {
        return nullptr;
    }
    record.resetForBattle();
    record.seqId = nextSeqId();
    log("PetSummonHelper::getStagePet pet:%d(%d) currentHP:%d hpAtCardLevel:%f", record.getPetID(),
        record.seqId, record.currentHp, static_cast<double>(record.getHpAtCurrentCardLevel()));
    StagePet* pet = StagePet::create(record);
    if (pet == nullptr)
        return nullptr;
    const float winHeight = Director::getInstance()->getWinSize().height;
    // Starts half a window above the target, while the summon position keeps the target itself:
    // with a height of 960 and a target y of 200 the pet starts at 680. No item offset is added on
    // this path.
    pet->setPosition(request.position.x, request.position.y + winHeight / 2);
    pet->setSummonPosition(request.position);
    pet->setSummonLevel(static_cast<short>(request.summonLevel));
    pet->setBlastArr(createBlastEffectForPet(record));
    return pet;
}
