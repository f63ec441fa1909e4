// The stage's play: moves and seconds, score and stars, the objective, victory and defeat.
#include <algorithm>
#include <memory>

#include "MenuState.h"
#include "PlayerInfo.h"
#include "Settings.h"
#include "board/StageMap.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/actions/ProgressTo.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "petbox/PetBoxScreen.h"
#include "shop/KingScreen.h"
#include "social/Arena.h"
#include "stage/GameOverScreen.h"
#include "stage/LevelUpScreen.h"
#include "stage/PauseScreen.h"
#include "stage/StageKit.h"
#include "stage/StagePetPanel.h"
#include "stage/StageScreen.h"
#include "stage/VictoryScreen.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialConfig.h"
#include "ui/HeaderBar.h"
#include "ui/NoGemsPopup.h"
#include "ui/SceneChange.h"
#include "utils/DataBulletinBoard.h"
#include "utils/GFAudio.h"
#include "utils/TrackingManager.h"
#include "worldmap/WorldMap.h"

namespace {

// The life countdown is seeded only when a run is lost from this full count; see
// runDefeatedAnimation.
constexpr int kFullLives = 5;
constexpr int kSecondsPerLife = 1800;
// Highest arena stage index whose win is saved. Index 69 is stored as floor 70, and a win at index
// 70 or above leaves the arena record untouched.
constexpr int kArenaLastSavedIndex = 69;
// What one gem buys in the continue offer: these moves, or the seconds below when the stage is
// played against time.
constexpr uint16_t kBoughtMoves = 5;
constexpr uint16_t kBoughtSeconds = 15;

engine::KeyValueStore* store() {
    return engine::KeyValueStore::getInstance();
}

}  // namespace

// ---------------------------------------------------------------- counting

void StageScreen::afterPlayerMove() {
    if (isTimeMode())
        return;
    if (counter_ > 0)
        --counter_;
    updateMoveCounterLabel();
    // Nothing ends here directly: the last move only sets the flags, and the turn still running on
    // the board reads them when it finishes. The bonus is allowed only if the objective is already
    // met, so a missed stage goes on to the continue offer instead.
    if (counter_ == 0) {
        outOfCounter_ = true;
        if (objectivesBtn_ != nullptr)
            objectivesBtn_->setEnabled(false);
        if (board_ != nullptr) {
            board_->setGameOver(true);
            board_->setAllowGlimmerRush(objectiveReached_);
        }
        if (objectiveReached_ && pauseBtn_ != nullptr)
            pauseBtn_->setVisible(false);
    }
    // Sent last, so listeners find the counter and the board's flags already settled for this
    // move.
    stagekit::dispatcher()->dispatchCustomEvent(kAfterPlayerMoveEvent);
}

void StageScreen::updateMoveCounterLabel() {
    if (counterLabel_ != nullptr)
        counterLabel_->setString(std::to_string(counter_));
}

// The tick of a timed stage. It can come again after the counter is at zero, so outOfCounter_ lets
// the ending below run once; buyMoves clears that flag, and the next time the counter runs out the
// ending runs again.
void StageScreen::updateTimeCounterLabel(float) {
    if (counter_ > 0)
        --counter_;
    updateMoveCounterLabel();
    // Also resets any scale the label was given, once the number has two digits or fewer.
    if (counter_ <= 99 && counterLabel_ != nullptr)
        counterLabel_->setScale(1.0f);
    if (counter_ != 0 || outOfCounter_)
        return;
    outOfCounter_ = true;
    setPauseButtonEnabled(false);
    if (board_ == nullptr)
        return;
    board_->setAllowGlimmerRush(objectiveReached_);
    board_->setGameOver(true);
    // A board waiting for the player ends at once; a running turn ends the stage by itself.
    if (board_->isAllowMove()) {
        setEnabled(false);
        board_->gameOver();
    }
}

