// The world map's landmarks: the walk to a landmark, its zone list or the arena behind the blurred
// map, the stage list of a zone and the zone unlocks.
#include "PlayerInfo.h"
#include "data/LevelZone.h"
#include "data/PetBox.h"
#include "data/PetDex.h"
#include "data/WorldObject.h"
#include "data/ZoneLock.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "social/ArenaMainUI.h"
#include "social/MultiFriendSelectorUI.h"
#include "ui/BackgroundBlur.h"
#include "ui/ButtonQM.h"
#include "ui/HeaderBar.h"
#include "ui/LivesEmptyPopup.h"
#include "ui/MenuBar.h"
#include "ui/NodeUtils.h"
#include "ui/PetBoxFullPopup.h"
#include "worldmap/WorldMap.h"
#include "worldmap/WorldObjectUI.h"
#include "worldmap/WorldZoneUI.h"
#include "worldmap/ZoneLevelSprite.h"

using namespace UiKit;

// A tap first walks the avatar over and opens the landmark only on arrival. The block swallows
// further taps during the walk; the handler holds its own reference, so the layout is still valid
// when it is removed.
void WorldMap::onWorldObjectSelected(WorldObjectUI* button) {
    if (button == nullptr)
        return;
    WorldObject* landmark = button->getWorldObject();
    engine::RefPtr<engine::ui::Layout> block(addBlockingLayoutTop(this));
    setAvatarMovingTargetWorldObject(landmark);
    onSignal(kArrivedSignal, [this, landmark, block] {
        openWorldObject(landmark, false);
        if (block)
            block->removeFromParent();
    });
    play("buttonpress.mp3");
}

// Opens a landmark's panel in two stages: checks first, then the change of state. A full pet box
// is tested before empty lives, so a player with both sees only the pet box popup. Either check
// returns before openWorldObject_, the star counter or the last visited landmark is touched.
// skipChecks goes straight to the panel.
void WorldMap::openWorldObject(WorldObject* landmark, bool skipChecks) {
    if (landmark == nullptr)
        return;
    engine::log("WorldMap::openWorldObject %s", landmark->landMarkName.c_str());
    if (!skipChecks) {
        if (PetBox::getInstance()->isFull()) {
            PetBoxFullPopup* full = PetBoxFullPopup::create();
            if (full != nullptr) {
                full->setDelegate(this);
                openPopup(full, true);
            }
            return;
        }
        if (PlayerInfo::getInstance()->getNumOfLives() == 0) {
            LivesEmptyPopup* lives = LivesEmptyPopup::create();
            if (lives != nullptr) {
                lives->setDelegate(this);
                openPopup(lives, true);
            }
            return;
        }
    }

    // Goes up before onWorldObjectSelected removes its own block, so there is no gap for taps
    // between the two. It stays until the panel is shown.
    engine::RefPtr<engine::ui::Layout> block(addBlockingLayoutTop(this));
    setEnabled(false);
    // rebuildZoneList needs this to build the list again after an unlock;
    // onWorldObjectBackBtnClicked clears it.
    openWorldObject_ = landmark;
    showStarCounter();
    // Captures the reference by value, because it is called from a callback that may outlive this
    // method.
    auto removeBlock = [block] {
        if (block)
            block->removeFromParent();
    };

    if (landmark->landMarkName == kArenaLandmark) {
        // The arena is remembered by its landmark name, the other landmarks by their levelJSON.
        engine::KeyValueStore::getInstance()->setStringForKey(kLastVisitedKey, kArenaLandmark);
        openPanelOverMap([this, removeBlock] {
            // Created only once the map is blurred, unlike the zone list below, which is built at
            // once and kept hidden until then.
            arena_ = ArenaMainUI::Create(this);
            if (arena_)
                addChild(arena_.get(), kPanelZ);
            removeBlock();
        });
        return;
    }

    // Brought up to date before the zone list is created.
    PetDex::Instance()->update();
    engine::KeyValueStore::getInstance()->setStringForKey(kLastVisitedKey, landmark->levelJSON);
    zoneUI_ = WorldZoneUI::Create(landmark);
    if (zoneUI_) {
        zoneUI_->setDelegate(this);
        zoneUI_->setPosition(0, 0);
        zoneUI_->setVisible(false);
        addChild(zoneUI_.get(), kPanelZ);
    }
    // Showing the list and lifting the block happen together, after the fade and the blur.
    openPanelOverMap([this, removeBlock] {
        if (zoneUI_)
            zoneUI_->setVisible(true);
        removeBlock();
    });
}

