/*
 * Draws random pets for each zone and stage, stores them as JSON and serves them from memory. A
 * table already in the writable folder is read as it stands; otherwise one is drawn and written
 * first. Both ways end in readPetDrops(), which fills two views of the same drops: one set per
 * zone and one list per stage.
 */
#include "data/PetDrop.h"

#include <algorithm>

#include "data/CampaignFiles.h"
#include "data/DropTable.h"
#include "data/JsonRead.h"
#include "data/PetMaster.h"
#include "data/ZoneLock.h"
#include "engine/base/Random.h"
#include "utils/GFFileUtils.h"

using namespace JsonRead;

namespace {

constexpr const char* kFile = "petdrop.json";
constexpr int kMaxPetsPerLevel = 5;
PetDrop* gInstance = nullptr;

}  // namespace

PetDrop* PetDrop::getInstance() {
    if (gInstance == nullptr)
        gInstance = new PetDrop();
    return gInstance;
}

void PetDrop::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

PetDrop::PetDrop() {
    loadPetDrops();
}

void PetDrop::shufflePetDrops() {
    // One stream serves the whole table, so each level's shuffle continues the sequence of the
    // level before.
    engine::RandomStream local(engine::RandomDevice::get().next());
    const PetMaster* pets = PetMaster::Instance();
    readPetDrops(DropTable::write(
        kFile, "gempets", [](const std::string&) { return kLevels; },
        [&local, pets](const ZoneLock& lock, int, rapidjson::Document::AllocatorType& a) {
            const std::vector<uint16_t>& candidates = lock.petDrops;
            rapidjson::Value gempets(rapidjson::kArrayType);
            // The empty array still stands for its level, so the levels after it keep their index.
            if (candidates.empty())
                return gempets;
            const int wanted = engine::Random::randomInt(1, kMaxPetsPerLevel);
            // A copy, since the lock's own candidate list is const and must keep its order.
            std::vector<uint16_t> order = candidates;
            local.shuffle(order);
            // Taking the front of a shuffled list picks no position twice. With 5 wanted and 3
            // candidates, all 3 are taken.
            const size_t n = std::min(static_cast<size_t>(wanted), order.size());
            for (size_t i = 0; i < n; ++i) {
                rapidjson::Value drop(rapidjson::kObjectType);
                drop.AddMember("gempetid", static_cast<int>(order[i]), a);
                drop.AddMember("percentage",
                               static_cast<int>(pets->getPetMasterMemberById(order[i]).Droprate), a);
                gempets.PushBack(drop, a);
            }
            return gempets;
        }));
}

void PetDrop::loadPetDrops() {
    if (!CampaignFiles::writableFileExists(kFile)) {
        shufflePetDrops();
        return;
    }
    readPetDrops(GFFileUtils::getInstance()->loadSaveFile(kFile));
}

void PetDrop::readPetDrops(const rapidjson::Value& doc) {
    // Both maps are appended to below. Without clearing, a second shuffle would add its levels
    // behind the old ones and index 0 would still give the old draw.
    drops_.clear();
    levels_.clear();
    const PetMaster* pets = PetMaster::Instance();
    std::map<int32_t, PetMasterMember> kinds;  // each kind copied from the table once
    DropTable::forEachLevel(doc, "gempets", [&](const std::string& key, const rapidjson::Value& gempets) {
        std::vector<PetDropInfo> list;
        for (const rapidjson::Value& drop : gempets.GetArray()) {
            PetDropInfo info;
            info.id = intAs<int32_t>(drop, "gempetid");
            info.percentage = intAs<int16_t>(drop, "percentage");
            auto kind = kinds.find(info.id);
            if (kind == kinds.end())
                kind =
                    kinds.emplace(info.id, pets->getPetMasterMemberById(static_cast<unsigned short>(info.id)))
                        .first;
            info.master = kind->second;
            list.push_back(info);
            // The set compares ids alone, so a kind drawn at stages 0 and 3 appears once here,
            // with the percentage read first; levels_ keeps both.
            drops_[key].insert(info);
        }
        // The position in this vector is the stage index, so an empty list is pushed too.
        levels_[key].push_back(std::move(list));
    });
}

std::set<PetDropInfo> PetDrop::getPetDropsByZone(const std::string& zone) const {
    const auto it = drops_.find(zone);
    return it == drops_.end() ? std::set<PetDropInfo>() : it->second;
}

std::vector<PetDropInfo> PetDrop::getPetDropsByZoneAndLevel(const std::string& zone, int stageIndex) const {
    const auto it = levels_.find(zone);
    // The limit is the number of lists read for the zone, not kLevels, so a file with fewer levels
    // is handled as well.
    if (it == levels_.end() || stageIndex < 0 || static_cast<size_t>(stageIndex) >= it->second.size())
        return {};
    return it->second[static_cast<size_t>(stageIndex)];
}
