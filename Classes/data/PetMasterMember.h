#pragma once
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/PetType.h"

// A colour switch of a type-switching kind: attacking as From, the pet becomes To.
struct PetAttackFromTo {
    int From = 0;
    int To = 0;
};

// One pet kind of "master.json". The default record (ID 0) is the empty kind.
struct PetMasterMember {
    uint16_t ID = 0;
    std::string Name;
    std::string Description;
    PetType Type = PetTypeNone;
    std::string Group;  // a leader trait strengthens team pets of the leader's group
    std::string Atkanim;
    uint16_t NextLevelID = 0;  // 0: last stage of its chain
    uint16_t PetRarity = 0;
    uint16_t Level = 0;  // evolution stage
    int16_t Levelcap = 0;
    std::string Flip;
    uint16_t AttackType = 0;  // 2: switches colour when it attacks
    std::vector<PetAttackFromTo> AttackFromTos;
    uint32_t AmountToNextLevel = 0;  // never filled
    uint32_t AmountToThisLevel = 0;
    uint16_t StageMultiplier = 0;  // percent of attack in a stage
    float Feedmultiplier = 0;      // percent of the pet's value as fodder
    uint16_t SpiritCost = 1;
    std::vector<uint16_t> NeedPets;  // materials of its evolution
    float BaseMinHp = 0, BaseMaxHp = 0;
    int16_t AddHp = 0;
    float BaseMinAtk = 0, BaseMaxAtk = 0;
    int16_t AddAttack = 0;
    float BaseMinDef = 0, BaseMaxDef = 0;
    int16_t AddDef = 0;
    float BaseMinMove = 0, BaseMaxMove = 0;
    int16_t AddMove = 0;
    float BaseMinCrit = 0, BaseMaxCrit = 0;
    int16_t AddCrit = 0;
    int16_t Droprate = 0;  // egg weight
    bool CanBuyInShop = false;

    // The colour a type-switching kind takes when it attacks; 0 when it does not switch.
    int getNextType() const;

    // A row of "master.json"; a member that is missing, null or mistyped keeps its default.
    static PetMasterMember fromJson(const rapidjson::Value& row);
};
