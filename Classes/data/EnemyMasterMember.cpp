/*
 * Converts one row of the enemy table into a typed record, one reader call per column. It starts
 * from a default record, and each reader touches just its own field, so the calls may stand in any
 * order and a damaged column does not disturb its neighbours.
 */
#include "data/EnemyMasterMember.h"

#include "data/JsonRead.h"

using namespace JsonRead;

namespace {

void readFloat(const rapidjson::Value& row, const char* key, float& field) {
    // The field's present value doubles as the fallback, so a column that gives no number leaves
    // it as it was.
    field = static_cast<float>(numberOr(row, key, field));
}

void readBool(const rapidjson::Value& row, const char* key, bool& field) {
    // getBool01 is given no fallback, so absent members are filtered out first and the field's
    // default survives.
    if (member(row, key) != nullptr)
        field = getBool01(row, key);
}

}  // namespace

// A new column needs its field in the struct and a reader call here, with the key spelt exactly as
// in the table, because JSON keys are case-sensitive.
EnemyMasterMember EnemyMasterMember::fromJson(const rapidjson::Value& row) {
    EnemyMasterMember e;
    readInt(row, "ID", e.ID);
    readString(row, "Name", e.Name);
    readBool(row, "Isboss", e.Isboss);
    readFloat(row, "Bossleftspadding", e.Bossleftspadding);
    readFloat(row, "Bossyoffset", e.Bossyoffset);
    readFloat(row, "Hppanelheightfactor", e.Hppanelheightfactor);
    readString(row, "Bossfilename", e.Bossfilename);
    readString(row, "Attacktype", e.Attacktype);
    readBool(row, "Showblastanyway", e.Showblastanyway);
    readBool(row, "Dieafterblast", e.Dieafterblast);
    readBool(row, "Canswapanddrop", e.Canswapanddrop);
    readInt(row, "Basehp", e.Basehp);
    readInt(row, "Addhp", e.Addhp);
    readInt(row, "Baseattack", e.Baseattack);
    readInt(row, "Addattack", e.Addattack);
    readInt(row, "Attackcount", e.Attackcount);
    readInt(row, "Cooldown", e.Cooldown);
    readInt(row, "Defbase", e.Defbase);
    readInt(row, "Adddef", e.Adddef);
    readString(row, "Type", e.Type);
    readString(row, "Group", e.Group);
    // Sound columns go through readSound instead of readString because their file extension has to
    // be changed.
    readSound(row, "Fightsfx", e.Fightsfx);
    readSound(row, "Hurtsfx", e.Hurtsfx);
    readSound(row, "Deathsfx", e.Deathsfx);
    readSound(row, "Atksfx", e.Atksfx);
    readString(row, "Atkanim", e.Atkanim);
    readBool(row, "Atksfxplayonce", e.Atksfxplayonce);
    readInt(row, "Numidleframes", e.Numidleframes);
    readInt(row, "Numatkframes", e.Numatkframes);
    readInt(row, "Throwobject", e.Throwobject);
    readBool(row, "Removefromobjectivewhendie", e.Removefromobjectivewhendie);
    readInt(row, "Dropegg", e.Dropegg);
    readInt(row, "Dropitem", e.Dropitem);
    readInt(row, "Arenadropitem", e.Arenadropitem);
    return e;
}
