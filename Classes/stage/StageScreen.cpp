/*
 * Sets up and starts a stage: it builds the board, pet panel, score bar, counter, objective
 * display and tutorials, and connects them to this layer as their delegate. init stores the stage
 * team before the screen is built, since the pet panel reads it, and creates the board before the
 * objective display, which reads its counts. After the scene transition the level name banner
 * holds the game still; when it is done the layer is enabled and the start events go out. One
 * switch, setEnabled, pauses or resumes the board and the layer's timers. On leaving, the zone is
 * let go and the tutorials stop listening.
 */
#include "stage/StageScreen.h"

#include <algorithm>
#include <cstdlib>

#include "Cheat.h"
#include "board/DropGem.h"
#include "board/StageMap.h"
#include "data/PetBox.h"
#include "data/PetDrop.h"
#include "data/PetMaster.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "engine/ui/Layout.h"
#include "stage/LevelNamePopup.h"
#include "stage/StageEnemyBattleStats.h"
#include "stage/StageKit.h"
#include "stage/StagePetBattleStats.h"
#include "stage/StagePetPanel.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialConfig.h"
#include "ui/HeaderBar.h"
#include "ui/NodeUtils.h"
#include "utils/GFAudio.h"
#include "utils/TrackingManager.h"

namespace {

constexpr const char* kScoreFont = "font_scorenum.fnt";
constexpr const char* kObstacleFont = "font_obstaclecount.fnt";
const engine::Color3B kTargetScoreColour(69, 216, 255);
const engine::Color3B kBossHpColour(255, 26, 26);

// One process-wide shake clock: a shake asked for while one runs carries on with the running one.
float shakeElapsed = 0;

engine::Scene* makeScene(LevelZone* zone, bool checkerInfo) {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName("StageScreen scene");
    // When the layer cannot be created the scene is still returned, without a stage in it.
    if (StageScreen* layer = StageScreen::create(zone, checkerInfo))
        scene->addChild(layer);
    return scene;
}

engine::Label* labelIn(engine::Node* parent, const char* font, const std::string& text,
                       const std::string& name) {
    engine::Label* label = stagekit::fontLabel(font, text);
    label->setName(name);
    parent->addChild(label);
    return label;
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
    // The callbacks capture this layer, so they must not outlive it. Asking for an existing
    // director avoids creating one during shutdown.
    if (engine::Director* director = engine::Director::getInstanceIfExists()) {
        for (const auto& listener : listeners_)
            director->getEventDispatcher()->removeEventListener(listener.get());
    }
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
    // The key is copied because the zone itself is released when the scene starts to leave.
    zoneKey_ = zone->getZoneShortName();
    stageIndex_ = zone->getSelectedIdx();
    checkerInfo_ = checkerInfo;
    stage_ = zone->getSelectedStageInfo();
    engine::log("StageScreen::init zone %s stage %d%s", zoneKey_.c_str(), stageIndex_,
                checkerInfo ? " (checker)" : "");
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : {"gems.plist", "gameui.plist", "Enemies/enemyanims.plist", "blastanims.plist"})
        frames->addSpriteFramesWithFile(atlas);
    // The stage team must be stored before setupScreen, whose pet panel draws its buttons from it.
    initVars();
    for (const char* sound : {"gamepause.mp3", "gamewin1.mp3", "gamewin2.mp3", "gamefail.mp3", "confirm.mp3",
                              "buttonpress.mp3", "buttonback.mp3", "continue.mp3", "vo_stageclear.mp3"})
        GFAudio::preloadSound(sound);
    setupScreen();
    playBackgroundMusic();
    initTutorial();

    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // The listener is kept in listeners_ so that the destructor can remove it.
    listeners_.push_back(events->addCustomEventListener(
        kDropGemDidCollectEvent, [this](engine::CustomEvent*) { updateItemOrEggDropCount(); }, 1));
    setEnabled(true);
    listeners_.push_back(events->addCustomEventListener(
        StageMap::kGameOverEvent,
        [this](engine::CustomEvent* event) {
            // The event carries the board it comes from, and one sent by a different board is
            // ignored.
            if (board_ == nullptr || event->getUserData() != board_)
                return;
            blockTouch(true);
            // Whatever ended the game, a stage whose objective was missed gets no bonus.
            board_->setAllowGlimmerRush(objectiveReached_);
        },
        1));
    applyDebugOverrides();
    if (checkerInfo_)
        addCheckerInfo();
    return true;
}

