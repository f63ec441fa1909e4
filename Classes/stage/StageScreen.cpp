#include "stage/StageScreen.h"

#include <algorithm>
#include <memory>

#include "PlayerInfo.h"
#include "board/DropGem.h"
#include "board/StageMap.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/DataBulletinBoard.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"
#include "utils/PetUtils.h"

namespace {

constexpr int kFullLives = 5;
constexpr int kSecondsPerLife = 1800;
constexpr const char* kTickKey = "updateTimeCounterLabel";

engine::Scene* makeScene(LevelZone* zone, bool checkerInfo) {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName("StageScreen scene");
    if (StageScreen* layer = StageScreen::create(zone, checkerInfo))
        scene->addChild(layer);
    return scene;
}

engine::Size winSize() {
    return engine::Director::getInstance()->getWinSize();
}

}  // namespace

engine::Scene* StageScreen::createScene(LevelZone* zone) {
    return makeScene(zone, false);
}

engine::Scene* StageScreen::createSceneWithCheckerInfo(LevelZone* zone) {
    return makeScene(zone, true);
}

StageScreen* StageScreen::create(LevelZone* zone, bool checkerInfo) {
    return engine::makeRef<StageScreen>(zone, checkerInfo);
}

StageScreen::~StageScreen() {
    if (gameOverListener_)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(gameOverListener_.get());
}

bool StageScreen::init(LevelZone* zone, bool checkerInfo) {
    if (zone == nullptr) {
        engine::logLine("StageScreen::init Error: no zone");
        return false;
    }
    if (!engine::Layer::init())
        return false;
    setName("StageScreen layer");
    zone_ = zone;
    zoneKey_ = zone->getZoneShortName();
    stageIndex_ = zone->getSelectedIdx();
    checkerInfo_ = checkerInfo;
    stage_ = zone->getSelectedStageInfo();
    engine::log("StageScreen::init zone %s stage %d%s", zoneKey_.c_str(), stageIndex_,
                checkerInfo ? " (checker)" : "");
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : {"gems.plist", "gameui.plist", "Enemies/enemyanims.plist", "blastanims.plist"})
        frames->addSpriteFramesWithFile(atlas);
    initVars();
    setupScreen();

    // The owner's answer to the end of the stage: a lost stage gets no bonus.
    gameOverListener_ = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        StageMap::kGameOverEvent, [this](engine::CustomEvent* event) {
            if (board_ != nullptr && event->getUserData() == board_)
                board_->setAllowGlimmerRush(objectiveReached_);
        });

    // Timers run only while the layer runs, so these count from the scene's entry.
    scheduleOnce([this](float) { onGameStartedFor2Seconds(); }, kStartedSeconds, "onGameStartedFor2Seconds");
    if (isTimeMode() && counter_ > 0)
        schedule([this](float dt) { updateTimeCounterLabel(dt); }, 1.0f, counter_ - 1u, 1.0f, kTickKey);
    return true;
}

void StageScreen::initVars() {
    PetBox* box = PetBox::getInstance();
    std::vector<PetMember> team = box->getTeamArr();
    const std::string frame = zone_->getSpriteFrameName();
    if (frame == "prologue1.json" || (frame == "prologue2.json" && stageIndex_ >= -1 && stageIndex_ <= 1)) {
        if (team.size() < 2)
            team.resize(2);
        team[1] = PetMaster::Instance()->getPetById(983);
    }
    box->setTeamArrForStage(team);
    counter_ = static_cast<uint16_t>(
        std::clamp<int32_t>(isTimeMode() ? stage_.timeseconds : stage_.moves, 0, 0xFFFF));
    friendData_.setUp();
    friendData_.loadFromFriendPetLeaderJson();
}

