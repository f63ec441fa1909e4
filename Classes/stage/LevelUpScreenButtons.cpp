// Where the level-up screen's buttons lead: the world map, the same stage, the next one, the pet box.
#include "stage/LevelUpScreen.h"

#include "MenuState.h"
#include "data/PetBox.h"
#include "engine/actions/actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "petbox/PetBoxScreen.h"
#include "social/Arena.h"
#include "stage/StageKit.h"
#include "stage/StageScreen.h"
#include "ui/SceneChange.h"
#include "utils/DataBulletinManager.h"
#include "utils/GFAudio.h"
#include "worldmap/WorldMap.h"

void LevelUpScreen::leaveTo(engine::Scene* scene) {
    // An arena trial runs on scenes pushed over the world map: leaving it must not keep that stack.
    if (arena_)
        replaceRootWithFade(scene);
    else
        replaceSceneWithFade(scene);
}

void LevelUpScreen::leaveToWorldMap() {
    menuState = MenuState::kWorldMap;
    leaveTo(WorldMap::createScene());
}

void LevelUpScreen::goToWorldMap() {
    GFAudio::playSound(kButtonSound);
    setEnabled(false);
    logAction("Action Level Up World Map Button Pressed");
    leaveToWorldMap();
}

void LevelUpScreen::replayLevel() {
    GFAudio::playSound(kButtonSound);
    setEnabled(false);
    if (PetBox::getInstance()->isFull() || zone_->getTotalStars() == kZoneStarsAllWon) {
        leaveToWorldMap();
        return;
    }
    logAction("Action Level Up Replay Button Pressed");
    engine::KeyValueStore::getInstance()->setBoolForKey(kTutorialSkipKey, true);
    leaveTo(StageScreen::createScene(zone_.get()));
}

void LevelUpScreen::goToNextLevel() {
    GFAudio::playSound(kButtonSound);
    setEnabled(false);
    logAction("Action Level Up Next Button Pressed");
    const int index = stageIndex();
    if (arena_) {
        if (index > kLastArenaTrialWithNext) {
            leaveToWorldMap();
            return;
        }
        // The arena screen underneath pops this scene and starts the next trial.
        stagekit::dispatcher()->dispatchCustomEvent(kNextArenaLevelEvent);
        return;
    }
    const bool last = index < 0 || static_cast<size_t>(index) + 1 >= zone_->getAllStage().size();
    if (last || PetBox::getInstance()->isFull() || zone_->getTotalStars() == kZoneStarsAllWon) {
        leaveToWorldMap();
        return;
    }
    zone_->selectStage(static_cast<uint16_t>(index + 1));
    leaveTo(StageScreen::createScene(zone_.get()));
}

void LevelUpScreen::goToPetBox() {
    GFAudio::playSound(kButtonSound);
    setEnabled(false);
    // Asked of the registry, whatever value type the stage posted the zone name as.
    const bool bossKilled = DataBulletinManager::Instance()->isExist(kBossKilledOnceTitle);
    if (bossKilled || engine::KeyValueStore::getInstance()->getBoolForKey(kAllStarsGotKey)) {
        // The world map plays its story first.
        leaveToWorldMap();
        return;
    }
    logAction("Action Level Up Pet Box Button Pressed");
    menuState = MenuState::kPetBox;
    leaveTo(PetBoxScreen::createScene(PetTypeNone));
}