// The end bonus pays for each pet it spawns out of what is left: three seconds in a timed stage,
// one move otherwise. The test for less than 4 keeps the unsigned counter from wrapping: 10
// becomes 7, 4 becomes 1, and 3 or less becomes 0.
void StageScreen::onGlimmerFlushPetSpawned() {
    if (isTimeMode())
        counter_ = counter_ < 4 ? 0 : static_cast<uint16_t>(counter_ - 3);
    else if (counter_ > 0)
        --counter_;
    updateMoveCounterLabel();
}

// The bonus may start only when no tutorial has a step left that could still come up. With no
// tutorials the answer is true, so the bonus starts without waiting.
bool StageScreen::onGlimmerrushShouldStart() {
    return std::none_of(tutorials_.begin(), tutorials_.end(),
                        [this](const Tutorial* tutorial) { return canStillRunAStep(tutorial); });
}

// A step on screen counts at once. Otherwise the answer depends on the next step and on whether
// its start event can still arrive. If this said yes for a step that can never start, the bonus
// would wait for it forever.
bool StageScreen::canStillRunAStep(const Tutorial* tutorial) const {
    if (tutorial->getCurrentTutorialSequence() != nullptr)
        return true;
    const std::vector<TutorialConfig::Sequence>& steps = tutorial->getConfig().sequenceArr;
    size_t next = tutorial->getSeqIdx();
    // Heard from inside the runner's end of a step, the index still names the step that ended.
    if (tutorial->hasStepEnded(static_cast<uint16_t>(next)))
        ++next;
    if (next >= steps.size())
        return false;
    // A chained step follows the one before at once; the stage's own start comes with the banner's
    // end. Any other start (the player's doing or the board's) cannot come once play is over, and
    // a step that ended before it showed has left the chain already.
    const std::string& start = steps[next].StartEvent;
    // The first step has no step before it to follow, so a chained start at index 0 does not
    // count.
    if (next > 0 && start == TutorialConfig::kChainedStartEvent)
        return true;
    return !bannerDone_ && !leaving_ && start == kStartedEvent;
}

// ---------------------------------------------------------------- score and objectives

void StageScreen::onScoreUpdate(unsigned short score) {
    score_ = score;
    if (scoreLabel_ != nullptr)
        scoreLabel_->setString(std::to_string(score));
    const float full = stage_.maxbar[3];
    // Capped at 100 for scores beyond the full bar, and 0 when the stage gives no full value,
    // which avoids a division by zero.
    const float percent = full > 0 ? std::min(100.0f, score / full * 100) : 0;
    bool lit = false;
    for (unsigned short i = 0; i < 3 && !lit; ++i) {
        engine::Sprite* star = litStars_[i];
        // With a sprite, its scale tells whether the star is taken, since stars_ rises only when
        // the bar's animation ends. Without one, stars_ is all there is to go by.
        const bool unlit = star != nullptr ? star->getScale() == 0 : stars_ <= i;
        if (score >= stage_.maxbar[i] && unlit) {
            lit = true;
            // The star is marked at once so that the next report looks at the next one.
            if (star != nullptr)
                star->setScale(0.001f);
            const unsigned short reached = static_cast<unsigned short>(i + 1);
            if (scoreBar_ != nullptr)
                scoreBar_->runAction(engine::Sequence::create(
                    engine::ProgressTo::create(0.15f, percent),
                    engine::CallFunc::create([this, reached] { onProgressReached(reached); })));
            else
                onProgressReached(reached);
        }
    }
    if (!lit && scoreBar_ != nullptr)
        scoreBar_->runAction(engine::ProgressTo::create(0.15f, percent));
    const bool scoreObjective = stage_.objective == 8 || stage_.objective == 9;
    // Objectives 8 and 9 are the ones met by score alone. The cast makes the comparison signed, to
    // match objectivescore.
    if (scoreObjective && !objectiveReached_ && static_cast<int32_t>(score) >= stage_.objectivescore)
        objectiveReached();
}

void StageScreen::onProgressReached(unsigned short stars) {
    // Callbacks may arrive late or out of order, so the count is only ever raised.
    stars_ = std::max(stars_, stars);
    if (stars >= 1 && stars <= 3 && litStars_[stars - 1] != nullptr)
        litStars_[stars - 1]->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.4f, 1)));
    engine::ValueMap params = trackingParams();
    params["Params"] = engine::Value(static_cast<int>(stars));
    TrackingManager::logEvent("Action Game Star Collect", params);
}