void StageScreen::readEggPets() {
    if (eggPetsRead_ || !zone_)
        return;
    // Set before the table is read, so the pets are added once even when the table yields none.
    // Without a zone the flag stays unset.
    eggPetsRead_ = true;
    if (!stage_.petChances.empty())
        return;
    // The stage descriptions name no pets of their own: an egg gem hatches one of the stage's gem pets
    // of the egg drop table, weighted as there.
    for (const PetDropInfo& pet :
         PetDrop::getInstance()->getPetDropsByZoneAndLevel(zone_->getJsonFileName(), stageIndex_)) {
        // The id is narrowed to 16 bits, so ids outside 1..65535 are left out, as are entries
        // without a positive weight.
        if (pet.id > 0 && pet.id <= 0xFFFF && pet.percentage > 0)
            stage_.petChances.emplace_back(static_cast<uint16_t>(pet.id),
                                           static_cast<uint16_t>(pet.percentage));
    }
}

void StageScreen::applyDebugOverrides() {
    const Cheat::Switches& cheat = Cheat::Instance()->switches();
    if (!cheat.master)
        return;
    if (cheat.stageInstantWin) {
        objectiveReached_ = true;
        // The win is scheduled, not called here, because init is still running at this point.
        scheduleOnce([this](float) { victory(); }, kVictoryDelay, "cheatVictory");
    }
}

void StageScreen::initVars() {
    PetBox* box = PetBox::getInstance();
    std::vector<PetMember> team = box->getTeamArr();
    const std::string frame = zone_->getSpriteFrameName();
    // In these opening stages the second place goes to a lent pet. An empty or one-pet team is
    // first grown to two so that index 1 exists; larger teams keep their other members.
    if (frame == "prologue1.json" || (frame == "prologue2.json" && stageIndex_ >= -1 && stageIndex_ <= 1)) {
        if (team.size() < 2)
            team.resize(2);
        team[1] = PetMaster::Instance()->getPetById(kLentPetId);
    }
    // The change is made on a local copy and stored as the stage team, so the player's own team is
    // not replaced.
    box->setTeamArrForStage(team);
}

void StageScreen::playBackgroundMusic() {
    GFAudio::playBackgroundMuisc(stage_.bosslevel ? "BG03.mp3" : "BG02.mp3", true);
}

