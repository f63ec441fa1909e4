#include "data/PetDrop.h"

#include <algorithm>

#include "data/CampaignFiles.h"
#include "data/JsonRead.h"
#include "data/PetMaster.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "engine/base/Random.h"
#include "utils/GFFileUtils.h"

using namespace JsonRead;

namespace {

constexpr const char* kFile = "petdrop.json";
constexpr int kMaxPetsPerLevel = 5;
PetDrop* gInstance = nullptr;

rapidjson::Value text(const std::string& s, rapidjson::Document::AllocatorType& a) {
    return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
}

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
    engine::RandomStream local(engine::RandomDevice::get().next());
    const PetMaster* pets = PetMaster::Instance();
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    for (const auto& zone : ZoneLockContainer::flatten(ZoneLockContainer::Instance()->loadDirZoneLocks())) {
        const std::vector<uint16_t>& candidates = zone.second->petDrops;
        rapidjson::Value list(rapidjson::kArrayType);
        for (int level = 0; level < kLevels; ++level) {
            rapidjson::Value gempets(rapidjson::kArrayType);
            if (!candidates.empty()) {
                const int wanted = engine::Random::randomInt(1, kMaxPetsPerLevel);
                std::vector<uint16_t> order = candidates;
                local.shuffle(order);
                const size_t n = std::min(static_cast<size_t>(wanted), order.size());
                for (size_t i = 0; i < n; ++i) {
                    rapidjson::Value drop(rapidjson::kObjectType);
                    drop.AddMember("gempetid", static_cast<int>(order[i]), a);
                    drop.AddMember("percentage",
                                   static_cast<int>(pets->getPetMasterMemberById(order[i]).Droprate), a);
                    gempets.PushBack(drop, a);
                }
            }
            rapidjson::Value levelEntry(rapidjson::kObjectType);
            levelEntry.AddMember("gempets", gempets, a);
            levelEntry.AddMember("filename", text(zone.first, a), a);
            list.PushBack(levelEntry, a);
        }
        rapidjson::Value inner(rapidjson::kObjectType);
        inner.AddMember("entry", list, a);
        rapidjson::Value element(rapidjson::kObjectType);
        element.AddMember(text(zone.first, a), inner, a);
        entry.PushBack(element, a);
    }
    doc.AddMember("entry", entry, a);
    GFFileUtils::getInstance()->writeJsonToFile(kFile, doc, true);
    readPetDrops(doc);
}

void PetDrop::loadPetDrops() {
    if (!CampaignFiles::writableFileExists(kFile)) {
        shufflePetDrops();
        return;
    }
    readPetDrops(GFFileUtils::getInstance()->loadSaveFile(kFile));
}

void PetDrop::readPetDrops(const rapidjson::Value& doc) {
    drops_.clear();
    levels_.clear();
    const rapidjson::Value* entry = entryArray(doc);
    if (entry == nullptr)
        return;
    const PetMaster* pets = PetMaster::Instance();
    std::map<int32_t, PetMasterMember> kinds;  // each kind copied from the table once
    for (const rapidjson::Value& zone : entry->GetArray()) {
        if (!zone.IsObject() || zone.MemberCount() == 0)
            continue;
        const rapidjson::Value* levels = entryArray(zone.MemberBegin()->value);
        if (levels == nullptr)
            continue;
        for (const rapidjson::Value& level : levels->GetArray()) {
            const rapidjson::Value* gempets = array(level, "gempets");
            if (!hasString(level, "filename") || gempets == nullptr)
                continue;
            const std::string key = stringOr(level, "filename");
            std::vector<PetDropInfo> list;
            for (const rapidjson::Value& drop : gempets->GetArray()) {
                PetDropInfo info;
                info.id = intAs<int32_t>(drop, "gempetid");
                info.percentage = intAs<int16_t>(drop, "percentage");
                auto kind = kinds.find(info.id);
                if (kind == kinds.end())
                    kind = kinds
                               .emplace(info.id,
                                        pets->getPetMasterMemberById(static_cast<unsigned short>(info.id)))
                               .first;
                info.master = kind->second;
                list.push_back(info);
                drops_[key].insert(info);
            }
            levels_[key].push_back(std::move(list));
        }
    }
}

std::set<PetDropInfo> PetDrop::getPetDropsByZone(const std::string& zone) const {
    const auto it = drops_.find(zone);
    return it == drops_.end() ? std::set<PetDropInfo>() : it->second;
}

std::vector<PetDropInfo> PetDrop::getPetDropsByZoneAndLevel(const std::string& zone, int stageIndex) const {
    const auto it = levels_.find(zone);
    if (it == levels_.end() || stageIndex < 0 || static_cast<size_t>(stageIndex) >= it->second.size())
        return {};
    return it->second[static_cast<size_t>(stageIndex)];
}
