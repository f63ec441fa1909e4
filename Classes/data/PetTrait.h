#pragma once
#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One trait of "pettrait.json": the event that fires it, the enemies it applies to, its test, the stat
// it changes, its effects and sounds, and the line it adds to the battle-stats card.
struct PetTraitMember {
    uint16_t TraitID = 0;
    std::string Name;
    std::string Desc;
    std::string TraitIcon;
    std::string TraitType;    // "petstat" for the traits pets are given
    std::string TraitTarget;  // "grid", "boss", "all" or "leader"
    std::string EventName;
    int16_t EffectiveTime = 0;  // firings per battle; -1 = unlimited
    std::string TestIf;
    std::string TestIfOp;
    std::string TestIfType;
    uint16_t TestIfValue = 0;  // also the chance of a summon bonus
    std::string StatName;
    std::string StatOp;
    std::string StatType;
    int16_t StatValue = 0;
    std::string OnTriggerSfx;
    std::string OnTriggerPlist;
    int16_t OnTriggerPlistDuration = 0;  // negative: runs until stopped
    int16_t OnTriggerPlistCount = 0;     // started per firing and cap of running ones; -1 = uncapped
    std::string OnAfterAttackSfx;
    std::string OnAfterAttackPlist;
    int16_t OnAfterAttackPlistDuration = 0;
    int16_t OnAfterAttackPlistCount = 0;
    std::string OnValidSfx;
    std::string OnValidPlist;
    int16_t OnValidPlistDuration = 0;
    int16_t OnValidPlistCount = 0;
    std::string OnHitSfx;
    std::string AddToBattleStats;      // "attack", "def", "move", "hp" or "crit"
    std::string AddToBattleStatsType;  // "value" or "traitaddvalue"
    int16_t AddToBattleStatsValue = 0;

    // Missing, null or mistyped members keep their defaults; sound names get ".mp3" for ".caf".
    static PetTraitMember fromJson(const rapidjson::Value& record);
};

// Whether a pet's trait fired for one event, and what it does.
struct PetTraitResult {
    bool triggered = false;
    std::string StatName;
    std::string StatOp;
    std::string StatType;
    int16_t StatValue = 0;
    PetTraitMember trait;
};

// One running particle effect of a trait: its file and the serial number the pet gave it.
struct PetTraitPListParticle {
    std::string plist;
    uint32_t serial = 0;

    bool operator==(const PetTraitPListParticle& o) const { return plist == o.plist && serial == o.serial; }
};

// What the board must start and stop for a trait's particle effects.
struct PetTraitPListResult {
    bool started = false;
    std::vector<PetTraitPListParticle> toStop;
    std::vector<PetTraitPListParticle> running;
    PetTraitMember trait;
};

struct PetTraitSummonBonus {
    int16_t chance = 0;  // percent
    int16_t level = 1;
    int16_t count = 1;
};

// The trait's line on the battle-stats card; isValue tells a fixed bonus from a live modifier.
struct PetTraitBattleStatText {
    std::string stat;
    std::string text;
    bool isValue = true;
};

// The trait table, loaded once from "pettrait.json". It also keeps, in file order, what the
// assignment of traits to pets needs ("TraitType" and "SpecificPets" of every record).
class PetTrait {
public:
    static PetTrait* Instance();
    // Tests: the next Instance() reads the table again.
    static void resetInstance();

    // Null when the table has no such id.
    std::shared_ptr<PetTraitMember> getPetTraitMemberPtrById(unsigned short id) const;

    // The first "petstat" record whose "SpecificPets" names the kind; 0 when none does.
    uint16_t getSpecificTraitIdForPet(uint16_t petId) const;
    // "petstat" records whose "SpecificPets" is present but not a non-empty list, in file order.
    const std::vector<uint16_t>& getGeneralTraitIds() const { return generalIds_; }
    size_t size() const { return traits_.size(); }

private:
    PetTrait();
    void load();

    struct SpecificRecord {
        uint16_t traitId = 0;
        std::vector<int64_t> pets;
    };

    std::map<uint16_t, std::shared_ptr<PetTraitMember>> traits_;
    std::vector<SpecificRecord> specific_;  // file order
    std::vector<uint16_t> generalIds_;
};
