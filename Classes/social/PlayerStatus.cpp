/*
 * Fills a player's snapshot from friends' JSON or from the bridge's value map, and writes it back
 * out as a user id or as a ranking row. Both Create readers start from the defaults that the
 * constructor sets through setUp, then replace what the input supplies. The two readers treat
 * empty lists, the leader and the update time differently, so a change to one does not carry over
 * to the other.
 */
#include "social/PlayerStatus.h"

#include "data/JsonRead.h"
#include "data/PetMaster.h"
#include "utils/GFFileUtils.h"

std::shared_ptr<PlayerStatus> PlayerStatus::Create() {
    return std::make_shared<PlayerStatus>();
}

std::shared_ptr<PlayerStatus> PlayerStatus::Create(const rapidjson::Value& json) {
    auto status = Create();
    status->restoreFromJsonValue(json);
    return status;
}

std::shared_ptr<PlayerStatus> PlayerStatus::Create(const engine::ValueMap& map) {
    auto status = Create();
    status->restoreFromValueMap(map);
    return status;
}

PlayerStatus::PlayerStatus() {
    // Gives every shared pointer an object before a reader runs; restoreFromJsonValue calls
    // through ArenaProgress without a null check.
    setUp();
}

bool PlayerStatus::setUp() {
    UserID.clear();
    Player = PlayerData::Create();
    Team = std::make_shared<PetList>();
    TeamLeader = PetLeader::Create();
    Scores = ScoreOnlyProgress::Create();
    ArenaProgress = Arena::Create();
    updatedAt = QMTime();
    return true;
}

void PlayerStatus::restoreFromJsonValue(const rapidjson::Value& json) {
    if (!json.IsObject())
        return;
    JsonRead::Reply::getString(json, "UserID", UserID);
    // An empty array still replaces the counters, with zeros, while restoreFromValueMap keeps the
    // current ones for an empty list.
    if (const rapidjson::Value* player = JsonRead::array(json, "Player"))
        Player = PlayerData::Create(*player);
    if (const rapidjson::Value* team = JsonRead::array(json, "Team"))
        Team = PetMaster::Instance()->getPetMemberVectorPtr(*team);
    if (const rapidjson::Value* leader = JsonRead::array(json, "TeamLeader"))
        TeamLeader = PetLeader::Create(*leader);
    if (const rapidjson::Value* scores = JsonRead::member(json, "ScoreOnlyProgress"))
        Scores = ScoreOnlyProgress::Create(*scores);
    // The first record is loaded into the existing arena object; the value map form builds a new
    // one from the whole list.
    if (const rapidjson::Value* arena = JsonRead::array(json, "Arena")) {
        if (!arena->Empty())
            ArenaProgress->restoreFromJsonValue((*arena)[0]);
    }
    double seconds = 0;
    if (JsonRead::Reply::getDouble(json, "updatedAt", seconds))
        updatedAt = JsonRead::Reply::timeFromWholeSeconds(seconds);
}

void PlayerStatus::restoreFromValueMap(const engine::ValueMap& map) {
    UserID = JsonRead::Reply::stringOr(map, "UserID", UserID);
    if (const engine::ValueVector* player = JsonRead::Reply::vectorAt(map, "Player")) {
        if (!player->empty())
            Player = PlayerData::Create(player->front());
    }
    if (const engine::ValueVector* team = JsonRead::Reply::vectorAt(map, "Team"))
        Team = PetMaster::Instance()->getPetMemberVectorPtr(*team);
    const engine::ValueVector* leader = JsonRead::Reply::vectorAt(map, "TeamLeader");
    // The leader is replaced even when its list is missing, so restoring over a filled status
    // drops the old leader for a fresh one.
    TeamLeader = leader != nullptr ? PetLeader::Create(*leader) : PetLeader::Create();
    const engine::Value& scores = engine::lookup(map, "ScoreOnlyProgress");
    if (!scores.isNull())
        Scores = ScoreOnlyProgress::Create(scores);
    const engine::Value& arena = engine::lookup(map, "Arena");
    if (arena.getType() == engine::Value::Type::VECTOR)
        ArenaProgress = Arena::Create(arena);
    double seconds = 0;
    // The map's time is read as seconds but kept to the millisecond, where the JSON form keeps
    // whole seconds.
    if (JsonRead::Reply::getDouble(engine::lookup(map, "updatedAt"), seconds))
        updatedAt = JsonRead::Reply::timeFromWholeMillis(seconds);
}

rapidjson::Value PlayerStatus::getJsonValue(rapidjson::Document::AllocatorType& allocator) const {
    rapidjson::Value json(rapidjson::kObjectType);
    if (!UserID.empty())
        json.AddMember("UserID", GFFileUtils::getJsonStringValue(UserID, allocator), allocator);
    return json;
}

engine::ValueMap PlayerStatus::getRankingValueMap() const {
    engine::ValueMap map;
    // All three keys are written even for null members: the leader and team become empty lists,
    // and the player becomes one record of zeros.
    map["TeamLeader"] = engine::Value(TeamLeader ? TeamLeader->getValueVector() : engine::ValueVector());
    map["Team"] = engine::Value(getTeamValueVector());
    map["Player"] = engine::Value(Player ? Player->getValueVector() : PlayerData().getValueVector());
    return map;
}

engine::ValueVector PlayerStatus::getTeamValueVector() const {
    engine::ValueVector team;
    if (Team) {
        for (const auto& pet : *Team) {
            // Null pets are skipped, so list positions can shift: with the second of three pets
            // null, the third lands at index 1.
            if (pet)
                team.emplace_back(pet->getValueMap());
        }
    }
    return team;
}