void StageScreen::setupScreen() {
    const engine::Size win = stagekit::winSize();

    headerBar_ = HeaderBar::create();
    if (headerBar_ != nullptr) {
        headerBar_->setVisible(false);
        addChild(headerBar_, 14);
    }

    petPanel_ = StagePetPanel::create();
    if (petPanel_ != nullptr) {
        petPanel_->setDelegate(this);
        // The panel is as large as the window, so centring it makes its coordinates match the
        // window's: in a 640 by 960 window it sits at (320, 480).
        petPanel_->setPosition(win.width / 2, petPanel_->getContentSize().height / 2);
        addChild(petPanel_, 10);
    }
    const float panelHeight = petPanel_ != nullptr ? petPanel_->getContentSize().height : 0;

    scorePanel_ = stagekit::frameSprite("scorebarempty.png");
    scorePanel_->setName("scorePanel");
    const engine::Size panel = scorePanel_->getContentSize();
    scorePanel_->setPosition(win.width / 2, win.height - panel.height / 1.6f);
    addChild(scorePanel_, 6);

    scoreBar_ = stagekit::leftBar("scorebarfill.png");
    if (scoreBar_ != nullptr) {
        scoreBar_->setName("scoreBar");
        const engine::Size bar = scoreBar_->getContentSize();
        scoreBar_->setPosition(panel.width / 2.75f, bar.height / 0.93f);
        scorePanel_->addChild(scoreBar_);
        for (size_t i = 0; i < litStars_.size(); ++i) {
            // A stage without a full bar puts its marks at the start.
            const float x = stage_.maxbar[3] != 0
                                ? static_cast<float>(stage_.maxbar[i]) / stage_.maxbar[3] * bar.width
                                : 0;
            engine::Sprite* mark = stagekit::frameSprite("scorebarstar1.png");
            mark->setPosition(x, bar.height / 2);
            scoreBar_->addChild(mark);
            engine::Sprite* lit = stagekit::frameSprite("scorebarstar2.png");
            lit->setName("litStar" + std::to_string(i + 1));
            lit->setPosition(x, bar.height / 2);
            // The lit star lies over its mark at scale 0, so it is unseen until it is scaled up.
            lit->setScale(0);
            scoreBar_->addChild(lit);
            litStars_[i] = lit;
        }
    }

    engine::Label* name =
        labelIn(scorePanel_, kScoreFont, stagekit::localized(stage_.levelname), "stageName");
    name->setPosition(panel.width / 2.8f, panel.height / 1.16f);
    scoreLabel_ = labelIn(scorePanel_, kScoreFont, "0", "scoreLabel");
    // Anchored at its right end, the score grows to the left as digits are added.
    scoreLabel_->setAnchorPoint(engine::Vec2(1, 0.5f));
    scoreLabel_->setPosition(panel.width / 1.54f, scoreLabel_->getContentSize().height - 1);

    // The distance from the right edge depends on the icon's width, multiplied or divided by the
    // factor: a width of 50 with 2.8 multiplied gives 140, a width of 70 with 1.4 divided gives
    // 50.
    auto collectIcon = [this, win](const char* frame, const char* nodeName, float wFactor, bool divide) {
        engine::Sprite* icon = stagekit::frameSprite(frame);
        icon->setName(nodeName);
        // The icons are put in place now but stay fully transparent until their opacity is raised.
        icon->setOpacity(0);
        const engine::Size s = icon->getContentSize();
        const float x = divide ? win.width - s.width / wFactor : win.width - s.width * wFactor;
        icon->setPosition(x, win.height - s.height * 3.2f);
        addChild(icon, 6);
        return icon;
    };
    collectIcon("collect_iconheart.png", "heartCollected", 2.8f, false);
    collectIcon("collect_iconegg1.png", "eggCollected", 1.7f, false);
    gemCollected_ = collectIcon("collect_icongem.png", "gemCollected", 1.4f, true);
    for (const auto& coin : {std::make_pair("coingold.png", "coinGoldCollected"),
                             std::make_pair("coinsilver.png", "coinSilverCollected")}) {
        engine::Sprite* icon = stagekit::frameSprite(coin.first);
        icon->setName(coin.second);
        icon->setOpacity(0);
        const engine::Size s = icon->getContentSize();
        icon->setPosition(win.width - s.width * 1.8f, win.height - s.height / 2);
        addChild(icon, 6);
    }

    // The board must exist before setupObjectiveDisplay below, which reads sludge, enemies or boss
    // health from it.
    board_ = StageMap::create(zone_.get());
    if (board_ != nullptr) {
        board_->setDelegate(this);
        board_->setPosition(0, 0);
        addChild(board_, 2);
    } else {
        // The screen is finished without a board, so code that uses board_ has to test it for
        // null.
        engine::log("StageScreen::setupScreen() the board of stage %d of %s could not be set up", stageIndex_,
                    zoneKey_.c_str());
    }

    petMoveLabel_ = stagekit::fontLabel("font_movecounter.fnt", "0");
    petMoveLabel_->setName("petMoveCounter");
    petMoveLabel_->setVisible(false);
    petMoveLabel_->setPosition(win.width / 2, panelHeight / 2);
    addChild(petMoveLabel_, 2);

    menu_ = engine::Menu::create();
    // With the menu at the origin, its buttons can be placed in window coordinates.
    menu_->setPosition(0, 0);
    addChild(menu_, 13);
    pauseBtn_ = stagekit::frameButton("butt_pause.png", [this](engine::Ref*) { onPauseBtnClicked(); });
    if (pauseBtn_ != nullptr) {
        pauseBtn_->setName("pauseBtn");
        const engine::Size s = pauseBtn_->getContentSize();
        pauseBtn_->setPosition(win.width - s.width / 2 - 5, win.height - s.height / 2 - 5);
        menu_->addChild(pauseBtn_);
    }

    setupObjectiveDisplay();

    engine::Sprite* counter = stagekit::frameSprite(isTimeMode() ? "timeleft.png" : "movesleft.png");
    counter->setName("counter");
    const engine::Size cs = counter->getContentSize();
    counter->setPosition(cs.width / 2.3f + 10, win.height - cs.height / 1.4f);
    addChild(counter, 6);
    counterLabel_ = stagekit::fontLabel(isTimeMode() ? "font_timecounter.fnt" : "font_movecounter.fnt", "0");
    counterLabel_->setName("counterLabel");
    addChild(counterLabel_, 6);
    // This sets the real number, and the smaller scale of long times, before the label's height is
    // used to place it under the counter picture. A height of 36 gives a drop of 20 + 5 with time
    // and 20 + 3 with moves.
    setupCounter();
    const float drop = counterLabel_->getContentSize().height / 1.8f + (isTimeMode() ? 5 : 3);
    counterLabel_->setPosition(counter->getPositionX() - 4, counter->getPositionY() - drop);
}

