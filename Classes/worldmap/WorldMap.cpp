#include "worldmap/WorldMap.h"

#include "Cheat.h"
#include "PlayerInfo.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetDex.h"
#include "data/WorldObject.h"
#include "data/WorldObjectContainer.h"
#include "data/ZoneLock.h"
#include "engine/actions/actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/GradientLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Layout.h"
#include "shop/MonthlyStamp.h"
#include "shop/MonthlyStampDialogUI.h"
#include "social/ArenaMainUI.h"
#include "social/ArenaManager.h"
#include "social/FriendDataContainer.h"
#include "social/MessageBox.h"
#include "social/MessageSendBox.h"
#include "social/MultiFriendSelectorUI.h"
#include "social/ParseHelper.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialConfig.h"
#include "ui/BackgroundBlur.h"
#include "ui/ButtonQM.h"
#include "ui/ErrorMsgUI.h"
#include "ui/HeaderBar.h"
#include "ui/LivesEmptyPopup.h"
#include "ui/MenuBar.h"
#include "ui/NoGemsPopup.h"
#include "ui/NodeUtils.h"
#include "ui/PetBoxFullPopup.h"
#include "ui/Popup.h"
#include "ui/SceneChange.h"
#include "utils/GFAudio.h"
#include "utils/SemaphoreST.h"
#include "utils/SemaphoreSTManager.h"
#include "utils/TrackingManager.h"
#include "worldmap/AvatarSelectorUI.h"
#include "worldmap/TowerMap.h"
#include "worldmap/WorldObjectUI.h"
#include "worldmap/WorldZoneUI.h"
#include "worldmap/ZoneLevelSprite.h"

using namespace WorldMapKit;

float WorldMap::_ScrollPositionPosX = 0;
float WorldMap::_ScrollPositionPosY = 0;
bool WorldMap::_IsFirstCreate = true;
bool WorldMap::_IsAvatarFaceRight = true;

namespace {

engine::KeyValueStore* store() {
    return engine::KeyValueStore::getInstance();
}

engine::CallFunc* then(std::function<void()> fn) {
    return engine::CallFunc::create(std::move(fn));
}

}  // namespace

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

namespace {
// The map whose handlers the reply group holds: a map built while another is still leaving takes
// the group over, so the leaving one must not remove it.
WorldMap* _ReplyGroupOwner = nullptr;
}  // namespace

WorldMap::~WorldMap() {
    *alive_ = false;
    if (_ReplyGroupOwner == this) {
        engine::JavaBridge::getInstance()->removeGroup(kSelectors);
        _ReplyGroupOwner = nullptr;
    }
}

bool WorldMap::init() {
    if (!engine::Layer::init())
        return false;
    setName("WorldMap layer");
    for (const char* sound :
         {"buttonback.mp3", "buttonpress.mp3", "start.mp3", "confirm.mp3", "gamefail.mp3"})
        GFAudio::preloadSound(sound);
    if (!engine::AudioEngine::get().isBackgroundMusicPlaying())
        GFAudio::playBackgroundMuisc("BG01.mp3", true);

    LevelZoneContainer::Instance()->reload();
    for (const char* atlas : {"worldobjects.plist", "mapExtra.plist", "gameui.plist"})
        addAtlas(atlas);

    towerMap_ = TowerMap::create(this);
    if (towerMap_ != nullptr) {
        towerMap_->setTouchEnabled(false);
        towerMap_->setPosition(0, 0);
        addChild(towerMap_, kTowerMapZ);
    }

    drawBgObjects();
    drawMonthlyStampDialogUI();
    initPlayer();
    setupAvatarLocation();

    const engine::Size win = winSize();
    starCounter_ = frameSprite("starcounter.png");
    if (starCounter_ != nullptr) {
        const engine::Size size = starCounter_->getContentSize();
        starCounter_->setName("littleStar");
        starCounter_->setVisible(false);
        starCounter_->setPosition(win.width - size.width / 1.6f, win.height - 2.4f * size.height);
        addChild(starCounter_, kPanelZ);
        if (engine::Label* stars = bmLabel("font_starcountmed.fnt",
                                           fill("%d", LevelZoneContainer::Instance()->getTotalStars()))) {
            stars->setName("starText");
            stars->setPosition(size.width / 1.54f, size.height * 0.5f);
            starCounter_->addChild(stars);
        }
    }

    headerBar_ = HeaderBar::create();
    if (headerBar_ != nullptr)
        addChild(headerBar_, kHeaderZ);
    menuBar_ = MenuBar::create();
    if (menuBar_ != nullptr) {
        menuBar_->setDelegate(this);
        addChild(menuBar_, kPanelZ);
    }

    setTouchEnabled(true);
    setSwallowsTouches(true);
    initTutorial();
    loadDataFromParse();
    setEnabled(false);

    engine::JavaBridge::getInstance()->addReplyHandler(
        kSelectors, kFacebookReply,
        [this](engine::Node* node, const engine::Value& value) { postInit(node, value); }, this);
    ParseHelper::isFacebookConnected(kFacebookReply);
    // A lost answer must not leave the map shut for good.
    scheduleOnce([this](float) { onFacebookAnswerTimedOut(); }, kFacebookAnswerTimeout,
                 "WorldMap::facebookAnswerTimeout");

    for (const char* atlas : {"popup.plist", "worldobjects.plist"})
        addAtlas(atlas);
    updateBgObjectLocation();
    _IsFirstCreate = false;
    return true;
}

