#pragma once
#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/PetMasterMember.h"
#include "data/PetTrait.h"
#include "data/PetType.h"
#include "engine/base/Color.h"
#include "engine/base/Value.h"

class EnemyMember;

// The pet's hit on an enemy.
struct PetAttackResult {
    int16_t damage = 1;  // at least 1
    bool critical = false;
    PetTraitResult traitResult;  // the pet's "onattack" trait
};

// Live position of an owned pet: box entry i holds i, team slot i holds -i - 1, kNone neither. Every
// copy of a pet refers to the same cell, so renumbering the box reaches the copies screens keep.
class PetBoxIndexCell {
public:
    static constexpr int kNone = -300;

    PetBoxIndexCell() : cell_(std::make_shared<int>(kNone)) {}
    PetBoxIndexCell(const PetBoxIndexCell&) = default;
    // Moving shares like copying, so a moved-from pet still names a place.
    PetBoxIndexCell(PetBoxIndexCell&& o) noexcept : cell_(o.cell_) {}
    PetBoxIndexCell& operator=(const PetBoxIndexCell&) = default;
    PetBoxIndexCell& operator=(PetBoxIndexCell&& o) noexcept {
        cell_ = o.cell_;
        return *this;
    }

    int get() const { return *cell_; }
    void set(int value) { *cell_ = value; }
    bool isSameCell(const PetBoxIndexCell& o) const { return cell_ == o.cell_; }

private:
    std::shared_ptr<int> cell_;
};

// One pet as owned, shown or fighting: a copy of its kind, the saved personal values and the battle
// values of a stage. A plain value; copies share the position cell and get a mutex of their own.
class PetMember {
public:
    static constexpr uint16_t kCurrentVersion = 4;
    static constexpr int kLevelMax = 3;
    static constexpr int kCardLevelMax = 3;

    // ---- kind
    uint16_t getPetID() const { return master.ID; }
    std::string getName() const { return master.Name; }
    std::string getDescription() const { return master.Description; }
    PetType getType() const { return master.Type; }
    uint16_t getLevel() const { return master.Level; }
    int getLevelMax() const { return kLevelMax; }
    uint16_t getNextLevelID() const { return master.NextLevelID; }
    uint16_t getPetRarity() const { return master.PetRarity; }
    uint16_t getAttackType() const { return master.AttackType; }
    uint32_t getAmountToNextLevel() const { return master.AmountToNextLevel; }
    int getNextType() const { return master.getNextType(); }
    // Switches this copy's colour when its kind switches; returns the new type (0: no switch).
    int toNextType();
    int getCardLevelMax() const { return kCardLevelMax; }

    static bool IsIdValid(short id) { return id >= 800; }
    bool isValid() const { return IsIdValid(static_cast<short>(master.ID)); }
    // Whether `other` is a valid pet standing at the same position (a copy of the same owned pet).
    bool IsPetBoxIndexSame(const PetMember& other) const;
    int getPetBoxIndex() const { return petBoxIndex.get(); }
    void setPetBoxIndex(int index) { petBoxIndex.set(index); }

    // ---- battle
    // No floor: the board decides what a pet at or below 0 means.
    void deductHp(short damage);
    void resetForBattle();
    bool isBlasted() const { return currentBlast < blastTotal; }

    // ---- stats and card levels
    float getHpAtCurrentCardLevel() const;
    float getAttackAtCurrentCardLevel() const;
    float getDefAtCurrentCardLevel() const;
    float getMoveAtCurrentCardLevel() const;
    float getAttackAtCurrentCardLevelWithMultiplier();
    unsigned getAsFeedGems() const;
    void eatGems(unsigned gems);
    // One card-level rise of attack, defence or moves, drawn at random.
    void cardLevelUpStat();
    static int getRandomStatsIndex();
    static engine::Color3B getCardLevelColorByCardLevel(unsigned short level);
    engine::Color3B getCardLevelColor() const { return getCardLevelColorByCardLevel(CardLevel); }

    // ---- record versions
    bool needToBeFixedForVersion2() const;
    bool needToBeFixedForVersion3() const;
    bool needToBeFixedForVersion4() const;
    void fixForVersion2();
    void fixForVersion3();
    void fixForVersion4();
    void keepBeFixedForAllVersion();
    void level2ExpLevel();
    // Converts legacy experience into card level, card progress and card adds.
    void expLevel2CardLevel();
    int totalAmountToThisExpLevel();
    void randomEndDrew();

    // ---- traits
    bool calcPetTraitTest();
    // Whether the trait fires for the event against the enemy (null: no enemy). Changes nothing.
    PetTraitResult calcPetTraitResult(EnemyMember* enemy, const std::string& event);
    // Fires a trait that acts on the pet itself and applies it.
    PetTraitResult doPetTraitOnEvent(const std::string& event);
    PetTraitResult doPetTraitOnFinishEnemyAttackWithPetTraitDict();
    PetTraitResult doPetTraitOnDeathWithPetTraitDict();
    PetTraitSummonBonus getPetTraitSummonLevel();
    PetTraitBattleStatText getBattleStatTraitStringWithPetTraitDict(bool withTraitValue);
    PetTraitPListResult getTriggerPetTraitPlist(bool start);
    // The effects run on the attacked enemy, in its own list.
    PetTraitPListResult getAfterAttackPetTraitPlist(bool start, EnemyMember* enemy);
    PetTraitPListResult getValidPetTraitPlist(bool start, bool againstBoss);
    PetTraitPListResult getValidPetTraitPlist(bool againstBoss);
    void randomTrait();