void StageScreen::setupObjectiveDisplay() {
    const engine::Size panel = scorePanel_->getContentSize();
    const int objective = stage_.objective;
    // The objective decides before the boss flag: a boss stage whose objective is one of those
    // named here shows that objective's display and gets no boss bar.
    if (objective == 1 || objective == 10) {
        engine::Sprite* icon = stagekit::frameSprite("obs_sludge.png");
        icon->setName("sludgeTopObject");
        icon->setPosition(panel.width / 1.179f, panel.height / 1.9f);
        scorePanel_->addChild(icon);
        const int sludge = board_ != nullptr ? board_->getSludgeCount() : 0;
        engine::Label* count = labelIn(icon, kObstacleFont, std::to_string(sludge), "sludgeCountLabel");
        count->setPosition(icon->getContentSize().width / 1.2f, count->getContentSize().height / 4.8f);
    } else if (objective == 8 || objective == 9) {
        const float x = panel.width / 1.176f;
        labelIn(scorePanel_, kObstacleFont, stagekit::localized("Reach"), "reachLabel")
            ->setPosition(x, panel.height / 1.3f);
        engine::Label* target =
            labelIn(scorePanel_, kObstacleFont, std::to_string(stage_.objectivescore), "objectiveScoreLabel");
        target->setColor(kTargetScoreColour);
        target->setPosition(x, panel.height / 1.96f);
        labelIn(scorePanel_, kObstacleFont, stagekit::localized("Score"), "scoreWordLabel")
            ->setPosition(x, panel.height / 3.4f);
    } else if (objective == 12) {
        engine::Sprite* icon = stagekit::frameSprite("obs_boss.png");
        icon->setName("enemyTopObject");
        icon->setPosition(panel.width / 1.179f, panel.height / 2);
        scorePanel_->addChild(icon);
        const int enemies = board_ != nullptr ? board_->getEnemyCount() : 0;
        engine::Label* count = labelIn(icon, kObstacleFont, std::to_string(enemies), "enemyCountLabel");
        const engine::Size is = icon->getContentSize();
        count->setPosition(is.width, is.height / 6);
    } else if (stage_.bosslevel) {
        engine::Sprite* icon = stagekit::frameSprite("obs_boss.png");
        icon->setName("sludgeTopObject");
        icon->setPosition(panel.width / 1.179f, panel.height / 1.56f);
        scorePanel_->addChild(icon);
        // Health below zero is shown as 0, and so is a stage without a board.
        const int hp = board_ != nullptr ? std::max<int>(0, board_->getBossHp()) : 0;
        engine::Label* label =
            labelIn(icon, kObstacleFont, stagekit::localizedNumbers("%d", {hp}), "bossHpLabel");
        label->setColor(kBossHpColour);
        const engine::Size ls = label->getContentSize();
        label->setPosition(ls.width / 2, -ls.height / 2.2f);
        engine::Sprite* base = stagekit::frameSprite("hpbartop_base.png");
        base->setName("bosshpbase");
        base->setPosition(panel.width / 2, -panel.height / 20);
        scorePanel_->addChild(base);
        bossBar_ = stagekit::leftBar("hpbartop_boss.png");
        if (bossBar_ != nullptr) {
            bossBar_->setName("bossBar");
            // leftBar starts at 0 %, but a boss begins with full health.
            bossBar_->setPercentage(100);
            const engine::Size bs = base->getContentSize();
            bossBar_->setPosition(bs.width / 2, bs.height / 2);
            base->addChild(bossBar_);
        }
    }
}

void StageScreen::setupCounter() {
    const int32_t start = isTimeMode() ? stage_.timeseconds : stage_.moves;
    // Clamped before the narrowing to 16 bits: -5 becomes 0 and 70000 becomes 65535, where a bare
    // cast would wrap round.
    counter_ = static_cast<uint16_t>(std::clamp<int32_t>(start, 0, 0xFFFF));
    counterLabel_->setString(std::to_string(counter_));
    if (isTimeMode()) {
        // Times of three or more digits are drawn smaller.
        if (counter_ > 99)
            counterLabel_->setScale(0.85f);
        scheduleTimeTick();
    }
}