void WorldMap::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (towerMap_ != nullptr)
        towerMap_->setEnabled(enabled);
    if (stampButton_)
        stampButton_->setEnabled(enabled);
    if (avatarButton_)
        avatarButton_->setEnabled(enabled);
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
    // A popup closed by a touch outside it is already on its way out, or gone.
    if (popup->getParent() != nullptr && !popup->isClosing())
        popup->close(animated, nullptr);
}

bool WorldMap::onTouchBegan(engine::Touch*, engine::Event*) {
    if (popup_) {
        closePopup(true);
        setEnabled(true);
    }
    return true;
}

void WorldMap::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    TrackingManager::logEvent(
        "Scene World Map", {{"Total Stars", engine::Value(LevelZoneContainer::Instance()->getTotalStars())}});
}

void WorldMap::onExitTransitionDidStart() {
    GFAudio::unloadAllSound();
    if (isJustLoggedOut())
        forgetKeptPosition();
    engine::Layer::onExitTransitionDidStart();
}

void WorldMap::forgetKeptPosition() {
    _IsFirstCreate = true;
    _ScrollPositionPosX = 0;
    _ScrollPositionPosY = 0;
    _IsAvatarFaceRight = true;
}

void WorldMap::cleanup() {
    // A scene pushed over the map keeps the map on the stack: its late answers wait for it there.
    if (_ReplyGroupOwner == this) {
        engine::JavaBridge::getInstance()->removeGroup(kSelectors);
        _ReplyGroupOwner = nullptr;
    }
    engine::Layer::cleanup();
}

void WorldMap::onSignal(const char* signal, std::function<void()> fn) {
    std::shared_ptr<SemaphoreST> semaphore = SemaphoreST::Create(false);
    std::weak_ptr<bool> alive = alive_;
    semaphore->callback = [alive, fn = std::move(fn)] {
        if (const auto on = alive.lock(); on && *on)
            fn();
    };
    semaphore->Wait(signal, 1);
    SemaphoreSTManager::Instance()->push(semaphore, "", true);
}

// ---------------------------------------------------------------- the Java side and the online work

void WorldMap::loadDataFromParse() {
    std::lock_guard<std::mutex> hold(downloadMutex_);
    _ReplyGroupOwner = this;
    engine::JavaBridge::getInstance()->addReplyHandler(
        kSelectors, kFriendsReply,
        [this](engine::Node* node, const engine::Value& value) {
            fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed(node, value);
        },
        this);
    ParseHelper::getAppFriendsPlayerStatusForFriendPetLeader();
    MessageSendBox::Instance()->sendMessages();
    ArenaManager::Instance()->initByWorldMap();
}

void WorldMap::fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed(engine::Node*,
                                                                    const engine::Value& value) {
    std::lock_guard<std::mutex> hold(friendsMutex_);
    if (value.isNull()) {
        engine::logLine("WorldMap::fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed data.isNull");
        return;
    }
    if (value.getType() != engine::Value::Type::MAP) {
        engine::logLine(
            "WorldMap::fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed data.getType() != "
            "Value::Type::MAP");
        return;
    }
    FriendDataContainer::Instance()->restoreFromValueMap(value.asValueMap());
    MessageBox::Instance()->fetchMessageEntryParse();
}