// A failed capture only costs the effect: openPanelOverMap goes on to show its panel over the
// plain map.
void WorldMap::blurBackground() {
    BackgroundBlur* blur = BackgroundBlur::create(10, 7);
    engine::Sprite* blurred = blur != nullptr ? blur->getBlurredSprite() : nullptr;
    if (blurred == nullptr) {
        engine::logLine("WorldMap::blurBackground Error: no capture");
        return;
    }
    const engine::Size win = winSize();
    blurred->setPosition(win.width / 2, win.height / 2);
    // closeBlur finds the sprite by this name, so the two must use the same constant.
    blurred->setName(kBlurName);
    addChild(blurred, kBlurZ);
    engine::Sprite* tint = engine::Sprite::create();
    if (tint != nullptr) {
        tint->setTextureRect(engine::Rect(0, 0, win.width, win.height));
        tint->setColor(engine::Color3B(151, 117, 83));
        // 178 of 255 is about 70 percent, so the blurred map still shows through the brown.
        tint->setOpacity(178);
        const engine::Size size = blurred->getContentSize();
        // The tint is a child of the blurred sprite, so it is centred in that sprite's own size
        // rather than the window's, and it is removed along with it.
        tint->setPosition(size.width / 2, size.height / 2);
        blurred->addChild(tint);
    }
}

void WorldMap::closeBlur() {
    // Loops because each opened panel may have added a blur of its own. Every pass removes the one
    // it found, so the search ends with none left.
    while (engine::Node* blur = getChildByName(kBlurName))
        blur->removeFromParent();
}

// The star counter and the calendar button take turns: the counter is for open panels, the button
// for the bare map. hideStarCounter swaps them back.
void WorldMap::showStarCounter() {
    if (starCounter_ != nullptr)
        starCounter_->setVisible(true);
    if (stampButton_)
        stampButton_->setVisible(false);
}

void WorldMap::hideStarCounter() {
    if (starCounter_ != nullptr)
        starCounter_->setVisible(false);
    if (stampButton_)
        stampButton_->setVisible(true);
}

// The order matters: the bar fades out and is disabled, the map is captured, and only then does
// `show` reveal the panel, which would otherwise end up in its own blurred background. Without a
// menu bar all of this happens before the call returns, so callers must finish their setup first.
void WorldMap::openPanelOverMap(std::function<void()> show) {
    auto open = [this, show = std::move(show)] {
        if (menuBar_ != nullptr)
            menuBar_->setDisable();
        blurBackground();
        show();
    };
    if (menuBar_ != nullptr)
        menuBar_->fadeOut(engine::CallFunc::create(std::move(open)));
    else
        open();
}

// The reverse of openPanelOverMap. With a menu bar the map is enabled only when the fade-in ends;
// without one there is nothing to wait for.
void WorldMap::closePanelOverMap() {
    closeBlur();
    hideStarCounter();
    if (menuBar_ != nullptr) {
        menuBar_->fadeIn(engine::CallFunc::create([this] { setEnabled(true); }));
        menuBar_->setEnable();
    } else {
        setEnabled(true);
    }
}

// The zone list is hidden and not removed, because onZoneLevelBackBtnClicked returns to it.
void WorldMap::onZoneLevelBtnClicked(const WorldObjectZoneDisplayInfo& info) {
    if (zoneUI_) {
        zoneUI_->setVisible(false);
        zoneUI_->setEnabled(false);
    }
    openSelectedZoneLevel(info.zone);
}

void WorldMap::openSelectedZoneLevel(std::shared_ptr<LevelZone> zone) {
    if (!zone)
        return;
    engine::log("WorldMap::openSelectedZoneLevel %s", zone->getZoneName().c_str());
    setEnabled(false);
    // An earlier stage list is taken off the map first, since the pointer is about to be
    // overwritten.
    if (zoneLevel_ != nullptr)
        zoneLevel_->removeFromParent();
    zoneLevel_ = ZoneLevelSprite::create(zone.get());
    if (zoneLevel_ == nullptr) {
        engine::logLine("WorldMap::openSelectedZoneLevel Error: no stage list");
        return;
    }
    zoneLevel_->setDelegate(this);
    zoneLevel_->setPosition(0, 0);
    zoneLevel_->setVisible(false);
    addChild(zoneLevel_, kPanelZ);
    // No fade or blur here: coming from the zone list, the map is already blurred behind it.
    if (menuBar_ != nullptr)
        menuBar_->setDisable();
    zoneLevel_->setVisible(true);
}

