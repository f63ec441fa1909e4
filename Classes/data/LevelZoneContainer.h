#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/LevelZone.h"

// Every campaign zone by key, built from the player's zone locks and "Levels/zoneProgress.json".
// Zone objects live as long as the container knows their key: a reload updates them in place, so a
// holder never sees a stale or freed zone.
class LevelZoneContainer {
public:
    using ZoneMap = std::map<std::string, std::shared_ptr<LevelZone>>;

    static LevelZoneContainer* Instance();
    // Tests: the next Instance() starts again from the files.
    static void resetInstance();

    // Empty for an unknown key.
    std::shared_ptr<LevelZone> getLevelZone(const std::string& key);
    // Loads the zones first when there are none.
    std::shared_ptr<ZoneMap> getContainer();
    std::vector<std::string> getAllKeys();
    int32_t getTotalStars();

    void reload();
    // The data reset: removes the writable "Levels/" folder (progress and the player's locks),
    // forgets the player's locks and every zone.
    void resetAllProgress();

    void loadJson();
    void addDataByZoneLockList(const std::vector<ZoneLock*>& locks);
    void checkAndModifyForNewUpdated();

private:
    LevelZoneContainer() = default;
    void loadInto(ZoneMap& zones);

    std::shared_ptr<ZoneMap> zones_ = std::make_shared<ZoneMap>();
    ZoneMap* target_ = nullptr;  // where the loading steps put zones
    bool loading_ = false;
};
