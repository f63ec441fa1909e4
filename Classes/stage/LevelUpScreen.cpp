/*
 * Runs the result screen after a won stage, from payout to leaving. init() stores the result, pays
 * it out, and puts up a black cover while a short timer leads to initScreen(). The gem count-down
 * begins once the enter transition is over and the screen is built, and the first touch after that
 * build jumps everything to its end. Tutorial callbacks share the button state with that touch:
 * while a step is showing, the touch leaves the buttons off and the end of the step turns them on.
 */
#include "stage/LevelUpScreen.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "social/Arena.h"
#include "stage/LevelUpPetPanelItem.h"
#include "stage/StageKit.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialConfig.h"
#include "ui/ItemCollected.h"
#include "utils/GFAudio.h"
#include "utils/TrackingManager.h"

namespace {

// Above the scene's lower layers but under the black cover at 100.
constexpr int kTutorialZ = 11;

}  // namespace

engine::Scene* LevelUpScreen::createScene(LevelZone* zone, StageResult result) {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName("LevelUpScreen scene");
    if (LevelUpScreen* layer = create(zone, std::move(result)))
        scene->addChild(layer);
    return scene;
}

LevelUpScreen* LevelUpScreen::create(LevelZone* zone, StageResult result) {
    return engine::makeRef<LevelUpScreen>(zone, std::move(result));
}

// Kept out of the header, which only forward-declares LevelZoneLevelUp, the type tutorialZone_
// refers to.
LevelUpScreen::~LevelUpScreen() = default;

bool LevelUpScreen::init(LevelZone* zone, StageResult result) {
    if (!engine::Layer::init())
        return false;
    // Has to be stored first, as the payout takes no argument and works from the member.
    result_ = std::move(result);
    // Paid out before anything is drawn, so that leaving early loses nothing; even a result
    // without its zone still holds the player's winnings.
    saveItemCollected();
    if (zone == nullptr) {
        engine::logLine("LevelUpScreen::init Error: no zone");
        return false;
    }
    setName("LevelUpScreen");
    zone_ = zone;
    arena_ = Arena::IsArena(zone);

    const engine::Size win = stagekit::winSize();
    engine::Sprite* cover = stagekit::colourSprite(engine::Color3B::BLACK, win);
    cover->setName("tempBg");
    cover->setPosition(win.width / 2, win.height / 2);
    addChild(cover, 100);
    runAction(engine::Sequence::create(engine::DelayTime::create(kCoverSeconds),
                                       engine::CallFunc::create([this] { initScreen(); })));
    return true;
}

// Gives -1 without a zone, which is also the case once the exit transition has started; tracking
// then carries an empty area name.
int LevelUpScreen::stageIndex() const {
    return zone_ ? zone_->getSelectedIdx() : -1;
}

engine::ValueMap LevelUpScreen::trackingParams() const {
    return engine::ValueMap{{"Stage", engine::Value(stageIndex())},
                            {"Area", engine::Value(zone_ ? zone_->getZoneName() : std::string())}};
}

void LevelUpScreen::logAction(const std::string& event) const {
    TrackingManager::logEvent(event, trackingParams());
}

void LevelUpScreen::setupOnTouchListener() {
    // The skipping touch is passed on, so other listeners still receive it.
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

bool LevelUpScreen::onTouchBegan(engine::Touch*, engine::Event*) {
    // Nothing to skip under the black cover: the rows and cards are not made yet.
    if (skipped_ || !screenBuilt_)
        return true;
    // Set before the rows are stopped; it also keeps startEatingGems() from starting them
    // afterwards.
    skipped_ = true;
    GFAudio::stopAllSound();
    for (const auto& card : cards_)
        card->stop();
    for (const auto& item : items_) {
        if (item)
            item->stop();
    }
    // A step on screen keeps the buttons until it ends.
    if (!tutorialShowing_)
        setEnabled(true);
    return true;
}

// The main menu stays visible while disabled, but the pet-box menu is hidden as well.
void LevelUpScreen::setEnabled(bool enabled) {
    if (menu_ != nullptr)
        menu_->setEnabled(enabled);
    if (petBoxMenu_ != nullptr) {
        petBoxMenu_->setVisible(enabled);
        petBoxMenu_->setEnabled(enabled);
    }
}

// Runs once: a second call would give each row a second tick chain, and its gems would count down
// twice as fast.
void LevelUpScreen::startEatingGems() {
    if (itemsEating_ || skipped_)
        return;
    itemsEating_ = true;
    for (const auto& item : items_) {
        if (item)
            item->startEatGem();
    }
}

void LevelUpScreen::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Remembered because the transition may end before the screen is built; in that case the rows
    // are not started here.
    enterFinished_ = true;
    if (screenBuilt_)
        startEatingGems();
}

void LevelUpScreen::onExitTransitionDidStart() {
    engine::Layer::onExitTransitionDidStart();
    zone_.reset();
}

// ---------------------------------------------------------------- tutorial host

void LevelUpScreen::initTutorial() {
    // Reads zone_ directly, so this must run after init() has succeeded and before the exit
    // transition starts.
    if (zone_->getZoneShortName() != kTutorialZone)
        return;
    tutorialZone_ = LevelZoneLevelUp::create();
    if (!tutorialZone_)
        return;
    // The clamp matters because -1 cast to uint16_t would select stage 65535.
    tutorialZone_->selectStage(static_cast<uint16_t>(std::max(0, stageIndex())));
    const std::vector<TutorialConfig> configs = TutorialConfig::getTutorialConfig(tutorialZone_.get());
    for (const TutorialConfig& config : configs) {
        Tutorial* runner = Tutorial::create(config);
        if (runner == nullptr)
            continue;
        // Only a runner that exists will end and give the buttons and the egg back.
        tutorial_ = true;
        runner->setPosition(0, 0);
        runner->setPlainDialogueBox();
        runner->setDelegate(this);
        addChild(runner, kTutorialZ);
    }
}

void LevelUpScreen::onTutorialLoaded() {
    stagekit::dispatcher()->dispatchCustomEvent(kStartedEvent);
}

void LevelUpScreen::onTutorialStart(Tutorial*) {
    tutorialShowing_ = true;
    setEnabled(false);
}

// Clears the flag first, so a later skip can enable the buttons itself. They are enabled here even
// if the player has not touched the screen yet.
void LevelUpScreen::onTutorialEnd() {
    tutorialShowing_ = false;
    if (result_.eggGot)
        setupPetAnimation();
    setEnabled(true);
}

// Results measure y downwards from the top of the window; unknown names give zero.
engine::Vec2 LevelUpScreen::getReferenceFramePosition(std::string frame) {
    const engine::Size win = stagekit::winSize();
    if (frame == "FRAME_LEVEL_UP_DARK_TOP_LEFT")
        return engine::Vec2(0, win.height * 0.5f - 58);
    if (frame == "FRAME_LEVEL_UP_PET_PANEL_TOP_LEFT") {
        // The colour rows stand in for a team panel here: the top-left corner of their background.
        if (petStatsBg_ && petStatsBg_->getParent() != nullptr) {
            // The box is in the parent's coordinates, hence the conversion through the parent. In
            // a 960 high window, a box whose top is at world height 500 returns y 460.
            const engine::Rect box = petStatsBg_->getBoundingBox();
            const engine::Vec2 topLeft = petStatsBg_->getParent()->convertToWorldSpace(
                engine::Vec2(box.origin.x, box.origin.y + box.size.height));
            return engine::Vec2(topLeft.x, win.height - topLeft.y);
        }
        return engine::Vec2::ZERO;
    }
    return engine::Vec2::ZERO;
}
