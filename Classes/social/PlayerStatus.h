#pragma once
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "data/PetLeader.h"
#include "data/PetMember.h"
#include "data/ScoreOnlyProgress.h"
#include "engine/base/Value.h"
#include "social/Arena.h"
#include "social/PlayerData.h"
#include "utils/QMtm.h"

// The cloud snapshot of one player as other players see it: user id, counters, pet team, leader pet,
// scores and arena progress, with the time of its last update. Another player's data: every member is
// read type-checked, and pets go through the pet table's readers.
class PlayerStatus {
public:
    using PetList = std::vector<std::shared_ptr<PetMember>>;

    static std::shared_ptr<PlayerStatus> Create();
    // The JSON form of the friends' file (an object).
    static std::shared_ptr<PlayerStatus> Create(const rapidjson::Value& json);
    // The engine-value form of the bridge.
    static std::shared_ptr<PlayerStatus> Create(const engine::ValueMap& map);

    // Fresh: every member empty (setUp).
    PlayerStatus();
    bool setUp();

    // Each member only when present and not null.
    void restoreFromJsonValue(const rapidjson::Value& json);
    void restoreFromValueMap(const engine::ValueMap& map);

    // {"UserID": id}, or {} when the id is empty.
    rapidjson::Value getJsonValue(rapidjson::Document::AllocatorType& allocator) const;
    // The ranking rows' form: {"TeamLeader": [leader], "Team": [pets], "Player": [counters]}.
    engine::ValueMap getRankingValueMap() const;
    // Each team pet's value map, in team order.
    engine::ValueVector getTeamValueVector() const;

    std::string UserID;
    std::shared_ptr<PlayerData> Player;
    std::shared_ptr<PetList> Team;
    std::shared_ptr<PetLeader> TeamLeader;
    std::shared_ptr<ScoreOnlyProgress> Scores;
    std::shared_ptr<Arena> ArenaProgress;
    // 0 when unknown.
    QMTime updatedAt;
};
