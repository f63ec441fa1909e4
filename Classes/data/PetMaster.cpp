/*
 * Reads the pet-kind table once into a map by id and answers from it with copies, so callers
 * cannot change the table. Evolution chains are followed forward through NextLevelID and backward
 * by testing whether the kind one id lower points here. Pets start in freshPet(); those from saved
 * records then get their saved keys laid over the fresh values, while a record of an unknown kind
 * is kept inside an empty pet.
 */
#include "data/PetMaster.h"

#include <algorithm>

#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "utils/GFFileUtils.h"

namespace {
PetMaster* gInstance = nullptr;
}

PetMaster* PetMaster::Instance() {
    if (gInstance == nullptr)
        gInstance = new PetMaster();
    return gInstance;
}

// Pointers from Instance() end here, but kinds and pets obtained earlier are copies and stay
// usable.
void PetMaster::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

PetMaster::PetMaster() {
    bool readable = false;
    const rapidjson::Document doc =
        GFFileUtils::getInstance()->loadJsonFromFile("master.json", true, &readable);
    const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
    // loaded_ stays false and the table empty, so later lookups give the default record.
    if (entry == nullptr || !entry->IsArray()) {
        engine::log("PetMaster::PetMaster() Error: master.json has no entry");
        return;
    }
    // The rows are still taken in after an unclean decrypt: lookups work, while isLoaded() tells
    // callers not to rely on the table.
    loaded_ = readable;
    if (!loaded_)
        engine::log("PetMaster::PetMaster() Error: master.json did not decrypt cleanly; it counts as unread");
    for (const auto& row : entry->GetArray()) {
        if (!row.IsObject())
            continue;
        PetMasterMember kind = PetMasterMember::fromJson(row);
        // Read before the record is moved, so the key does not depend on a moved-from object. With
        // two rows of one id, emplace() keeps the first.
        const uint16_t id = kind.ID;
        kinds_.emplace(id, std::move(kind));
    }
}

PetMasterMember PetMaster::getPetMasterMemberById(unsigned short id) const {
    // Ids above 0x7FFF reach the check as negative numbers: 40000 arrives as -25536.
    if (!PetMember::IsIdValid(static_cast<short>(id)))
        return PetMasterMember();
    const auto it = kinds_.find(id);
    // A miss gives a default record rather than an error; callers recognise it by its ID of 0.
    return it == kinds_.end() ? PetMasterMember() : it->second;
}

std::shared_ptr<PetMasterMember> PetMaster::getPetMasterMemberPtrById(unsigned short id) const {
    return std::make_shared<PetMasterMember>(getPetMasterMemberById(id));
}

std::shared_ptr<const PetMasterMember> PetMaster::getConstPetMasterMemberById(unsigned short id) const {
    return std::make_shared<const PetMasterMember>(getPetMasterMemberById(id));
}

PetMember PetMaster::freshPet(unsigned short id) const {
    PetMember pet;
    if (id == 0)
        return pet;
    const PetMasterMember kind = getPetMasterMemberById(id);
    if (kind.ID == 0)
        return pet;
    // The kind is set first, so that the call after it already finds the pet's own master data.
    pet.master = kind;
    pet.keepBeFixedForAllVersion();
    return pet;
}

PetMember PetMaster::getPetById(unsigned short id) const {
    PetMember pet = freshPet(id);
    if (pet.isValid())
        pet.resetForBattle();
    return pet;
}

std::shared_ptr<PetMember> PetMaster::getPetPtrById(unsigned short id) const {
    return std::make_shared<PetMember>(freshPet(id));
}

// A null pet and a last stage both lead to id 0, for which getPetPtrById() gives an empty pet, so
// the result is not null.
std::shared_ptr<PetMember> PetMaster::getNextStagePetByInstance(std::shared_ptr<const PetMember> pet) const {
    return getPetPtrById(pet ? pet->getNextLevelID() : 0);
}

std::shared_ptr<PetMember> PetMaster::getPreviousStagePetByInstance(
    std::shared_ptr<const PetMember> pet) const {
    if (!pet || !pet->isValid())
        return std::make_shared<PetMember>();
    const unsigned short previous = static_cast<unsigned short>(pet->getPetID() - 1);
    // A neighbouring id alone proves nothing: 800 precedes 801 only if its NextLevelID is 801.
    // Without this test the first stage of one chain would get the last stage of another.
    if (getPetMasterMemberById(previous).NextLevelID != pet->getPetID())
        return std::make_shared<PetMember>();
    return getPetPtrById(previous);
}

