/*
 * Carries one leader pet with its version and friend id, and converts it to and from JSON records
 * and engine values. The singleton sets own_, which opens the way to its file, the team in PetBox
 * and the change event; for other instances saveJson(), loadJson() and synWithPetBox() return at
 * once, so the restore methods can call them on either sort. After loading its file, the own
 * leader takes over the team pet of the same kind if there is one.
 */
#include "data/PetLeader.h"

#include "data/JsonRead.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"

namespace {

PetLeader* gOwn = nullptr;

// rapidjson's HasMember() requires an object, so the type is tested first.
bool hasMember(const rapidjson::Value& object, const char* key) {
    return object.IsObject() && object.HasMember(key);
}

}  // namespace

PetLeader* PetLeader::Instance() {
    if (gOwn == nullptr) {
        // gOwn is set before loading, so a call to Instance() made during the load gets this
        // object instead of starting another. own_ and fileName_ must also be in place by then,
        // because loadJson() depends on both.
        gOwn = new PetLeader();
        gOwn->own_ = true;
        gOwn->fileName_ = kOwnFile;
        gOwn->loadJson();
    }
    return gOwn;
}

void PetLeader::resetInstance() {
    delete gOwn;
    gOwn = nullptr;
}

// Both pointers start out non-null, and the setters and loaders replace them with new objects
// rather than with null.
PetLeader::PetLeader()
    : leader_(std::make_shared<PetMember>()), friendFacebookID_(std::make_shared<std::string>()) {}

std::shared_ptr<PetLeader> PetLeader::Create() {
    return std::make_shared<PetLeader>();
}

std::shared_ptr<PetLeader> PetLeader::Create(const engine::ValueVector& values) {
    auto leader = Create();
    leader->restoreFromValueVector(values);
    return leader;
}

std::shared_ptr<PetLeader> PetLeader::Create(const rapidjson::Value& entries) {
    auto leader = Create();
    leader->restoreFromJsonValue(entries);
    return leader;
}

// Pets outside the box share the index kNone, so without that test a comparison of indexes could
// take one such pet for another.
bool PetLeader::IsLeader(const PetMember& pet) const {
    return leader_ && leader_->isValid() && leader_->getPetBoxIndex() != PetBoxIndexCell::kNone &&
           leader_->IsPetBoxIndexSame(pet);
}

// The pointer is stored as given, so the caller's later changes to that pet show in the leader
// too; the overload taking a PetMember by value avoids this. A null pointer becomes an empty pet.
void PetLeader::SetLeader(std::shared_ptr<PetMember> pet, bool save) {
    leader_ = pet ? std::move(pet) : std::make_shared<PetMember>();
    // Saved before the event goes out, so a listener that reads the file finds the new leader,
    // provided the write succeeded.
    if (save)
        saveJson();
    if (own_)
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventChanged);
}

void PetLeader::SetLeader(PetMember pet, bool save) {
    SetLeader(std::make_shared<PetMember>(std::move(pet)), save);
}

// Changes memory alone: nothing is saved and no event is posted. own_ and fileName_ stay, which
// lets reset() load again afterwards.
void PetLeader::resetData() {
    PetVersion = kNewVersion;
    leader_ = std::make_shared<PetMember>();
    friendFacebookID_ = std::make_shared<std::string>();
}

void PetLeader::reset() {
    resetData();
    loadJson();
}

// ---------------------------------------------------------------- files

