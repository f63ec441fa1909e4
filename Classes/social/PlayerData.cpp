/*
 * Converts the six counters between the struct and two outside forms, engine value maps and JSON
 * objects. One table pairs each key with its member, and both readers and both writers loop over
 * it, so a row added there reaches all four conversions.
 */
#include "social/PlayerData.h"

#include "data/JsonRead.h"

namespace {

struct Key {
    const char* name;
    int32_t PlayerData::*field;
};

constexpr Key kKeys[] = {{"Beans", &PlayerData::Beans},           {"Gems", &PlayerData::Gems},
                         {"Hearts", &PlayerData::Hearts},         {"Lives", &PlayerData::Lives},
                         {"Petboxrows", &PlayerData::Petboxrows}, {"Avatar", &PlayerData::Avatar}};

}  // namespace

std::shared_ptr<PlayerData> PlayerData::Create() {
    return std::make_shared<PlayerData>();
}

std::shared_ptr<PlayerData> PlayerData::Create(const engine::Value& value) {
    auto data = Create();
    if (const engine::ValueMap* map = JsonRead::Reply::asMap(value))
        data->restoreFromValueMap(*map);
    return data;
}

std::shared_ptr<PlayerData> PlayerData::Create(const rapidjson::Value& players) {
    auto data = Create();
    // Only the first record is read; an empty array or a value of another kind leaves the new
    // object's counters at 0.
    if (players.IsArray() && !players.Empty())
        data->loadByJsonValue(players[0]);
    return data;
}

void PlayerData::restoreFromValueMap(const engine::ValueMap& map) {
    // Overwrites every counter, so a key missing from the map resets its member to 0, unlike
    // loadByJsonValue.
    for (const Key& key : kKeys)
        this->*key.field = JsonRead::Reply::intOr(map, key.name, 0);
}

void PlayerData::loadByJsonValue(const rapidjson::Value& record) {
    for (const Key& key : kKeys)
        JsonRead::Reply::getInt(record, key.name, this->*key.field);
}

engine::ValueVector PlayerData::getValueVector() const {
    engine::ValueMap map;
    for (const Key& key : kKeys)
        map[key.name] = engine::Value(static_cast<int>(this->*key.field));
    return engine::ValueVector{engine::Value(std::move(map))};
}

rapidjson::Value PlayerData::getJsonValue(rapidjson::Document::AllocatorType& allocator) const {
    rapidjson::Value record(rapidjson::kObjectType);
    // StringRef stores the pointer without copying the name, which holds because the table's keys
    // are string literals.
    for (const Key& key : kKeys)
        record.AddMember(rapidjson::StringRef(key.name), this->*key.field, allocator);
    return record;
}
