/*
 * Maps the selected trial of an arena season to its stage description. The selected index picks a
 * floor id from the season's floor list, and that id picks a record from the stage table, which is
 * parsed on first demand and shared by all instances. Either step can fail, and the answer is then
 * an empty description.
 */
#include "social/LevelZoneArena.h"

#include "data/JsonRead.h"
#include "data/StageInfoContainer.h"
#include "engine/base/Log.h"
#include "social/Arena.h"
#include "social/ArenaSeason.h"
#include "utils/GFFileUtils.h"

LevelZoneArena* LevelZoneArena::create(std::shared_ptr<ArenaSeason> season) {
    return engine::makeRef<LevelZoneArena>(std::move(season));
}

bool LevelZoneArena::setUp(std::shared_ptr<ArenaSeason> season) {
    season_ = std::move(season);
    setSpriteFrameName("arena.json");
    setJsonFileName("arena");
    setZoneName("arena");
    return true;
}

std::shared_ptr<LevelZoneArena::StageInfoList> LevelZoneArena::getRawArenaLevels() {
    if (_ArenaLevelsStageInfoList)
        return _ArenaLevelsStageInfoList;
    // The list is stored before the file is read, so a table without an arena record is remembered
    // as empty and not read again until forgetRawArenaLevels().
    _ArenaLevelsStageInfoList = std::make_shared<StageInfoList>();
    const rapidjson::Document doc =
        GFFileUtils::getInstance()->loadJsonFromFile("Levels/arenalevels.json", true);
    const rapidjson::Value* entry = JsonRead::entryArray(doc);
    const rapidjson::Value* zone = entry != nullptr ? LevelZone::findZoneInArray(*entry, "arena") : nullptr;
    const rapidjson::Value* arena = zone != nullptr ? JsonRead::member(*zone, "arena") : nullptr;
    const rapidjson::Value* stages = arena != nullptr ? JsonRead::entryArray(*arena) : nullptr;
    if (stages == nullptr) {
        engine::logLine(
            "LevelZoneArena::getRawArenaLevels() WARN: Levels/arenalevels.json has no arena record; "
            "no trial can be played");
        return _ArenaLevelsStageInfoList;
    }
    // File order matters: a floor id is a position in this list, so skipping a stage would shift
    // all later ids.
    for (const rapidjson::Value& stage : stages->GetArray())
        _ArenaLevelsStageInfoList->push_back(
            std::make_shared<LevelZone::StageInfo>(StageInfoContainer::getStageInfo(stage)));
    return _ArenaLevelsStageInfoList;
}

std::vector<LevelZone::StageProgress> LevelZoneArena::getAllStage() const {
    return {};
}

std::string LevelZoneArena::getZoneName() const {
    return "arena" + std::to_string(Arena::Instance()->season) + ".json";
}

LevelZone::StageProgress LevelZoneArena::selectStage(uint16_t /*index*/) {
    return StageProgress();
}

LevelZone::StageInfo LevelZoneArena::getSelectedStageInfo() const {
    const int index = getSelectedIdx();
    // The negative test has to precede the cast, which would turn -1 into a huge unsigned number.
    if (!season_ || !season_->floors || index < 0 || static_cast<size_t>(index) >= season_->floors->size())
        return StageInfo();
    const int floorId = (*season_->floors)[static_cast<size_t>(index)];
    const std::shared_ptr<StageInfoList> levels = getRawArenaLevels();
    // Floor ids count from 1. With floors {4, 2} and index 0, the id is 4 and the record is
    // element 3 of the table; an id of 0 is rejected before the subtraction.
    if (floorId < 1 || static_cast<size_t>(floorId) > levels->size())
        return StageInfo();
    // Returned as a copy, so a caller that changes it leaves the shared table as it was.
    return *(*levels)[static_cast<size_t>(floorId - 1)];
}