void StageScreen::scheduleTimeTick() {
    // The timer belongs to the layer, so it stops whenever the layer is paused.
    unschedule(kTickKey);
    // The repeat count leaves out the first run: 60 seconds mean one tick after a second and 59
    // repeats. The test for 0 is needed, since 0 - 1u would wrap to a huge count. The old timer is
    // removed first, so two never count down together.
    if (counter_ > 0)
        schedule([this](float dt) { updateTimeCounterLabel(dt); }, 1.0f, counter_ - 1u, 1.0f, kTickKey);
}

void StageScreen::initTutorial() {
    // The flag is read here but not cleared: onLevelNamePopupDone needs it once more and resets
    // it.
    if (engine::KeyValueStore::getInstance()->getBoolForKey(kSkipTutorialKey)) {
        engine::logLine("StageScreen::initTutorial skipped");
        return;
    }
    for (const TutorialConfig& config : TutorialConfig::getTutorialConfig(zone_.get())) {
        Tutorial* tutorial = Tutorial::create(config);
        if (tutorial == nullptr)
            continue;
        tutorials_.push_back(tutorial);
        tutorial->setPosition(0, 0);
        tutorial->setPlainDialogueBox();
        tutorial->setDelegate(this);
        addChild(tutorial, 41);
        // onLevelNamePopupDone reads this number to decide whether the free pets come at once or
        // wait for the tutorial.
        tutorialStepCount_ = static_cast<int16_t>(tutorial->getNumTutorialSequence());
    }
}

void StageScreen::setEnabled(bool enabled) {
    if (petPanel_ != nullptr)
        petPanel_->setEnabled(enabled);
    if (board_ != nullptr) {
        if (enabled)
            board_->resumeGame();
        else
            board_->pauseGame();
    }
    if (objectivesBtn_ != nullptr)
        objectivesBtn_->setEnabled(enabled);
    // Pausing the layer stops its timers, the time counter among them. With the counter at 0 the
    // layer is left as it is, so steps already scheduled on it keep their state.
    if (counter_ != 0) {
        if (enabled)
            resume();
        else if (!leaving_)  // the leave runs on this layer's timer: nothing may stop it now
            pause();
    }
}

void StageScreen::blockTouch(bool block) {
    if (block) {
        // Repeated calls are harmless: the blocker is created when there is none and added when it
        // has no parent, so a second call does not stack another one.
        if (!touchBlocker_)
            touchBlocker_ = createBlockingLayout();
        if (touchBlocker_ && touchBlocker_->getParent() == nullptr)
            addChild(touchBlocker_.get(), 30);
        return;
    }
    if (touchBlocker_)
        touchBlocker_->removeFromParent();
    // Dropping the reference means that the next block starts with a fresh layout.
    touchBlocker_.reset();
}

void StageScreen::forgetShake() {
    // The clock belongs to the process and outlives this layer, so a shake cut short leaves its
    // time behind; this clears it.
    shakeElapsed = 0;
}

void StageScreen::shakeScreen(int strength) {
    // A request during a shake is dropped, and the running shake keeps its own strength.
    if (isScheduled(kShakeKey))
        return;
    const int s = std::max(1, strength);
    schedule(
        [this, s](float dt) {
            shakeElapsed += dt;
            const float p = shakeElapsed / kShakeSeconds;
            // Full strength holds for the first half, then fades out evenly: at p 0.75, d is 0.5
            // and the offsets are halved; at p 1 they are 0.
            const float d = std::clamp(2 * p - 1, 0.0f, 1.0f);
            const float damping = 1.0f;
            // The C generator, so that shaking leaves the game's seeded draws alone.
            const float x = (static_cast<float>(std::rand() % s) - 0.5f) * (1 - d) * damping;
            const float y = (static_cast<float>(std::rand() % s) - 0.5f) * (1 - d) * damping;
            setPosition(x, y);
            if (shakeElapsed >= kShakeSeconds) {
                // The clock is cleared for the next shake and the layer put back exactly at the
                // origin, since the random offsets do not add up to zero.
                shakeElapsed = 0;
                unschedule(kShakeKey);
                setPosition(0, 0);
            }
        },
        kShakeKey);
}

