/*
 * Turns the zone table into stage records held in memory by zone key. The first Instance() call
 * runs loadJson, which passes each stage row through getStageInfo; later calls only look up the
 * result. stages_ serves the lookups, while zoneKeys_ keeps the file order that the sorted map
 * loses. A table without an entry array leaves both empty, and the getters then answer with empty
 * lists and 0.
 */
#include "data/StageInfoContainer.h"

#include "data/CampaignFiles.h"
#include "data/JsonRead.h"
#include "utils/GFFileUtils.h"

using namespace JsonRead;

namespace {

// Always gives four values: a missing list or a short one leaves zeros, and values after the
// fourth are dropped. An element that is not an integer keeps its place as 0, so [100, "x", 300]
// becomes {100, 0, 300, 0}.
std::array<uint16_t, 4> readBar(const rapidjson::Value& stage, const char* key) {
    std::array<uint16_t, 4> bar{};
    const rapidjson::Value* list = array(stage, key);
    if (list == nullptr)
        return bar;
    for (rapidjson::SizeType i = 0; i < list->Size() && i < bar.size(); ++i) {
        const rapidjson::Value& v = (*list)[i];
        // The cast keeps the low 16 bits, so 70000 would be stored as 4464. The unsigned branch is
        // reached only for numbers too large for int64.
        if (v.IsInt64())
            bar[i] = static_cast<uint16_t>(v.GetInt64());
        else if (v.IsUint64())
            bar[i] = static_cast<uint16_t>(v.GetUint64());
    }
    return bar;
}

int32_t readInt32(const rapidjson::Value& stage, const char* key) {
    return intAs<int32_t>(stage, key);
}

uint16_t readU16(const rapidjson::Value& stage, const char* key) {
    return intAs<uint16_t>(stage, key);
}

}  // namespace

namespace {
StageInfoContainer* gInstance = nullptr;
}

StageInfoContainer* StageInfoContainer::Instance() {
    if (gInstance == nullptr)
        gInstance = new StageInfoContainer();
    return gInstance;
}

// Ends the life of the list behind getZoneKeys() too, so references to it must not be kept across
// this call.
void StageInfoContainer::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

StageInfoContainer::StageInfoContainer() {
    loadJson();
}

void StageInfoContainer::loadJson() {
    stages_.clear();
    zoneKeys_.clear();
    const rapidjson::Document doc =
        GFFileUtils::getInstance()->loadJsonFromFile(CampaignFiles::kZoneTable, true);
    const rapidjson::Value* entry = entryArray(doc);
    if (entry == nullptr)
        return;
    for (const rapidjson::Value& element : entry->GetArray()) {
        // The member count is tested because the first member is dereferenced below, which an
        // empty object does not have.
        if (!element.IsObject() || element.MemberCount() == 0)
            continue;
        // The zone key is the name of the element's first member, and that member's value holds
        // the stages; further members are not read.
        const auto first = element.MemberBegin();
        const std::string key(first->name.GetString(), first->name.GetStringLength());
        // The first listing of a key wins. Skipping here, before either container is touched,
        // keeps stages_ and zoneKeys_ on the same set of keys.
        if (stages_.count(key) != 0)
            continue;
        // A zone without a stage array is still registered with an empty list: it appears in
        // getZoneKeys(), though its stage count is 0 as for an unknown key.
        std::vector<LevelZone::StageInfo> list;
        if (const rapidjson::Value* rows = entryArray(first->value)) {
            for (const rapidjson::Value& row : rows->GetArray())
                list.push_back(getStageInfo(row));
        }
        stages_.emplace(key, std::move(list));
        zoneKeys_.push_back(key);
    }
}

// Returns a copy, so callers may change it without touching the table; for the number alone
// getStageNumByZoneName avoids that copy.
std::vector<LevelZone::StageInfo> StageInfoContainer::getStageInfoList(const std::string& zoneKey) const {
    const auto it = stages_.find(zoneKey);
    return it == stages_.end() ? std::vector<LevelZone::StageInfo>() : it->second;
}

unsigned StageInfoContainer::getStageNumByZoneName(const std::string& zoneKey) const {
    const auto it = stages_.find(zoneKey);
    return it == stages_.end() ? 0 : static_cast<unsigned>(it->second.size());
}

LevelZone::StageInfo StageInfoContainer::getStageInfo(const rapidjson::Value& s) {
    LevelZone::StageInfo info;
    info.levelname = stringOr(s, "levelname");
    info.puzzlelevel = readU16(s, "puzzlelevel");
    info.maxbar = readBar(s, "maxbar");
    info.lmaxbar = readBar(s, "lmaxbar");
    info.red = getBool01(s, "red");
    info.orange = getBool01(s, "orange");
    info.yellow = getBool01(s, "yellow");
    info.green = getBool01(s, "green");
    info.blue = getBool01(s, "blue");
    info.purple = getBool01(s, "purple");
    info.tmx = stringOr(s, "tmx");
    info.moves = readInt32(s, "moves");
    info.egg = getYes(s, "egg");
    info.eggcap = readInt32(s, "eggcap");
    info.eggrate = readU16(s, "eggrate");
    info.heart = getYes(s, "heart");
    info.heartcap = readInt32(s, "heartcap");
    info.heartrate = readU16(s, "heartrate");
    info.treasure = getYes(s, "treasure");
    info.treasurecap = readInt32(s, "treasurecap");
    info.treasurerate = readU16(s, "treasurerate");
    info.objective = readInt32(s, "objective");
    info.timeseconds = readInt32(s, "timeseconds");
    info.objectivescore = readInt32(s, "objectivescore");
    info.bosslevel = getYes(s, "bosslevel");
    info.bossnumber = readInt32(s, "bossnumber");
    info.tier = readInt32(s, "tier");
    info.zonelevel = readInt32(s, "zonelevel");
    // The numbered keys start at 1 and the array at 0: "zonelevel1" goes to index 0 and
    // "zonelevel9" to index 8. The plain "zonelevel" above is a field of its own.
    for (int i = 0; i < 9; ++i) {
        const std::string key = "zonelevel" + std::to_string(i + 1);
        info.zonelevels[static_cast<size_t>(i)] = readInt32(s, key.c_str());
    }
    return info;
}