// Run by victory before the progress is saved, so the saved stars match the final score. With
// thresholds 100, 200 and 300, a score of 350 and one star so far, it adds the second and third
// star here.
void StageScreen::settleStars() {
    // A report lights one star at most; the score the stage ends with earns every star it passed.
    for (unsigned short i = 0; i < 3; ++i) {
        if (score_ >= stage_.maxbar[i] && stars_ <= i)
            onProgressReached(static_cast<unsigned short>(i + 1));
    }
}

// Objectives 1 and 10 are won when no sludge is left on the board. Once the objective is met,
// later counts are ignored, so the win is not announced twice.
void StageScreen::updateSludgeCount() {
    if ((stage_.objective != 1 && stage_.objective != 10) || objectiveReached_ || board_ == nullptr)
        return;
    const int sludge = board_->getSludgeCount();
    engine::log("StageScreen::updateSludgeCount sludgeCount:%d", sludge);
    if (auto* label = dynamic_cast<engine::Label*>(
            scorePanel_->getChildByName("sludgeTopObject") != nullptr
                ? scorePanel_->getChildByName("sludgeTopObject")->getChildByName("sludgeCountLabel")
                : nullptr))
        label->setString(std::to_string(sludge));
    if (sludge == 0)
        objectiveReached();
}

// The same scheme as the sludge count, for objective 12: show the enemies left and win at zero.
void StageScreen::updateEnemyCount() {
    if (stage_.objective != 12 || objectiveReached_ || board_ == nullptr)
        return;
    const int enemies = board_->getEnemyCount();
    engine::Node* icon = scorePanel_->getChildByName("enemyTopObject");
    if (auto* label =
            dynamic_cast<engine::Label*>(icon != nullptr ? icon->getChildByName("enemyCountLabel") : nullptr))
        label->setString(std::to_string(enemies));
    if (enemies == 0)
        objectiveReached();
}

// On a boss level the kill wins the stage whatever its objective number is.
void StageScreen::onBossGetKilled() {
    if ((stage_.objective == 2 || stage_.bosslevel) && !objectiveReached_)
        objectiveReached();
}

// Announces the win and prepares the end of play, but does not end the stage itself: the board
// does that later, through afterGameOver. The callers test objectiveReached_ first, and it is set
// before anything else so that a report arriving during the work below cannot start it again.
void StageScreen::objectiveReached() {
    objectiveReached_ = true;
    // Play has ended: the seconds left are the bonus's, and a tick now would end the stage mid-bonus.
    unschedule(kTickKey);
    GFAudio::playSound("gamewin1.mp3");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameui.plist");
    if (objectivesBtn_ == nullptr) {
        engine::Menu* menu = engine::Menu::create();
        menu->setName("objectivesMenu");
        menu->setPosition(0, 0);
        scorePanel_->addChild(menu);
        objectivesBtn_ =
            stagekit::frameButton("objectivescomplete.png", [this](engine::Ref*) { onWinBtnPressed(); });
        if (objectivesBtn_ != nullptr) {
            objectivesBtn_->setName("objectivesBtn");
            const engine::Size panel = scorePanel_->getContentSize();
            // About 85 percent of the panel's width. The button starts three of its own heights
            // above the panel and drops to the panel's middle.
            const float x = panel.width / 1.179f;
            objectivesBtn_->setPosition(x, panel.height + objectivesBtn_->getContentSize().height * 3);
            menu->addChild(objectivesBtn_);
            objectivesBtn_->runAction(
                engine::EaseBackOut::create(engine::MoveTo::create(0.4f, engine::Vec2(x, panel.height / 2))));
        }
    }
    TrackingManager::logEvent("Action Game Objective Reached", trackingParams());
    // The button stays disabled here; it shows that the objective is complete while the turn and
    // the bonus play out.
    if (objectivesBtn_ != nullptr)
        objectivesBtn_->setEnabled(false);
    // While a tutorial step is running the board keeps its flags, so the step can be finished;
    // onTutorialEnd then sets the same two flags.
    if (runningTutorial_ == nullptr || runningTutorial_->isEnded()) {
        if (board_ != nullptr) {
            board_->setGameOver(true);
            board_->setAllowGlimmerRush(true);
        }
    }
    setPauseButtonEnabled(false);
}

