/*
 * Builds the arena screen and drives the loop from one trial to the next. setUp fills the layout's
 * slots, hooks the buttons and starts a one-second countdown. startArena turns the player's floor
 * into a LevelZoneArena kept in zone_ and pushes a picker for it; the picker's Start hands the
 * same zone to the stage, and the next-level event pops that scene and calls startArena again.
 * setChildTouchEnable shuts the main buttons while scenes change. Handlers that may drop the last
 * reference to the screen hold a RefPtr to it until they return.
 */
#include "social/ArenaMainUI.h"

#include <algorithm>
#include <new>
#include <string>

#include "MenuState.h"
#include "StartScreen.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "social/Arena.h"
#include "social/ArenaManager.h"
#include "social/ArenaProfileUI.h"
#include "social/ArenaRankingListUI.h"
#include "social/ArenaSeason.h"
#include "social/ArenaUIKit.h"
#include "social/LevelZoneArena.h"
#include "stage/StageScreen.h"
#include "ui/ButtonQM.h"
#include "ui/SceneChange.h"
#include "utils/QMtm.h"
#include "worldmap/SelectFriendPetUI.h"
#include "worldmap/WorldZoneUIDelegate.h"

using namespace UiKit;

namespace {

constexpr const char* kOwner = "ArenaMainUI::setUp";
constexpr int kSecondsPerDay = 86400;
constexpr int kChampionsProfileZ = 10;
const engine::Color3B kChampionTrialColor(255, 220, 78);

// Returns the label even when the slot is missing; it is then simply not attached, so a caller
// that stores it can go on setting its text. Null comes back only when bmLabel made none.
engine::Label* addLabel(engine::Node* layout, const char* slotName, const char* font, const std::string& text,
                        float scale) {
    engine::Node* target = slot(layout, slotName, kOwner);
    engine::Label* label = bmLabel(font, text);
    if (target == nullptr || label == nullptr)
        return label;
    label->setScale(scale);
    target->addChild(label);
    return label;
}

// Pops the scene on top of the world map; never the last scene.
bool popTopScene(const char* op) {
    engine::Director* director = engine::Director::getInstance();
    // A count of 1 means only the bottom scene is left, so there is nothing above it to pop and
    // the caller gets false.
    if (director->getSceneCount() < 2) {
        engine::log("%s Error: no pushed scene to pop", op);
        return false;
    }
    director->popScene();
    return true;
}

}  // namespace

std::shared_ptr<ArenaMainUI> ArenaMainUI::Create(WorldZoneUIDelegate* delegate) {
    return createShared<ArenaMainUI>(delegate);
}

// The scheduled callback captures this, so it must not outlive the screen.
ArenaMainUI::~ArenaMainUI() {
    cleanupArenaTimer();
}

// Only a missing layout makes this fail. A button that is not found stays null and is skipped here
// and in setChildTouchEnable. The layout has to come first because the later lookups search in it.
bool ArenaMainUI::setUp(WorldZoneUIDelegate* delegate) {
    delegate_ = delegate;
    setName("ArenaMainUI");
    setAnchorPoint(engine::Vec2(0, 0));
    setPosition(0, 0);
    setContentSize(winSize());

    layout_ = addLayout(this, kLayoutFile, kOwner);
    if (!layout_)
        return false;
    addAtlas("worldobjects.plist");

    addLabel(layout_.get(), "HeaderLabelSlot", "font_maintopheader.fnt", tr("Cragmoor Arena"), 1.0f);

    close_ = replaceButton(layout_.get(), "CloseButton", kOwner);
    if (close_)
        close_->addClickEventListener([this](engine::Ref*) { onCloseClicked(); });

    // The dashes stay until a timer tick finds a season end that lies in the future.
    timerLabel_ = WrapRetained(
        addLabel(layout_.get(), "PetTimerLabelSlot", "font_maintopheader.fnt", "--", 0.7f), false);
    trialLabel_ =
        WrapRetained(addLabel(layout_.get(), "TrialLabelSlot", "font_blacktopheader.fnt", "", 1.0f), false);
    setFloorText();

    start_ = replaceButton(layout_.get(), "StartButton", kOwner);
    if (start_)
        start_->addClickEventListener([this](engine::Ref*) { startArena(); });

    addLabel(layout_.get(), "previousChampsLabelSlot", "font_maintopheader.fnt",
             tr("Previous Season's Champions"), 0.7f);

    // updateArenaTimer leaves an existing schedule alone, so the old one is removed first to get a
    // fresh interval.
    cleanupArenaTimer();
    updateArenaTimer();
    setUpChampions();

    previousSeason_ = replaceButton(layout_.get(), "PreviousSeasonButton", kOwner);
    if (previousSeason_)
        previousSeason_->addClickEventListener(
            [this](engine::Ref*) { openRankingList(ArenaRankingListUI::Previous); });
    currentSeason_ = replaceButton(layout_.get(), "CurrentSeasonButton", kOwner);
    if (currentSeason_)
        currentSeason_->addClickEventListener(
            [this](engine::Ref*) { openRankingList(ArenaRankingListUI::Current); });

    // The event carries the closing list as its user data; onRankingListClosed compares that
    // pointer with the list opened here.
    listeners_.add(ArenaRankingListUI::kEventClose,
                   [this](engine::CustomEvent* event) { onRankingListClosed(event->getUserData()); });
    listeners_.add(kNextArenaLevelEvent, [this](engine::CustomEvent*) { onNextArenaLevel(); });
    return true;
}