rapidjson::Document PetLeader::getJsonDocument() const {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    const bool hasPet = leader_ && leader_->isValid();
    rapidjson::Value record(rapidjson::kObjectType);
    // Tested before validity: a pet of an unknown kind is not valid, and the last branch would
    // overwrite its kept record with an empty one.
    if (leader_ && leader_->hasKeptRecord()) {
        rapidjson::Value pet = leader_->getJsonValue(a);
        // The id is copied out before the pet is added, because AddMember() moves its value and
        // leaves pet null.
        const auto id = pet.FindMember("ID");
        record.AddMember("ID", id != pet.MemberEnd() ? rapidjson::Value(id->value, a) : rapidjson::Value(0),
                         a);
        record.AddMember("PetMember", pet, a);
    } else if (hasPet) {
        record.AddMember("ID", static_cast<int>(leader_->getPetID()), a);
        record.AddMember("PetMember", leader_->getJsonValue(a), a);
    } else {
        // An empty leader is still written with every member, since loadJson() treats a record
        // lacking "PetMember" as damaged. The ID 0 is read back as an empty pet.
        record.AddMember("ID", 0, a);
        rapidjson::Value empty(rapidjson::kObjectType);
        empty.AddMember("ID", 0, a);
        record.AddMember("PetMember", empty, a);
    }
    record.AddMember("PetVersion", static_cast<unsigned>(PetVersion), a);
    record.AddMember("FriendFacebookID",
                     GFFileUtils::getJsonStringValue(friendFacebookID_ ? *friendFacebookID_ : "", a), a);
    rapidjson::Value entry(rapidjson::kArrayType);
    entry.PushBack(record, a);
    doc.AddMember("entry", entry, a);
    return doc;
}

bool PetLeader::saveJson() {
    if (!own_ || fileName_.empty())
        return false;
    return saveJsonWithFilename(fileName_);
}

// Does not look at own_, so a friend's leader can be written too when a name is given.
bool PetLeader::saveJsonWithFilename(const std::string& name) {
    const bool ok = GFFileUtils::getInstance()->writeJsonToFile(name, getJsonDocument(), true);
    if (!ok)
        engine::log("PetLeader::saveJsonWithFilename() Error: %s was not written", name.c_str());
    return ok;
}

std::shared_ptr<PetMember> PetLeader::petFromRecord(const rapidjson::Value& record) {
    int64_t id = 0;
    // The range test comes before the cast to 16 bits; 65537 would otherwise be taken for kind 1.
    if (!JsonRead::getInt(record, "ID", id) || id <= 0 || id > 0xFFFF)
        return std::make_shared<PetMember>();
    auto pet = PetMaster::Instance()->getPetPtrById(static_cast<unsigned short>(id));
    if (pet->isValid()) {
        // The saved keys go over the fresh pet first and the migration runs second, so that it
        // works on the saved values rather than on the freshly drawn ones.
        pet->copySavedKeys(record);
        pet->keepBeFixedForAllVersion();
    } else {
        pet->keepRecordOfUnknownKind(record);
    }
    return pet;
}

void PetLeader::loadJson() {
    if (!own_)
        return;
    const std::string full = GFFileUtils::getInstance()->getFSPath() + fileName_;
    // With no file yet, what is in memory is written: the default on first use or after
    // resetData(). The team is not consulted on this path.
    if (!engine::FileUtils::getInstance()->isFileExist(full)) {
        saveJson();
        return;
    }
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(fileName_);
    const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
    if (entry != nullptr && entry->IsArray()) {
        // Each good record overwrites the one before, so the last one counts. A single damaged
        // record discards the others and puts the default into the file.
        for (const auto& element : entry->GetArray()) {
            int64_t version = 0;
            const rapidjson::Value* pet = JsonRead::object(element, "PetMember");
            const rapidjson::Value* friendId = JsonRead::member(element, "FriendFacebookID");
            // A friend id of the wrong type counts as damage: 123 is refused where "123" is
            // accepted.
            if (!JsonRead::getInt(element, "PetVersion", version) || friendId == nullptr ||
                !friendId->IsString() || pet == nullptr) {
                engine::log("PetLeader::loadJson() WARN: %s holds a damaged record; the default replaces it",
                            fileName_.c_str());
                resetData();
                saveJson();
                return;
            }
            PetVersion = JsonRead::clampTo<int32_t>(version);
            friendFacebookID_ =
                std::make_shared<std::string>(friendId->GetString(), friendId->GetStringLength());
            leader_ = petFromRecord(*pet);
        }
    }
    synWithPetBox();
}

