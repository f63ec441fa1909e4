#pragma once
#include <string>

#include "Settings.h"
#include "WorldMapFixture.h"
#include "data/PetBox.h"
#include "data/WorldObject.h"
#include "data/WorldObjectContainer.h"
#include "engine/platform/KeyValueStore.h"
#include "game/WorldMapView.h"
#include "ui/ScrollViewQM.h"
#include "utils/DataBulletinBoard.h"
#include "utils/DataBulletinManager.h"
#include "utils/LangDict.h"
#include "worldmap/TowerMap.h"
#include "worldmap/WorldMap.h"
#include "worldmap/WorldObjectUI.h"

namespace wm = gftest::worldmap;

// The whole world-map scene on the sample campaign. The run's statics, the story inputs and the
// player's lives start fresh; the Java side answers offline (not connected) unless a test says so.
class WorldMapSceneFixture : public WorldMapFixture {
protected:
    WorldMapSceneFixture() {
        WorldMap::_IsFirstCreate = true;
        WorldMap::_ScrollPositionPosX = 0;
        WorldMap::_ScrollPositionPosY = 0;
        WorldMap::_IsAvatarFaceRight = true;
        DataBulletinManager::Instance()->remove(WorldMap::kBossKilledTitle);
        Settings::getInstance()->setDuskfangFree(false);
        ZoneLockContainer::Instance()->setGlimmerStatusIndex(1);
        PlayerInfo::getInstance()->addLive(5);
        PlayerInfo::getInstance()->setAvatar(1);
        PetBox::getInstance()->reset();
    }
    ~WorldMapSceneFixture() override { DataBulletinManager::Instance()->remove(WorldMap::kBossKilledTitle); }

    // A new world-map scene running; the Java side has not answered yet.
    WorldMap* open() {
        director()->replaceScene(WorldMap::createScene());
        step();
        map = dynamic_cast<WorldMap*>(director()->getRunningScene()->getChildByName("WorldMap layer"));
        return map;
    }
    // The same, with the Facebook answer handled.
    WorldMap* openAnswered() {
        open();
        runFrames(3);
        return map;
    }
    static engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }
    static WorldObject* landmark(const std::string& key) {
        return WorldObjectContainer::Instance()->getWorldObject(key);
    }
    WorldObjectUI* button(const std::string& key) const {
        return wm::towerMap(map)->getWorldObjectUI(landmark(key)).get();
    }
    ScrollViewQM* view() const { return wm::towerMap(map)->getScrollView(); }
    // The map's scroll offset: the inner container's position negated.
    float offset() const { return -view()->getInnerContainerPosition().x; }
    static void postBossKilled(const std::string& zoneKey) {
        DataBulletinBoard<std::string>::Instance()->post(WorldMap::kBossKilledTitle, zoneKey);
    }
    static bool bossBulletinPosted() {
        return DataBulletinManager::Instance()->isExist(WorldMap::kBossKilledTitle);
    }
    // The zone list that is open shows the landmark's name.
    bool zonesOf(const std::string& key) const {
        WorldZoneUI* zones = wm::zoneList(map);
        return zones != nullptr &&
               text(zones, "title") == LangDict::Instance()->getLocalizedString(landmark(key)->landMarkName);
    }

    WorldMap* map = nullptr;
};