void WorldMap::postInit(engine::Node*, const engine::Value& value) {
    // A retried answer would play the due story again and open the map in the middle of it.
    if (facebookAnswered_) {
        engine::logLine("WorldMap::postInit a repeated answer is ignored");
        return;
    }
    facebookAnswered_ = true;
    bool connected = false;
    if (value.getType() == engine::Value::Type::MAP) {
        const engine::ValueMap& map = value.asValueMap();
        const auto it = map.find("Connected");
        connected = it != map.end() && it->second.getType() == engine::Value::Type::STRING &&
                    it->second.asString() == "YES";
    }
    facebookConnected_ = connected;
    store()->setBoolForKey(kConnectedKey, connected);
    if (connected)
        ParseHelper::saveProgress();
    playDueStory();
    startFrameUpdatesAndListeners();
}

void WorldMap::onFacebookAnswerTimedOut() {
    if (facebookAnswered_)
        return;
    facebookAnswered_ = true;
    // Not known, so not stored: the map opens as for a player who is not connected, without the upload.
    engine::logLine("WorldMap: no answer whether Facebook is connected; the map opens as not connected");
    facebookConnected_ = false;
    playDueStory();
    startFrameUpdatesAndListeners();
}

void WorldMap::startFrameUpdatesAndListeners() {
    scheduleUpdate();
    if (listening_)
        return;
    listening_ = true;
    listeners_.add(MonthlyStampDialogUI::kErrorEvent,
                   [this](engine::CustomEvent* event) { onMonthlyStampError(event); });
    listeners_.add(MonthlyStampDialogUI::kGotTodayStampEvent,
                   [this](engine::CustomEvent*) { hideDailyStampNotice(); });
    listeners_.add(TowerMap::kEventContentTouch, [this](engine::CustomEvent*) { updateAvatarAnimation(); });
}

// ---------------------------------------------------------------- the calendar button

bool WorldMap::isDailyStampNoticeDue() {
    MonthlyStamp* stamps = MonthlyStamp::Instance();
    if (stamps->today)
        return !(stamps->isLastGotStampDateIsToday() && stamps->isLastGotStampDateIsDeviceToday());
    return !stamps->isLastGotStampDateIsDeviceToday();
}

void WorldMap::drawMonthlyStampDialogUI() {
    stampButton_ = WrapRetained(
        ButtonQM::create("icon_stamps.png", "", "", engine::ui::Widget::TextureType::FRAME), false);
    if (!stampButton_) {
        engine::logLine("WorldMap::drawMonthlyStampDialogUI Error: no calendar button");
        return;
    }
    const engine::Size win = winSize();
    const engine::Size size = stampButton_->getContentSize();
    stampButton_->setName("dailyStampBtn");
    stampButton_->setPosition(engine::Vec2(win.width - size.width / 1.6f, win.height - 1.5f * size.height));
    const std::shared_ptr<LevelZone> gate = LevelZoneContainer::Instance()->getLevelZone("prologue2");
    const bool open =
        (gate && gate->getStageAtLevel(5).isFinished()) || Cheat::Instance()->switches().monthlyStampDialog;
    if (open)
        addChild(stampButton_.get(), kHeaderZ);

    if (isDailyStampNoticeDue()) {
        stampNotice_ = WrapRetained(frameSprite("icon_mailnoti.png"), false);
        if (stampNotice_) {
            const engine::Size notice = stampNotice_->getContentSize();
            stampNotice_->setName("dailyStampNotice");
            stampNotice_->setPosition(size.width / 1.14f, size.height / 1.2f);
            stampButton_->addChild(stampNotice_.get());
            if (engine::Label* one = bmLabel("font_mailcounter.fnt", "1")) {
                one->setScale(0.8f);
                one->setPosition(notice.width * 0.5f, notice.height / 1.8f);
                stampNotice_->addChild(one);
            }
        }
    }

    stampButton_->addClickEventListener([this](engine::Ref*) {
        play("buttonpress.mp3");
        if (calendar_)
            calendar_->removeFromParent();
        calendar_ = MonthlyStampDialogUI::Create();
        if (calendar_)
            addChild(calendar_.get(), kCalendarZ);
    });
}

