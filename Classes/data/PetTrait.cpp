/*
 * Reads the trait table when its single instance is built and answers lookups by trait id and by
 * pet kind. One pass over the rows fills three stores: traits by id, records that name pet kinds,
 * and ids open to any kind. PetMember::randomTrait asks for a specific trait first and draws from
 * the general ids when the answer is 0. If the file has no usable entry, the stores stay empty
 * until resetInstance leads to a new load.
 */
#include "data/PetTrait.h"

#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "utils/GFFileUtils.h"

using JsonRead::readInt;
using JsonRead::readSound;
using JsonRead::readString;

namespace {

PetTrait* gInstance = nullptr;

}  // namespace

PetTraitMember PetTraitMember::fromJson(const rapidjson::Value& row) {
    PetTraitMember t;
    readInt(row, "TraitID", t.TraitID);
    readString(row, "Name", t.Name);
    readString(row, "Desc", t.Desc);
    readString(row, "TraitIcon", t.TraitIcon);
    readString(row, "TraitType", t.TraitType);
    readString(row, "TraitTarget", t.TraitTarget);
    readString(row, "EventName", t.EventName);
    readInt(row, "EffectiveTime", t.EffectiveTime);
    readString(row, "TestIf", t.TestIf);
    readString(row, "TestIfOp", t.TestIfOp);
    readString(row, "TestIfType", t.TestIfType);
    readInt(row, "TestIfValue", t.TestIfValue);
    readString(row, "StatName", t.StatName);
    readString(row, "StatOp", t.StatOp);
    readString(row, "StatType", t.StatType);
    readInt(row, "StatValue", t.StatValue);
    readSound(row, "OnTriggerSfx", t.OnTriggerSfx);
    readString(row, "OnTriggerPlist", t.OnTriggerPlist);
    readInt(row, "OnTriggerPlistDuration", t.OnTriggerPlistDuration);
    readInt(row, "OnTriggerPlistCount", t.OnTriggerPlistCount);
    readSound(row, "OnAfterAttackSfx", t.OnAfterAttackSfx);
    readString(row, "OnAfterAttackPlist", t.OnAfterAttackPlist);
    readInt(row, "OnAfterAttackPlistDuration", t.OnAfterAttackPlistDuration);
    readInt(row, "OnAfterAttackPlistCount", t.OnAfterAttackPlistCount);
    readSound(row, "OnValidSfx", t.OnValidSfx);
    readString(row, "OnValidPlist", t.OnValidPlist);
    readInt(row, "OnValidPlistDuration", t.OnValidPlistDuration);
    readInt(row, "OnValidPlistCount", t.OnValidPlistCount);
    readSound(row, "OnHitSfx", t.OnHitSfx);
    readString(row, "AddToBattleStats", t.AddToBattleStats);
    readString(row, "AddToBattleStatsType", t.AddToBattleStatsType);
    readInt(row, "AddToBattleStatsValue", t.AddToBattleStatsValue);
    return t;
}

PetTrait* PetTrait::Instance() {
    if (gInstance == nullptr)
        gInstance = new PetTrait();
    return gInstance;
}

void PetTrait::resetInstance() {
    // Traits already handed out live on through their shared pointers, but a reference from
    // getGeneralTraitIds dangles after this.
    delete gInstance;
    gInstance = nullptr;
}

PetTrait::PetTrait() {
    load();
}

void PetTrait::load() {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadJsonFromFile("pettrait.json", true);
    const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
    if (entry == nullptr || !entry->IsArray()) {
        engine::log("PetTrait::load() Error: pettrait.json has no entry");
        return;
    }
    for (const auto& row : entry->GetArray()) {
        if (!row.IsObject())
            continue;
        PetTraitMember t = PetTraitMember::fromJson(row);
        // The id is saved before the record is moved into the map, because the assignment lists
        // below still need it.
        const uint16_t id = t.TraitID;
        // emplace keeps the first record of a repeated id. A later one is dropped from the lookup,
        // yet its row can still add to the lists below.
        traits_.emplace(id, std::make_shared<PetTraitMember>(std::move(t)));

        // Only "petstat" records with a "SpecificPets" member take part in the assignment.
        if (JsonRead::stringOr(row, "TraitType") != "petstat")
            continue;
        const rapidjson::Value* pets = JsonRead::member(row, "SpecificPets");
        if (pets == nullptr)
            continue;
        // A list such as [12, 40] ties the trait to those kinds, while an empty list or a value
        // that is no list opens it to the general draw.
        if (pets->IsArray() && !pets->Empty()) {
            SpecificRecord rec;
            rec.traitId = id;
            for (const auto& p : pets->GetArray()) {
                // Other elements are skipped. A list with no integer at all still counts as
                // specific, so its trait matches no kind and stays out of the general draw.
                if (p.IsInt64())
                    rec.pets.push_back(p.GetInt64());
            }
            specific_.push_back(std::move(rec));
        } else {
            generalIds_.push_back(id);
        }
    }
}

std::shared_ptr<PetTraitMember> PetTrait::getPetTraitMemberPtrById(unsigned short id) const {
    const auto it = traits_.find(id);
    return it == traits_.end() ? nullptr : it->second;
}

uint16_t PetTrait::getSpecificTraitIdForPet(uint16_t petId) const {
    for (const SpecificRecord& rec : specific_) {
        for (int64_t p : rec.pets) {
            // Listed ids are kept in 64 bits, so 65541 does not pass for kind 5 as it would after
            // a cut to 16 bits.
            if (p == petId)
                return rec.traitId;
        }
    }
    return 0;
}
