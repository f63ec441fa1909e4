/*
 * Steps through the campaign stages by keeping a zone index and a stage index. createFirstScene()
 * builds the scene for the current pair, onEvent() moves the pair on and calls changeScene(), and
 * running out of zones leads to goToWorldMap(), which ends the listening.
 */
#include "LevelChecker.h"
#ifdef GF_DEBUG_TOOLS

#include <memory>

#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "ui/SceneChange.h"
#include "worldmap/WorldMap.h"

LevelChecker::~LevelChecker() {
    stopListening();
}

bool LevelChecker::initWithEvent(const std::string& event) {
    if (!engine::Node::init())
        return false;
    zoneNames_ = LevelZoneContainer::Instance()->getAllKeys();
    zoneIndex_ = 0;
    stageIndex_ = 0;
    listener_ = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        event, [this](engine::CustomEvent*) { onEvent(); }, 1);
    return listener_ != nullptr;
}

void LevelChecker::stopListening() {
    if (!listener_)
        return;
    // Asks for an existing director, because a walker may be destroyed after the director and must
    // not bring a new one to life.
    if (engine::Director* director = engine::Director::getInstanceIfExists())
        director->getEventDispatcher()->removeEventListener(listener_.get());
    listener_.reset();
}

engine::Scene* LevelChecker::createFirstScene() {
    if (zoneIndex_ < 0 || static_cast<size_t>(zoneIndex_) >= zoneNames_.size()) {
        engine::log("LevelChecker::createFirstScene Error: no zone at index %d", zoneIndex_);
        return nullptr;
    }
    const std::string& key = zoneNames_[static_cast<size_t>(zoneIndex_)];
    std::shared_ptr<LevelZone> zone = LevelZoneContainer::Instance()->getLevelZone(key);
    if (!zone) {
        engine::log("LevelChecker::createFirstScene Error: no zone %s", key.c_str());
        return nullptr;
    }
    engine::log("LevelChecker zone %s stage %d", key.c_str(), stageIndex_);
    // The selection has to precede createStageScene(), which receives the zone alone and no stage
    // number.
    zone->selectStage(static_cast<uint16_t>(stageIndex_));
    return createStageScene(zone.get());
}

void LevelChecker::changeScene() {
    engine::Scene* scene = createFirstScene();
    if (scene == nullptr) {
        goToWorldMap();
        return;
    }
    replaceSceneWithFade(scene);
}

void LevelChecker::goToWorldMap() {
    stopListening();
    replaceSceneWithFade(WorldMap::createScene());
}

void LevelChecker::onEvent() {
    // Stage 4 of zone 0 becomes 5, which wraps to stage 0 of zone 1. With 3 zones, the 15th event
    // fades to the world map.
    ++stageIndex_;
    if (stageIndex_ >= kStagesPerZone) {
        stageIndex_ = 0;
        ++zoneIndex_;
        if (static_cast<size_t>(zoneIndex_) >= zoneNames_.size()) {
            goToWorldMap();
            return;
        }
    }
    changeScene();
}

#endif