// Gives each place that has a slot its base button, then fills it in only if the previous season
// has a row for that place. With two rows, the third button shows just its bronze base and has no
// click handler.
void ArenaMainUI::setUpChampions() {
    static const char* const kBases[] = {"butt_basegold.png", "butt_basesilver.png", "butt_basebronze.png"};
    const std::shared_ptr<ArenaSeasonData> previous = ArenaManager::Instance()->getPreviousSeason();
    const std::shared_ptr<ArenaRankingList::Rows> rows =
        previous && previous->allPlayers ? previous->allPlayers->getRows() : nullptr;
    for (size_t i = 0; i < champions_.size(); ++i) {
        const std::string slotName = "PreviousNo" + std::to_string(i + 1) + "Slot";
        engine::Node* target = slot(layout_.get(), slotName, kOwner);
        std::shared_ptr<ButtonQM> button =
            WrapRetained(ButtonQM::create(kBases[i], "", "", engine::ui::Widget::TextureType::FRAME), false);
        // The place's entry in champions_ stays null here, and getChampionButton then returns null
        // for it.
        if (target == nullptr || !button)
            continue;
        button->setName("champion" + std::to_string(i + 1));
        target->addChild(button.get());
        champions_[i] = button;
        if (!rows || i >= rows->size() || !(*rows)[i])
            continue;

        // The handler holds the row by shared pointer, so the profile can still open after the
        // list has been reloaded with new rows. The button is held as a raw pointer because it
        // owns the handler; a shared pointer would make a cycle that is never freed.
        const std::shared_ptr<ArenaRankData> row = (*rows)[i];
        ButtonQM* raw = button.get();
        button->addClickEventListener([this, raw, row](engine::Ref*) {
            raw->setTouchEnabled(false);
            if (std::shared_ptr<ArenaProfileUI> profile = ArenaProfileUI::Create(row))
                addChild(profile.get(), kChampionsProfileZ);
            play("buttonpress.mp3");
            raw->setTouchEnabled(true);
        });
        // Positions are fractions of the button's size. On a button 140 wide and 140 high the pet
        // sits at (100, 100), and the trial label, at minus a seventh of the height, hangs 20
        // below the bottom edge.
        const engine::Size size = button->getContentSize();
        if (engine::Sprite* pet = ArenaUIKit::leaderPetSprite(*row)) {
            pet->setName("leaderPet");
            pet->setPosition(size.width / 1.4f, size.height / 1.4f);
            button->addChild(pet);
        }
        if (engine::Sprite* avatar = ArenaUIKit::avatarSprite(*row)) {
            avatar->setName("avatar");
            avatar->setPosition(size.width / 3.8f, size.height / 1.6f);
            ArenaUIKit::addCrown(avatar, static_cast<int>(i) + 1);
            button->addChild(avatar);
        }
        if (engine::Label* name = bmLabel("font_blackoutlinewhite.fnt", row->FBName)) {
            name->setName("name");
            name->setPosition(size.width * 0.5f, size.height * 0.25f);
            button->addChild(name);
        }
        // The row's floor is shown as it is, while setFloorText adds one. A champion at floor 12
        // reads "Trial 12"; a player at floor 12 sees "Trial 13", the one to play next.
        if (engine::Label* trial = bmLabel("font_blackoutlinewhite.fnt", fill(tr("Trial %d"), row->Floor))) {
            trial->setName("trial");
            trial->setColor(kChampionTrialColor);
            trial->setPosition(size.width * 0.5f, -size.height / 7);
            button->addChild(trial);
        }
    }
}

