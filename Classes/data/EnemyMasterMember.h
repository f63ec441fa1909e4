#pragma once
#include <rapidjson/document.h>

#include <cstdint>
#include <string>

// One enemy kind of "enemy.json" (ordinary enemies and bosses): its stats at tier 1 and their growth
// per tier, attack kind, boss layout, sounds and drop weights. Field names are the table's keys.
struct EnemyMasterMember {
    uint16_t ID = 0;
    std::string Name;
    bool Isboss = false;
    float Bossleftspadding = 0;
    float Bossyoffset = 0;
    float Hppanelheightfactor = 0;
    std::string Bossfilename;
    std::string Attacktype;
    bool Showblastanyway = false;
    bool Dieafterblast = false;
    bool Canswapanddrop = false;
    uint16_t Basehp = 0;
    uint16_t Addhp = 0;
    uint16_t Baseattack = 0;
    uint16_t Addattack = 0;
    int16_t Attackcount = 0;
    int16_t Cooldown = 0;
    uint16_t Defbase = 0;
    uint16_t Adddef = 0;
    std::string Type;  // column of the type-factor table
    std::string Group;
    std::string Fightsfx;
    std::string Hurtsfx;
    std::string Deathsfx;
    std::string Atksfx;
    std::string Atkanim;
    bool Atksfxplayonce = false;
    uint16_t Numidleframes = 0;
    uint16_t Numatkframes = 0;
    uint16_t Throwobject = 0;  // kind created on the gem cell a thrown attack hits
    bool Removefromobjectivewhendie = false;
    int16_t Dropegg = 0;
    int16_t Dropitem = 0;
    int16_t Arenadropitem = 0;

    // A row of the table; members that are missing, null or mistyped keep their defaults, and the
    // sounds' ".caf" becomes ".mp3".
    static EnemyMasterMember fromJson(const rapidjson::Value& row);
};