void StageScreen::setPauseButtonEnabled(bool enabled) {
    if (pauseBtn_ != nullptr)
        pauseBtn_->setEnabled(enabled);
}

// ---------------------------------------------------------------- the end of the stage

void StageScreen::afterGameOver() {
    if (leaving_)
        return;
    gameEnded_ = true;
    blockTouch(true);
    setEnabled(false);
    GFAudio::stopAllSound();
    engine::log("StageScreen::afterGameOver objective %s, score %u", objectiveReached_ ? "reached" : "missed",
                static_cast<unsigned>(score_));
    if (objectiveReached_) {
        // The resume below wakes the timers of the layer, so a leftover tick has to be gone before
        // it.
        unschedule(kTickKey);
        scheduleOnce([this](float) { victory(); }, kVictoryDelay, "victory");
        // setEnabled(false) paused the layer's timers; the victory runs on them.
        engine::Layer::resume();
    } else if (board_ != nullptr && board_->isShuffleFailed()) {
        // This goes through the usual way out, so the penalty applies and the defeat banner says
        // why.
        leaveGame();
    } else if (pauseScreen_ == nullptr) {
        GameOverScreen* offer =
            GameOverScreen::create(isTimeMode() ? GameOverScreen::AddTime : GameOverScreen::AddMoves);
        if (offer != nullptr) {
            offer->setPosition(0, 0);
            offer->setDelegate(this);
            addChild(offer, 48);
            // The offer shares this pointer with the pause overlay, so neither can open over the
            // other and closePauseScreen closes both.
            pauseScreen_ = offer;
        }
    }
}

// Closes a won stage in a fixed order: clear the charge flag, settle the stars, save the progress,
// then show the banner and schedule the way out. updateZoneProgress needs the settled stars, and
// goToLevelUp needs the record flag it sets.
void StageScreen::victory() {
    if (!zone_ || victory_)
        return;  // the scene is leaving, or the victory ran
    victory_ = true;
    unschedule(kTickKey);
    // The parent is the menu made in objectiveReached. Removing it takes the button along, so the
    // pointer is cleared right after.
    if (objectivesBtn_ != nullptr && objectivesBtn_->getParent() != nullptr)
        objectivesBtn_->getParent()->removeFromParent();
    objectivesBtn_ = nullptr;
    if (petPanel_ != nullptr)
        petPanel_->setLocalZOrder(46);
    // Lifts the mark set by onGameStart and writes it out before the rest of the work, so a kill
    // during the victory does not cost a life at the next launch.
    store()->setBoolForKey(kGameStartKey, false);
    store()->flush();
    settleStars();
    if (zone_->getJsonFileName() == "prologue2" && stageIndex_ == 1)
        store()->setBoolForKey(kDuskfangJustFreeKey, true);
    updateZoneProgress();
    if (pauseBtn_ != nullptr)
        pauseBtn_->removeFromParent();
    pauseBtn_ = nullptr;
    GFAudio::stopBackgroundMusic();
    GFAudio::stopAllSound();
    GFAudio::playSound("vo_stageclear.mp3");
    GFAudio::playSound("gamewin2.mp3");
    engine::ValueMap params = trackingParams();
    params["State"] = engine::Value("Victory");
    TrackingManager::endTimedEvent("Duration Game", params);
    if (VictoryScreen* banner = VictoryScreen::create()) {
        banner->setPosition(0, 0);
        addChild(banner, 45);
    }
    scheduleOnce([this](float) { goToLevelUp(); }, kLevelUpDelay, "goToLevelUp");
}