void StageScreen::setupScreen() {
    const engine::Size win = winSize();
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName("collect_icongem.png");
    engine::Node* gemCollected = icon != nullptr ? static_cast<engine::Node*>(icon) : engine::Node::create();
    const engine::Size size = gemCollected->getContentSize();
    gemCollected->setName("gemCollected");
    gemCollected->setOpacity(0);
    gemCollected->setPosition(win.width - size.width / 1.4f, win.height - size.height * 3.2f);
    addChild(gemCollected, 6);
    gemCollected_ = gemCollected;

    board_ = StageMap::create(zone_.get());
    if (board_ != nullptr) {
        board_->setDelegate(this);
        addChild(board_, 2);
    } else {
        engine::log("StageScreen::setupScreen() the board of stage %d of %s could not be set up", stageIndex_,
                    zoneKey_.c_str());
    }

    engine::Label* moves = engine::Label::createWithBMFont(GFFONT("font_movecounter.fnt"), "0");
    petMoveCounter_ = moves != nullptr ? static_cast<engine::Node*>(moves) : engine::Node::create();
    petMoveCounter_->setVisible(false);
    petMoveCounter_->setPosition(win.width / 2, 0);
    addChild(petMoveCounter_, 2);
}

void StageScreen::onGameStartedFor2Seconds() {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kStartedFor2SecondsEvent,
                                                                               this);
}

// ---------------------------------------------------------------- counting and objectives

void StageScreen::afterPlayerMove() {
    if (isTimeMode())
        return;
    if (counter_ > 0)
        --counter_;
    if (counter_ == 0 && !outOfCounter_) {
        outOfCounter_ = true;
        if (board_ != nullptr) {
            board_->setGameOver(true);
            board_->setAllowGlimmerRush(objectiveReached_);
        }
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kAfterPlayerMoveEvent);
}

void StageScreen::updateTimeCounterLabel(float) {
    if (counter_ > 0)
        --counter_;
    if (counter_ != 0 || outOfCounter_ || gameEnded_)
        return;
    outOfCounter_ = true;
    if (board_ == nullptr)
        return;
    board_->setAllowGlimmerRush(objectiveReached_);
    board_->setGameOver(true);
    // A board waiting for the player ends at once; a running turn ends the stage by itself.
    if (board_->isAllowMove()) {
        board_->setEnabled(false);
        board_->gameOver();
    }
}

void StageScreen::onScoreUpdate(unsigned short score) {
    score_ = score;
    // One report lights at most one star.
    if (stars_ < 3 && stage_.maxbar[stars_] > 0 && score >= stage_.maxbar[stars_])
        ++stars_;
    const bool scoreObjective = stage_.objective == 8 || stage_.objective == 9;
    if (scoreObjective && !objectiveReached_ && static_cast<int32_t>(score) >= stage_.objectivescore)
        objectiveReached();
}

void StageScreen::updateSludgeCount() {
    if ((stage_.objective != 1 && stage_.objective != 10) || objectiveReached_ || board_ == nullptr)
        return;
    engine::log("StageScreen::updateSludgeCount sludgeCount:%d", board_->getSludgeCount());
    if (board_->getSludgeCount() == 0)
        objectiveReached();
}

void StageScreen::updateEnemyCount() {
    if (stage_.objective != 12 || objectiveReached_ || board_ == nullptr)
        return;
    if (board_->getEnemyCount() == 0)
        objectiveReached();
}

void StageScreen::onBossGetKilled() {
    if ((stage_.objective == 2 || stage_.bosslevel) && !objectiveReached_)
        objectiveReached();
}

void StageScreen::objectiveReached() {
    objectiveReached_ = true;
    GFAudio::playSound("gamewin1.mp3");
    if (board_ != nullptr) {
        board_->setGameOver(true);
        board_->setAllowGlimmerRush(true);
    }
}

void StageScreen::onGlimmerFlushPetSpawned() {
    if (isTimeMode())
        counter_ = counter_ < 4 ? 0 : static_cast<uint16_t>(counter_ - 3);
    else if (counter_ > 0)
        --counter_;
}

// ---------------------------------------------------------------- the end of the stage

void StageScreen::afterGameOver() {
    if (gameEnded_)
        return;
    gameEnded_ = true;
    unschedule(kTickKey);
    engine::log("StageScreen::afterGameOver objective %s, score %u", objectiveReached_ ? "reached" : "missed",
                static_cast<unsigned>(score_));
    if (objectiveReached_) {
        scheduleOnce([this](float) { victory(); }, 0.6f, "victory");
    } else if (gameStarted_) {
        // No continue offer yet: the stage is given up, which costs its life.
        GFAudio::playSound("gamefail.mp3");
        runDefeatedAnimation();
    }
}

