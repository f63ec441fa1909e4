// The pet box as the host of its tutorial: the tutorial of a pet type, the frames it points at, and
// the prologue stage it leads into.
#include <cmath>

#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "petbox/PetBoxHeader.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetBoxScreen.h"
#include "stage/StageScreen.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialConfig.h"
#include "ui/SceneChange.h"

namespace {

// Only the ratio of these two and the width are used, to tell how far the window departs from a
// 2:3 layout.
constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 480;
// One above the layer of addNodeInFrontOfPetDetail(), so the tutorial also covers the card's
// blocking layout.
constexpr int kTutorialZ = 11;

}  // namespace

unsigned short PetBoxScreen::tutorialStageIndex(PetType type) {
    // The three colours have their own stages in the tutorial zone; every other type, PetTypeAll
    // included, shares index 3.
    switch (type) {
        case PetTypeRed:
            return 0;
        case PetTypeGreen:
            return 1;
        case PetTypeBlue:
            return 2;
        default:
            return 3;
    }
}

void PetBoxScreen::initTutorial(PetType type) {
    // Kept for goToStageAfterTutorial(), which picks the next stage by it.
    tutorialType_ = type;
    engine::RefPtr<LevelZonePetBox> zone(LevelZonePetBox::create());
    if (!zone)
        return;
    zone->setJsonFileName(kTutorialZoneFile);
    // Must precede the query below, which receives nothing but the zone and so learns the stage
    // from it.
    zone->selectStage(tutorialStageIndex(type));
    for (const TutorialConfig& config : TutorialConfig::getTutorialConfig(zone.get())) {
        // Null when the pet team lacks what the tutorial needs: then there is none.
        Tutorial* runner = Tutorial::create(config);
        if (runner == nullptr)
            continue;
        runner->setPosition(0, 0);
        runner->setPlainDialogueBox();
        // Set before the runner joins the screen, so a callback made on entering already has its
        // host.
        runner->setDelegate(this);
        addChild(runner, kTutorialZ);
    }
}

void PetBoxScreen::goToStageAfterTutorial() {
    std::shared_ptr<LevelZone> zone = LevelZoneContainer::Instance()->getLevelZone(kStageZone);
    if (!zone) {
        engine::log("PetBoxScreen::goToStageAfterTutorial Error: no zone %s", kStageZone);
        return;
    }
    // The tutorial for all types leads to stage 3, a tutorial for one type to stage 4.
    zone->selectStage(tutorialType_ == PetTypeAll ? 3 : 4);
    replaceSceneWithFade(StageScreen::createScene(zone.get()));
}

void PetBoxScreen::onTutorialStart(Tutorial* tutorial) {
    engine::logLine("PetBoxScreen::onTutorialStart");
    // Input stays off until a valid touch or the end of the tutorial turns it on again.
    setEnabled(false);
    // Kept for two later questions: whether Back is blocked and whether the tutorial has really
    // ended.
    tutorial_ = tutorial;
}

void PetBoxScreen::onTutorialLoaded() {
    engine::logLine("PetBoxScreen::onTutorialLoaded");
    PetBoxKit::post(kStartedEvent, nullptr);
}

void PetBoxScreen::onTutorialValidTouch() {
    engine::logLine("PetBoxScreen::onTutorialValidTouch");
    setEnabled(true);
}

void PetBoxScreen::onTutorialInvalidTouch() {
    // Only logged: the enabled state stays as it was, unlike after a valid touch.
    engine::logLine("PetBoxScreen::onTutorialInvalidTouch");
}

void PetBoxScreen::onTutorialEnd() {
    engine::logLine("PetBoxScreen::onTutorialEnd");
    // The end callback alone is not enough to leave the screen; the runner must also report that
    // it has ended. Otherwise only input comes back.
    if (tutorial_ != nullptr && tutorial_->isEnded())
        goToStageAfterTutorial();
    setEnabled(true);
}

void PetBoxScreen::onTutorialEndAndFinishSetupNext() {
    engine::logLine("PetBoxScreen::onTutorialEndAndFinishSetupNext");
}

void PetBoxScreen::onTutorialShouldStart(Tutorial*) {
    engine::logLine("PetBoxScreen::onTutorialShouldStart");
}

bool PetBoxScreen::onTutorialShouldDeferStart() {
    engine::logLine("PetBoxScreen::onTutorialShouldDeferStart");
    // The pet box never asks for a delay, so the start is not held back from here.
    return false;
}

// Turns a frame name from the tutorial into a point on the screen. Header frames are answered
// first because they need no card. The rest need an open card, and an unknown or unavailable frame
// gives the zero point.
engine::Vec2 PetBoxScreen::getReferenceFramePosition(std::string name) {
    engine::log("PetBoxScreen::getReferenceFramePosition name: %s", name.c_str());
    const engine::Size win = PetBoxKit::winSize();
    if (name == "FRAME_PETBOX_PET_SITTING_TOP_LEFT") {
        const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        const bool fixedHeight =
            view != nullptr && view->getResolutionPolicy() == engine::ResolutionPolicy::FIXED_HEIGHT;
        // The ratio is a float, so it is compared with a tolerance. At a fixed height with a 360
        // by 480 window the 320 wide design is centred, giving x = 20 + 5 = 25; with the 2:3 ratio
        // or another policy x is 5.
        const bool otherAspect = std::fabs(win.width / win.height - kDesignWidth / kDesignHeight) > 1e-6f;
        const float x = fixedHeight && otherAspect ? (win.width - kDesignWidth) / 2 + 5 : 5;
        const float headerHeight = header_ != nullptr ? header_->getContentSize().height : 0;
        return engine::Vec2(x, headerHeight * 1.1f);
    }
    const std::string slotPrefix = "FRAME_PETBOX_PET_PANEL_SLOT";
    // The 8 extra characters are one digit and the 7 of "_CENTER". The length is tested before the
    // tail is compared, so the digit is known to exist when it is read.
    if (name.compare(0, slotPrefix.size(), slotPrefix) == 0 && name.size() == slotPrefix.size() + 8 &&
        name.compare(slotPrefix.size() + 1, std::string::npos, "_CENTER") == 0) {
        // Names count from 1 and slots from 0: "SLOT2_CENTER" gives slot 1. A '0' gives -1 and
        // other characters fall outside the team size, so they end at the zero point.
        const int slot = name[slotPrefix.size()] - '1';
        if (slot >= 0 && slot < PetBox::kTeamSize && header_ != nullptr)
            return header_->getPetPos(slot);
        return engine::Vec2::ZERO;
    }
    if (!petDetail_)
        return engine::Vec2::ZERO;
    if (name == "FRAME_PETBOX_ADD_TO_TEAM_BUTTON_TOP_LEFT")
        return petDetail_->getPetBoxAddToTeamBtnTopLeftPosition();
    if (name == "FRAME_PETBOX_PET_LEADER_BUTTON_ACTIVE_CENTER")
        return petDetail_->getPetBoxEnableLeaderButtonCenterPosition();
    if (name == "FRAME_PETBOX_STAGETWO_UNLOCK_BUTTON_CENTER")
        return petDetail_->getPetBoxStageUpButtonCenterPosition();
    if (name == "FRAME_PETBOX_BOOSTUP_POPUP_CENTER")
        return petDetail_->getPetBoxStageUpPopUpCenterPosition();
    return engine::Vec2::ZERO;
}