// Stores what the win changed. Arena floors go to the arena's own record and skip everything kept
// for an ordinary zone, such as stars, boss kills and unlocks.
void StageScreen::updateZoneProgress() {
    if (!zone_)
        return;
    if (Arena::IsArena(zone_.get())) {
        if (stageIndex_ > kArenaLastSavedIndex)
            return;
        std::shared_ptr<Arena> arena = Arena::Instance();
        arena->conquered += 1;
        arena->saveArenaProgressAtFloor(stageIndex_ + 1, score_);
        return;
    }
    // The board reports every change of its score, so the last report is its score.
    const uint16_t boardScore = score_;
    // A local copy: what is changed in it reaches the zone only through updateProgress.
    LevelZone::StageProgress progress = zone_->getSelectedStage();
    bool changed = false;
    bool starsRaised = false;
    if (progress.lmaxscore < boardScore) {
        progress.lmaxscore = boardScore;
        newRecord_ = true;
        changed = true;
    }
    if (progress.stars < stars_) {
        progress.stars = stars_;
        changed = true;
        starsRaised = true;
    }
    if (changed) {
        zone_->updateProgress(progress);
        // Asked after updateProgress so that the new stars count, and only when the stars rose, so
        // a replay that adds none does not set the key again.
        if (starsRaised && zone_->gotAllStars())
            store()->setBoolForKey(kAllStarsGotKey, true);
    }
    if (stage_.bosslevel && objectiveReached_) {
        zone_->addBossKilledNum();
        // Only a count of exactly one, read after this kill is added, brings the three gems and
        // the posted title; later kills of the same boss bring neither.
        if (zone_->getBossKilledNum() == 1) {
            PlayerInfo* player = PlayerInfo::getInstance();
            player->addGem(3);
            player->savePlayerInfo();
            // Read back as a plain string by the world map's story and landmarks.
            DataBulletinBoard<std::string>::Instance()->post(kBossKilledOnceTitle, zone_->getZoneShortName());
        }
        // A boss kill has to be saved even when neither the score nor the stars improved.
        changed = true;
    }
    if (changed && zone_->getBossKilledNum() != 0)
        zone_->unlockNextZone();
    // A newly opened stage is saved even if nothing else changed. When the next stage is open
    // already and no value moved, nothing is written.
    if (zone_->isNextStageLocked()) {
        zone_->unlockNextStage();
        zone_->saveStageProgress();
    } else if (changed) {
        zone_->saveStageProgress();
    }
}

// Gathers what the run earned for the level-up screen. newRecord_ is set by updateZoneProgress, so
// a result built before that would miss the record.
StageResult StageScreen::buildResult() const {
    StageResult result;
    result.score = score_;
    result.gemCount = gemCount_;
    result.eggGot = eggGot_;
    result.eggPetId = eggPetId_;
    result.gemGemGot = gemGemGot_;
    result.heartGot = heartGot_;
    result.newRecord = newRecord_;
    result.stars = stars_;
    result.drops = drops_;
    return result;
}

// A null scene changes nothing and leaves the stage usable. Otherwise leaving_ is raised before
// the fade, so that pause, restart and a second way out are refused while it runs.
void StageScreen::changeScene(engine::Scene* scene) {
    if (scene == nullptr)
        return;
    leaving_ = true;
    replaceSceneWithFade(scene);
}

// Picks the scene that follows the victory. Stages 1 to 3 of prologue2, counted by index, lead to
// the world map, the pet box and the starter pick as long as their story step is still open; every
// other win goes to the level-up screen.
void StageScreen::goToLevelUp() {
    if (!zone_ || leaving_)
        return;
    Settings* settings = Settings::getInstance();
    if (settings->isFirstTimeTutorial())
        settings->disableFirstTimeTutorial();
    const bool prologue2 = zone_->getJsonFileName() == "prologue2";
    if (prologue2 && !settings->isDuskfangFree() && stageIndex_ == 1) {
        menuState = MenuState::kWorldMap;
        changeScene(WorldMap::createScene());
        return;
    }
    if (prologue2 && !settings->isStarterPicked() && stageIndex_ == 2) {
        PetBox* box = PetBox::getInstance();
        for (const ItemOrPetDropInfo& drop : drops_) {
            // The range check comes before the narrowing cast, which would otherwise turn an id of
            // 65536 into 0 and add some other pet.
            if (drop.kind == "egg" && drop.id >= 0 && drop.id <= 0xFFFF)
                box->addToPetBox(PetMaster::Instance()->getPetById(static_cast<uint16_t>(drop.id)));
        }
        box->save();
        menuState = MenuState::kPetBox;
        changeScene(PetBoxScreen::createScene(PetTypeAll));
        return;
    }
    if (prologue2 && !settings->isStarterPicked() && stageIndex_ == 3) {
        menuState = MenuState::kStarterPick;
        changeScene(KingScreen::createSceneForStarterPick());
        return;
    }
    changeScene(LevelUpScreen::createScene(zone_.get(), buildResult()));
}

