/*
 * Builds the map of campaign zones by joining the player's locks, the saved progress and the stage
 * tables, and hands out shared zone objects from it. A load runs in a fixed order: old saves are
 * converted, zones are built from the locks, then zones that only the stage tables know are added.
 * The steps write through target_, so the same code fills either the live map or the temporary one
 * that reload() merges. While loading_ is set, a nested lookup gets the map as it stands and does
 * not start a second load.
 */
#include "data/LevelZoneContainer.h"

#include <set>

#include "data/CampaignFiles.h"
#include "data/JsonRead.h"
#include "data/StageInfoContainer.h"
#include "data/WorldObject.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"

namespace {

// A default progress list, read at most once per building pass.
class DefaultProgress {
public:
    explicit DefaultProgress(const char* name) : name_(name) {}
    const rapidjson::Value* list() {
        // The flag is set before the read, so a file that fails to load is not tried again for the
        // next zone. The returned pointer leads into doc_ and is valid only while this object
        // lives.
        if (!read_) {
            read_ = true;
            doc_ = GFFileUtils::getInstance()->loadJsonFromFile(name_, true);
        }
        return JsonRead::entryArray(doc_);
    }

private:
    const char* name_;
    bool read_ = false;
    rapidjson::Document doc_;
};

}  // namespace

namespace {
LevelZoneContainer* gInstance = nullptr;
}

LevelZoneContainer* LevelZoneContainer::Instance() {
    if (gInstance == nullptr) {
        // The first read of the player's locks walks the story counter, which asks for zones; that
        // read, and the container it may build on the way, come first.
        ZoneLockContainer::Instance()->loadFSZoneLocks();
        if (gInstance == nullptr) {
            // The pointer is stored before loadJson() runs, so a nested Instance() call during the
            // load finds this object and does not build a second one.
            gInstance = new LevelZoneContainer();
            gInstance->loadJson();
        }
    }
    return gInstance;
}

void LevelZoneContainer::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

std::shared_ptr<LevelZone> LevelZoneContainer::getLevelZone(const std::string& key) {
    const std::shared_ptr<ZoneMap> zones = getContainer();
    const auto it = zones->find(key);
    return it == zones->end() ? nullptr : it->second;
}

std::shared_ptr<LevelZoneContainer::ZoneMap> LevelZoneContainer::getContainer() {
    // An empty map counts as not loaded, so a load that yields no zones is repeated on the next
    // call.
    if (zones_->empty() && !loading_)
        loadJson();
    return zones_;
}

std::vector<std::string> LevelZoneContainer::getAllKeys() {
    std::vector<std::string> keys;
    for (const auto& entry : *getContainer())
        keys.push_back(entry.first);
    return keys;
}

int32_t LevelZoneContainer::getTotalStars() {
    int32_t total = 0;
    for (const auto& entry : *getContainer())
        total += entry.second->getTotalStars();
    return total;
}

// Builds the new zones aside, then keeps the old object of each key that still exists. With old
// keys a and b and fresh keys b and c, a leaves the map, b is the old object with new values, and
// c is the fresh object. The result is assigned into the existing map, so holders of
// getContainer()'s pointer see it too.
void LevelZoneContainer::reload() {
    if (loading_)
        return;
    ZoneMap fresh;
    loadInto(fresh);
    ZoneMap merged;
    for (auto& entry : fresh) {
        const auto old = zones_->find(entry.first);
        if (old != zones_->end()) {
            old->second->updateFrom(*entry.second);
            merged.emplace(entry.first, old->second);
        } else {
            merged.emplace(entry.first, entry.second);
        }
    }
    *zones_ = std::move(merged);
}

void LevelZoneContainer::resetAllProgress() {
    const std::string folder = GFFileUtils::getInstance()->getFSPath() + "Levels/";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files->isDirectoryExist(folder) && !files->removeDirectory(folder))
        engine::log("LevelZoneContainer::resetAllProgress Error: could not remove %s", folder.c_str());
    // Comes after the removal so that no entry cached before it remains. A failed removal is only
    // logged, and the reset goes on.
    files->purgeCachedEntries();
    ZoneLockContainer::Instance()->resetFSZoneLocks();
    zones_->clear();
}

// Adds to the live map without replacing zones already there; refreshing those takes reload().
void LevelZoneContainer::loadJson() {
    if (!loading_)
        loadInto(*zones_);
}