// Builds the list anew from openWorldObject_ so that it shows the locks as they are after an
// unlock. It is visible at once, as the blur is already up. If creation fails, zoneUI_ is left
// null, which the other methods check for.
void WorldMap::rebuildZoneList() {
    if (zoneUI_)
        zoneUI_->removeFromParent();
    zoneUI_ = WorldZoneUI::Create(openWorldObject_);
    if (!zoneUI_)
        return;
    zoneUI_->setDelegate(this);
    zoneUI_->setPosition(0, 0);
    zoneUI_->setVisible(true);
    addChild(zoneUI_.get(), kPanelZ);
}

// The lock opens only if deductGems succeeds. With a price of 5, 5 gems are deducted and 5 is
// recorded in the lock. The player is saved before the lock is changed and saved in turn.
void WorldMap::onZoneLevelUnlockByGemBtnClicked(const WorldObjectZoneDisplayInfo& info) {
    ZoneLock* lock = info.zone ? info.zone->getZoneLock() : nullptr;
    engine::log("WorldMap::onZoneLevelUnlockByGemBtnClicked %s price %d",
                info.zone ? info.zone->getJsonFileName().c_str() : "", static_cast<int>(info.gemPrice));
    PlayerInfo* player = PlayerInfo::getInstance();
    // Without a lock there is nothing to open, so nothing is charged.
    if (lock != nullptr && player->deductGems(info.gemPrice)) {
        engine::log("WorldMap::onZoneLevelUnlockByGemBtnClicked gems left %u", player->getNumOfGems());
        player->savePlayerInfo();
        if (headerBar_ != nullptr)
            headerBar_->updateGems();
        // The lock stores the price in 16 bits, so it holds values up to 32767.
        lock->gems = static_cast<int16_t>(info.gemPrice);
        lock->locked = 0;
        info.zone->saveZoneLock();
    }
    // Also reached when nothing was unlocked, so the list is rebuilt either way.
    rebuildZoneList();
}

// Unlike the gem unlock, nothing is deducted here and the lock's gems value stays as it was.
void WorldMap::onZoneLevelUnlockByKeyBtnClicked(const WorldObjectZoneDisplayInfo& info) {
    engine::log("WorldMap::onZoneLevelUnlockByKeyBtnClicked %s",
                info.zone ? info.zone->getJsonFileName().c_str() : "");
    if (ZoneLock* lock = info.zone ? info.zone->getZoneLock() : nullptr) {
        lock->locked = 0;
        info.zone->saveZoneLock();
    }
    rebuildZoneList();
}

// The hidden list comes back through closeFriendSelector, which restores it for a picker in key
// mode.
void WorldMap::onZoneLevelAskFriendBtnClicked(const WorldObjectZoneDisplayInfo& info) {
    if (zoneUI_) {
        zoneUI_->setVisible(false);
        zoneUI_->setEnabled(false);
    }
    pushFriendSelector(MultiFriendSelectorForKeyUI::Create(info.zone),
                       "WorldMap::onZoneLevelAskFriendBtnClicked");
}

// Leaves the landmark for the map, from the zone list or the arena. The arena's pointer is moved
// into an action, so arena_ is empty at once while the screen itself lives until that action is
// done. closePanelOverMap comes last, as it is what enables the map again.
void WorldMap::onWorldObjectBackBtnClicked() {
    engine::logLine("WorldMap::onWorldObjectBackBtnClicked");
    if (zoneUI_) {
        zoneUI_->removeFromParent();
        zoneUI_.reset();
    }
    // The arena screen leaves by itself right after telling us; let go of it once it has.
    if (arena_)
        runAction(engine::CallFunc::create([leaving = std::move(arena_)] {}));
    setupAvatarLocation();
    openWorldObject_ = nullptr;
    closePanelOverMap();
}

// Goes up one level only, from the stage list to the zone list, so the blur and the star counter
// stay and the map isn't enabled.
void WorldMap::onZoneLevelBackBtnClicked() {
    engine::logLine("WorldMap::onZoneLevelBackBtnClicked");
    if (zoneLevel_ != nullptr) {
        zoneLevel_->removeFromParent();
        zoneLevel_ = nullptr;
    }
    // The zone list is shown without the menu bar, so the bar is kept fully transparent until
    // closePanelOverMap fades it in.
    if (menuBar_ != nullptr)
        menuBar_->setOpacity(0);
    if (zoneUI_) {
        zoneUI_->setVisible(true);
        zoneUI_->setEnabled(true);
    }
}