ButtonQM* ArenaMainUI::getChampionButton(int place) const {
    // Places count from 1 and the array from 0. The range is checked while place is still signed,
    // so zero or a negative number cannot wrap into a huge index.
    if (place < 1 || place > static_cast<int>(champions_.size()))
        return nullptr;
    return champions_[static_cast<size_t>(place - 1)].get();
}

void ArenaMainUI::onCloseClicked() {
    // Removing the screen from its parent can release the last reference; this one keeps the
    // members valid until the method returns.
    engine::RefPtr<ArenaMainUI> keep(this);
    play("buttonback.mp3");
    setEnabled(false);
    setChildTouchEnable(false);
    // The delegate is told while the screen still has its parent.
    if (delegate_ != nullptr)
        delegate_->onWorldObjectBackBtnClicked();
    removeFromParentAndCleanup(true);
}

void ArenaMainUI::setFloorText() {
    if (!trialLabel_)
        return;
    // The floor is zero-based: 0 reads "Trial 1". The cap matters once the last trial is won, when
    // floor + 1 would name a trial beyond kMaxFloor.
    const int trial = std::min(Arena::Instance()->getFloor() + 1, Arena::kMaxFloor);
    trialLabel_->setString(fill(tr("Trial %d"), trial));
}

bool ArenaMainUI::startArena() {
    const int floor = Arena::Instance()->getFloor();
    if (floor >= Arena::kMaxFloor)
        return false;
    // Before the season's floors have arrived the trial cannot be described.
    const std::shared_ptr<ArenaSeason> season = ArenaSeason::Instance();
    // Without loaded levels the count is 0, so the check below refuses whatever floor id the
    // season gives.
    const size_t trials =
        LevelZoneArena::getRawArenaLevels() ? LevelZoneArena::getRawArenaLevels()->size() : 0;
    // The floor indexes the season's list, and the entry found there is a level id counted from 1.
    // With floors {5, 9}, floor 1 gives id 9 and floor 2 gives 0, which stands for no trial.
    const int floorId = floor >= 0 && static_cast<size_t>(floor) < season->floors->size()
                            ? (*season->floors)[static_cast<size_t>(floor)]
                            : 0;
    if (floorId < 1 || static_cast<size_t>(floorId) > trials) {
        engine::log("ArenaMainUI::startArena: the season has no trial at floor %d yet", floor);
        return false;
    }

    // Input goes off before the scene work starts, and both failure paths below turn it on again.
    // After a successful push it stays off until the picker's Back button or a failed next trial
    // restores it.
    setChildTouchEnable(false);
    play("buttonpress.mp3");
    // The zone is a member, not a local, because the picker and later the stage receive only a raw
    // pointer to it.
    zone_ = WrapRetained(LevelZoneArena::create(season), false);
    // The picker describes the selected trial as it is made.
    if (zone_)
        zone_->setSelectedIdx(static_cast<uint16_t>(floor));
    std::shared_ptr<SelectFriendPetUI> picker = zone_ ? SelectFriendPetUI::Create(zone_.get()) : nullptr;
    engine::Scene* scene = picker ? engine::Scene::create() : nullptr;
    // A null scene also covers a missing picker, since the scene is created only when the picker
    // exists.
    if (!zone_ || scene == nullptr) {
        engine::logLine("ArenaMainUI::startArena Error: no friend-pet picker");
        setChildTouchEnable(true);
        return false;
    }
    picker->setDelegate(this);
    scene->setName("SelectFriendPetUI scene");
    scene->addChild(picker.get());
    if (!pushSceneWithFade(scene)) {
        setChildTouchEnable(true);
        return false;
    }
    return true;
}

// The key makes repeated calls harmless to the schedule: while a timer runs under it, no second
// one is added.
void ArenaMainUI::updateArenaTimer() {
    if (isScheduled(kTimerKey))
        return;
    schedule([this](float dt) { updateArenaTimerText(dt); }, 1.0f, kTimerKey);
}

void ArenaMainUI::cleanupArenaTimer() {
    if (isScheduled(kTimerKey))
        unschedule(kTimerKey);
}

