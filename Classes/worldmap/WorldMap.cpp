// The world map's scene: its building, the popup it holds, the Java side's answers, the online work
// that starts with it and the tutorial host. The avatar, the landmarks, the dialogs, the calendar and
// the story live in the other WorldMap*.cpp files.
#include "worldmap/WorldMap.h"

#include "PlayerInfo.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/events/Event.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "shop/MonthlyStampDialogUI.h"
#include "social/ArenaManager.h"
#include "social/FriendDataContainer.h"
#include "social/MessageBox.h"
#include "social/MessageSendBox.h"
#include "social/ParseHelper.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialConfig.h"
#include "ui/ButtonQM.h"
#include "ui/HeaderBar.h"
#include "ui/MenuBar.h"
#include "ui/Popup.h"
#include "utils/GFAudio.h"
#include "utils/SemaphoreST.h"
#include "utils/SemaphoreSTManager.h"
#include "utils/TrackingManager.h"
#include "worldmap/TowerMap.h"

using namespace UiKit;

float WorldMap::_ScrollPositionPosX = 0;
float WorldMap::_ScrollPositionPosY = 0;
// True until a map has finished init, and again after forgetKeptPosition. setupAvatarLocation
// reads it to choose between the last visited landmark and the kept scroll offset.
bool WorldMap::_IsFirstCreate = true;
bool WorldMap::_IsAvatarFaceRight = true;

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

// The order of the steps matters. The tower map comes first because the background pictures are
// placed from its scroll view, and the avatar comes before setupAvatarLocation because the
// landmark offset is worked out from the avatar's x.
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
    // The map stays shut until postInit or the timeout opens it. This runs after the tutorials are
    // added and the buttons exist, so init ends disabled whatever those steps did.
    setEnabled(false);

    // Registered before the question is sent, so that a quick answer finds its handler.
    // loadDataFromParse has already made this map the owner of the group, so the destructor or
    // cleanup drops this handler too.
    engine::JavaBridge::getInstance()->addReplyHandler(
        kSelectors, kFacebookReply,
        [this](engine::Node* node, const engine::Value& value) { postInit(node, value); }, this);
    ParseHelper::isFacebookConnected(kFacebookReply);
    // A lost answer must not leave the map shut for good.
    scheduleOnce([this](float) { onFacebookAnswerTimedOut(); }, kFacebookAnswerTimeout,
                 "WorldMap::facebookAnswerTimeout");

    for (const char* atlas : {"popup.plist", "worldobjects.plist"})
        addAtlas(atlas);
    // The frame updates start only after the Facebook answer or its timeout. Without this call the
    // sky and the parallax layers would ignore the restored scroll offset until then.
    updateBgObjectLocation();
    // Cleared last, because setupAvatarLocation above still needs the old value. An init that
    // fails early leaves it set.
    _IsFirstCreate = false;
    return true;
}

void WorldMap::setEnabled(bool enabled) {
    // Remembered as well as passed on, since initPlayer can build a new avatar button later and
    // gives it this state.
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
    // The reference keeps the popup alive after it has left the scene, which lets update notice a
    // popup that closed itself. The map's enabled state is not changed here.
    popup_ = popup;
    addChild(popup, kPopupZ);
    popup->popup(animated, nullptr);
}

void WorldMap::closePopup(bool animated) {
    if (!popup_)
        return;
    // The local reference keeps the popup alive through close. popup_ is emptied beforehand, so a
    // popup opened while close runs is not forgotten by mistake.
    engine::RefPtr<Popup> popup = popup_;
    popup_.reset();
    // A popup closed by a touch outside it is already on its way out, or gone.
    if (popup->getParent() != nullptr && !popup->isClosing())
        popup->close(animated, nullptr);
}

bool WorldMap::onTouchBegan(engine::Touch*, engine::Event*) {
    // closePopup does not enable the map, so that is done here; update does the same for a popup
    // that went away by itself.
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
    // keepPosition already refuses new values after a logout, but the statics still hold what
    // earlier frames stored, so they are reset here.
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

// Uses the same guard as the destructor. Whichever runs first clears the owner, and the other then
// leaves the group alone, even if a newer map has taken it over.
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
    // fn usually reaches into the map, so the callback holds only a weak reference to the alive
    // flag. A signal that arrives after the map is gone finds the flag expired or false, and fn is
    // dropped.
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
    // Ownership is taken before the first handler is added. From here on, an older map that is
    // still leaving fails the owner check and cannot remove the handlers of this one.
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

// Only a map value is accepted. Null or another type is logged and leaves the friend data as it
// was, and the messages are not fetched either.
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
    // The flag is shared with the timeout, so whichever comes first opens the map and the other
    // does nothing. An answer after 12 seconds, past the 10 second limit, is ignored even if it
    // says YES.
    facebookAnswered_ = true;
    // Stays false unless the map holds the string "YES" under "Connected". A missing key, "NO",
    // "yes" or a boolean true all count as not connected.
    bool connected = false;
    if (value.getType() == engine::Value::Type::MAP) {
        const engine::ValueMap& map = value.asValueMap();
        const auto it = map.find("Connected");
        connected = it != map.end() && it->second.getType() == engine::Value::Type::STRING &&
                    it->second.asString() == "YES";
    }
    facebookConnected_ = connected;
    engine::KeyValueStore::getInstance()->setBoolForKey(kConnectedKey, connected);
    if (connected)
        ParseHelper::saveProgress();
    playDueStory();
    startFrameUpdatesAndListeners();
}

void WorldMap::onFacebookAnswerTimedOut() {
    // The timer is not cancelled when the answer arrives, so it still fires on a map that is
    // already open and must stop here.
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
    // Walks, kept positions and the parallax all advance in update, so none of them moves before
    // this call.
    scheduleUpdate();
    if (listening_)
        return;
    // Set before registering, so that a second call cannot add the listeners twice and handle each
    // event twice.
    listening_ = true;
    listeners_.add(MonthlyStampDialogUI::kErrorEvent,
                   [this](engine::CustomEvent* event) { onMonthlyStampError(event); });
    listeners_.add(MonthlyStampDialogUI::kGotTodayStampEvent,
                   [this](engine::CustomEvent*) { hideDailyStampNotice(); });
    listeners_.add(TowerMap::kEventContentTouch, [this](engine::CustomEvent*) { updateAvatarAnimation(); });
}

// ---------------------------------------------------------------- the tutorial host

void WorldMap::initTutorial() {
    engine::RefPtr<LevelZoneWorldMap> host(LevelZoneWorldMap::create());
    if (!host)
        return;
    // The host serves as the source of the configs. Its file and stage have to be set before
    // getTutorialConfig reads it.
    host->setJsonFileName("worldmap.json");
    host->selectStage(0);
    for (const TutorialConfig& config : TutorialConfig::getTutorialConfig(host.get())) {
        Tutorial* tutorial = Tutorial::create(config);
        // A config that yields no tutorial is skipped and the remaining ones are still added.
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
    // The map is enabled whatever its state was before the tutorial started; the earlier state is
    // not remembered.
    setEnabled(true);
}

// The origin is returned for every frame name, which matches the tutorials being placed at (0, 0)
// in this layer.
engine::Vec2 WorldMap::getReferenceFramePosition(std::string) {
    return engine::Vec2(0, 0);
}
