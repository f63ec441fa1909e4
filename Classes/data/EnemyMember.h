#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "data/EnemyMasterMember.h"
#include "data/ItemOrPetDropInfo.h"
#include "data/PetTrait.h"

class PetMember;

// The enemy's hit on a pet.
struct EnemyAttackResult {
    int16_t damage = 1;          // at least 1
    bool critical = false;       // enemies never hit critically
    PetTraitResult traitResult;  // the pet's "onhit" trait
};

// One enemy on a board: a copy of its kind plus its tier, hit points, attack cooldown and the battle
// values that pets' traits change. A plain value; a copy gets a mutex of its own.
class EnemyMember {
public:
    EnemyMember() = default;
    EnemyMember(const EnemyMember& other);
    EnemyMember& operator=(const EnemyMember& other);

    static bool IsIdValid(unsigned id) { return id >= 10800; }
    bool isValid() const { return IsIdValid(enemyMasterMember.ID); }
    uint16_t getEnemyID() const { return enemyMasterMember.ID; }

    // Copies every field of the kind; the enemy's own fields stay.
    void setEnemyMasterMember(const EnemyMasterMember& kind) { enemyMasterMember = kind; }
    const EnemyMasterMember& getEnemyMasterMember() const { return enemyMasterMember; }

    uint16_t getTierHP() const;
    uint16_t getTierAttack() const;
    // Never below 0, the traits' defence modifier included.
    uint16_t getTierDefence() const;
    float getAttackAtCurrentExpLevel() const { return static_cast<float>(getTierAttack()); }
    bool isMyTurnToAttack() const { return cooldownCounter == 0; }

    // May leave the hit points below 0.
    void deductHp(int16_t damage);
    int16_t getCurrentHp() const;
    void setCurrentHp(int16_t hp);

    EnemyAttackResult calcAttack(PetMember* pet);
    // Damage before the type factor.
    EnemyAttackResult calcDamage(PetMember* pet);
    bool isCritical(PetMember* pet) const;
    PetTraitResult calcPetTraitResult(PetMember* pet, const std::string& event);

    // What this dying enemy drops in that zone's stage (0-based index).
    ItemOrPetDropInfo getItemDropByZone(const std::string& zone, uint16_t stageIndex) const;

    EnemyMasterMember enemyMasterMember;
    uint16_t boardSerial = 0;  // numbered by the board's enemy factory; 0 until placed
    uint16_t tier = 1;
    int16_t maxHp = 0;
    int16_t cooldown = 0;
    int16_t cooldownCounter = 0;                        // enemy rounds left until the next attack
    std::vector<PetTraitPListParticle> traitParticles;  // pets' trait effects shown on this enemy
    int16_t traitParticleCount = 0;
    int16_t battleDefModifier = 0;  // defence change made by pets' traits
    std::string zoneFileName;       // key of the zone whose stage the enemy stands in
    int16_t stageIndex = 0;

private:
    int16_t currentHp_ = 0;
    mutable std::mutex hpMutex_;
};