void WorldMap::hideDailyStampNotice() {
    if (!stampNotice_)
        return;
    stampNotice_->removeFromParent();
    stampNotice_.reset();
}

void WorldMap::onMonthlyStampError(engine::CustomEvent*) {
    if (!calendar_)
        return;
    switch (calendar_->getErrorCode()) {
        case MonthlyStampDialogUI::kErrorNoNetworkDate:
            if (auto error = ErrorMsgUI::Create("Error", "Please connect to the internet to continue"))
                addChild(error.get(), kErrorZ);
            break;
        case MonthlyStampDialogUI::kErrorInvalidPet:
            if (auto error = ErrorMsgUI::Create("Error", "Please update the game to get the daily bonus"))
                addChild(error.get(), kErrorZ);
            break;
        case MonthlyStampDialogUI::kErrorPetBoxFull:
            if (PetBoxFullPopup* full = PetBoxFullPopup::create()) {
                addChildTop(this, full);
                full->popup(true, nullptr);
            }
            break;
        default:
            break;
    }
    calendar_->close();
}

// ---------------------------------------------------------------- landmarks, zones and stages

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

    engine::RefPtr<engine::ui::Layout> block(addBlockingLayoutTop(this));
    setEnabled(false);
    openWorldObject_ = landmark;
    showStarCounter();
    auto removeBlock = [block] {
        if (block)
            block->removeFromParent();
    };

    if (landmark->landMarkName == kArenaLandmark) {
        store()->setStringForKey(kLastVisitedKey, kArenaLandmark);
        auto open = [this, removeBlock] {
            if (menuBar_ != nullptr)
                menuBar_->setDisable();
            blurBackground();
            arena_ = ArenaMainUI::Create(this);
            if (arena_)
                addChild(arena_.get(), kPanelZ);
            removeBlock();
        };
        if (menuBar_ != nullptr)
            menuBar_->fadeOut(then(open));
        else
            open();
        return;
    }

    PetDex::Instance()->update();
    store()->setStringForKey(kLastVisitedKey, landmark->levelJSON);
    zoneUI_ = WorldZoneUI::Create(landmark);
    if (zoneUI_) {
        zoneUI_->setDelegate(this);
        zoneUI_->setPosition(0, 0);
        zoneUI_->setVisible(false);
        addChild(zoneUI_.get(), kPanelZ);
    }
    auto open = [this, removeBlock] {
        if (menuBar_ != nullptr)
            menuBar_->setDisable();
        blurBackground();
        if (zoneUI_)
            zoneUI_->setVisible(true);
        removeBlock();
    };
    if (menuBar_ != nullptr)
        menuBar_->fadeOut(then(open));
    else
        open();
}

void WorldMap::blurBackground() {
    BackgroundBlur* blur = BackgroundBlur::create(10, 7);
    engine::Sprite* blurred = blur != nullptr ? blur->getBlurredSprite() : nullptr;
    if (blurred == nullptr) {
        engine::logLine("WorldMap::blurBackground Error: no capture");
        return;
    }
    const engine::Size win = winSize();
    blurred->setPosition(win.width / 2, win.height / 2);
    blurred->setName(kBlurName);
    addChild(blurred, kBlurZ);
    engine::Sprite* tint = engine::Sprite::create();
    if (tint != nullptr) {
        tint->setTextureRect(engine::Rect(0, 0, win.width, win.height));
        tint->setColor(engine::Color3B(151, 117, 83));
        tint->setOpacity(178);
        const engine::Size size = blurred->getContentSize();
        tint->setPosition(size.width / 2, size.height / 2);
        blurred->addChild(tint);
    }
}

void WorldMap::closeBlur() {
    while (engine::Node* blur = getChildByName(kBlurName))
        blur->removeFromParent();
}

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
    if (menuBar_ != nullptr)
        menuBar_->setDisable();
    zoneLevel_->setVisible(true);
}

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
        lock->gems = static_cast<int16_t>(info.gemPrice);
        lock->locked = 0;
        info.zone->saveZoneLock();
    }
    rebuildZoneList();
}

