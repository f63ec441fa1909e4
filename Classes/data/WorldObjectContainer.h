#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/WorldObject.h"
#include "engine/base/RefPtr.h"

// The landmarks of "worldmapobjects.json" by key, read once.
class WorldObjectContainer {
public:
    using WorldObjectMap = std::map<std::string, engine::RefPtr<WorldObject>>;

    static WorldObjectContainer* Instance();
    // Tests: the next Instance() starts again from the files.
    static void resetInstance();

    // Null for an empty or unknown key.
    WorldObject* getWorldObject(const std::string& key) const;
    std::vector<std::shared_ptr<LevelZone>> getLevelZoneList(const std::string& key) const;
    bool isFirstZoneLevelNotPlayed(const std::string& key) const;
    // The first landmark in key order that the zone's first boss kill opens; null for none.
    WorldObject* findAnyWorldObjectUnlockNeedTheZone(const std::string& zoneFileName) const;
    // In ascending key order.
    const WorldObjectMap& getWorldObjects() const { return objects_; }

private:
    WorldObjectContainer();
    void loadJson();

    WorldObjectMap objects_;
};
