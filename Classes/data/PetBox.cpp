/*
 * Keeps the owned pets in memory, moves them between box and team, and carries them to and from
 * their files and engine values. One number tells where a pet stands: box entries count up from 0,
 * team slots are the complement, -1 for slot 0 down to -6 for slot 5. Methods that add, move or
 * remove pets renumber the lists afterwards. Loading and saving also keep a copy of each file's
 * content, which save() compares with memory to choose its writes. The mutex is not recursive, so
 * the savers, which lock it themselves, must be called after a caller has released it.
 */
#include "data/PetBox.h"

#include <set>

#include "Cheat.h"
#include "PlayerInfo.h"
#include "data/PetMaster.h"
#include "data/PetTrait.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "utils/GFFileUtils.h"
#include "utils/PetUtils.h"

namespace {
PetBox* gInstance = nullptr;

// A pet's record without its place number, which a renumbering changes.
std::string recordKey(const PetMember& pet) {
    // The pet's value map with one field dropped, turned into text: two pets count as the same
    // when their texts match, so identical pets cannot be told apart.
    engine::ValueMap record = pet.getValueMap();
    record.erase("PetBoxIndex");
    return engine::json::toText(engine::Value(std::move(record)));
}

// Order counts when two of these lists are compared: the same pets in another order are a
// difference.
std::vector<std::string> recordKeys(const std::vector<PetMember>& pets) {
    std::vector<std::string> keys;
    keys.reserve(pets.size());
    for (const PetMember& pet : pets)
        keys.push_back(recordKey(pet));
    return keys;
}

// `now` and, after it, every pet of `before` that `now` does not hold (as many times as it is missing).
std::vector<PetMember> withEveryPetOf(const std::vector<PetMember>& now,
                                      const std::vector<PetMember>& before) {
    // A multiset, because identical records must be counted and not merged. With `before` A, A, B
    // and `now` A, the first A is matched and used up, so the second A and B are appended and the
    // result is A, A, B.
    std::multiset<std::string> held;
    for (const PetMember& pet : now)
        held.insert(recordKey(pet));
    std::vector<PetMember> both = now;
    for (const PetMember& pet : before) {
        const auto it = held.find(recordKey(pet));
        if (it != held.end())
            held.erase(it);
        else
            both.push_back(pet);
    }
    return both;
}

}  // namespace

PetBox* PetBox::getInstance() {
    if (gInstance == nullptr)
        gInstance = new PetBox();
    return gInstance;
}

void PetBox::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

PetBox::PetBox() {
    loadPetArr();
    loadPetTeam();
}

void PetBox::reset() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string dir = GFFileUtils::getInstance()->getFSPath();
    // Both files must be gone before the loads below, which would otherwise bring the old pets
    // back. With no storage directory nothing is removed.
    for (const char* name : {kPetBoxFile, kTeamFile}) {
        if (!dir.empty() && files->isFileExist(dir + name))
            files->removeFile(dir + name);
    }
    files->purgeCachedEntries();
    {
        // The inner block ends the lock here, since loadPetArr() and loadPetTeam() take the same
        // mutex and would deadlock under it.
        std::lock_guard<std::mutex> lock(mutex_);
        petArr_.clear();
        teamArr_.clear();
        stageTeamArr_.clear();
    }
    loadPetArr();
    loadPetTeam();
}

// ---------------------------------------------------------------- loading and saving

void PetBox::loadPetArr() {
    // Runs outside the lock: the debug fill goes through setPetArr() and savePetBox(), which each
    // lock for themselves.
    const Cheat::Switches& cheat = Cheat::Instance()->switches();
    // Debug builds only: every kind in the box, saved, then read back as any box is.
    if (cheat.master && cheat.petBoxLoad)
        copyMasterPetsToPetBox();
    std::vector<PetMember> pets = PetUtils::getPetArrFromFile(kPetBoxFile);
    // Taken before the trait sync, so it mirrors the file and not the adjusted pets in memory.
    savedBox_ = pets;
    pets = syncPetTraitToPetArray(pets, kSyncPetBoxKey);
    // Set after the sync, which returns the pets unchanged once the key holds this version.
    engine::KeyValueStore::getInstance()->setStringForKey(kSyncPetBoxKey, kTraitTableVersion);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        petArr_ = std::move(pets);
        indexingPetMemberForPetArr();
    }
    engine::log("PetBox::loadPetArr() petArr size %lu", static_cast<unsigned long>(petArr_.size()));
}

