/*
 * Moves a ranking row between its fields, JSON and the engine's ValueMap. Both readers go through
 * the same keys and finish by clamping the floor, and getJsonValue writes those keys in the shape
 * setByJsonValue reads, so a saved row can be loaded again. The two inputs differ in one unit:
 * updatedAt is in seconds in JSON and in milliseconds in a ValueMap.
 */
#include "social/ArenaRankData.h"

#include "data/JsonRead.h"
#include "social/Arena.h"
#include "utils/GFFileUtils.h"
#include "utils/GFJson.h"

namespace {

void takeInt(const rapidjson::Value& json, const char* key, int& field) {
    // Read into a temporary, so that the field is assigned only after a successful read.
    int32_t v = 0;
    if (JsonRead::Reply::getInt(json, key, v))
        field = v;
}

void takeInt(const engine::ValueMap& map, const char* key, int& field) {
    int32_t v = 0;
    if (JsonRead::Reply::getInt(engine::lookup(map, key), v))
        field = v;
}

void takeDouble(const engine::ValueMap& map, const char* key, double& field) {
    JsonRead::Reply::getDouble(engine::lookup(map, key), field);
}

void takeString(const engine::ValueMap& map, const char* key, std::string& field) {
    // The field's present value is handed over as the fallback.
    field = JsonRead::Reply::stringOr(map, key, field);
}

}  // namespace

std::shared_ptr<ArenaRankData> ArenaRankData::Create() {
    return std::make_shared<ArenaRankData>();
}

std::shared_ptr<ArenaRankData> ArenaRankData::Create(const rapidjson::Value& json) {
    // Reading starts from a default row, so JSON that is not an object yields a row of defaults
    // and not a null pointer.
    auto row = Create();
    row->setByJsonValue(json);
    return row;
}

std::shared_ptr<ArenaRankData> ArenaRankData::Create(const engine::ValueMap& map) {
    auto row = Create();
    row->restoreFromValueMap(map);
    return row;
}

void ArenaRankData::clampFields() {
    // A floor of 75 becomes 70 and -3 becomes 0. Both readers call this last, after Floor has been
    // read.
    Floor = JsonRead::Reply::clampInt(Floor, 0, Arena::kMaxFloor);
}

void ArenaRankData::setByJsonValue(const rapidjson::Value& json) {
    if (!json.IsObject())
        return;
    JsonRead::Reply::getDouble(json, "TimeFrom", TimeFrom);
    JsonRead::Reply::getDouble(json, "TimeTo", TimeTo);
    double seconds = 0;
    // Whole seconds, matching what getJsonValue writes. Changing the unit on one side only would
    // shift the times in files already saved.
    if (JsonRead::Reply::getDouble(json, "updatedAt", seconds))
        updatedAt = JsonRead::Reply::timeFromWholeSeconds(seconds);
    takeInt(json, "Floor", Floor);
    JsonRead::Reply::getString(json, "FBIdFromParse", FBIdFromParse);
    takeInt(json, "Score", Score);
    takeInt(json, "Season", Season);
    takeInt(json, "BestSeasonRank", BestSeasonRank);
    takeInt(json, "Rank", Rank);
    takeInt(json, "BestSeason", BestSeason);
    takeInt(json, "Conquered", Conquered);
    JsonRead::Reply::getString(json, "FBName", FBName);
    JsonRead::Reply::getString(json, "FBIDFromJson", FBIDFromJson);
    // Only the first element is used; getJsonValue writes an array with exactly one. An empty
    // array leaves flurryId as it was.
    if (const rapidjson::Value* flurry = JsonRead::array(json, "Flurry")) {
        if (!flurry->Empty())
            JsonRead::Reply::getString((*flurry)[0], "flurryId", flurryId);
    }
    // When the key is present the whole snapshot is replaced, not merged with the old one.
    if (const rapidjson::Value* status = JsonRead::object(json, "PlayerStatus"))
        playerStatus = PlayerStatus::Create(*status);
    clampFields();
}

void ArenaRankData::restoreFromValueMap(const engine::ValueMap& map) {
    takeDouble(map, "TimeFrom", TimeFrom);
    takeDouble(map, "TimeTo", TimeTo);
    double seconds = 0;
    // Milliseconds here: 1700000000000 in a map is the same moment as 1700000000 in JSON.
    if (JsonRead::Reply::getDouble(engine::lookup(map, "updatedAt"), seconds))
        updatedAt = JsonRead::Reply::timeFromWholeMillis(seconds);
    takeInt(map, "Floor", Floor);
    takeString(map, "FBIdFromParse", FBIdFromParse);
    takeInt(map, "Score", Score);
    takeInt(map, "Season", Season);
    takeInt(map, "BestSeasonRank", BestSeasonRank);
    takeInt(map, "Rank", Rank);
    takeInt(map, "BestSeason", BestSeason);
    takeInt(map, "Conquered", Conquered);
    takeString(map, "FBName", FBName);
    takeString(map, "FBIDFromJson", FBIDFromJson);
    if (const engine::ValueVector* flurry = JsonRead::Reply::vectorAt(map, "Flurry")) {
        // An empty list, or a first element that is not a map, gives null and leaves flurryId
        // alone.
        const engine::ValueMap* first = flurry->empty() ? nullptr : JsonRead::Reply::asMap(flurry->front());
        if (first != nullptr)
            takeString(*first, "flurryId", flurryId);
    }
    if (const engine::ValueMap* status = JsonRead::Reply::mapAt(map, "PlayerStatus"))
        playerStatus = PlayerStatus::Create(*status);
    clampFields();
}

// The result uses memory from the given allocator, so it must not outlive the document that owns
// it.
rapidjson::Value ArenaRankData::getJsonValue(rapidjson::Document::AllocatorType& a) const {
    rapidjson::Value json(rapidjson::kObjectType);
    json.AddMember("TimeFrom", TimeFrom, a);
    json.AddMember("TimeTo", TimeTo, a);
    json.AddMember("updatedAt", JsonRead::Reply::secondsOf(updatedAt), a);
    json.AddMember("Floor", Floor, a);
    json.AddMember("FBIdFromParse", GFFileUtils::getJsonStringValue(FBIdFromParse, a), a);
    json.AddMember("Score", Score, a);
    json.AddMember("Season", Season, a);
    json.AddMember("BestSeasonRank", BestSeasonRank, a);
    json.AddMember("Rank", Rank, a);
    json.AddMember("BestSeason", BestSeason, a);
    json.AddMember("Conquered", Conquered, a);
    json.AddMember("FBName", GFFileUtils::getJsonStringValue(FBName, a), a);
    json.AddMember("FBIDFromJson", GFFileUtils::getJsonStringValue(FBIDFromJson, a), a);
    rapidjson::Value flurry(rapidjson::kArrayType);
    rapidjson::Value id(rapidjson::kObjectType);
    id.AddMember("flurryId", GFFileUtils::getJsonStringValue(flurryId, a), a);
    // RapidJSON moves a value when it is added and leaves the source null. The id object is
    // therefore complete before it enters the array, and the array before it enters the row.
    flurry.PushBack(id, a);
    json.AddMember("Flurry", flurry, a);
    // The full snapshot, so that a list saved from memory keeps the players' teams.
    const engine::Value status(playerStatus ? playerStatus->getRankingValueMap() : engine::ValueMap{});
    json.AddMember("PlayerStatus", GFJson::value2jsonValue(status, a), a);
    return json;
}
