/*
 * Runs the arena's main screen, ranking lists and profiles as real nodes over a world map scene
 * and works them with injected touches. The tests fill Arena, ArenaSeason and the lists of
 * ArenaManager, create a screen, tap it and then read its labels, child nodes and the director's
 * scene stack. From the main screen the path leads to a pushed pet picker, on to the stage, and
 * back through an event from the result scene. Taps and scene changes need frames to take effect,
 * so a step, settle or runFor comes before the check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MenuState.h"
#include "Settings.h"
#include "SocialTest.h"
#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "social/Arena.h"
#include "social/ArenaMainUI.h"
#include "social/ArenaManager.h"
#include "social/ArenaProfileUI.h"
#include "social/ArenaRankingListItemUI.h"
#include "social/ArenaRankingListUI.h"
#include "social/ArenaSeason.h"
#include "social/FBInfo.h"
#include "social/LevelZoneArena.h"
#include "testing/TouchInjector.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/NodeList.h"
#include "ui/NodeUtils.h"
#include "ui/ScrollViewQM.h"
#include "utils/QMtm.h"
#include "worldmap/SelectFriendPetUI.h"
#include "worldmap/WorldZoneUIDelegate.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Counts the back clicks that the main screen reports. The other overrides are empty and exist
// only to complete the interface.
struct BackCounter : WorldZoneUIDelegate {
    void onZoneLevelBtnClicked(const WorldObjectZoneDisplayInfo&) override {}
    void onZoneLevelAskFriendBtnClicked(const WorldObjectZoneDisplayInfo&) override {}
    void onZoneLevelUnlockByGemBtnClicked(const WorldObjectZoneDisplayInfo&) override {}
    void onZoneLevelUnlockByKeyBtnClicked(const WorldObjectZoneDisplayInfo&) override {}
    void onWorldObjectBackBtnClicked() override { ++backs; }
    int backs = 0;
};

// A ranking row with a snapshot: leader 900 (fire), a team of 900 (fire, trait 1) and 983 (earth).
ValueMap row(const std::string& id, int rank, int floor = 12, int bestRank = 0) {
    const ValueMap leader{{"PetVersion", Value(8)},
                          {"PetMember", Value(ValueMap{{"ID", Value(900)}})},
                          {"FriendFacebookID", Value("")}};
    const ValueMap status{
        {"TeamLeader", Value(ValueVector{Value(leader)})},
        {"Team", Value(ValueVector{Value(ValueMap{{"ID", Value(900)}, {"TraitID", Value(1)}}),
                                   Value(ValueMap{{"ID", Value(983)}})})},
        {"Player", Value(ValueVector{Value(ValueMap{{"Avatar", Value(4)}})})}};
    // Rank is taken as given and not worked out from a position. A bestRank of 0 stands for no
    // best rank, which the profile shows as "--".
    return ValueMap{{"FBIdFromParse", Value(id)}, {"FBName", Value("N" + id)},
                    {"Floor", Value(floor)},      {"Score", Value(1500)},
                    {"Rank", Value(rank)},        {"Season", Value(3)},
                    {"Conquered", Value(40)},     {"BestSeasonRank", Value(bestRank)},
                    {"BestSeason", Value(2)},     {"PlayerStatus", Value(status)}};
}

// Builds one row per id and ranks them 1, 2, 3 and so on in the order given.
ValueVector rows(const std::vector<std::string>& ids) {
    ValueVector out;
    for (size_t i = 0; i < ids.size(); ++i)
        out.push_back(Value(row(ids[i], static_cast<int>(i) + 1)));
    return out;
}

// A null node or one of another type gives "<no label>". A missing label therefore shows up as a
// readable mismatch instead of a crash.
std::string labelText(engine::Node* node) {
    const auto* label = dynamic_cast<const engine::Label*>(node);
    return label != nullptr ? label->getString() : "<no label>";
}

// The text of the first label under the named node.
std::string slotText(engine::Node* root, const std::string& name) {
    // The search goes down the whole tree, but only direct children of the slot are looked at for
    // a label. The two texts in angle brackets separate a missing slot from one without a label.
    engine::Node* slot = seekNodeByName(root, name);
    if (slot == nullptr)
        return "<no " + name + ">";
    for (engine::Node* child : slot->getChildren()) {
        if (dynamic_cast<engine::Label*>(child) != nullptr)
            return labelText(child);
    }
    return "<empty " + name + ">";
}

// The arena screens on the built art (hd on a 640 × 960 screen) over a running "world map" scene.
class ArenaScreenTest : public SocialTest {
protected:
    // All of this happens in the constructor, so a derived fixture's SetUp finds the art loaded
    // and the world map running.
    ArenaScreenTest() : touches(&stepper()) {
        // The singletons outlive a test when several run in one process.
        Settings::getInstance()->loadJson();
        Arena::resetInstance();
        ArenaSeason::resetInstance();
        for (const auto& data :
             {ArenaManager::Instance()->getCurrentSeason(), ArenaManager::Instance()->getPreviousSeason()}) {
            // Emptied in place, because the manager keeps the same list objects from one test to
            // the next. Either pointer may be null, hence the check.
            for (const auto& list : {data->allPlayers, data->friends}) {
                if (list)
                    list->restoreFromValueVector({});
            }
        }
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(GF_BUILT_ASSETS_DIR "/hd");
        files->addSearchPath(GF_BUILT_ASSETS_DIR "/sound/sfx");
        // The hd art has two pixels per design unit: 640 × 960 pixels are 320 × 480 units. Heights
        // known in pixels are halved for the same reason.
        director()->setContentScaleFactor(2);
        CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
        for (const char* atlas : {"popup.plist", "gameui.plist", "kingextras.plist", "worldobjects.plist",
                                  "petboxUI.plist", "msgBoxUI.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        worldMap = engine::Scene::create();
        worldMap->setName("world map scene");
        director()->runWithScene(worldMap);
        // Lets a frame pass so that the scene is running before a test adds a screen to it.
        step();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static std::string runningName() {
        const engine::Scene* s = director()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }
    // Every trial of the season plays floorId 1 of the sample table.
    static void seasonWithTrials(size_t count) {
        // The parentheses matter: they make count elements of value 1, whereas braces would make a
        // list holding the two numbers. The index into this list is the trial's index, counted
        // from 0.
        ArenaSeason::Instance()->floors = std::make_shared<std::vector<int>>(count, 1);
    }
    // The caller's pointer keeps the screen alive even after it has left the scene. If Create
    // fails, null is returned, so tests assert the result before using it.
    std::shared_ptr<ArenaMainUI> openMain(BackCounter* delegate = nullptr) {
        std::shared_ptr<ArenaMainUI> ui = ArenaMainUI::Create(delegate);
        if (ui)
            worldMap->addChild(ui.get());
        step();
        return ui;
    }
    // Vec2::ZERO in anchor space is the node's anchor point, so the tap lands there. It goes
    // through normal touch dispatch, which means that disabled buttons and nodes lying on top have
    // their usual effect.
    void tapNode(const engine::Node* node) { touches.tap(node->convertToWorldSpaceAR(engine::Vec2::ZERO)); }
    // Runs until the scene on top runs (a fade takes 0.6 s).
    void settle() { runFor(0.8f); }
    // Looks at direct children only and also accepts subclasses of T. The pointers own nothing and
    // are good only while the nodes stay in the tree.
    template <class T>
    static std::vector<T*> childrenOf(engine::Node* parent) {
        std::vector<T*> out;
        for (engine::Node* child : parent->getChildren()) {
            if (auto* typed = dynamic_cast<T*>(child))
                out.push_back(typed);
        }
        return out;
    }
    // Finds the picker afresh on each call, because every scene change brings a different one.
    // Null means that the scene on top is not a picker, or that no scene runs.
    static SelectFriendPetUI* runningPicker() {
        engine::Scene* scene = director()->getRunningScene();
        if (scene == nullptr)
            return nullptr;
        const auto pickers = childrenOf<SelectFriendPetUI>(scene);
        return pickers.empty() ? nullptr : pickers.front();
    }

    // Not an owner: the scene lives as long as the director keeps it. After the stack has been
    // replaced, this pointer may only be compared, not used.
    engine::Scene* worldMap = nullptr;
    engine::testing::TouchInjector touches;
};

TEST_F(ArenaScreenTest, TrialNumberStopsAtSeventyAndStartNeedsATrialLeft) {
    seasonWithTrials(70);
    // floor counts the trials already won, so the label shows floor + 1 and stops at 70. Floor 69
    // gives the last trial, "Trial 70"; floor 70 gives the same text but has nothing left to
    // start.
    const struct {
        int floor;
        const char* label;
        bool starts;
    } cases[] = {{0, "Trial 1", true}, {69, "Trial 70", true}, {70, "Trial 70", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.floor);
        Arena::Instance()->floor = c.floor;
        std::shared_ptr<ArenaMainUI> ui = openMain();
        ASSERT_TRUE(ui);
        EXPECT_EQ(ui->getTrialLabel()->getString(), c.label);
        tapNode(ui->getStartButton());
        settle();
        // Two scenes are the world map with the picker above it; one means that nothing was
        // pushed.
        EXPECT_EQ(director()->getSceneCount(), c.starts ? 2u : 1u);
        if (c.starts) {
            ASSERT_NE(runningPicker(), nullptr);
            EXPECT_EQ(runningPicker()->getZone(), ui->getArenaZone());
            EXPECT_EQ(ui->getArenaZone()->getSelectedIdx(), c.floor);
            // rfind with position 0 matches only at the very start, so this checks that the text
            // begins with, for example, "Trial 1 - ".
            EXPECT_EQ(slotText(runningPicker(), "levelNameSlot").rfind(std::string(c.label) + " - ", 0), 0u)
                << "the picker describes the trial being started";
            // Start stays disabled while the picker is up, so a second tap cannot push another
            // one.
            EXPECT_FALSE(ui->getStartButton()->isEnabled());
            // Takes the picker off again, so the next case also begins with the world map alone.
            director()->popScene();
            settle();
        }
        // Without this the old screen would stay on the world map and share the taps meant for the
        // next one.
        ui->removeFromParent();
    }
}

TEST_F(ArenaScreenTest, StartWaitsForTheSeasonsFloors) {
    Arena::Instance()->floor = 3;
    seasonWithTrials(3);  // no trial at index 3 yet
    std::shared_ptr<ArenaMainUI> ui = openMain();
    ASSERT_TRUE(ui);
    // Three floors have the indexes 0 to 2, so floor 3 points one past the end. The call must
    // return false instead of reading there.
    EXPECT_FALSE(ui->startArena());
    settle();
    EXPECT_EQ(director()->getSceneCount(), 1u);
    // The button stays enabled, which lets the player try again once the floors have arrived.
    EXPECT_TRUE(ui->getStartButton()->isEnabled());
}

TEST_F(ArenaScreenTest, SeasonTimerCountsDaysThenClock) {
    std::shared_ptr<ArenaMainUI> ui = openMain();
    ASSERT_TRUE(ui);
    // Long enough for the once-a-second tick to fire, so the dashes are also what the timer itself
    // leaves when there is no season.
    runFor(1.5f);
    EXPECT_EQ(ui->getTimerLabel()->getString(), "--");  // no season yet

    // The schedule ticks once a second.
    ArenaSeason::Instance()->timeTo = static_cast<double>(getNowTimeStampLong()) + 200000;
    runFor(1.0f);
    // 200000 / 86400 is about 2.3, and only whole days are shown. The second that has passed does
    // not change that.
    EXPECT_EQ(ui->getTimerLabel()->getString(), "Current season ends in 2 days");

    // The limits fall on whole days: 172800 is exactly 2 × 86400, one second less gives "1 day" in
    // the singular, and below 86400 the clock takes over. 3725 seconds are 1 hour, 2 minutes and 5
    // seconds.
    const struct {
        int left;
        const char* text;
    } cases[] = {{172800, "Current season ends in 2 days"},
                 {172799, "Current season ends in 1 day"},
                 {90000, "Current season ends in 1 day"},
                 {86399, "Current season ends in 23:59:59"},
                 {3725, "Current season ends in 01:02:05"}};
    for (const auto& c : cases) {
        ArenaSeason::Instance()->timeTo = static_cast<double>(getNowTimeStampLong()) + c.left;
        // Called directly instead of waiting for the tick, since a second spent waiting would push
        // the exact limits over to the next text.
        ui->updateArenaTimerText(0);
        EXPECT_EQ(ui->getTimerLabel()->getString(), c.text) << c.left;
    }
    // A season that has ended leaves the last text.
    ArenaSeason::Instance()->timeTo = static_cast<double>(getNowTimeStampLong()) - 5;
    ui->updateArenaTimerText(0);
    EXPECT_EQ(ui->getTimerLabel()->getString(), "Current season ends in 01:02:05");
}

TEST_F(ArenaScreenTest, ChampionsShowThePreviousSeasonsTopRows) {
    // Only two rows, so that the third place has nobody to show.
    ArenaManager::Instance()->getPreviousSeason()->allPlayers->restoreFromValueVector(rows({"a1", "b2"}));
    std::shared_ptr<ArenaMainUI> ui = openMain();
    ASSERT_TRUE(ui);

    const char* crowns[] = {"ico_crowngold.png", "ico_crownsilver.png"};
    for (int place = 1; place <= 2; ++place) {
        SCOPED_TRACE(place);
        ButtonQM* button = ui->getChampionButton(place);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(labelText(button->getChildByName("name")), place == 1 ? "Na1" : "Nb2");
        // A row's floor is printed as it stands, 12 as "Trial 12". The main screen's own trial
        // label adds 1 because it names the trial to play next.
        EXPECT_EQ(labelText(button->getChildByName("trial")), "Trial 12");
        ASSERT_NE(button->getChildByName("leaderPet"), nullptr);
        auto* avatar = dynamic_cast<engine::Sprite*>(button->getChildByName("avatar"));
        ASSERT_NE(avatar, nullptr);
        auto* crown = dynamic_cast<engine::Sprite*>(avatar->getChildByName("crown"));
        ASSERT_NE(crown, nullptr);
        EXPECT_TRUE(crown->isFrameDisplayed(
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(crowns[place - 1])));
    }
    ButtonQM* third = ui->getChampionButton(3);
    ASSERT_NE(third, nullptr);
    // The third button exists but holds nothing. Code that decorates the places must therefore
    // allow for fewer than three rows.
    EXPECT_TRUE(third->getChildren().empty());

    // A place without a row has no profile to open, so this tap must have no effect.
    tapNode(third);
    step();
    EXPECT_TRUE(childrenOf<ArenaProfileUI>(ui.get()).empty());
    tapNode(ui->getChampionButton(2));
    step();
    const auto profiles = childrenOf<ArenaProfileUI>(ui.get());
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0]->getRow()->FBIdFromParse, "b2");
    // Opening the profile leaves the champion's button able to take touches again later.
    EXPECT_TRUE(ui->getChampionButton(2)->isTouchEnabled());
}

TEST_F(ArenaScreenTest, CloseTellsTheDelegateAndLeaves) {
    // Declared before ui and so destroyed after it. The screen is given a plain pointer and does
    // not own the delegate.
    BackCounter delegate;
    std::shared_ptr<ArenaMainUI> ui = openMain(&delegate);
    ASSERT_TRUE(ui);
    tapNode(ui->getCloseButton());
    step();
    EXPECT_EQ(delegate.backs, 1);
    EXPECT_EQ(ui->getParent(), nullptr);
    // The timer has to stop with the close, because ui still holds the object and it is not
    // destroyed here.
    EXPECT_FALSE(ui->isScheduled(ArenaMainUI::kTimerKey));

    // Still held by its owner, the closed screen leaves a later result scene alone.
    engine::Scene* result = engine::Scene::create();
    director()->pushScene(result);
    settle();
    // The closed screen is still in memory, so an event listener left behind would react here and
    // put a picker in place of the result scene.
    director()->getEventDispatcher()->dispatchCustomEvent(ArenaMainUI::kNextArenaLevelEvent);
    settle();
    EXPECT_EQ(director()->getRunningScene(), result);
}

// Start, Back, Start again, the picker's Start, a won trial and the result scene's next-trial event.
TEST_F(ArenaScreenTest, TrialsFollowOneAnotherOverTheWorldMap) {
    seasonWithTrials(70);
    Arena::Instance()->floor = 4;
    std::shared_ptr<ArenaMainUI> ui = openMain();
    ASSERT_TRUE(ui);

    tapNode(ui->getStartButton());
    settle();
    ASSERT_NE(runningPicker(), nullptr);
    // Back is called on the picker directly, without a tap on its button.
    runningPicker()->onBackBtnPressed();
    settle();
    EXPECT_EQ(director()->getRunningScene(), worldMap);
    // Back must enable the buttons again, or the second Start below would do nothing.
    EXPECT_TRUE(ui->getStartButton()->isEnabled());
    EXPECT_TRUE(ui->getCloseButton()->isEnabled());

    tapNode(ui->getStartButton());
    settle();
    ASSERT_NE(runningPicker(), nullptr);
    runningPicker()->onStartBtnPressed();
    settle();
    EXPECT_EQ(runningName(), "StageScreen scene");
    EXPECT_EQ(director()->getSceneCount(), 2u);  // the world map waits underneath
    EXPECT_EQ(menuState, MenuState::kStage);

    // The won trial: the stage records floor 5, then the result scene takes the stage's place.
    Arena::Instance()->floor = 5;
    engine::Scene* result = engine::Scene::create();
    result->setName("result scene");
    // Replacing keeps the depth at two scenes, with the world map still underneath.
    director()->replaceScene(result);
    settle();
    director()->getEventDispatcher()->dispatchCustomEvent(ArenaMainUI::kNextArenaLevelEvent);
    // The label is already new before any frame has run, so it is updated while the event is being
    // dispatched: floor 5 is shown as "Trial 6".
    EXPECT_EQ(ui->getTrialLabel()->getString(), "Trial 6");
    settle();
    ASSERT_NE(runningPicker(), nullptr);
    // Still two scenes: the picker takes the place of the result scene. If it were pushed on top,
    // the stack would grow by one with every trial won.
    EXPECT_EQ(director()->getSceneCount(), 2u);
    EXPECT_EQ(ui->getArenaZone()->getSelectedIdx(), 5);
}

TEST_F(ArenaScreenTest, NextTrialEventAfterTheLastTrialGivesTheScreenBack) {
    seasonWithTrials(70);
    // The last trial that can be started: index 69 of 70 floors.
    Arena::Instance()->floor = 69;
    std::shared_ptr<ArenaMainUI> ui = openMain();
    ASSERT_TRUE(ui);
    tapNode(ui->getStartButton());
    settle();
    ASSERT_NE(runningPicker(), nullptr);
    runningPicker()->onStartBtnPressed();
    settle();
    // Winning it makes floor 70, for which the list of 70 floors has no entry.
    Arena::Instance()->floor = 70;
    director()->getEventDispatcher()->dispatchCustomEvent(ArenaMainUI::kNextArenaLevelEvent);
    settle();
    // With no trial to follow, the event leads back to the world map instead of opening another
    // picker.
    EXPECT_EQ(director()->getRunningScene(), worldMap);
    EXPECT_EQ(ui->getTrialLabel()->getString(), "Trial 70");
    EXPECT_TRUE(ui->getCloseButton()->isEnabled());
}

TEST_F(ArenaScreenTest, FacebookConnectLeavesNoWorldMapBehind) {
    seasonWithTrials(70);
    std::shared_ptr<ArenaMainUI> ui = openMain();
    ASSERT_TRUE(ui);
    tapNode(ui->getStartButton());
    settle();
    ASSERT_NE(runningPicker(), nullptr);
    // This button leaves the arena altogether, unlike Back, which returns to the world map.
    runningPicker()->onFacebookConnectBtnPressed();
    settle();
    EXPECT_EQ(director()->getSceneCount(), 1u);
    // The world map may be gone by now, so its address is only compared. A single scene that is
    // not the world map shows that the whole stack was replaced.
    EXPECT_NE(director()->getRunningScene(), worldMap);
    EXPECT_EQ(menuState, MenuState::kTitle);
}

TEST_F(ArenaScreenTest, RankingListsOpenFromTheMainScreenAndClose) {
    ArenaSeasonData& current = *ArenaManager::Instance()->getCurrentSeason();
    current.allPlayers->restoreFromValueVector(rows({"a1", "b2", "c3"}));
    // One friend against three players in all: the number of items tells which of the two lists is
    // shown.
    current.friends->restoreFromValueVector(rows({"b2"}));
    ArenaManager::Instance()->getPreviousSeason()->allPlayers->restoreFromValueVector(rows({"p1", "p2"}));
    std::shared_ptr<ArenaMainUI> ui = openMain();
    ASSERT_TRUE(ui);

    tapNode(ui->getCurrentSeasonButton());
    step();
    ArenaRankingListUI* list = ui->getRankingList();
    ASSERT_NE(list, nullptr);
    // The main layout is hidden while a list is open and must come back when it closes, as checked
    // further down.
    EXPECT_FALSE(ui->getLayout()->isVisible());
    EXPECT_EQ(slotText(list->getLayout(), "HeaderLabelSlot"), "Current Season's Best");
    EXPECT_EQ(list->getItems().size(), 3u);
    // The tab being shown is disabled and dimmed, and switching swaps the two states.
    EXPECT_FALSE(list->getGlobalButton()->isEnabled());
    EXPECT_FALSE(list->getGlobalButton()->isBright());

    tapNode(list->getLocalButton());
    step();
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(list->getItems()[0]->getRow()->FBIdFromParse, "b2");
    EXPECT_FALSE(list->getLocalButton()->isEnabled());
    EXPECT_TRUE(list->getGlobalButton()->isEnabled());
    EXPECT_TRUE(list->getGlobalButton()->isBright());

    tapNode(list->getCloseButton());
    step();
    // The main screen has to forget the list on closing. The local pointer is stale from here on
    // and is fetched again after the next opening.
    EXPECT_EQ(ui->getRankingList(), nullptr);
    EXPECT_TRUE(childrenOf<ArenaRankingListUI>(ui.get()).empty());
    EXPECT_TRUE(ui->getLayout()->isVisible());

    tapNode(ui->getPreviousSeasonButton());
    step();
    list = ui->getRankingList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(slotText(list->getLayout(), "HeaderLabelSlot"), "Previous Season's Best");
    // The previous season is shown for all players only, so there is nothing to switch between.
    EXPECT_FALSE(list->getGlobalButton()->isVisible());
    EXPECT_FALSE(list->getLocalButton()->isVisible());
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItems()[1]->getRow()->FBIdFromParse, "p2");
}

TEST_F(ArenaScreenTest, ListContentHasHeaderSpacerAndClosingSpacerOnlyWithRows) {
    const float headHeight = 240.0f / 2;  // TopHeadPanelWithGlobalLocal in design units
    std::shared_ptr<ArenaRankingListUI> list = ArenaRankingListUI::Create(ArenaRankingListUI::Current);
    ASSERT_TRUE(list);
    ASSERT_NE(list->getContent(), nullptr);
    // With no rows the content is just the spacer that keeps the first row clear of the header:
    // 120 + 20 = 140 units high.
    ASSERT_EQ(list->getContent()->getContents().size(), 1u);
    EXPECT_FLOAT_EQ(list->getContent()->getContents()[0]->getContentSize().height, headHeight + 20);

    list->drawList(std::make_shared<ArenaRankingList::Rows>(
        ArenaRankingList::Rows{ArenaRankData::Create(row("x", 1)), ArenaRankData::Create(row("y", 2))}));
    const auto& contents = list->getContent()->getContents();
    // Header spacer, two rows and the closing spacer make four. Code that maps content indexes to
    // rows has to allow for the spacer in front.
    ASSERT_EQ(contents.size(), 4u);
    EXPECT_EQ(contents.back()->getContentSize(), engine::Size(320, 100));
    EXPECT_EQ(list->getItems()[1]->getRank(), 2);
}

TEST_F(ArenaScreenTest, RowBaseFollowsTheDisplayRank) {
    // Both sides of each limit are covered: gold up to 5, silver up to 20, bronze up to 50 and the
    // plain base from 51.
    const struct {
        int rank;
        const char* frame;
    } cases[] = {{1, "base_goldrank.png"},    {5, "base_goldrank.png"},    {6, "base_silverrank.png"},
                 {20, "base_silverrank.png"}, {21, "base_bronzerank.png"}, {50, "base_bronzerank.png"},
                 {51, "base_normalrank.png"}};
    // The row itself always says rank 1, so the differences can only come from the rank passed as
    // the second argument.
    for (const auto& c : cases) {
        std::shared_ptr<ArenaRankingListItemUI> item =
            ArenaRankingListItemUI::Create(ArenaRankData::Create(row("x", 1)), c.rank);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->getButton()->getNormalFile(), c.frame) << c.rank;
        const auto* avatar =
            dynamic_cast<engine::Sprite*>(getLastChildren(seekNodeByName(item->getBase(), "AvatarIconSlot")));
        ASSERT_NE(avatar, nullptr);
        // Only the first three places wear a crown, although the gold base goes on to rank 5.
        EXPECT_EQ(avatar->getChildByName("crown") != nullptr, c.rank <= 3) << c.rank;
    }
    std::shared_ptr<ArenaRankingListItemUI> item =
        ArenaRankingListItemUI::Create(ArenaRankData::Create(row("x", 7)), 7);
    ASSERT_TRUE(item);
    EXPECT_EQ(slotText(item->getBase(), "RankTextSlot"), "7");
    EXPECT_EQ(slotText(item->getBase(), "FloorTextSlot"), "12");
    EXPECT_EQ(slotText(item->getBase(), "NameTextSlot"), "Nx");
    EXPECT_EQ(slotText(item->getBase(), "ScoreTextSlot"), "1500");
    EXPECT_FALSE(seekNodeByName(item->getBase(), "PetLeaderIconSlot")->getChildren().empty());
}

TEST_F(ArenaScreenTest, OwnRowIsHighlightedOnlyWhileConnected) {
    // The id is that of the player in the connected tests. Here nobody is connected, so the same
    // row must get no highlight.
    const auto own = ArenaRankData::Create(row("me1", 1));
    std::shared_ptr<ArenaRankingListItemUI> offline = ArenaRankingListItemUI::Create(own, 1);
    ASSERT_TRUE(offline);
    EXPECT_EQ(seekNodeByName(offline->getBase(), "underSelf"), nullptr);
}

// The same screens with a connected player. SetUp runs after the base constructor, which has
// already loaded the settings for an offline player.
class ConnectedArenaScreenTest : public ArenaScreenTest {
protected:
    void SetUp() override {
        connectAs("me1");
        // Loaded again because the connection came after the first load, and before the Facebook
        // data is read.
        Settings::getInstance()->loadJson();
        FBInfo::Instance()->loadFacebookInfo();
    }
};

TEST_F(ConnectedArenaScreenTest, OwnRowIsHighlighted) {
    std::shared_ptr<ArenaRankingListItemUI> own =
        ArenaRankingListItemUI::Create(ArenaRankData::Create(row("me1", 1)), 1);
    std::shared_ptr<ArenaRankingListItemUI> other =
        ArenaRankingListItemUI::Create(ArenaRankData::Create(row("u2", 2)), 2);
    ASSERT_TRUE(own && other);
    EXPECT_NE(seekNodeByName(own->getBase(), "underSelf"), nullptr);
    // The friend's row is checked as well, so a highlight given to every row while connected would
    // be caught.
    EXPECT_EQ(seekNodeByName(other->getBase(), "underSelf"), nullptr);
}

TEST_F(ArenaScreenTest, TapOnARowOpensItsProfileButADragOnlyScrolls) {
    ValueVector many;
    // Twelve rows are more than the screen can show, which gives the drag something to scroll.
    for (int i = 1; i <= 12; ++i)
        many.push_back(Value(row("r" + std::to_string(i), i)));
    ArenaManager::Instance()->getCurrentSeason()->allPlayers->restoreFromValueVector(many);
    std::shared_ptr<ArenaRankingListUI> list = ArenaRankingListUI::Create(ArenaRankingListUI::Current);
    ASSERT_TRUE(list);
    worldMap->addChild(list.get());
    step();
    ASSERT_EQ(list->getItems().size(), 12u);

    engine::Node* row3 = list->getItems()[2].get();
    const engine::Vec2 from = row3->convertToWorldSpaceAR(engine::Vec2::ZERO);
    const float before = list->getScrollView()->getInnerContainerPosition().y;
    // Starts on the row itself, so the same touch could also count as a tap. Moving 120 units in 6
    // steps has to turn it into a scroll.
    touches.drag(from, from + engine::Vec2(0, 120), 6, 1.0f / 60);
    runFor(0.5f);
    // Dragging upwards raises the inner container, so its y grows.
    EXPECT_GT(list->getScrollView()->getInnerContainerPosition().y, before);
    EXPECT_TRUE(childrenOf<ArenaProfileUI>(list.get()).empty());

    // The position is worked out anew because the scroll has moved the row; the old point would
    // hit another one.
    touches.tap(row3->convertToWorldSpaceAR(engine::Vec2::ZERO));
    step();
    const auto profiles = childrenOf<ArenaProfileUI>(list.get());
    ASSERT_EQ(profiles.size(), 1u);
    // The profile needs its own z-order to lie above the rows and the header of the list.
    EXPECT_EQ(profiles[0]->getLocalZOrder(), ArenaRankingListUI::kProfileZ);
    EXPECT_EQ(profiles[0]->getRow()->FBIdFromParse, "r3");
}

TEST_F(ArenaScreenTest, ProfileShowsRanksOrDashes) {
    ArenaManager* manager = ArenaManager::Instance();
    ValueVector current = rows({"a1", "b2", "c3"});
    manager->getCurrentSeason()->allPlayers->restoreFromValueVector(current);
    // c3 is third in the current season and second in this one, so the two ranks cannot be
    // confused.
    manager->getPreviousSeason()->allPlayers->restoreFromValueVector(rows({"z9", "c3"}));

    // Ranked now, best rank 4 earlier, second last season.
    std::shared_ptr<ArenaProfileUI> ranked =
        ArenaProfileUI::Create(ArenaRankData::Create(row("c3", 3, 12, 4)));
    ASSERT_TRUE(ranked);
    engine::Node* layout = ranked->getLayout();
    EXPECT_EQ(labelText(seekNodeByName(layout, "name")), "Nc3");
    EXPECT_EQ(labelText(seekNodeByName(layout, "rank")), "Rank 3");
    EXPECT_EQ(slotText(layout, "BestSeasonRankTextSlot"), "Rank 4");
    // This rank is not part of the row. It comes from looking up the id in the previous season's
    // list, where c3 is second.
    EXPECT_EQ(slotText(layout, "PreviousSeasonRankTextSlot"), "Rank 2");
    EXPECT_EQ(slotText(layout, "ConqueredTextSlot"), "40");
    EXPECT_EQ(slotText(layout, "FloorLabelSlot"), "Trial 12");
    EXPECT_EQ(seekNodeByName(layout, "BestSeasonLabelSlot")->getChildren().size(), 2u);
    // Fire pet 900 with its trait in slot 1, earth pet 983 in slot 2, nothing elsewhere.
    EXPECT_EQ(seekNodeByName(layout, "TeamMemberSlot1")->getChildren().size(), 1u);
    EXPECT_EQ(seekNodeByName(layout, "TeamMemberTraitSlot1")->getChildren().size(), 1u);
    EXPECT_EQ(seekNodeByName(layout, "TeamMemberSlot2")->getChildren().size(), 1u);
    EXPECT_TRUE(seekNodeByName(layout, "TeamMemberSlot3")->getChildren().empty());

    // Nowhere ranked and no best rank.
    std::shared_ptr<ArenaProfileUI> unranked = ArenaProfileUI::Create(ArenaRankData::Create(row("new", 0)));
    ASSERT_TRUE(unranked);
    // Without a place in the current season the rank label is not created at all, whereas the two
    // slots below show dashes.
    EXPECT_EQ(seekNodeByName(unranked->getLayout(), "rank"), nullptr);
    EXPECT_EQ(slotText(unranked->getLayout(), "BestSeasonRankTextSlot"), "--");
    EXPECT_EQ(slotText(unranked->getLayout(), "PreviousSeasonRankTextSlot"), "--");
}

// The rank beside the name is the row's own (a place among friends, or last season's), shown while the
// player is ranked in the current season.
TEST_F(ArenaScreenTest, ProfileShowsTheRowsOwnRankWhileRankedNow) {
    ArenaManager* manager = ArenaManager::Instance();
    // p1 is third here, while the row handed to the profile says 1. The list decides only whether
    // a rank is shown, not which one.
    manager->getCurrentSeason()->allPlayers->restoreFromValueVector(rows({"a1", "b2", "p1"}));
    std::shared_ptr<ArenaProfileUI> profile = ArenaProfileUI::Create(ArenaRankData::Create(row("p1", 1)));
    ASSERT_TRUE(profile);
    EXPECT_EQ(labelText(seekNodeByName(profile->getLayout(), "rank")), "Rank 1");
}

TEST_F(ArenaScreenTest, ProfileSlidesInBeforeItTakesTouchesAndLeavesOnClose) {
    std::shared_ptr<ArenaProfileUI> profile = ArenaProfileUI::Create(ArenaRankData::Create(row("a1", 1)));
    ASSERT_TRUE(profile);
    worldMap->addChild(profile.get());
    const engine::Size win = director()->getWinSize();
    // The panel starts above the upper edge of the window and slides down to the middle.
    EXPECT_GT(profile->getBase()->getPositionY(), win.height);
    // A tap during the slide must be ignored, or the profile would start to leave before it has
    // arrived.
    tapNode(profile->getCloseButton());  // still on its way
    runFor(0.35f);
    EXPECT_EQ(profile->getParent(), worldMap);
    // After 0.35 s the slide is still going on, and the button takes touches only once it has
    // ended.
    EXPECT_FALSE(profile->getCloseButton()->isTouchEnabled());

    runFor(0.3f);
    // After 0.65 s in all the panel rests in the centre, and from then on the close button works.
    EXPECT_EQ(profile->getBase()->getPosition(), engine::Vec2(win.width / 2, win.height / 2));
    EXPECT_TRUE(profile->getCloseButton()->isTouchEnabled());
    tapNode(profile->getCloseButton());
    // Closing takes time as well, so the profile leaves its parent some frames after the tap.
    runFor(0.5f);
    EXPECT_EQ(profile->getParent(), nullptr);
}

}  // namespace
