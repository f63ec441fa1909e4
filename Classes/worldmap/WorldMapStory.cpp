// The story the world map plays when it comes back from a stage: the villain intro, the unlock chain
// after a first boss kill, or the all-stars bonus. Steps wait for each other through named signals.
#include <string>

#include "PlayerInfo.h"
#include "Settings.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/WorldObject.h"
#include "data/WorldObjectContainer.h"
#include "data/ZoneLockContainer.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Layout.h"
#include "stage/StageScreen.h"
#include "ui/HeaderBar.h"
#include "ui/NodeUtils.h"
#include "ui/SceneChange.h"
#include "utils/DataBulletinBoard.h"
#include "utils/SemaphoreSTManager.h"
#include "worldmap/BossKilledPopup.h"
#include "worldmap/GlimmerChangePopup.h"
#include "worldmap/TowerMap.h"
#include "worldmap/WorldMap.h"
#include "worldmap/WorldObjectUI.h"

using namespace UiKit;

namespace {

engine::KeyValueStore* store() {
    return engine::KeyValueStore::getInstance();
}

// The zone's own lock wins. A null zone or one without a lock falls back to the container's lock
// for `key`, so callers may pass the result of a failed lookup.
ZoneLock* lockOf(const std::shared_ptr<LevelZone>& zone, const std::string& key) {
    if (zone && zone->getZoneLock() != nullptr)
        return zone->getZoneLock();
    return ZoneLockContainer::Instance()->getFSZoneLock(key);
}

}  // namespace

// At most one story plays per call, in a fixed order: Duskfang, then the boss kill, then the
// all-stars bonus. A path without a story to play enables the map itself, while the others leave
// that to their last step. When Duskfang goes first, the boss bulletin stays on the board for a
// later call.
void WorldMap::playDueStory() {
    DataBulletinBoard<std::string>* board = DataBulletinBoard<std::string>::Instance();
    const auto bulletin = board->findBulletin(kBossKilledTitle);
    const std::string zoneName = bulletin ? bulletin->getData() : std::string();
    ZoneLockContainer* locks = ZoneLockContainer::Instance();
    // Read before the update below, because only the comparison shows a change: an index going
    // from 2 to 3 sets glimmerChange_, while 2 staying 2 leaves the flag as it was.
    const int32_t glimmerBefore = locks->getGlimmerStatusIndex();
    std::shared_ptr<LevelZone> zone;
    if (!zoneName.empty()) {
        zone = LevelZoneContainer::Instance()->getLevelZone(zoneName);
        if (zone) {
            locks->updateGlimmerStatusIndex(lockOf(zone, zoneName));
            if (locks->getGlimmerStatusIndex() > glimmerBefore)
                glimmerChange_ = true;
        }
    }

    // Both conditions must hold, and duskfangStole changes both, so this story doesn't start again
    // on the next return to the map.
    if (!Settings::getInstance()->isDuskfangFree() && store()->getBoolForKey(kDuskfangJustFreeKey)) {
        locks->updateGlimmerStatusIndex(
            lockOf(LevelZoneContainer::Instance()->getLevelZone("prologue2"), "prologue2"));
        duskfangStole();
        return;
    }

    if (bulletin) {
        WorldObject* landmark = zone ? WorldObjectContainer::Instance()->findAnyWorldObjectUnlockNeedTheZone(
                                           zone->getSpriteFrameName())
                                     : nullptr;
        // Removed before anything plays, so the same kill can't start the chain twice.
        board->remove(kBossKilledTitle);
        if (landmark == nullptr) {
            // No walk of this chain would consume the castle's arrival, and a later landmark tap waits
            // for the plain one.
            glimmerChange_ = false;
            setEnabled(true);
            return;
        }
        // Covers the map for the whole chain and is taken away by the chain's last step, after the
        // unlock animation.
        storyBlock_ = addBlockingLayoutTop(this);
        if (storyBlock_ != nullptr)
            storyBlock_->setName("storyBlock");
        // The handlers must be in place before the popup opens: if it can't be created,
        // openBossKilledPopup signals its closing straight away.
        runUnlockChain(landmark);
        openBossKilledPopup();
        return;
    }

    if (store()->getBoolForKey(kAllStarsKey)) {
        PlayerInfo* player = PlayerInfo::getInstance();
        player->addGem(3);
        player->savePlayerInfo();
        if (headerBar_ != nullptr)
            headerBar_->updateGems();
        setEnabled(true);
        // Clearing the flag keeps the three gems from being paid again on the next call.
        store()->setBoolForKey(kAllStarsKey, false);
        return;
    }
    setEnabled(true);
}