    // ---- damage
    PetAttackResult calcAttack(EnemyMember* enemy);
    // Damage before the type factor; never critical.
    PetAttackResult calcDamage(EnemyMember* enemy);
    bool isCritical(EnemyMember* enemy);

    // ---- saved forms
    // The 19 saved keys; ratios are doubles, all others ints. A kept record: its own members.
    engine::ValueMap getValueMap() const;
    // The saved record, members in the file's order. A kept record: as it was read.
    rapidjson::Value getJsonValue(rapidjson::Document::AllocatorType& allocator) const;
    // Copies the saved keys that are present, not null and of the right kind; then brings values
    // from outside into range (clampSavedValues).
    void copySavedKeys(const rapidjson::Value& record);
    // The value-map form: a missing or mistyped key reads as 0; then clampSavedValues and
    // raiseToDrawnMinimums.
    void copySavedKeys(const engine::ValueMap& map);
    // Card level within 1..3 (0 stays for a record older than version 3, which the migration
    // converts); ratios within 0..1, or "not drawn" (-1) below 0.
    void clampSavedValues();
    // Ratios at least 0.01 and card level at least 1, the least a drawn pet has.
    void raiseToDrawnMinimums();
    // A record of a kind the pet table does not know (a damaged table, or one that dropped the kind)
    // is kept as read in the empty pet that stands in its place, so that both saved forms give it
    // back unchanged and a later table that knows the kind finds the pet again.
    void keepRecordOfUnknownKind(const rapidjson::Value& record);
    void keepRecordOfUnknownKind(const engine::ValueMap& map);
    bool hasKeptRecord() const { return keptRecord_ != nullptr; }

    // ---- fields
    PetMasterMember master;
    uint32_t Current = 0;  // carried counter
    uint16_t Version = 1;
    uint16_t ExpLevel = 0;  // legacy experience (version 2)
    uint32_t ExpCurrent = 0;
    double EndDrewAtkRatio = -1.0;  // 0.01 .. 1.00; negative: not drawn
    double EndDrewCritRatio = -1.0;
    double EndDrewHpRatio = -1.0;
    double EndDrewDefRatio = -1.0;
    double EndDrewMoveRatio = -1.0;
    uint16_t CardLevel = 0;    // 0: not converted yet
    uint32_t CardCurrent = 0;  // gems eaten towards the next card level
    int16_t CardAddAtk = -1;   // -1: not set
    int16_t CardAddCrit = -1;
    int16_t CardAddHp = -1;
    int16_t CardAddDef = -1;
    int16_t CardAddMove = -1;
    uint16_t TraitID = 0;
    int16_t currentMove = 0;
    uint16_t maxHp = 0;
    int16_t currentHp = 0;
    int16_t savedPetBoxIndex = -1;  // only read and written with the record
    int16_t blastTotal = 1;
    int16_t currentBlast = 1;
    int16_t traitTriggerCount = 0;
    int16_t traitFired = 0;
    std::vector<PetTraitPListParticle> triggerParticles;
    int16_t triggerParticleCount = 0;
    std::vector<PetTraitPListParticle> validParticles;
    int16_t validParticleCount = 0;
    int16_t battleAddAttack = 0;
    int16_t battleAddCrit = 0;  // shown only
    int16_t battleAddHp = 0;
    int16_t battleAddDef = 0;
    int16_t battleAddMove = 0;
    int16_t summonLevel = 0;
    uint32_t particleSerial = 0;  // serial of the next trait effect this pet starts
    bool isFriendPet = false;     // the borrowed friend's leader in a stage; never saved
    uint16_t seqId = 0;           // numbered by the board's pet factory; 0 until placed

    // Guards currentHp in deductHp; a copy gets a fresh, unlocked one.
    struct HpMutex {
        HpMutex() = default;
        HpMutex(const HpMutex&) {}
        HpMutex& operator=(const HpMutex&) { return *this; }
        std::mutex m;
    };
    HpMutex hpMutex;
    PetBoxIndexCell petBoxIndex;

private:
    // Shared by the copies; never changed once kept.
    std::shared_ptr<const rapidjson::Document> keptRecord_;

    // The trait of this pet, or null.
    std::shared_ptr<PetTraitMember> trait() const;
    PetTraitPListResult startOrStopPlist(bool start, const std::string& plist, int16_t duration,
                                         int16_t count, std::vector<PetTraitPListParticle>& running,
                                         int16_t& runningCount, bool stopRunningFirst,
                                         const PetTraitMember& traitCopy);
};