void PetBox::loadPetTeam() {
    std::vector<PetMember> team = PetUtils::getPetArrFromFile(kTeamFile);
    // Taken before traits and slot count are adjusted. A file with 4 slots leaves 4 records here
    // against 6 in memory, so the next save() sees a changed team and writes it.
    savedTeam_ = team;
    team = syncPetTraitToPetArray(team, kSyncTeamKey);
    engine::KeyValueStore::getInstance()->setStringForKey(kSyncTeamKey, kTraitTableVersion);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        normaliseTeam(team);
        teamArr_ = std::move(team);
        indexingPetMemberForTeamArr();
    }
    engine::log("PetBox::loadPetTeam() teamArr size %lu", static_cast<unsigned long>(teamArr_.size()));
}

// Does not lock; its callers use it while they hold the mutex or own the list.
void PetBox::normaliseTeam(std::vector<PetMember>& team) {
    if (team.size() != static_cast<size_t>(kTeamSize)) {
        engine::log("PetBox::normaliseTeam() WARN: a team of %lu slots becomes %d",
                    static_cast<unsigned long>(team.size()), kTeamSize);
        team.resize(kTeamSize);
    }
}

// The file is recognised by comparing pointers, not text, so callers must pass kPetBoxFile or
// kTeamFile itself. The lock is held through the write, and a failed write leaves the saved copy
// as it was, still describing the last known file content.
bool PetBox::saveArr(const char* file, const char* what, const std::vector<PetMember>& pets) {
    engine::log("PetBox::%s() %s size %lu", what, file == kTeamFile ? "teamArr" : "petArr",
                static_cast<unsigned long>(pets.size()));
    std::lock_guard<std::mutex> lock(mutex_);
    const rapidjson::Document doc = getPetArrJson(pets);
    const bool ok = GFFileUtils::getInstance()->writeJsonToFile(file, doc, true);
    if (!ok)
        engine::log("PetBox::%s() Error: %s was not written", what, file);
    else
        (file == kTeamFile ? savedTeam_ : savedBox_) = pets;
    return ok;
}

bool PetBox::savePetBox() {
    return saveArr(kPetBoxFile, "savePetBox", petArr_);
}
bool PetBox::saveTeam() {
    return saveArr(kTeamFile, "saveTeam", teamArr_);
}

// Example: box A, B is saved and A moves to the team, so memory holds box B and team A. The first
// write puts B, A into the box file, the second puts A into the team file, the third leaves B in
// the box file. A failed write ends the sequence, so the box is never reduced before the team is
// stored.
bool PetBox::save() {
    std::vector<PetMember> box;
    bool teamChanged = false;
    {
        // Copies are taken under the lock, which is released before saveArr() needs it.
        std::lock_guard<std::mutex> lock(mutex_);
        box = petArr_;
        teamChanged = recordKeys(teamArr_) != recordKeys(savedTeam_);
    }
    if (teamChanged) {
        const std::vector<PetMember> both = withEveryPetOf(box, savedBox_);
        // The extra box write is skipped when the file already holds exactly these records in this
        // order, as when only a team pet's own data changed.
        if (recordKeys(both) != recordKeys(savedBox_) && !saveArr(kPetBoxFile, "save", both))
            return false;
        if (!saveTeam())
            return false;
    }
    return savePetBox();
}

bool PetBox::clear() {
    // After a successful write savedBox_ is empty as well, so a later save() no longer carries
    // over pets from the former file.
    return saveArr(kPetBoxFile, "clear", {});
}