void StageScreen::addCheckerInfo() {
    const engine::Size win = stagekit::winSize();
    // The cover below is a picture and takes no touches itself, so a blocking layout keeps them
    // from the stage.
    addBlockingLayoutTop(this);
    engine::Sprite* cover = stagekit::colourSprite(engine::Color3B::BLACK, win);
    cover->setName("checkerInfo");
    cover->setOpacity(191);
    // The cover is window-sized and centred, so its children can use window coordinates.
    cover->setPosition(win.width / 2, win.height / 2);
    addChild(cover, 999);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("PetAtlas/pbpets1.plist");
    const auto drops =
        PetDrop::getInstance()->getPetDropsByZoneAndLevel(zone_->getJsonFileName(), stageIndex_);
    float y = win.height - 40;
    // y is captured by reference, so each line moves the next one 30 lower.
    auto line = [cover, win, &y](const std::string& text) {
        engine::Label* label = stagekit::fontLabel("font_italicbold.fnt", text);
        label->setPosition(win.width / 2, y);
        cover->addChild(label);
        y -= 30;
    };
    line(stagekit::fillNumbers("tier %d", {stage_.tier}));
    line(stagekit::fillNumbers("numGemPets %d", {static_cast<int>(drops.size())}));
    for (const auto& drop : drops) {
        engine::Sprite* pet = stagekit::frameSprite(std::to_string(drop.id) + ".png");
        // The picture is placed before line moves y, which puts it on the same row as its
        // percentage.
        pet->setPosition(win.width / 3, y);
        cover->addChild(pet);
        line(std::to_string(drop.percentage));
    }
}

void StageScreen::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The flags keep the tracking events and the banner to a single start if this runs again, for
    // example when the scene comes back to the front.
    if (bannerShowing_ || bannerDone_)
        return;
    engine::ValueMap params = trackingParams();
    TrackingManager::logEvent("Scene Game", params);
    TrackingManager::logEvent("Action Game Start", params);
    // Added after the first two events, so the state goes out with the timed event alone.
    params["State"] = engine::Value("Start");
    TrackingManager::startTimedEvent("Duration Game", params);
    initLevelNamePopup();
}

void StageScreen::initLevelNamePopup() {
    bannerShowing_ = true;
    // The board and the counter wait while the banner is up; onLevelNamePopupDone sets them going
    // again.
    setEnabled(false);
    LevelNamePopup* banner = LevelNamePopup::create(stage_.levelname);
    if (banner == nullptr) {
        // Without a banner the same final step is called directly, so the stage starts anyway.
        onLevelNamePopupDone();
        return;
    }
    banner->setDelegate(this);
    addChild(banner, 99);
    banner->show();
}

void StageScreen::onLevelNamePopupDone() {
    bannerShowing_ = false;
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    if (leaving_) {
        // Given up or retried under the banner: the stage never starts. The skip flag was this
        // scene's to read, so it does not carry over to a stage opened later from the map.
        store->setBoolForKey(kSkipTutorialKey, false);
        return;
    }
    bannerDone_ = true;
    // The layer is resumed before the start event goes out, so listeners find the game running.
    setEnabled(true);
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchCustomEvent(kStartedEvent);
    scheduleOnce([this](float) { onGameStartedFor2Seconds(); }, kStartedSeconds, "onGameStartedFor2Seconds");
    // With a tutorial they come after its first step; without one (or skipped) they come now.
    if (store->getBoolForKey(kSkipTutorialKey) || tutorialStepCount_ <= 0)
        summonFreePet();
    // Cleared after its last reading: initTutorial saw it during init, and the test above has just
    // used it.
    store->setBoolForKey(kSkipTutorialKey, false);
}

void StageScreen::onGameStartedFor2Seconds() {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kStartedFor2SecondsEvent);
}

engine::ValueMap StageScreen::trackingParams() const {
    engine::ValueMap params;
    params["Stage"] = engine::Value(stageIndex_);
    // The zone is gone once the scene has begun to leave; the area is then sent as an empty text.
    params["Area"] = engine::Value(zone_ ? zone_->getZoneName() : std::string());
    return params;
}

void StageScreen::onExitTransitionDidStart() {
    engine::Layer::onExitTransitionDidStart();
    // From here on trackingParams has no area name and readEggPets returns early, so work that
    // needs the zone must be done before the exit begins.
    zone_.reset();
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->removeEventListenersForTarget(this);
    // The tutorials are still children of this layer while the transition runs, so their listeners
    // are removed now instead of when they are destroyed.
    if (runningTutorial_ != nullptr)
        runningTutorial_->removeAllListeners();
    for (Tutorial* tutorial : tutorials_)
        tutorial->removeAllListeners();
}