void WorldMap::onZoneLevelUnlockByKeyBtnClicked(const WorldObjectZoneDisplayInfo& info) {
    engine::log("WorldMap::onZoneLevelUnlockByKeyBtnClicked %s",
                info.zone ? info.zone->getJsonFileName().c_str() : "");
    if (ZoneLock* lock = info.zone ? info.zone->getZoneLock() : nullptr) {
        lock->locked = 0;
        info.zone->saveZoneLock();
    }
    rebuildZoneList();
}

void WorldMap::onZoneLevelAskFriendBtnClicked(const WorldObjectZoneDisplayInfo& info) {
    if (zoneUI_) {
        zoneUI_->setVisible(false);
        zoneUI_->setEnabled(false);
    }
    pushFriendSelector(MultiFriendSelectorForKeyUI::Create(info.zone),
                       "WorldMap::onZoneLevelAskFriendBtnClicked");
}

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
    closeBlur();
    hideStarCounter();
    if (menuBar_ != nullptr) {
        menuBar_->fadeIn(then([this] { setEnabled(true); }));
        menuBar_->setEnable();
    } else {
        setEnabled(true);
    }
}

void WorldMap::onZoneLevelBackBtnClicked() {
    engine::logLine("WorldMap::onZoneLevelBackBtnClicked");
    if (zoneLevel_ != nullptr) {
        zoneLevel_->removeFromParent();
        zoneLevel_ = nullptr;
    }
    if (menuBar_ != nullptr)
        menuBar_->setOpacity(0);
    if (zoneUI_) {
        zoneUI_->setVisible(true);
        zoneUI_->setEnabled(true);
    }
}

// ---------------------------------------------------------------- dialogs, menu bar, friend picker

void WorldMap::onLivesEmptyPopupAddBtnClicked() {
    PlayerInfo* player = PlayerInfo::getInstance();
    if (player->getNumOfGems() >= 1) {
        GFAudio::playSound("confirm.mp3");
        player->deductGems(1);
        player->addLive(5);
        player->savePlayerInfo();
        if (headerBar_ != nullptr)
            headerBar_->updateGems();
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
    pushFriendSelector(MultiFriendSelectorForLiveUI::Create(), "WorldMap::onLivesEmptyAskFriendBtnClicked");
}

void WorldMap::pushFriendSelector(std::shared_ptr<MultiFriendSelectorUI> picker, const char* caller) {
    engine::Scene* scene = engine::Scene::create();
    if (!picker || scene == nullptr) {
        engine::log("%s Error: no friend picker", caller);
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
        avatarSelector_->setVisible(false);
        addChild(avatarSelector_.get(), kPanelZ);
    }
    auto open = [this] {
        if (menuBar_ != nullptr)
            menuBar_->setDisable();
        blurBackground();
        if (avatarSelector_)
            avatarSelector_->setVisible(true);
    };
    if (menuBar_ != nullptr)
        menuBar_->fadeOut(then(open));
    else
        open();
}

void WorldMap::onAvatarSelectorBackBtnClicked() {
    engine::logLine("WorldMap::onAvatarSelectorBackBtnClicked");
    if (avatarSelector_) {
        avatarSelector_->removeFromParent();
        avatarSelector_.reset();
    }
    closeBlur();
    hideStarCounter();
    if (menuBar_ != nullptr) {
        menuBar_->fadeIn(then([this] { setEnabled(true); }));
        menuBar_->setEnable();
    } else {
        setEnabled(true);
    }
    initPlayer();
}

// ---------------------------------------------------------------- the tutorial host

void WorldMap::initTutorial() {
    engine::RefPtr<LevelZoneWorldMap> host(LevelZoneWorldMap::create());
    if (!host)
        return;
    host->setJsonFileName("worldmap.json");
    host->selectStage(0);
    for (const TutorialConfig& config : TutorialConfig::getTutorialConfig(host.get())) {
        Tutorial* tutorial = Tutorial::create(config);
        if (tutorial == nullptr)
            continue;
        tutorial->setPosition(0, 0);
        tutorial->setPlainDialogueBox();
        tutorial->setDelegate(this);
        addChild(tutorial, kTutorialZ);
    }
}

void WorldMap::onTutorialStart(Tutorial*) {
    engine::logLine("Tutorial Start");
    setEnabled(false);
}

void WorldMap::onTutorialEnd() {
    engine::logLine("Tutorial End");
    setEnabled(true);
}

engine::Vec2 WorldMap::getReferenceFramePosition(std::string) {
    return engine::Vec2(0, 0);
}
