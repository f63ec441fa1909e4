#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class LevelZone;
class ZoneLock;

// What a landmark's zone list shows for one zone.
struct WorldObjectZoneDisplayInfo {
    std::shared_ptr<LevelZone> zone;
    bool locked = false;
    bool notEnoughStars = false;
    uint16_t starsRequired = 0;
    uint16_t gemPrice = 0;
    uint16_t totalStars = 0;
};

// A landmark of the world map; it groups the zones whose locks name it. Field names are the keys of
// "worldmapobjects.json".
class WorldObject : public engine::Ref {
public:
    static WorldObject* create();
    bool init() { return true; }

    ZoneLock* findLatestUnlockedLevel() const;
    // The zones of its locks in list order; an entry is empty when its zone is unknown.
    std::vector<std::shared_ptr<LevelZone>> getLevelZoneList() const;
    bool IsDefeatedBossForUnlock() const;
    // The zones its list shows today, in lock order.
    std::vector<WorldObjectZoneDisplayInfo> getDisplayableLevelZones() const;

    float x = 0;
    float y = 0;
    std::string objectFileName;
    std::string levelJSON;  // landmark key
    std::string landMarkName;
    std::string worldbossNeed;  // "<zone key>.json" whose boss opens the landmark; empty = always open
};
