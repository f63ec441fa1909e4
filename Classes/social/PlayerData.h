#pragma once
#include <rapidjson/document.h>

#include <cstdint>
#include <memory>

#include "engine/base/Value.h"

// The counters of a player as others see them: "Beans", "Gems", "Hearts", "Lives", "Petboxrows" and
// "Avatar" (the JSON and value-map keys). All 0 after creation.
class PlayerData {
public:
    static std::shared_ptr<PlayerData> Create();
    // A value holding the counters' map; a missing or mistyped key gives 0.
    static std::shared_ptr<PlayerData> Create(const engine::Value& value);
    // The JSON "Player" array: its first element's keys, each only when present and a number.
    static std::shared_ptr<PlayerData> Create(const rapidjson::Value& players);

    void restoreFromValueMap(const engine::ValueMap& map);
    // One JSON counters object; a key that is missing, null or no number keeps its value.
    void loadByJsonValue(const rapidjson::Value& record);
    // [{"Beans", "Gems", "Hearts", "Lives", "Petboxrows", "Avatar"}].
    engine::ValueVector getValueVector() const;
    rapidjson::Value getJsonValue(rapidjson::Document::AllocatorType& allocator) const;

    int32_t Beans = 0;
    int32_t Gems = 0;
    int32_t Hearts = 0;
    int32_t Lives = 0;
    int32_t Petboxrows = 0;
    int32_t Avatar = 0;
};