std::vector<PetMember> PetBox::syncPetTraitToPetArray(const std::vector<PetMember>& pets,
                                                      const std::string& flagKey) {
    const std::string stored = engine::KeyValueStore::getInstance()->getStringForKey(flagKey);
    engine::log("syncPetTraitToPetArray version %s for %s", kTraitTableVersion, flagKey.c_str());
    if (stored == kTraitTableVersion) {
        engine::log("syncPetTraitToPetArray no need to sync");
        return pets;
    }
    engine::log("syncPetTraitToPetArray need to sync %s: %s", flagKey.c_str(), stored.c_str());
    std::vector<PetMember> synced = pets;
    PetTrait* traits = PetTrait::Instance();
    for (PetMember& pet : synced) {
        // An id of 0 means the kind has no specific trait, and the pet keeps the one it has.
        const uint16_t id = traits->getSpecificTraitIdForPet(pet.getPetID());
        if (id != 0)
            pet.TraitID = id;
    }
    return synced;
}

// Does not lock, so that methods already holding the mutex can call it after changing the list.
void PetBox::indexingPetMemberForPetArr() {
    for (size_t i = 0; i < petArr_.size(); ++i)
        petArr_[i].setPetBoxIndex(static_cast<int>(i));
}

void PetBox::indexingPetMemberForTeamArr() {
    for (size_t i = 0; i < teamArr_.size(); ++i)
        teamArr_[i].setPetBoxIndex(teamIndexToPetBoxIndex(static_cast<int>(i)));
}

// Replaces the whole box, not just the missing kinds.
void PetBox::copyMasterPetsToPetBox() {
    std::vector<PetMember> pets;
    PetMaster* master = PetMaster::Instance();
    for (const auto& kind : master->get()) {
        if (PetMember::IsIdValid(static_cast<short>(kind.first)))
            pets.push_back(master->getPetById(kind.first));
    }
    setPetArr(pets);
    savePetBox();
}

// ---------------------------------------------------------------- reading

bool PetBox::isFull() const {
    // With 4 rows the box is full from 20 pets on.
    return petArr_.size() >= static_cast<size_t>(PlayerInfo::getInstance()->getNumOfPetBoxRows()) * 5;
}

std::vector<PetMember> PetBox::getOwnPets() const {
    std::vector<PetMember> own = teamArr_;
    own.insert(own.end(), petArr_.begin(), petArr_.end());
    return own;
}

PetMember PetBox::getTeamMember(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(teamArr_.size())) {
        engine::log("PetBox::getTeamMember() WARN: no team slot %d", slot);
        return PetMember();
    }
    return teamArr_[static_cast<size_t>(slot)];
}

PetMember PetBox::getTypeInTeam(PetType type) const {
    // Type 1 is slot 0; a type that gives a slot outside the team yields a default pet through the
    // range check there.
    return getTeamMember(static_cast<int>(type) - 1);
}

PetMember PetBox::getTeamMemberByPetType(PetType type) const {
    PetMember pet = getTypeInTeam(type);
    // An entry that is not valid is exchanged for a blank pet, so nothing it still carries reaches
    // the caller; getTypeInTeam() hands it out as it is.
    return pet.isValid() ? pet : PetMember();
}

bool PetBox::hasTypeInTeam(PetType type) const {
    const int slot = static_cast<int>(type) - 1;
    return slot >= 0 && slot < static_cast<int>(teamArr_.size()) &&
           teamArr_[static_cast<size_t>(slot)].isValid();
}

bool PetBox::isInTeam(const PetMember& pet) const {
    const int n = pet.getPetBoxIndex();
    if (n == PetBoxIndexCell::kNone)
        return false;
    // A box number fails the range check by itself: entry 3 becomes ~3 = -4, while the team number
    // -3 becomes slot 2.
    const int slot = petBoxIndexToTeamIndex(n);
    return slot >= 0 && slot < static_cast<int>(teamArr_.size());
}

PetMember PetBox::getTypeInTeamForStage(PetType type) const {
    const int slot = static_cast<int>(type) - 1;
    if (slot < 0 || slot >= static_cast<int>(stageTeamArr_.size()))
        return PetMember();
    return stageTeamArr_[static_cast<size_t>(slot)];
}