void ArenaMainUI::updateArenaTimerText(float) {
    const double timeTo = ArenaSeason::Instance()->timeTo;
    const double now = static_cast<double>(getNowTimeStampLong());
    // Written as a negated comparison so that a NaN end time also returns here. Once the season is
    // over the label keeps its last text.
    if (!timerLabel_ || !(timeTo > now))
        return;
    const long long left = static_cast<long long>(timeTo - now);
    // Whole days, rounded down: 172800 seconds left is 2 days, while 172799 is 1 day and takes the
    // singular text.
    const long long days = left / kSecondsPerDay;
    std::string text;
    if (days >= 2) {
        text = fill(tr("Current season ends in %d days"), days);
    } else if (days == 1) {
        text = fill(tr("Current season ends in %d day"), 1);
    } else {
        // Each fill replaces one placeholder, working from the inner call outwards: hours,
        // minutes, seconds. With 5025 seconds left that gives 1, 83 % 60 = 23 and 45, shown as
        // 01:23:45. Hours stay below 24 because longer times took a branch above.
        text = fill(fill(fill(tr("Current season ends in %02d:%02d:%02d"), left / 3600), left / 60 % 60),
                    left % 60);
    }
    timerLabel_->setString(text);
}

void ArenaMainUI::setChildTouchEnable(bool enabled) {
    // The champion buttons are not in this list, so they keep whatever state they have.
    for (ButtonQM* button : {close_.get(), start_.get(), previousSeason_.get(), currentSeason_.get()}) {
        if (button != nullptr)
            button->setEnabled(enabled);
    }
}

// Takes an int because the header only forward-declares ArenaRankingListUI and cannot name its
// nested enum. An open list blocks a second one, whichever season is asked for.
void ArenaMainUI::openRankingList(int seasonTime) {
    if (rankingList_)
        return;
    layout_->setVisible(false);
    rankingList_ = ArenaRankingListUI::Create(static_cast<ArenaRankingListUI::SeasonTime>(seasonTime));
    if (!rankingList_) {
        engine::logLine("ArenaMainUI::openRankingList Error: no ranking list");
        layout_->setVisible(true);
        return;
    }
    // The list hangs on the screen itself, not on layout_, so hiding the layout does not hide it.
    addChild(rankingList_.get());
}

void ArenaMainUI::onRankingListClosed(void* list) {
    if (!rankingList_ || list != rankingList_.get())
        return;
    // Moving the pointer out leaves rankingList_ empty before the removal, so a repeated close
    // event is ignored, while the local keeps the list alive until the end of the method.
    std::shared_ptr<ArenaRankingListUI> closing = std::move(rankingList_);
    if (closing->getParent() != nullptr)
        closing->removeFromParent();
    layout_->setVisible(true);
}

// Input comes back even if there was no scene to pop, so the buttons cannot stay shut after Back.
void ArenaMainUI::onSelectFriendPetUIBackBtnClicked() {
    popTopScene("ArenaMainUI::onSelectFriendPetUIBackBtnClicked");
    setChildTouchEnable(true);
}

void ArenaMainUI::onSelectFriendPetUIStartBtnClicked() {
    // The zone made by startArena is used again for the stage, so it must still be in zone_ at
    // this point.
    setChildTouchEnable(false);
    play("start.mp3");
    menuState = MenuState::kStage;
    // The picker's scene gives way to the stage; the world map and this screen stay underneath.
    if (!zone_ || !replaceSceneWithFade(StageScreen::createScene(zone_.get())))
        engine::logLine("ArenaMainUI::onSelectFriendPetUIStartBtnClicked Error: no stage scene");
}

void ArenaMainUI::onSelectFriendPetUIFacebookConnectBtnClicked() {
    setChildTouchEnable(false);
    menuState = MenuState::kTitle;
    // The title starts a new world map: this one and its arena screen must not stay in the stack.
    engine::RefPtr<ArenaMainUI> keep(this);
    replaceRootWithFade(StartScreen::createScene());
}

// Runs in the order label, pop, start. The label and startArena both read Arena's floor, so it has
// to be advanced before the event is sent. The finished stage is popped first, so the new picker
// takes its place above the world map and the stack does not grow with each trial.
void ArenaMainUI::onNextArenaLevel() {
    // A closed screen may still be held by its owner: it starts nothing.
    if (getParent() == nullptr)
        return;
    engine::RefPtr<ArenaMainUI> keep(this);
    setFloorText();
    if (!popTopScene("ArenaMainUI::onNextArenaLevel"))
        return;
    // After the last trial nothing starts: the screen takes input again.
    if (!startArena())
        setChildTouchEnable(true);
}