// Sets up the whole chain in advance, each step started by the signal of the one before. Plain
// case: boss popup closed, walk to the landmark, unlock animation, map enabled. With
// glimmerChange_ set, a detour comes first: walk to the castle, recolour the tower, show the
// glimmer popup, and only its closing starts the walk to the landmark. A step that can't happen
// raises the next signal itself where the chain would otherwise stall.
void WorldMap::runUnlockChain(WorldObject* landmark) {
    // `landmark` is captured by value because the handlers run long after this method has
    // returned.
    auto walkToLandmark = [this, landmark] { setAvatarMovingTargetWorldObject(landmark); };
    if (glimmerChange_) {
        onSignal(kBossPopupClosedSignal, [this] {
            WorldObject* castle = WorldObjectContainer::Instance()->getWorldObject(kCastleLandmark);
            if (castle == nullptr) {
                // No walk could ever arrive: the pigment's steps go on from here.
                engine::log("WorldMap::runUnlockChain Error: no landmark %s to walk to", kCastleLandmark);
                SemaphoreSTManager::Instance()->signal(kArrivedGlimmerSignal, true, true);
                return;
            }
            setAvatarMovingTargetWorldObject(castle);
        });
        // Runs when the avatar reaches the castle. The recolouring gets 2.1 seconds on screen
        // before the popup covers it.
        onSignal(kArrivedGlimmerSignal, [this] {
            play("gamewin1.mp3");
            if (towerMap_ != nullptr)
                towerMap_->glimmerColorChange();
            runAction(engine::Sequence::create(
                engine::DelayTime::create(2.1f), engine::CallFunc::create([this] {
                    // Cleared after the castle's arrival but before the second walk, so that
                    // reaching the landmark raises the plain arrival signal the next step waits
                    // for.
                    glimmerChange_ = false;
                    GlimmerChangePopup* popup = GlimmerChangePopup::create();
                    if (popup == nullptr) {
                        engine::logLine("WorldMap::runUnlockChain Error: no GlimmerChangePopup");
                        return;
                    }
                    // One above the block, for example 51 over a block at 50; otherwise the block
                    // would lie over the popup and the player couldn't close it.
                    const int z = storyBlock_ != nullptr ? storyBlock_->getLocalZOrder() + 1 : kPopupZ;
                    addChild(popup, z);
                    popup->popup(true, nullptr);
                })));
        });
        onSignal(kGlimmerPopupClosedSignal, walkToLandmark);
    } else {
        onSignal(kBossPopupClosedSignal, walkToLandmark);
    }
    // Looks the button up on arrival rather than when the chain is set up. Without a button no
    // animation would ever end, so the end signal is raised here to let the last step open the
    // map.
    onSignal(kArrivedSignal, [this, landmark] {
        const std::shared_ptr<WorldObjectUI> button =
            towerMap_ != nullptr ? towerMap_->getWorldObjectUI(landmark) : nullptr;
        if (button) {
            button->playUnlockAnim();
        } else {
            engine::log("WorldMap::runUnlockChain Error: no button for %s", landmark->levelJSON.c_str());
            SemaphoreSTManager::Instance()->signal(WorldObjectUI::kUnlockAnimationEndSignal, true, true);
        }
    });
    // The last step waits 0.4 seconds after the animation, then enables the map and lifts the
    // block together.
    onSignal(WorldObjectUI::kUnlockAnimationEndSignal, [this] {
        runAction(engine::Sequence::create(engine::DelayTime::create(0.4f), engine::CallFunc::create([this] {
                                               setEnabled(true);
                                               if (storyBlock_ != nullptr) {
                                                   storyBlock_->removeFromParent();
                                                   // Must be null once the block is off the map,
                                                   // because the popups read their height from it and
                                                   // fall back to kPopupZ without it.
                                                   storyBlock_ = nullptr;
                                               }
                                           })));
    });
}

void WorldMap::openBossKilledPopup() {
    BossKilledPopup* popup = BossKilledPopup::create();
    if (popup == nullptr) {
        // The chain waits for the popup's closing; without one it goes on at once.
        engine::logLine("WorldMap::openBossKilledPopup Error: no BossKilledPopup");
        SemaphoreSTManager::Instance()->signal(kBossPopupClosedSignal, true, true);
        return;
    }
    popup->setDelegate(this);
    // Over the story's block, which sits above everything else on the map (a tutorial runner too).
    addChild(popup, storyBlock_ != nullptr ? storyBlock_->getLocalZOrder() + 1 : kPopupZ);
    // Added directly at its own height instead of through openPopup, so popup_ has to be set by
    // hand.
    popup_ = popup;
    popup->popup(true, nullptr);
}

// Enables the map, yet storyBlock_ stays over it until the chain's last step, so the walk and the
// unlock animation still run undisturbed.
void WorldMap::onBossKilledPopupBackBtnPressed() {
    play("confirm.mp3");
    closePopup(true);
    setEnabled(true);
}

// Both flags are changed before the 2.1 second wait, so leaving the map during it doesn't bring
// the story back.
void WorldMap::duskfangStole() {
    setEnabled(false);
    store()->setBoolForKey(kDuskfangJustFreeKey, false);
    play("gamefail.mp3");
    if (towerMap_ != nullptr)
        towerMap_->glimmerColorChange();
    Settings::getInstance()->setDuskfangFree(true);
    // Registered before the popup is scheduled, so its closing finds the handler waiting.
    onSignal(kGlimmerPopupClosedSignal, [this] { goToStageAfterDuskfangPopup(); });
    runAction(engine::Sequence::create(engine::DelayTime::create(2.1f),
                                       engine::CallFunc::create([this] { duskfangPopup(); })));
}

void WorldMap::duskfangPopup() {
    GlimmerChangePopup* popup = GlimmerChangePopup::create();
    if (popup == nullptr) {
        engine::logLine("WorldMap::duskfangPopup Error: no GlimmerChangePopup");
        // No popup means no closing signal, so the next step is called directly.
        goToStageAfterDuskfangPopup();
        return;
    }
    openPopup(popup, true);
}

void WorldMap::goToStageAfterDuskfangPopup() {
    // The map stays shut while the stage comes in; its closed popup is no reason to open it.
    popup_.reset();
    const std::shared_ptr<LevelZone> zone = LevelZoneContainer::Instance()->getLevelZone("prologue2");
    engine::Scene* stage = nullptr;
    if (zone) {
        // The stage has to be selected before createScene builds a scene from the zone. Without
        // the zone, `stage` stays null and the outcome is left to the check below.
        zone->selectStage(2);
        stage = StageScreen::createScene(zone.get());
    }
    if (!replaceSceneWithFade(stage)) {
        // Without the stage the map would stay shut for good.
        engine::logLine("WorldMap::goToStageAfterDuskfangPopup Error: no stage scene for prologue2");
        setEnabled(true);
    }
}
