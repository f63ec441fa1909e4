#include "worldmap/WorldMap.h"

#include "PlayerInfo.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"
#include "social/MultiFriendSelectorUI.h"
#include "ui/NoGemsPopup.h"
#include "ui/Popup.h"
#include "ui/SceneChange.h"
#include "utils/GFAudio.h"

engine::Scene* WorldMap::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene)
        return nullptr;
    scene->setName("WorldMap scene");
    if (WorldMap* layer = create())
        scene->addChild(layer);
    return scene;
}

WorldMap* WorldMap::create() {
    return engine::makeRef<WorldMap>();
}

bool WorldMap::init() {
    if (!engine::Layer::init())
        return false;
    setName("WorldMap layer");
    for (const char* sound : {"buttonback.mp3", "buttonpress.mp3", "confirm.mp3"})
        GFAudio::preloadSound(sound);
    return true;
}

void WorldMap::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void WorldMap::openPopup(Popup* popup, bool animated) {
    if (popup == nullptr) {
        engine::logLine("WorldMap::openPopup Error: no popup");
        return;
    }
    popup_ = popup;
    addChild(popup, kPopupZ);
    popup->popup(animated, nullptr);
}

void WorldMap::closePopup(bool animated) {
    if (!popup_)
        return;
    engine::RefPtr<Popup> popup = popup_;
    popup_.reset();
    // A popup closed by a touch outside it has already removed itself.
    if (popup->getParent() != nullptr)
        popup->close(animated, nullptr);
}

void WorldMap::onLivesEmptyPopupAddBtnClicked() {
    PlayerInfo* player = PlayerInfo::getInstance();
    if (player->getNumOfGems() >= 1) {
        GFAudio::playSound("confirm.mp3");
        player->deductGems(1);
        player->addLive(5);
        player->savePlayerInfo();
        // The header bar follows the gem event the deduction posted.
        closePopup(true);
        setEnabled(true);
        return;
    }
    GFAudio::playSound("buttonpress.mp3");
    closePopup(false);
    NoGemsPopup* noGems = NoGemsPopup::create();
    if (noGems == nullptr) {
        engine::logLine("WorldMap::onLivesEmptyPopupAddBtnClicked Error: no NoGemsPopup");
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
    std::shared_ptr<MultiFriendSelectorUI> picker = MultiFriendSelectorForLiveUI::Create();
    engine::Scene* scene = engine::Scene::create();
    if (!picker || scene == nullptr) {
        engine::logLine("WorldMap::onLivesEmptyAskFriendBtnClicked Error: no friend picker");
        return;
    }
    picker->setDelegate(this);
    scene->setName("MultiFriendSelectorUI scene");
    scene->addChild(picker.get());
    friendSelector_ = picker;
    pushSceneWithFade(scene);
}

void WorldMap::onNoGemsPopupClosed() {
    setEnabled(true);
}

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

void WorldMap::closeFriendSelector(const char* op) {
    engine::logLine(op);
    if (!friendSelector_)
        return;
    std::shared_ptr<MultiFriendSelectorUI> picker = std::move(friendSelector_);
    engine::Director::getInstance()->popScene();
    picker->close();
}