PetMember PetBox::getTeamMemberForStageByPetType(PetType type) const {
    PetMember pet = getTypeInTeamForStage(type);
    return pet.isValid() ? pet : PetMember();
}

// ---------------------------------------------------------------- changes

void PetBox::setTeamMember(const PetMember& pet) {
    // The slot comes from the pet's type and not from its number, unlike in updatePetData().
    const int slot = InTeamIndex(pet);
    if (slot < 0 || slot >= static_cast<int>(teamArr_.size()) ||
        !teamArr_[static_cast<size_t>(slot)].isValid())
        return;
    teamArr_[static_cast<size_t>(slot)] = pet;
}

void PetBox::updatePetData(PetMember& pet) {
    const int n = pet.getPetBoxIndex();
    if (n == PetBoxIndexCell::kNone)
        return;
    // "Neither" was ruled out above, so a negative number here is a team slot, -1 being slot 0.
    if (n < 0) {
        const int slot = petBoxIndexToTeamIndex(n);
        if (slot < static_cast<int>(teamArr_.size()))
            teamArr_[static_cast<size_t>(slot)] = pet;
        else
            engine::log("PetBox::updatePetData() WARN: no team slot %d", slot);
    } else if (n < static_cast<int>(petArr_.size())) {
        petArr_[static_cast<size_t>(n)] = pet;
    } else {
        engine::log("PetBox::updatePetData() WARN: no box entry %d", n);
    }
}

// Does not test isFull(); a caller that must respect the player's rows checks before adding.
void PetBox::addToPetBox(PetMember pet) {
    std::lock_guard<std::mutex> lock(mutex_);
    pet.setPetBoxIndex(static_cast<int>(petArr_.size()));
    petArr_.push_back(std::move(pet));
    indexingPetMemberForPetArr();
}

void PetBox::addPetToPetBoxById(int id) {
    // Without this check the narrowing cast below would wrap: 65537 would silently add kind 1.
    if (id < 0 || id > 0xFFFF) {
        engine::log("PetBox::addPetToPetBoxById() WARN: no pet kind %d", id);
        return;
    }
    addToPetBox(PetMaster::Instance()->getPetById(static_cast<unsigned short>(id)));
}

void PetBox::addPetToTeam(unsigned int boxIndex) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (boxIndex >= petArr_.size()) {
        engine::log("PetBox::addPetToTeam() WARN: no box entry %u", boxIndex);
        return;
    }
    // A copy, because the erase below shifts the entries and a reference would then name another
    // pet. The slot is checked before the erase, so a pet without a slot stays in the box.
    const PetMember pet = petArr_[boxIndex];
    const int slot = InTeamIndex(pet);
    if (slot < 0 || slot >= static_cast<int>(teamArr_.size())) {
        engine::log("PetBox::addPetToTeam() WARN: pet %d has no team slot", static_cast<int>(pet.getPetID()));
        return;
    }
    petArr_.erase(petArr_.begin() + boxIndex);
    PetMember& place = teamArr_[static_cast<size_t>(slot)];
    // The former occupant goes to the end of the box. An entry that is not valid but still has a
    // kept record goes there too, as the assignment below would lose it.
    if (place.isValid() || place.hasKeptRecord())
        petArr_.push_back(place);
    place = pet;
    indexingPetMemberForPetArr();
    indexingPetMemberForTeamArr();
}

void PetBox::removePetFromTeam(unsigned int slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (slot >= teamArr_.size() || !teamArr_[slot].isValid())
        return;
    teamArr_[slot].setPetBoxIndex(static_cast<int>(petArr_.size()));
    petArr_.push_back(teamArr_[slot]);
    // The slot must be emptied before the renumbering, or the team pass would give the pet that
    // now stands in the box a slot number again.
    teamArr_[slot] = PetMember();
    indexingPetMemberForPetArr();
    indexingPetMemberForTeamArr();
}

// The caller must hold the mutex; both public overloads lock and then come here.
void PetBox::releaseLocked(unsigned int boxIndex) {
    if (boxIndex >= petArr_.size()) {
        engine::log("PetBox::releaseFromPetBox() WARN: no box entry %u", boxIndex);
        return;
    }
    // Marked before the erase, since afterwards this index belongs to the next pet or to none.
    petArr_[boxIndex].setPetBoxIndex(PetBoxIndexCell::kNone);
    petArr_.erase(petArr_.begin() + boxIndex);
    indexingPetMemberForPetArr();
}