// ---------------------------------------------------------------- pause and the continue offer

void StageScreen::onPauseBtnClicked() {
    if (pauseScreen_ != nullptr || leaving_)
        return;
    setPauseButtonEnabled(false);
    setEnabled(false);
    engine::Layer::pause();
    GFAudio::pauseBackgroundMusic();
    GFAudio::playSound("gamepause.mp3");
    if (objectivesBtn_ != nullptr)
        objectivesBtn_->setVisible(false);
    stagekit::dispatcher()->dispatchCustomEvent(kPauseButtonPressedEvent);
    TrackingManager::logEvent("Action Game Pause Button Pressed", trackingParams());
    if (headerBar_ != nullptr)
        headerBar_->setVisible(true);
    drawPauseScreen();
}

void StageScreen::drawPauseScreen() {
    engine::logLine("StageScreen::drawPauseScreen");
    // Each of the overlay's three answers, continue, retry and leave, starts by resuming the
    // director; without that, nothing scheduled afterwards would run.
    engine::Director::getInstance()->pause();
    // Retry is offered only once play has started, which is also when leaving begins to cost a
    // life.
    PauseScreen* overlay =
        PauseScreen::create(gameStarted_ ? PauseScreen::ContinueRetryGiveUp : PauseScreen::ContinueGiveUp);
    if (overlay == nullptr)
        return;
    overlay->setPosition(0, 0);
    overlay->setDelegate(this);
    addChild(overlay, 48);
    pauseScreen_ = overlay;
}

// Shared by the pause overlay and the continue offer. It does not resume the director or enable
// the board; the callers do that as their case needs.
void StageScreen::closePauseScreen() {
    GFAudio::resumeBackgroundMusic();
    if (pauseScreen_ != nullptr) {
        // Closed from its own button: it lives until the end of the frame.
        pauseScreen_->retain();
        // Pairs with the retain above, so the extra reference ends by itself and does not leak.
        pauseScreen_->autorelease();
        pauseScreen_->removeFromParent();
    }
    pauseScreen_ = nullptr;
    if (headerBar_ != nullptr)
        headerBar_->setVisible(false);
}

// Answers Continue for both overlays. For the continue offer it spends a gem or shows the popup
// and returns, leaving the offer's closing to buyMoves; for a plain pause it undoes what
// onPauseBtnClicked did.
void StageScreen::onPauseContinueBtnClicked() {
    engine::Director::getInstance()->resume();
    // Only the continue offer sells moves: paused in the final turn, Continue resumes that turn,
    // whose end brings the offer with its price.
    if (outOfCounter_ && dynamic_cast<GameOverScreen*>(pauseScreen_) != nullptr) {
        if (PlayerInfo::getInstance()->getNumOfGems() >= 1)
            buyMoves();
        else
            noGemsPopup();
        return;
    }
    GFAudio::playSound("buttonpress.mp3");
    closePauseScreen();
    setPauseButtonEnabled(true);
    if (objectivesBtn_ != nullptr) {
        objectivesBtn_->setVisible(true);
        objectivesBtn_->setEnabled(true);
    }
    // A step on screen, or the banner, held the stage before the pause and holds it still.
    if (!isTutorialStepShown() && !bannerShowing_)
        setEnabled(true);
    blockTouch(false);
}

