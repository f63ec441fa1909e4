#pragma once
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "engine/base/Value.h"
#include "social/PlayerStatus.h"
#include "utils/QMtm.h"

// One row of an arena ranking: a player's arena values in a season, their place in the list and
// their snapshot (leader, team, counters). Fields are named after their keys.
class ArenaRankData {
public:
    static std::shared_ptr<ArenaRankData> Create();
    static std::shared_ptr<ArenaRankData> Create(const rapidjson::Value& json);
    static std::shared_ptr<ArenaRankData> Create(const engine::ValueMap& map);

    // Type-checked; a missing or mistyped key keeps its value; the floor is kept within 0..70.
    void setByJsonValue(const rapidjson::Value& json);
    void restoreFromValueMap(const engine::ValueMap& map);
    rapidjson::Value getJsonValue(rapidjson::Document::AllocatorType& allocator) const;

    double TimeFrom = 0;
    double TimeTo = 0;
    QMTime updatedAt;
    int Floor = 0;
    std::string FBIdFromParse;
    int Score = 0;
    int Season = 0;
    int BestSeasonRank = 0;
    int Rank = 0;
    int BestSeason = 0;
    int Conquered = 0;
    std::string FBName;
    std::string FBIDFromJson;
    std::string flurryId;
    std::shared_ptr<PlayerStatus> playerStatus = PlayerStatus::Create();

private:
    void clampFields();
};