void PetBox::releaseFromPetBox(unsigned int boxIndex) {
    std::lock_guard<std::mutex> lock(mutex_);
    releaseLocked(boxIndex);
}

void PetBox::releaseFromPetBox(PetMember& pet) {
    const int n = pet.getPetBoxIndex();
    // A team pet is refused here: its -1 cast to unsigned would be a huge index.
    if (n < 0) {
        engine::log("PetBox::releaseFromPetBox() WARN: pet %d is not in the box (%d)",
                    static_cast<int>(pet.getPetID()), n);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    releaseLocked(static_cast<unsigned int>(n));
}

// A null selection leaves the whole box, and null or invalid entries in it exclude nothing. The
// results are new objects, so editing one does not write to the box list; updatePetData() does
// that.
std::shared_ptr<PetBox::PetList> PetBox::selectPetArrNotInSelection(
    const std::shared_ptr<PetList>& selection) const {
    auto rest = std::make_shared<PetList>();
    for (const PetMember& pet : petArr_) {
        bool selected = false;
        if (selection) {
            for (const auto& chosen : *selection) {
                if (chosen && chosen->isValid() && chosen->IsPetBoxIndexSame(pet)) {
                    selected = true;
                    break;
                }
            }
        }
        if (!selected)
            rest->push_back(std::make_shared<PetMember>(pet));
    }
    return rest;
}

void PetBox::setPetArr(std::vector<PetMember>& pets) {
    std::lock_guard<std::mutex> lock(mutex_);
    petArr_ = pets;
    indexingPetMemberForPetArr();
}

// Takes the list at the length given, without normaliseTeam(); the slot lookups check against that
// length.
void PetBox::setTeamArr(std::vector<PetMember>& team) {
    std::lock_guard<std::mutex> lock(mutex_);
    teamArr_ = team;
    indexingPetMemberForTeamArr();
}

// ---------------------------------------------------------------- engine values

engine::ValueVector PetBox::getPetArrValueVector(const std::vector<PetMember>& pets) const {
    engine::ValueVector values;
    values.reserve(pets.size());
    for (const PetMember& pet : pets)
        values.emplace_back(pet.getValueMap());
    return values;
}

std::vector<PetMember> PetBox::getPetArrFromValueVector(const engine::ValueVector& values) const {
    std::vector<PetMember> pets;
    pets.reserve(values.size());
    PetMaster* master = PetMaster::Instance();
    for (const engine::Value& v : values) {
        // A value that is not a map becomes an empty pet instead of being skipped, because
        // position is the slot for a team: a bad third value must not pull the fourth into slot 2.
        if (v.getType() == engine::Value::Type::MAP)
            pets.push_back(master->getPetMember(v.asValueMap()));
        else
            pets.emplace_back();
    }
    return pets;
}

std::vector<PetMember> PetBox::restoreTeamFromValueVector(const engine::ValueVector& values) {
    std::vector<PetMember> team = getPetArrFromValueVector(values);
    std::vector<PetMember> misplaced;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        normaliseTeam(team);
        for (size_t slot = 0; slot < team.size(); ++slot) {
            // A pet of type 3 belongs in slot 2; found in slot 0 it is set aside and slot 0 is
            // emptied.
            if (team[slot].isValid() && InTeamIndex(team[slot]) != static_cast<int>(slot)) {
                engine::log("PetBox::restoreTeamFromValueVector() WARN: pet %d does not belong in slot %lu",
                            static_cast<int>(team[slot].getPetID()), static_cast<unsigned long>(slot));
                misplaced.push_back(team[slot]);
                team[slot] = PetMember();
            }
        }
        teamArr_ = std::move(team);
        indexingPetMemberForTeamArr();
    }
    // Outside the block above, because saveTeam() locks the mutex itself.
    saveTeam();
    return misplaced;
}
