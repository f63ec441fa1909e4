/*
 * Turns one row of the pet table into a PetMasterMember and tells which colour a switching kind
 * takes next. fromJson starts from a default record and overwrites what it can read; the pairs it
 * collects in AttackFromTos are what getNextType later searches.
 */
#include "data/PetMasterMember.h"

#include "data/JsonRead.h"

using JsonRead::clampTo;
using JsonRead::readInt;
using JsonRead::readString;

int PetMasterMember::getNextType() const {
    if (AttackType != 2)
        return 0;
    // The first pair whose From equals the current Type wins. With pairs 1 to 2 and 2 to 3, a pet
    // of type 2 gets 3; a type without a pair falls through to 0.
    for (const PetAttackFromTo& pair : AttackFromTos) {
        if (pair.From == static_cast<int>(Type))
            return pair.To;
    }
    return 0;
}

namespace {

// Base values are whole numbers in the table, held as floats.
void readBase(const rapidjson::Value& row, const char* key, float& field) {
    int64_t v = 0;
    if (JsonRead::getInt(row, key, v))
        field = static_cast<float>(v);
}

}  // namespace

PetMasterMember PetMasterMember::fromJson(const rapidjson::Value& row) {
    PetMasterMember m;
    readInt(row, "ID", m.ID);
    readString(row, "Name", m.Name);
    readString(row, "Description", m.Description);
    // Read through a local that starts at 0, so a row without a usable Type gets the enum value 0.
    int32_t type = 0;
    readInt(row, "Type", type);
    m.Type = static_cast<PetType>(type);
    readString(row, "Group", m.Group);
    readString(row, "Atkanim", m.Atkanim);
    readInt(row, "NextLevelID", m.NextLevelID);
    readInt(row, "PetRarity", m.PetRarity);
    readInt(row, "Level", m.Level);
    readInt(row, "Levelcap", m.Levelcap);
    readString(row, "Flip", m.Flip);
    readInt(row, "AttackType", m.AttackType);
    if (const rapidjson::Value* pairs = JsonRead::array(row, "AttackFromTos")) {
        // A pair is added even when one of its numbers cannot be read; that side stays 0, and a To
        // of 0 means no switch.
        for (const auto& p : pairs->GetArray()) {
            PetAttackFromTo pair;
            readInt(p, "From", pair.From);
            readInt(p, "To", pair.To);
            m.AttackFromTos.push_back(pair);
        }
    }
    readInt(row, "AmountToThisLevel", m.AmountToThisLevel);
    readInt(row, "StageMultiplier", m.StageMultiplier);
    double feed = 0;
    if (JsonRead::getNumber(row, "Feedmultiplier", feed))
        m.Feedmultiplier = static_cast<float>(feed);
    readInt(row, "SpiritCost", m.SpiritCost);
    if (const rapidjson::Value* needs = JsonRead::array(row, "NeedPets")) {
        for (const auto& n : needs->GetArray()) {
            // Entries that are not integers are skipped, so NeedPets can be shorter than the
            // array.
            if (n.IsInt64())
                m.NeedPets.push_back(clampTo<uint16_t>(n.GetInt64()));
        }
    }
    readBase(row, "BaseMinHp", m.BaseMinHp);
    readBase(row, "BaseMaxHp", m.BaseMaxHp);
    readInt(row, "AddHp", m.AddHp);
    readBase(row, "BaseMinAtk", m.BaseMinAtk);
    readBase(row, "BaseMaxAtk", m.BaseMaxAtk);
    readInt(row, "AddAttack", m.AddAttack);
    readBase(row, "BaseMinDef", m.BaseMinDef);
    readBase(row, "BaseMaxDef", m.BaseMaxDef);
    readInt(row, "AddDef", m.AddDef);
    readBase(row, "BaseMinMove", m.BaseMinMove);
    readBase(row, "BaseMaxMove", m.BaseMaxMove);
    readInt(row, "AddMove", m.AddMove);
    readBase(row, "BaseMinCrit", m.BaseMinCrit);
    readBase(row, "BaseMaxCrit", m.BaseMaxCrit);
    readInt(row, "AddCrit", m.AddCrit);
    readInt(row, "Droprate", m.Droprate);
    int64_t buy = 0;
    // The flag may be a number or a JSON boolean: 1 and true both give true, 0 and false give
    // false.
    if (JsonRead::getInt(row, "CanBuyInShop", buy))
        m.CanBuyInShop = buy != 0;
    else if (const rapidjson::Value* b = JsonRead::member(row, "CanBuyInShop"); b != nullptr && b->IsBool())
        m.CanBuyInShop = b->GetBool();
    return m;
}