bool PetLeader::synWithPetBox() {
    if (!own_ || !leader_ || leader_->getPetID() == 0)
        return false;
    // Matched by kind, not by box place, so with two team pets of one kind the first is taken. The
    // leader becomes a separate copy; this neither saves nor posts the event.
    for (const PetMember& pet : PetBox::getInstance()->getTeamArr()) {
        if (pet.getPetID() == leader_->getPetID()) {
            leader_ = std::make_shared<PetMember>(pet);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- engine values

engine::ValueVector PetLeader::getValueVector() const {
    engine::ValueVector values;
    // A leader of an unknown kind also yields an empty vector, which restoreFromValueVector()
    // turns into the default.
    if (!leader_ || !leader_->isValid())
        return values;
    engine::ValueMap record;
    record["PetVersion"] = engine::Value(static_cast<int>(PetVersion));
    record["PetMember"] = engine::Value(leader_->getValueMap());
    record["FriendFacebookID"] = engine::Value(friendFacebookID_ ? *friendFacebookID_ : std::string());
    values.emplace_back(std::move(record));
    return values;
}

void PetLeader::restoreFromValueVector(const engine::ValueVector& values) {
    const engine::ValueMap* record = nullptr;
    if (!values.empty() && values.front().getType() == engine::Value::Type::MAP)
        record = &values.front().asValueMap();
    int64_t version = 0;
    // The null test has to come first, since the lookups after it dereference record. Map entries
    // behind the first element are ignored.
    const bool usable = record != nullptr && !record->empty() &&
                        JsonRead::valueInt(engine::lookup(*record, "PetVersion"), version) &&
                        engine::lookup(*record, "PetMember").getType() == engine::Value::Type::MAP &&
                        engine::lookup(*record, "FriendFacebookID").getType() == engine::Value::Type::STRING;
    if (!usable) {
        engine::log(
            "PetLeader::restoreFromValueVector() WARN: no usable leader record; the default replaces it");
        resetData();
        saveJson();
        return;
    }
    PetVersion = JsonRead::clampTo<int32_t>(version);
    leader_ = std::make_shared<PetMember>(
        PetMaster::Instance()->getPetMember(engine::lookup(*record, "PetMember").asValueMap()));
    friendFacebookID_ = std::make_shared<std::string>(engine::lookup(*record, "FriendFacebookID").asString());
    // getPetMember() does not migrate, so it is done here; a kept record of an unknown kind is
    // left as it was read.
    if (leader_->isValid())
        leader_->keepBeFixedForAllVersion();
    // The restored record is saved before the team pet may replace it in memory, so file and
    // memory can differ until the next save.
    saveJson();
    synWithPetBox();
}

// Anything but an array, and an empty array, leaves the leader as it was. On success nothing is
// saved and the team is not consulted.
void PetLeader::restoreFromJsonValue(const rapidjson::Value& entries) {
    if (!entries.IsArray())
        return;
    for (const auto& element : entries.GetArray()) {
        int64_t version = 0;
        const rapidjson::Value* pet = JsonRead::object(element, "PetMember");
        // Looser than loadJson(): the friend id need only be present, and one that is not a string
        // gets the fallback of stringOr() below.
        if (!JsonRead::getInt(element, "PetVersion", version) || !hasMember(element, "FriendFacebookID") ||
            pet == nullptr) {
            engine::log(
                "PetLeader::restoreFromJsonValue() WARN: a damaged leader record; the default replaces it");
            resetData();
            saveJson();
            return;
        }
        PetVersion = JsonRead::clampTo<int32_t>(version);
        // As in loadJson(), a later record replaces an earlier one.
        leader_ = PetMaster::Instance()->getPetMemberPtr(*pet);
        if (leader_->isValid())
            leader_->keepBeFixedForAllVersion();
        friendFacebookID_ = std::make_shared<std::string>(JsonRead::stringOr(element, "FriendFacebookID"));
    }
}
