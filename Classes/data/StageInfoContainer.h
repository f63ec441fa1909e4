#pragma once
#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

#include "data/LevelZone.h"

// The stage descriptions of every zone, read once from "Levels/zone.json".
class StageInfoContainer {
public:
    static StageInfoContainer* Instance();
    // Tests: the next Instance() starts again from the files.
    static void resetInstance();

    // Empty for an unknown key.
    std::vector<LevelZone::StageInfo> getStageInfoList(const std::string& zoneKey) const;
    unsigned getStageNumByZoneName(const std::string& zoneKey) const;
    // The zone keys in file order (a key listed twice once).
    const std::vector<std::string>& getZoneKeys() const { return zoneKeys_; }

    // One stage object; the arena's floor table has the same form.
    static LevelZone::StageInfo getStageInfo(const rapidjson::Value& jsonStage);

private:
    StageInfoContainer();
    void loadJson();

    std::map<std::string, std::vector<LevelZone::StageInfo>> stages_;
    std::vector<std::string> zoneKeys_;
};
