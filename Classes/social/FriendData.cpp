/*
 * Holds one friend's snapshot, moves a borrowed pet between that snapshot and a JSON file, and
 * screens pets against the pet table. Saving writes the snapshot's leader under the snapshot's
 * user id, and loading fills the same two places again. isUsablePet is the common gate: the loader
 * replaces a leader that fails it, and getLeaderPet hands out an empty pet instead.
 */
#include "social/FriendData.h"

#include <algorithm>

#include "data/JsonRead.h"
#include "data/PetMaster.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"

namespace {

// Each card level above the first raises one stat by the kind's add; a record that was never raised
// holds -1 ("not set") or 0.
bool addInRange(int16_t add, int levelsGained, int16_t perLevel) {
    const int most = levelsGained * perLevel;
    // Raises may start from -1 as well as 0, hence the extra one below. Level 3 with an add of 5
    // gives most = 10 and accepts -1..10; an add of -2 gives most = -4 and accepts -5..0.
    const int lo = std::min(-1, most - 1);
    const int hi = std::max(0, most);
    return add >= lo && add <= hi;
}

}  // namespace

FriendData::FriendData() : status_(PlayerStatus::Create()), firstName_(std::make_shared<std::string>()) {}

std::shared_ptr<FriendData> FriendData::Create() {
    auto data = std::make_shared<FriendData>();
    data->setUp();
    return data;
}

bool FriendData::setUp() {
    firstName_ = std::make_shared<std::string>();
    flag_ = false;
    return true;
}

bool FriendData::isUsablePet(const PetMember& pet) {
    if (!pet.isValid() || PetMaster::Instance()->getPetMasterMemberById(pet.getPetID()).ID != pet.getPetID())
        return false;
    if (pet.CardLevel < 1 || pet.CardLevel > 3)
        return false;
    const int gained = pet.CardLevel - 1;
    const PetMasterMember& kind = pet.master;
    // Hp and crit are passed zero levels and a zero add, so only -1 or 0 gets through for them.
    return addInRange(pet.CardAddAtk, gained, kind.AddAttack) &&
           addInRange(pet.CardAddDef, gained, kind.AddDef) &&
           addInRange(pet.CardAddMove, gained, kind.AddMove) && addInRange(pet.CardAddHp, 0, 0) &&
           addInRange(pet.CardAddCrit, 0, 0);
}

std::shared_ptr<PetMember> FriendData::getLeaderPet() const {
    std::shared_ptr<PetMember> pet;
    if (status_ && status_->TeamLeader)
        pet = status_->TeamLeader->GetLeader();
    return pet && isUsablePet(*pet) ? pet : std::make_shared<PetMember>();
}

bool FriendData::saveFriendPetLeaderJson() const {
    if (!status_ || !status_->TeamLeader)
        return false;
    // The lender's id goes onto a local copy, not onto the leader object the snapshot holds.
    PetLeader lent(*status_->TeamLeader);
    lent.SetFriendFacebookID(status_->UserID);
    return lent.saveJsonWithFilename(kFriendPetLeaderFile);
}

void FriendData::loadFromFriendPetLeaderJson() {
    GFFileUtils* files = GFFileUtils::getInstance();
    if (!engine::FileUtils::getInstance()->isFileExist(files->getFSPath() + kFriendPetLeaderFile))
        return;
    const rapidjson::Document doc = files->loadJsonFromFile(kFriendPetLeaderFile, true);
    const rapidjson::Value* entry = JsonRead::array(doc, "entry");
    if (entry == nullptr) {
        engine::log("FriendData::loadFromFriendPetLeaderJson() WARN: %s has no entry list",
                    kFriendPetLeaderFile);
        return;
    }
    if (!status_)
        status_ = PlayerStatus::Create();
    // Every element is tried in turn, so a later id overwrites an earlier one.
    for (const auto& element : entry->GetArray())
        JsonRead::Reply::getString(element, "FriendFacebookID", status_->UserID);
    status_->TeamLeader = PetLeader::Create(*entry);
    const std::shared_ptr<PetMember> pet = status_->TeamLeader->GetLeader();
    // An invalid pet already counts as none and passes without a warning; only a valid one that
    // fails the table check is replaced.
    if (pet && pet->isValid() && !isUsablePet(*pet)) {
        engine::log(
            "FriendData::loadFromFriendPetLeaderJson() WARN: the pet of %s lies outside the pet "
            "tables; no friend pet",
            kFriendPetLeaderFile);
        status_->TeamLeader = PetLeader::Create();
    }
}