void StageScreen::buyMoves() {
    PlayerInfo* player = PlayerInfo::getInstance();
    // A deduction that fails leaves the offer open.
    if (!player->deductGems(1)) {
        noGemsPopup();
        return;
    }
    GFAudio::playSound("confirm.mp3");
    // Both flags must be cleared, or the next time the counter ran out it would not be treated as
    // an end.
    outOfCounter_ = false;
    gameEnded_ = false;
    player->savePlayerInfo();
    if (headerBar_ != nullptr)
        headerBar_->updateGems();
    engine::ValueMap params = trackingParams();
    if (isTimeMode()) {
        // The sum is made as an int and capped before it goes back into 16 bits: 65530 plus 15
        // gives 65535, not a wrapped 9.
        counter_ = static_cast<uint16_t>(std::min<int>(0xFFFF, counter_ + kBoughtSeconds));
        updateMoveCounterLabel();
        params["Params"] = engine::Value(5);
        TrackingManager::logEvent("Action Game Add Second", params);
        scheduleTimeTick();
    } else {
        counter_ = static_cast<uint16_t>(std::min<int>(0xFFFF, counter_ + kBoughtMoves));
        updateMoveCounterLabel();
        params["Params"] = engine::Value(15);
        TrackingManager::logEvent("Action Game Add Move", params);
    }
    setPauseButtonEnabled(true);
    // Takes back the game-over flag set when the counter reached zero; the board could not go on
    // with it.
    if (board_ != nullptr)
        board_->setGameOver(false);
    closePauseScreen();
    setEnabled(true);
    blockTouch(false);
}

// A popup still on screen is not doubled. If none can be created, it is handled as closed at once,
// so the offer underneath becomes usable again.
void StageScreen::noGemsPopup() {
    if (noGemsPopup_ != nullptr && noGemsPopup_->getParent() != nullptr)
        return;
    NoGemsPopup* popup = NoGemsPopup::create();
    if (popup == nullptr) {
        onNoGemsPopupClosed();
        return;
    }
    popup->setDelegate(this);
    addChild(popup, 54);
    popup->popup(true, nullptr);
    noGemsPopup_ = popup;
}

void StageScreen::onNoGemsPopupClosed() {
    noGemsPopup_ = nullptr;
    if (pauseScreen_ != nullptr)
        pauseScreen_->setEnabled(true);
}

void StageScreen::onPauseRetryBtnClicked() {
    engine::Director::getInstance()->resume();
    closePauseScreen();
    restartGame();
}

void StageScreen::onPauseLeaveBtnClicked() {
    engine::Director::getInstance()->resume();
    closePauseScreen();
    leaveGame();
}

// Decides whether leaving costs anything. Before play starts, or after the objective is met, only
// a button sound is played; otherwise the run counts as a defeat and runDefeatedAnimation takes
// the life.
void StageScreen::applyPenaltyRule() {
    if (!gameStarted_ || objectiveReached_) {
        GFAudio::playSound("buttonpress.mp3");
        return;
    }
    GFAudio::playSound("gamefail.mp3");
    runDefeatedAnimation();
}

// Charges the life right away but changes the scene only after a delay. leaving_ stays set from
// here on, so a game over reported meanwhile is ignored.
void StageScreen::restartGame() {
    if (leaving_)
        return;
    leaving_ = true;
    outOfCounter_ = true;
    stopAllActions();
    unschedule(kTickKey);
    if (petPanel_ != nullptr)
        petPanel_->setEnabled(false);
    applyPenaltyRule();
    // The leave runs on the layer's timers, which a pause or the end of the game may have stopped.
    engine::Layer::resume();
    scheduleOnce(
        [this](float) {
            if (!zone_)
                return;
            // Read after the penalty: restarting a started run with one life left uses it up, and
            // the player lands on the world map instead of in a new stage.
            if (PlayerInfo::getInstance()->getNumOfLives() != 0) {
                store()->setBoolForKey(kSkipTutorialKey, true);
                engine::Scene* next = StageScreen::createScene(zone_.get());
                replaceSceneWithFade(next);
            } else {
                leaveForWorldMap();
            }
        },
        kLeaveDelay, "restartGame");
}

