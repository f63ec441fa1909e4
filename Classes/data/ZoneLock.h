#pragma once
#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class LevelZone;
class WorldObject;

// One zone's unlock conditions (from the design) and state (from the player's copy of the lock file).
// Field names are the keys of "Levels/zoneLock.json".
class ZoneLock : public engine::Ref {
public:
    static ZoneLock* create();
    // A copy of every field; null when other is null.
    static ZoneLock* create(const ZoneLock* other);
    bool init() { return true; }
    bool init(const ZoneLock* other);

    // Fills the lock from a lock object; missing or mistyped members keep their defaults.
    void loadJson(const rapidjson::Value& lockObject);

    // The zone of this lock's key; empty when unknown.
    std::shared_ptr<LevelZone> getLevelZone() const;
    bool isMaterialZone() const { return !day.empty(); }
    // Today's local weekday is among the lock's days, or the lock has none.
    bool isinAvailableDay() const;
    bool isPreviousZoneBossDefeated() const;
    // Counts each friend once, up to keysNeed; the last needed key opens the zone. The caller saves.
    void addKey(const std::string& friendId);

    // The inner array of the file format: [lock object].
    rapidjson::Value getJsonValue(rapidjson::Document::AllocatorType& allocator) const;
    // Called on the player's lock: its state merged with the design fields of the asset lock.
    rapidjson::Value getSyncedJsonValue(const ZoneLock* assetLock,
                                        rapidjson::Document::AllocatorType& allocator) const;

    std::string worldmapobj;  // landmark key
    std::string filename;     // zone key
    std::string zoneName;
    std::string zoneIcon;
    uint16_t locked = 0;  // 1 locked, 0 open
    int16_t keysNeed = 0;
    std::vector<std::string> keys;   // friends who sent a key
    std::vector<uint16_t> petDrops;  // pet kinds whose eggs can drop in the zone
    int16_t gemsNeed = 0;
    int16_t gems = 0;
    int16_t starsNeed = 0;
    int16_t stars = 0;
    std::string bossNeed;                // "<zone key>.json" whose boss must be beaten first; empty = none
    WorldObject* worldObject = nullptr;  // the landmark of worldmapobj, not owned
    std::set<int> day;                   // weekdays (0 = Sunday) on which the zone is open; empty = every day
};
