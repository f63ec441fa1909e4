/*
 * Loads the landmarks of the world map once and finds them by key or by the zone whose boss opens
 * them. The map owns the objects through RefPtr, so the raw pointers handed out are borrowed and
 * last until resetInstance(). Questions about zones are passed on to the landmark, which gets them
 * from its locks at each call.
 */
#include "data/WorldObjectContainer.h"

#include "data/CampaignFiles.h"
#include "data/JsonRead.h"
#include "data/LevelZone.h"
#include "utils/GFFileUtils.h"

using namespace JsonRead;

namespace {
WorldObjectContainer* gInstance = nullptr;
}

WorldObjectContainer* WorldObjectContainer::Instance() {
    if (gInstance == nullptr)
        gInstance = new WorldObjectContainer();
    return gInstance;
}

// Releases the map's hold on every landmark, so pointers obtained before must not be used
// afterwards.
void WorldObjectContainer::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

WorldObjectContainer::WorldObjectContainer() {
    loadJson();
}

void WorldObjectContainer::loadJson() {
    const rapidjson::Document doc =
        GFFileUtils::getInstance()->loadJsonFromFile(CampaignFiles::kWorldMapObjects, true);
    const rapidjson::Value* entry = entryArray(doc);
    if (entry == nullptr)
        return;
    for (const rapidjson::Value& row : entry->GetArray()) {
        WorldObject* object = WorldObject::create();
        if (object == nullptr)
            continue;
        object->x = static_cast<float>(numberOr(row, "x"));
        object->y = static_cast<float>(numberOr(row, "y"));
        object->objectFileName = stringOr(row, "objectFileName");
        object->levelJSON = stringOr(row, "levelJSON");
        object->landMarkName = stringOr(row, "landMarkName");
        object->worldbossNeed = stringOr(row, "worldbossNeed");
        // The RefPtr takes a reference of its own, which keeps the object alive beyond this load.
        // When two rows share a key, emplace keeps the first and the second landmark is dropped.
        objects_.emplace(object->levelJSON, engine::RefPtr<WorldObject>(object));
    }
}

WorldObject* WorldObjectContainer::getWorldObject(const std::string& key) const {
    if (key.empty())
        return nullptr;
    const auto it = objects_.find(key);
    return it == objects_.end() ? nullptr : it->second.get();
}

// An unknown landmark and one without locks both give an empty list.
std::vector<std::shared_ptr<LevelZone>> WorldObjectContainer::getLevelZoneList(const std::string& key) const {
    const WorldObject* object = getWorldObject(key);
    return object == nullptr ? std::vector<std::shared_ptr<LevelZone>>() : object->getLevelZoneList();
}

// The answer depends on what is missing: an empty key gives true, while an unknown landmark or one
// without zones gives false. Otherwise the current score of the first zone's stage 0 decides, and
// 0 means not played.
bool WorldObjectContainer::isFirstZoneLevelNotPlayed(const std::string& key) const {
    if (key.empty())
        return true;
    const std::vector<std::shared_ptr<LevelZone>> zones = getLevelZoneList(key);
    if (zones.empty())
        return false;
    // An unknown first zone has no score either.
    return !zones.front() || zones.front()->getStageProgress(0).lmaxscore == 0;
}

// The name is compared whole, so it must carry the ".json" ending just as worldbossNeed does. An
// empty name is refused first, because it would match every landmark that needs no boss.
WorldObject* WorldObjectContainer::findAnyWorldObjectUnlockNeedTheZone(
    const std::string& zoneFileName) const {
    if (zoneFileName.empty())
        return nullptr;
    for (const auto& entry : objects_) {
        if (entry.second->worldbossNeed == zoneFileName)
            return entry.second.get();
    }
    return nullptr;
}