// The way out without a retry: the pause overlay's leave button and a failed reshuffle both come
// here. Unlike a restart it also pauses the board and stops the music.
void StageScreen::leaveGame() {
    if (leaving_)
        return;
    leaving_ = true;
    stopAllActions();
    unschedule(kTickKey);
    if (board_ != nullptr)
        board_->pauseGame();
    if (petPanel_ != nullptr)
        petPanel_->setEnabled(false);
    GFAudio::stopBackgroundMusic();
    applyPenaltyRule();
    engine::Layer::resume();
    scheduleOnce([this](float) { leaveForWorldMap(); }, kLeaveDelay, "leaveGame");
}

void StageScreen::leaveForWorldMap() {
    menuState = MenuState::kWorldMap;
    // An arena trial runs over the world map that hosts the arena screen: going back to a new map
    // must not leave that one (and its listeners) under it.
    if (zone_ && Arena::IsArena(zone_.get()))
        replaceRootWithFade(WorldMap::createScene());
    else
        replaceSceneWithFade(WorldMap::createScene());
}

// Does more than its name says: it reports the loss, shows the banner and also charges the life.
// applyPenaltyRule is its way in, and it must run once per lost run.
void StageScreen::runDefeatedAnimation() {
    engine::ValueMap params = trackingParams();
    params["State"] = engine::Value("Defeated");
    TrackingManager::endTimedEvent("Duration Game", params);
    TrackingManager::logEvent("Action Game Lose", trackingParams());

    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameui.plist");
    const engine::Size win = stagekit::winSize();
    engine::Sprite* heart = stagekit::frameSprite("banner_defeatheart.png");
    heart->setName("defeatHeart");
    heart->setPosition(win.width / 2, win.height / 2 + heart->getContentSize().height * 1.8f);
    heart->setVisible(false);
    addChild(heart, 14);
    // The heart waits half a second, then rises 80 units while fading out.
    heart->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::Show::create(), engine::FadeIn::create(0.02f),
        engine::Spawn::create(engine::MoveBy::create(1.2f, engine::Vec2(0, 80)),
                              engine::FadeOut::create(1.1f))));
    if (engine::ProgressSprite* bow = stagekit::leftBar("banner_victorybow.png")) {
        bow->setName("defeatBow");
        bow->setColor(engine::Color3B(20, 20, 20));
        bow->setPosition(win.width / 2, win.height / 2);
        addChild(bow, 13);
        bow->runAction(engine::ProgressTo::create(0.4f, 100));
    }
    engine::Sprite* banner = stagekit::frameSprite("banner_defeat.png");
    banner->setName("defeatBanner");
    const engine::Size bs = banner->getContentSize();
    banner->setPosition(win.width / 2, win.height - bs.height);
    addChild(banner, 13);
    banner->runAction(engine::EaseBounceOut::create(
        engine::MoveTo::create(0.94f, engine::Vec2(win.width / 2, win.height / 2 + bs.height / 4))));
    if (board_ != nullptr && board_->isShuffleFailed()) {
        engine::Label* label =
            stagekit::fontLabel("font_title.fnt", stagekit::localized("Re-shuffling failed"));
        // As a child of the banner the text falls along with it; the negative height puts it under
        // the banner's lower edge.
        label->setName("shuffleFailedLabel");
        label->setPosition(bs.width / 2, -label->getContentSize().height / 1.8f);
        banner->addChild(label);
    }

    PlayerInfo* player = PlayerInfo::getInstance();
    // Losing a life from a full set starts the refill time at 1800 seconds. With fewer lives a
    // countdown is under way already, and resetting it would make the player wait longer.
    if (player->getNumOfLives() == static_cast<unsigned>(kFullLives))
        store()->setIntegerForKey(kTimeLeftKey, kSecondsPerLife);
    // The flag goes before the life: a kill between the two files loses the charge, while the other
    // order would leave the next launch to take the life a second time.
    store()->setBoolForKey(kGameStartKey, false);
    store()->flush();
    player->deductLive();
    player->savePlayerInfo();
    // Started after the deduction, so the header works from the new number of lives.
    if (headerBar_ != nullptr)
        headerBar_->startLifeCounter();
}
