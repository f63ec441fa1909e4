// The world map's dialogs: the empty-lives, no-gems and full-pet-box popups, the menu bar's calls,
// the friend picker pushed for lives or keys, and the avatar picker.
#include "PlayerInfo.h"
#include "data/LevelZoneContainer.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "social/MultiFriendSelectorUI.h"
#include "ui/HeaderBar.h"
#include "ui/LivesEmptyPopup.h"
#include "ui/NoGemsPopup.h"
#include "ui/Popup.h"
#include "ui/SceneChange.h"
#include "utils/GFAudio.h"
#include "worldmap/AvatarSelectorUI.h"
#include "worldmap/WorldMap.h"
#include "worldmap/WorldZoneUI.h"

using namespace UiKit;

// One gem pays for addLive(5). A player with exactly 1 gem takes the first branch and ends with
// none; a player with 0 gets the no-gems popup in place of this one, and the map then opens again
// through onNoGemsPopupClosed.
void WorldMap::onLivesEmptyPopupAddBtnClicked() {
    PlayerInfo* player = PlayerInfo::getInstance();
    if (player->getNumOfGems() >= 1) {
        GFAudio::playSound("confirm.mp3");
        player->deductGems(1);
        player->addLive(5);
        // Saved after both changes, so the stored player has the gem gone and the lives added
        // together.
        player->savePlayerInfo();
        if (headerBar_ != nullptr)
            headerBar_->updateGems();
        closePopup(true);
        setEnabled(true);
        return;
    }
    GFAudio::playSound("buttonpress.mp3");
    // The lives popup has to go before openPopup puts the next one up. The branches that return to
    // the map pass true here instead.
    closePopup(false);
    NoGemsPopup* noGems = NoGemsPopup::create();
    if (noGems == nullptr) {
        engine::logLine("WorldMap::onLivesEmptyPopupAddBtnClicked Error: no NoGemsPopup");
        // With no popup there will be no closing call to enable the map, so it is done here.
        setEnabled(true);
        return;
    }
    noGems->setDelegate(this);
    openPopup(noGems, true);
}

void WorldMap::onLivesEmptyPopupBackBtnClicked() {
    closePopup(true);
    setEnabled(true);
}

void WorldMap::onLivesEmptyAskFriendBtnClicked() {
    pushFriendSelector(MultiFriendSelectorForLiveUI::Create(), "WorldMap::onLivesEmptyAskFriendBtnClicked");
}

// Shared by the lives and the key pickers. A missing picker or scene is logged under the caller's
// name and nothing is pushed, so friendSelector_ keeps its value and closeFriendSelector has no
// extra scene to pop.
void WorldMap::pushFriendSelector(std::shared_ptr<MultiFriendSelectorUI> picker, const char* caller) {
    engine::Scene* scene = engine::Scene::create();
    if (!picker || scene == nullptr) {
        engine::log("%s Error: no friend picker", caller);
        return;
    }
    picker->setDelegate(this);
    scene->setName("MultiFriendSelectorUI scene");
    scene->addChild(picker.get());
    // Held until closeFriendSelector, which takes a set pointer as the sign that the picker's
    // scene is on the stack.
    friendSelector_ = picker;
    pushSceneWithFade(scene);
}

void WorldMap::onNoGemsPopupClosed() {
    setEnabled(true);
}

// Only the reference is dropped. openWorldObject shows this popup before it reaches its own
// setEnabled(false).
void WorldMap::onPetBoxFullPopupClosed() {
    popup_.reset();
}

void WorldMap::onMenuBarDisableInteraction() {
    setEnabled(false);
}

void WorldMap::onMenuBarEnableInteraction() {
    setEnabled(true);
}

void WorldMap::onMultiFriendSelectorUIBackBtnClicked() {
    closeFriendSelector("WorldMap::onMultiFriendSelectorUIBackBtnClicked");
}

void WorldMap::onMultiFriendSelectorUIStartBtnClicked() {
    closeFriendSelector("WorldMap::onMultiFriendSelectorUIStartBtnClicked");
}

// Back and start both end here; `op` only tells them apart in the log.
void WorldMap::closeFriendSelector(const char* op) {
    engine::logLine(op);
    if (!friendSelector_)
        return;
    // Moving the pointer out empties friendSelector_, so a second call returns early and can't pop
    // the map's own scene. The local copy keeps the picker alive for the getMode and close calls
    // below.
    std::shared_ptr<MultiFriendSelectorUI> picker = std::move(friendSelector_);
    engine::Director::getInstance()->popScene();
    // Asking for a key hid and disabled the zone list in onZoneLevelAskFriendBtnClicked, so it is
    // brought back here. Asking for lives never hid it.
    if (picker->getMode() == MultiFriendSelectorUI::kModeKey && zoneUI_) {
        zoneUI_->setVisible(true);
        zoneUI_->setEnabled(true);
    }
    picker->close();
}

// ---------------------------------------------------------------- the avatar picker

void WorldMap::onAvatarSelected() {
    setEnabled(false);
    play("buttonpress.mp3");
    openAvatarSelector();
}

void WorldMap::openAvatarSelector() {
    showStarCounter();
    if (avatarSelector_)
        avatarSelector_->removeFromParent();
    avatarSelector_ = AvatarSelectorUI::Create(LevelZoneContainer::Instance()->getTotalStars());
    if (avatarSelector_) {
        avatarSelector_->setDelegate(this);
        avatarSelector_->setPosition(0, 0);
        // Hidden until openPanelOverMap has blurred the map, so that the selector isn't part of
        // the captured picture.
        avatarSelector_->setVisible(false);
        addChild(avatarSelector_.get(), kPanelZ);
    }
    // The callback may run only after the menu bar has faded out, so it tests the member again
    // instead of relying on the check above.
    openPanelOverMap([this] {
        if (avatarSelector_)
            avatarSelector_->setVisible(true);
    });
}

// Undoes openAvatarSelector: the selector goes first, then the blur and the star counter, and the
// map is enabled once the menu bar is back. initPlayer is called last, after the choice has been
// made.
void WorldMap::onAvatarSelectorBackBtnClicked() {
    engine::logLine("WorldMap::onAvatarSelectorBackBtnClicked");
    if (avatarSelector_) {
        avatarSelector_->removeFromParent();
        avatarSelector_.reset();
    }
    closePanelOverMap();
    initPlayer();
}
