#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/BlastEffect.h"
#include "board/WithHPGem.h"
#include "data/PetMember.h"
#include "data/PetTrait.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"

namespace engine {
class ParticleNode;
class SkeletonNode;
}  // namespace engine

// One pet of the team standing on a board cell, with its own copy of the pet's record. The sprite
// only gives the size and stays transparent; the skeleton child is the visible pet. Made squeezed
// (narrow and tall), it grows to full size when summoned.
class StagePet : public WithHPGem {
public:
    // Null when the picture "pets/<id>.png" cannot be loaded.
    static StagePet* create(const PetMember& pet);
    bool initWithPetMember(const PetMember& pet);
    ~StagePet() override;

    PetMember* getPet() override { return &pet_; }
    EnemyMember* getEnemy() override { return nullptr; }
    std::string getSpriteFrameName() const override { return ""; }
    // (w / 2 - 20.25, h / 2 - 12.75).
    engine::Vec2 getItemPositionOffset() override;

    // Hit and death chain: a hit that leaves hit points returns to idle and runs the call-back;
    // otherwise the pet dies, leaves its parent and then runs the call-back.
    virtual void setDie();
    virtual void setHit();
    virtual void afterHit();
    virtual void afterDie();
    // Retained until the pet is destroyed or the call-back is replaced.
    virtual void setCallback(engine::CallFunc* callback);
    // Shake and tint together, kept for every hit.
    virtual void setupOnHitAction();
    void setIdle();

    void setSummonPosition(const engine::Vec2& position) { summonPosition_ = position; }
    const engine::Vec2& getSummonPosition() const { return summonPosition_; }
    // Shows the moves badge, flies to the summon position while growing to full size, then runs
    // `then` when given.
    void summon(engine::CallFunc* then = nullptr);
    // The same flight, then changeNextPetParent(host).
    void summonAndChangeParent(StagePet* host);
    // Waits behind the host at its centre; holds one extra reference that whoever takes the pet
    // out again releases.
    void changeNextPetParent(StagePet* host);

    // Level 2 also grants two blasts; the particles are rebuilt.
    void setSummonLevel(short level);
    short getSummonLevel() const { return pet_.summonLevel; }
    // Two blasts in total, so the pet blasts in the coming pass.
    void setInstantBlast();

    // The effects are kept alive by the pet; the board adds them to itself.
    void setBlastArr(const std::vector<BlastEffect*>& effects);
    std::vector<BlastEffect*> getBlastArr() const;
    void showBlastHint();
    void hideBlastHint();
    // Removes every effect from its parent; the list keeps them.
    void clearBlastEffect();

    void setAllowBlast(bool allow) { allowBlast_ = allow; }
    bool isAllowBlast() const { return allowBlast_; }

    // A running trait's effect, named "<plist><serial>"; removing one that is not shown does nothing.
    void addPetTraitParticle(const PetTraitPListParticle& particle);
    void removePetTraitParticle(const PetTraitPListParticle& particle);
    void clearAllParticles();
    // Aura by type; at summon level 2 a pulsing ghost, otherwise sparks (a ring at level 3).
    void setupParticleSystem();

    engine::SkeletonNode* getSkeleton() const { return skeleton_; }
    engine::ParticleNode* getPetParticle() const { return petParticle_; }
    engine::ParticleNode* getSparkParticle() const { return sparkParticle_; }
    engine::SkeletonNode* getSummonGhost() const { return summonGhost_; }
    engine::CallFunc* getCallback() const { return callback_.get(); }
    engine::FiniteTimeAction* getOnHitAction() const { return onHitAction_.get(); }

    // Particle files of a pet type (1..6); empty for any other type.
    static std::string getAuraFile(PetType type);
    static std::string getSparkFile(PetType type, short summonLevel);
    // "blast<element>.mp3", the sound of a pet of the colour blasting; empty for no single colour.
    static std::string getBlastSound(PetType type);

private:
    void flyToSummonPosition(engine::FiniteTimeAction* then);

    float shakeDuration_ = 0;
    engine::Vec2 shakeStrength_;
    uint16_t shakeCount_ = 0;
    float tintDuration_ = 0;
    engine::Color3B tintColor_;
    engine::RefPtr<engine::FiniteTimeAction> onHitAction_;
    engine::RefPtr<engine::CallFunc> callback_;
    PetMember pet_;
    engine::Vec2 summonPosition_;
    bool allowBlast_ = false;
    std::vector<engine::RefPtr<BlastEffect>> blastArr_;
    engine::ParticleNode* petParticle_ = nullptr;    // child
    engine::ParticleNode* sparkParticle_ = nullptr;  // child
    engine::SkeletonNode* summonGhost_ = nullptr;    // child
    engine::SkeletonNode* skeleton_ = nullptr;       // child
};