bool PetMaster::isKnownKind(int id) const {
    // Ids above the range are refused before they can wrap, as 66336 would to 800.
    if (id > 0x7FFF || !PetMember::IsIdValid(static_cast<short>(id)))
        return false;
    // Comparing with the full int also catches negative ids that wrap: -64736 becomes 800 in 16
    // bits, but 800 is not -64736.
    return getPetMasterMemberById(static_cast<unsigned short>(id)).ID == id;
}

int PetMaster::getPetStageByPetId(int id) const {
    if (id < 800 || id > 0xFFFF || getPetMasterMemberById(static_cast<unsigned short>(id)).ID == 0)
        return 0;
    int stage = 1;
    int current = id;
    // Steps down one id at a time while the lower kind names the current one as its next. With 800
    // leading to 801 and 801 to 802, id 802 takes two steps and is stage 3. Since current falls
    // each time, the loop ends at 800 at the latest.
    while (current - 1 >= 800) {
        const PetMasterMember previous = getPetMasterMemberById(static_cast<unsigned short>(current - 1));
        if (previous.ID == 0 || previous.NextLevelID != current)
            break;
        ++stage;
        --current;
    }
    return stage;
}

int PetMaster::getPrimaryStagePetId(int id) const {
    const int stage = getPetStageByPetId(id);
    // Works because getPetStageByPetId() counts consecutive ids: 802 at stage 3 gives 802 - 3 + 1
    // = 800.
    return stage == 0 ? 0 : id - stage + 1;
}

std::vector<int> PetMaster::getPetStageSeriesId(int id) const {
    std::vector<int> series;
    // The series starts at the first stage whichever member was asked for, so 801 and 802 of one
    // chain give the same list. An unknown id starts at 0, which skips the loop and leaves the
    // list empty.
    int current = getPrimaryStagePetId(id);
    // A chain that points back into itself is broken data; stop rather than loop.
    while (current >= 800 && current <= 0xFFFF &&
           std::find(series.begin(), series.end(), current) == series.end()) {
        series.push_back(current);
        current = getPetMasterMemberById(static_cast<unsigned short>(current)).NextLevelID;
    }
    return series;
}

int PetMaster::getSpecificSatgePetIdByPet(int id, int stage) const {
    const std::vector<int> series = getPetStageSeriesId(id);
    // Checked before the subtraction below, as stage 0 would become a huge index.
    if (stage < 1 || stage > static_cast<int>(series.size()))
        return 0;
    return series[static_cast<size_t>(stage - 1)];
}

unsigned PetMaster::getStageUpPrice(const PetMember& pet) const {
    static const unsigned kStage1[] = {10, 30, 150, 380, 750};
    static const unsigned kStage2[] = {15, 45, 225, 570, 1125};
    const unsigned rarity = pet.getPetRarity();
    // Guards the table index: rarity is unsigned, so 0 - 1 would wrap around. Rarities and levels
    // outside the tables cost 1125, the highest price in them.
    if (rarity < 1 || rarity > 5)
        return 1125;
    // Rarity 3 costs 150 at level 1 and 225 at level 2.
    if (pet.getLevel() == 1)
        return kStage1[rarity - 1];
    if (pet.getLevel() == 2)
        return kStage2[rarity - 1];
    return 1125;
}

bool PetMaster::hasNextStage(const PetMember& pet) const {
    const uint16_t next = pet.getNextLevelID();
    // Naming a next stage is not enough; a kind the table lacks would evolve into an empty pet.
    return next != 0 && getPetMasterMemberById(next).ID != 0;
}

PetMember PetMaster::getStageUpPet(const PetMember& pet) const {
    const uint16_t next = pet.getNextLevelID();
    if (!hasNextStage(pet)) {
        engine::log("PetMaster::getStageUpPet() WARN: pet %d has no next stage (%d); it stays as it is",
                    static_cast<int>(pet.getPetID()), static_cast<int>(next));
        return pet;
    }
    // The new pet comes with its own drawn values, which the lines below replace with those of the
    // old one. Whatever is not copied here keeps the value of the new kind or the fresh draw, so a
    // personal field added to PetMember needs a line here to survive evolution.
    PetMember evolved = getPetById(next);
    evolved.petBoxIndex = pet.petBoxIndex;
    evolved.Current = pet.Current;
    evolved.Version = pet.Version;
    evolved.ExpLevel = pet.ExpLevel;
    evolved.ExpCurrent = pet.ExpCurrent;
    evolved.EndDrewAtkRatio = pet.EndDrewAtkRatio;
    evolved.EndDrewCritRatio = pet.EndDrewCritRatio;
    evolved.EndDrewHpRatio = pet.EndDrewHpRatio;
    evolved.EndDrewDefRatio = pet.EndDrewDefRatio;
    evolved.EndDrewMoveRatio = pet.EndDrewMoveRatio;
    evolved.CardCurrent = pet.CardCurrent;
    evolved.CardLevel = pet.CardLevel;
    evolved.CardAddAtk = pet.CardAddAtk;
    evolved.CardAddCrit = pet.CardAddCrit;
    evolved.CardAddHp = pet.CardAddHp;
    evolved.CardAddDef = pet.CardAddDef;
    evolved.CardAddMove = pet.CardAddMove;
    evolved.TraitID = pet.TraitID;
    return evolved;
}