void StageScreen::victory() {
    if (!zone_)
        return;  // the scene is leaving
    victory_ = true;
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    store->setBoolForKey(kGameStartKey, false);
    if (zone_->getJsonFileName() == "prologue2" && stageIndex_ == 1)
        store->setBoolForKey(kDuskfangJustFreeKey, true);
    updateZoneProgress();
    GFAudio::playSound("vo_stageclear.mp3");
    GFAudio::playSound("gamewin2.mp3");
}

void StageScreen::updateZoneProgress() {
    if (!zone_ || zoneKey_ == "arena")
        return;  // the arena keeps its own progress
    LevelZone::StageProgress progress = zone_->getSelectedStage();
    bool changed = false;
    if (progress.lmaxscore < score_) {
        progress.lmaxscore = score_;
        newRecord_ = true;
        changed = true;
    }
    if (progress.stars < stars_) {
        progress.stars = stars_;
        changed = true;
    }
    if (changed)
        zone_->updateProgress(progress);
    if (stage_.bosslevel && objectiveReached_) {
        zone_->addBossKilledNum();
        if (zone_->getBossKilledNum() == 1) {
            PlayerInfo* player = PlayerInfo::getInstance();
            player->addGem(3);
            player->savePlayerInfo();
            DataBulletinBoard<std::shared_ptr<std::string>>::Instance()->post(
                kBossKilledOnceTitle, std::make_shared<std::string>(zone_->getZoneShortName()));
        }
        changed = true;
    }
    if (changed && zone_->getBossKilledNum() != 0)
        zone_->unlockNextZone();
    bool unlocked = false;
    if (zone_->isNextStageLocked()) {
        zone_->unlockNextStage();
        unlocked = true;
    }
    if (changed || unlocked)
        zone_->saveStageProgress();
}

void StageScreen::runDefeatedAnimation() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    PlayerInfo* player = PlayerInfo::getInstance();
    if (player->getNumOfLives() == static_cast<unsigned>(kFullLives))
        store->setIntegerForKey(kTimeLeftKey, kSecondsPerLife);
    player->deductLive();
    player->savePlayerInfo();
    store->setBoolForKey(kGameStartKey, false);
}

// ---------------------------------------------------------------- the board's other reports

void StageScreen::onGameStart() {
    if (gameStarted_)
        return;
    gameStarted_ = true;
    engine::KeyValueStore::getInstance()->setBoolForKey(kGameStartKey, true);
}

void StageScreen::onSludgeCountUpdate() {
    updateSludgeCount();
}

void StageScreen::onEnemyCountUpdate() {
    updateEnemyCount();
}

void StageScreen::onGemCollected(PetType type) {
    const int slot = static_cast<int>(type) - 1;
    if (slot >= 0 && slot < static_cast<int>(gemCount_.size()) &&
        gemCount_[static_cast<size_t>(slot)] < 0xFFFF)
        ++gemCount_[static_cast<size_t>(slot)];
}

engine::Vec2 StageScreen::getRefGemCollectedPosition() const {
    return gemCollected_ != nullptr ? gemCollected_->getPosition() : engine::Vec2();
}

FriendData StageScreen::getPetPanelFriendData() const {
    return friendData_;
}

engine::Vec2 StageScreen::onDropGemCollected(DropGem* drop) {
    engine::logLine("StageScreen::onDropGemCollected");
    if (drop != nullptr)
        drops_.push_back(drop->getItemOrPetDropInfo());
    return getRefGemCollectedPosition();
}

void StageScreen::onGemGemCollected() {
    gemGemGot_ = true;
}

void StageScreen::onEggGemCollected() {
    eggGot_ = true;
}

void StageScreen::onHeartGemCollected() {
    heartGot_ = true;
}

void StageScreen::onFinishAllDrop() {
    engine::logLine("StageScreen::onFinishAllDrop");
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kFinishAllDropEvent);
}

void StageScreen::onPetMoveCounterUpdate(const engine::Vec2& point, int moves) {
    petMoveCounter_->setPosition(point);
    if (auto* label = dynamic_cast<engine::Label*>(petMoveCounter_))
        label->setString(std::to_string(moves));
    petMoveCounter_->setVisible(true);
}

void StageScreen::onPetMoveCounterUpdateShouldHide() {
    petMoveCounter_->setVisible(false);
}

void StageScreen::onExitTransitionDidStart() {
    engine::Layer::onExitTransitionDidStart();
    zone_.reset();
}