void LevelZoneContainer::loadInto(ZoneMap& zones) {
    loading_ = true;
    target_ = &zones;
    // The conversions come before the reads of locks and progress below, which should see the
    // converted files.
    LevelZone::convertOldProgress(false);
    LevelZone::copyLockIfNeeded(false);
    std::vector<ZoneLock*> locks;
    for (const auto& landmark : ZoneLockContainer::Instance()->loadFSZoneLocks())
        locks.insert(locks.end(), landmark.second.begin(), landmark.second.end());
    addDataByZoneLockList(locks);
    checkAndModifyForNewUpdated();
    target_ = nullptr;
    loading_ = false;
}

void LevelZoneContainer::addDataByZoneLockList(const std::vector<ZoneLock*>& locks) {
    // Outside a load there is no target, and the zones go straight into the live map.
    ZoneMap& zones = target_ != nullptr ? *target_ : *zones_;
    const rapidjson::Document progress =
        GFFileUtils::getInstance()->loadSaveFile(CampaignFiles::kZoneProgress);
    const rapidjson::Value* entry = JsonRead::entryArray(progress);
    DefaultProgress five(CampaignFiles::kEmpty5Progress);
    DefaultProgress ten(CampaignFiles::kEmpty10Progress);
    for (ZoneLock* lock : locks) {
        if (lock == nullptr)
            continue;
        const std::shared_ptr<LevelZone> zone = makeSharedLevelZone(LevelZone::create());
        if (!zone)
            continue;
        if (lock->worldObject != nullptr)
            zone->setWorldMapPosition(engine::Vec2(lock->worldObject->x, lock->worldObject->y));
        zone->setSpriteFrameName(lock->filename + ".json");
        // This also sets the short name, which the progress name and the map key are taken from,
        // so it must precede both. A lock file name "forest" gives "forest.json", "forest" and
        // "forestProgress".
        zone->setJsonFileName(lock->filename);
        zone->setZoneName(lock->zoneName);

        const std::string progressName = zone->getZoneProgressName();
        const rapidjson::Value* element =
            entry != nullptr ? LevelZone::findZoneInArray(*entry, progressName) : nullptr;
        // A null list (an old file that was never there) counts as no progress.
        const rapidjson::Value* value =
            element != nullptr ? JsonRead::member(*element, progressName.c_str()) : nullptr;
        const rapidjson::Value* list = value != nullptr ? JsonRead::entryArray(*value) : nullptr;
        if (list != nullptr) {
            zone->loadStageProgressJson(*list);
        } else {
            // Without saved progress the stage count picks the default list: 5 or 10 stages have
            // one, while a zone with 7 is added with no progress loaded. A zone without stages is
            // skipped, except the arena, which takes the five-stage list whatever its count.
            const unsigned count =
                StageInfoContainer::Instance()->getStageNumByZoneName(zone->getZoneShortName());
            const bool arena = lock->filename == "arena";
            if (count == 0 && !arena)
                continue;
            const rapidjson::Value* defaults = nullptr;
            if (count == 5 || arena)
                defaults = five.list();
            else if (count == 10)
                defaults = ten.list();
            if (defaults != nullptr)
                zone->loadStageProgressJson(*defaults);
        }
        zone->setZoneLock(lock);
        // The first zone of a key wins; a later lock with the same short name adds nothing.
        zones.emplace(zone->getZoneShortName(), zone);
    }
}

void LevelZoneContainer::checkAndModifyForNewUpdated() {
    ZoneMap& zones = target_ != nullptr ? *target_ : *zones_;
    const std::vector<std::string>& keys = StageInfoContainer::Instance()->getZoneKeys();
    const std::set<std::string> known(keys.begin(), keys.end());
    std::vector<std::string> missing;
    for (const std::string& key : keys) {
        if (zones.count(key) == 0)
            missing.push_back(key);
    }
    // Zones absent from the stage tables stay in the map, progress included, and are only marked
    // as unlisted.
    for (auto& entry : zones) {
        if (known.count(entry.first) == 0 && entry.first != "arena")
            entry.second->setListed(false);
    }
    if (missing.empty())
        return;
    ZoneLockContainer* locks = ZoneLockContainer::Instance();
    // During a load target_ is still set here, so these zones join the ones built from the
    // player's own locks.
    addDataByZoneLockList(locks->addGetLocksFromDirToFSByName(missing));
    locks->reorderFSMap();
}