// ---------------------------------------------------------------- saved records

bool PetMaster::readId(const rapidjson::Value& record, uint16_t& id) {
    // On failure id is left untouched, so callers set it to 0 beforehand. An ID of 0 is accepted
    // and stands for an empty pet.
    int64_t v = 0;
    if (!JsonRead::getInt(record, "ID", v) || v < 0 || v > 0xFFFF)
        return false;
    id = static_cast<uint16_t>(v);
    return true;
}

bool PetMaster::readId(const engine::ValueMap& map, uint16_t& id) {
    // Read as a double, so 801.0 is accepted while 801.5 fails the comparison with its whole part.
    // The range tests come first because converting a double too large for int is undefined.
    double v = 0;
    if (!JsonRead::valueNumber(engine::lookup(map, "ID"), v) || v < 0 || v > 0xFFFF ||
        v != static_cast<int>(v))
        return false;
    id = static_cast<uint16_t>(v);
    return true;
}

PetMember PetMaster::getPetMember(const rapidjson::Value& record) const {
    uint16_t id = 0;
    if (!readId(record, id)) {
        engine::log("PetMaster::getPetMember() WARN: a record without a usable \"ID\" is an empty pet");
        return PetMember();
    }
    // Battle values are set inside getPetById(), before the saved keys are copied, and are not set
    // again here.
    PetMember pet = getPetById(id);
    if (pet.isValid())
        pet.copySavedKeys(record);
    else if (id != 0)
        pet.keepRecordOfUnknownKind(record);
    return pet;
}

std::shared_ptr<PetMember> PetMaster::getPetMemberPtr(const rapidjson::Value& record) const {
    return std::make_shared<PetMember>(getPetMember(record));
}

PetMember PetMaster::getPetMember(const engine::ValueMap& map) const {
    uint16_t id = 0;
    if (!readId(map, id)) {
        engine::log("PetMaster::getPetMember() WARN: a value map without a usable \"ID\" is an empty pet");
        return PetMember();
    }
    PetMember pet = getPetById(id);
    if (pet.isValid())
        pet.copySavedKeys(map);
    else if (id != 0)
        pet.keepRecordOfUnknownKind(map);
    return pet;
}

std::shared_ptr<PetMaster::PetList> PetMaster::getPetMemberVectorPtr(const rapidjson::Value& array) const {
    auto list = std::make_shared<PetList>();
    if (!array.IsArray())
        return list;
    for (const auto& record : array.GetArray()) {
        // Starts at 0 for each record, so an unreadable one does not inherit the id before it.
        uint16_t id = 0;
        // An unreadable record still yields an empty pet, which keeps the places of the pets after
        // it.
        auto pet = readId(record, id) ? getPetPtrById(id) : std::make_shared<PetMember>();
        if (pet->isValid()) {
            pet->copySavedKeys(record);
            // The order matters: saved keys, then migration of those values, then the battle
            // reset, which thus starts from the migrated pet. This is why the loop uses
            // getPetPtrById(), which sets no battle values.
            pet->keepBeFixedForAllVersion();
            pet->resetForBattle();
        } else if (id != 0) {
            pet->keepRecordOfUnknownKind(record);
        }
        list->push_back(pet);
    }
    return list;
}

std::shared_ptr<PetMaster::PetList> PetMaster::getPetMemberVectorPtr(
    const engine::ValueVector& vector) const {
    auto list = std::make_shared<PetList>();
    for (const engine::Value& v : vector) {
        // Elements that are not maps become empty pets, so the list stays as long as the vector
        // and each index keeps its meaning.
        if (v.getType() == engine::Value::Type::MAP)
            list->push_back(std::make_shared<PetMember>(getPetMember(v.asValueMap())));
        else
            list->push_back(std::make_shared<PetMember>());
    }
    return list;
}

std::shared_ptr<PetMaster::PetList> PetMaster::getPetMemberVectorPtr(const engine::Value& vector) const {
    // The type is tested before asValueVector(); the caller gets an empty list rather than null.
    if (vector.getType() != engine::Value::Type::VECTOR)
        return std::make_shared<PetList>();
    return getPetMemberVectorPtr(vector.asValueVector());
}
