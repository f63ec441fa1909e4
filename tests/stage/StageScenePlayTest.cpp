// The stage scene around the board: its banner, display, clock, stars, the end of the stage and what it
// does with the board's and the tutorial's reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PlayerInfo.h"
#include "board/DropGem.h"
#include "board/GridCellNode.h"
#include "board/StageMap.h"
#include "board/StagePet.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetDrop.h"
#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "data/ZoneLockContainer.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "game/StagePlay.h"
#include "stage/GameOverScreen.h"
#include "stage/PauseScreen.h"
#include "stage/StageBattleStats.h"
#include "stage/StagePetBattleStats.h"
#include "stage/StageScreen.h"
#include "testing/EngineTest.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialConfig.h"
#include "ui/HeaderBar.h"
#include "ui/NoGemsPopup.h"
#include "ui/NodeUtils.h"
#include "utils/DataBulletinBoard.h"
#include "utils/DataBulletinManager.h"
#include "utils/GFCrypto.h"
#include "utils/GFFileUtils.h"

namespace {

// Looked up on every call, so no test holds a dispatcher pointer across a scene change. The
// listeners are added and removed through this one path, which keeps both ends on the director's
// current dispatcher.
engine::EventDispatcher* events() {
    return engine::Director::getInstance()->getEventDispatcher();
}

engine::KeyValueStore* store() {
    return engine::KeyValueStore::getInstance();
}

// The sample campaign from the built asset folder, searched as the game searches it.
class StageScenePlayTest : public engine::testing::EngineTest {
protected:
    // GoogleTest builds a new fixture for each test, so this runs before each one. The statics and
    // singletons survive between tests in one process, which is why they are put back here and not
    // left to a destructor.
    StageScenePlayTest() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
        // The writable folder stands first in the search order, so a file a test writes there is
        // found before the sample's file of the same name. layTutorials relies on this order to
        // lay its own tutorials over the built ones.
        files->setSearchPaths({writablePath(), "hd", "databases", "BlastsJSON", "BlastsJSONEnemy",
                               "Particles", "Particles/stageplist", "Particles/petplist"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
        // The game's records outlive a test: each starts from a fresh player and campaign.
        LevelZoneContainer::resetInstance();
        ZoneLockContainer::resetInstance();
        PlayerInfo::getInstance()->reset();
        PetBox::getInstance()->reset();
        // A leader set by one test would otherwise be summoned in the next one's stage, and the
        // tests that count summoned pets or posted summons would see too many.
        PetLeader::Instance()->reset();
        // Every board these tests play is drawn from the seed.
        gftest::seedGame(5);
    }

    // The listeners hold raw pointers into counts_ and must leave the dispatcher while those
    // counters still exist. The destructor's body runs before any member is destroyed, so an event
    // posted later can't write to a freed counter.
    ~StageScenePlayTest() override {
        for (const auto& listener : listeners_)
            events()->removeEventListener(listener.get());
    }

    // Stage `index` of the zone in a running scene; with `skipTutorials` as after a retry. Returns at
    // once, with the banner just begun.
    StageScreen* open(const std::string& zoneKey, uint16_t index, bool skipTutorials = true) {
        // The zone is kept in the member and not in a local, because the scene gets just a raw
        // pointer to it, and because the tests read the zone's progress after the stage has
        // changed it. Opening another stage replaces it.
        zone_ = LevelZoneContainer::Instance()->getLevelZone(zoneKey);
        if (!zone_)
            return nullptr;
        zone_->selectStage(index);
        // Written before the scene is created, since the tutorials are already there or absent
        // when this method returns. It has to be set on every opening: the end of a banner stores
        // false, so a value from an earlier stage can't be relied on.
        store()->setBoolForKey(StageScreen::kSkipTutorialKey, skipTutorials);
        engine::Scene* scene = StageScreen::createScene(zone_.get());
        engine::Director* director = engine::Director::getInstance();
        // The director needs a first scene to run before it has one to replace. Tests that open
        // several stages in a loop take the first branch at most once and the second from then on.
        if (director->getRunningScene() == nullptr)
            director->runWithScene(scene);
        else
            director->replaceScene(scene);
        // One frame lets the director take up the new scene. It is no longer than that because
        // callers check the state under the banner, which must not have run out by the time they
        // get the screen.
        step();
        // The screen is expected as the scene's first child. A scene without children or with
        // another first child gives null, which the callers catch with an assertion before they
        // use the pointer.
        return scene->getChildren().empty() ? nullptr
                                            : dynamic_cast<StageScreen*>(scene->getChildren().front());
    }

    // The same, once the banner has run and the board waits for the player.
    StageScreen* openStarted(const std::string& zoneKey, uint16_t index) {
        // Opens with the default of skipped tutorials, so no step can pause the board or hold the
        // bonus in tests that are about something else.
        StageScreen* screen = open(zoneKey, index);
        if (screen == nullptr || screen->getStageMap() == nullptr)
            return nullptr;
        // Both conditions are needed: the banner's end releases the board, but a move is possible
        // only once the board itself waits for one. If 10 seconds pass first the result is null,
        // so one null check in the test covers a failed opening and a stage that never got going.
        StageMap* board = screen->getStageMap();
        if (!runUntil([screen, board] { return screen->isBannerDone() && board->isAwaitingPlayer(); }, 10))
            return nullptr;
        return screen;
    }

    // Counts the posts of a custom event.
    int* count(const std::string& event) {
        // Each counter is its own heap object, so its address stays good when the vector grows and
        // moves its elements. Every call gives a fresh counter at zero, even for an event already
        // counted, and posts made before the call are not included. Register before the step that
        // may post.
        counts_.push_back(std::make_unique<int>(0));
        int* n = counts_.back().get();
        listeners_.push_back(events()->addCustomEventListener(
            event, [n](engine::CustomEvent*) { ++*n; }, 2));
        return n;
    }

    // Runs until the stage's victory (at most 60 s); `opened` tells whether the board took input on
    // the way.
    bool runToVictory(StageScreen* screen, bool& opened) {
        // `opened` is gathered with "or" at each check, so one moment of open input is remembered
        // even if the board closes again before the victory. It is never reset here: the caller
        // must pass it in as false, and after any phase in which input was rightly open.
        const StageMap* board = screen->getStageMap();
        return runUntil(
            [&] {
                opened = opened || board->isAllowMove();
                return screen->isVictory();
            },
            60);
    }

    // Lays `tutorials` over the sample's in the writable folder; "" puts the sample's back.
    void layTutorials(const std::string& tutorials) {
        // The old file is removed first in every case. With an empty string that is the whole job,
        // as the search then falls through to the sample's file. Removing a file that isn't there
        // is no error, so the method may be called at any time.
        const std::string file = writablePath() + TutorialConfig::kFile;
        std::filesystem::remove(file);
        if (!tutorials.empty()) {
            int n = 0;
            // The text goes through the game's own encryption before it is written, and `n`
            // receives the length of the encrypted bytes, which need not equal that of the text.
            // The write uses `n` and binary mode so that the bytes reach the disk unchanged.
            const auto bytes = GFCrypto::encrypt(
                engine::Data(reinterpret_cast<const uint8_t*>(tutorials.data()), tutorials.size()), n);
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.get()), n);
        }
        // Comes after the removal and the write. A file path remembered from an earlier lookup
        // would otherwise lead the next stage to the file that was in force before.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    // Gives an empty name when no scene runs, so the waiting conditions can compare names during a
    // scene change without a null check of their own.
    static std::string runningName() {
        const engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }

    // Also the tests' window on what a win has stored: stars, best score and boss kills are read
    // from here and not from the screen.
    std::shared_ptr<LevelZone> zone_;
    std::vector<std::unique_ptr<int>> counts_;
    // References are held so that the destructor can still name each listener to the dispatcher,
    // whatever has become of the scene that was running when it was added.
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
};

// ---------------------------------------------------------------- set-up and display

TEST_F(StageScenePlayTest, TheBannerHoldsTheStageThenStartsItAndClearsTheSkipFlag) {
    // The counters are registered before the stage is opened, so a start event posted too early,
    // in the very first frame, would be seen and would fail the check for zero below.
    int* started = count(StageScreen::kStartedEvent);
    int* twoSeconds = count(StageScreen::kStartedFor2SecondsEvent);
    // Starts as its own address, a value that is certainly not null. The null expected at the end
    // can therefore have come only from the event, and a listener that never ran would fail the
    // check.
    void* twoSecondsData = &twoSecondsData;
    listeners_.push_back(events()->addCustomEventListener(
        StageScreen::kStartedFor2SecondsEvent,
        [&twoSecondsData](engine::CustomEvent* event) { twoSecondsData = event->getUserData(); }, 2));
    StageScreen* screen = open("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    StageMap* board = screen->getStageMap();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(screen->getTutorials().empty()) << "skipped as after a retry";

    // The display the tutorial data and the other screens find by name.
    for (const char* name : {"counter", "counterLabel", "gemCollected", "eggCollected", "heartCollected",
                             "coinGoldCollected", "coinSilverCollected"})
        EXPECT_NE(screen->getChildByName(name), nullptr) << name;
    // The first prologue stage gives 20 moves. Later tests that use up moves until one is left
    // build on this number.
    EXPECT_EQ(screen->getCounterLabel()->getString(), "20");
    EXPECT_EQ(screen->getPauseButton()->getName(), "pauseBtn");
    EXPECT_NE(seekNodeByName(screen->getScorePanel(), "objectiveScoreLabel"), nullptr) << "a score objective";
    EXPECT_FALSE(screen->getHeaderBar()->isVisible());

    ASSERT_TRUE(screen->isBannerShowing());
    EXPECT_TRUE(board->isGamePaused());
    EXPECT_TRUE(screen->isPaused()) << "the stage's timers wait for the banner";
    EXPECT_EQ(*started, 0);

    ASSERT_TRUE(runUntil([screen] { return screen->isBannerDone(); }, 5));
    EXPECT_FALSE(board->isGamePaused());
    EXPECT_EQ(*started, 1);
    // The default passed here is true, so a missing key would read as true and fail. The check
    // passes only if the banner's end really stored false.
    EXPECT_FALSE(store()->getBoolForKey(StageScreen::kSkipTutorialKey, true));
    // The two runs close in on the mark from both sides: 1.9 seconds after the start nothing has
    // been posted, and at 2.1 seconds the event has come once. The margins allow for the frame in
    // which the wait for the banner ended.
    runFor(1.9f);
    EXPECT_EQ(*twoSeconds, 0);
    runFor(0.2f);
    EXPECT_EQ(*twoSeconds, 1);
    EXPECT_EQ(twoSecondsData, nullptr) << "the tutorial's events carry no user data";
}

TEST_F(StageScenePlayTest, AStagesTutorialsAreCreatedUnlessSkippedAndHoldTheBonus) {
    StageScreen* screen = open("prologue1", 0, false);
    ASSERT_NE(screen, nullptr);
    // One definition with two steps: the list counts the definitions for the stage, while the step
    // count adds up what is inside them. The bonus is refused while those steps are still to come.
    ASSERT_EQ(screen->getTutorials().size(), 1u);
    EXPECT_EQ(screen->getTutorialStepCount(), 2);
    EXPECT_FALSE(screen->onGlimmerrushShouldStart()) << "no bonus before the tutorial has ended";
}

TEST_F(StageScenePlayTest, TheLentPetTakesTheOrangeSlotOfTheFirstPrologueStagesOnly) {
    struct Case {
        const char* zone;
        uint16_t index;
        bool lent;
    };
    // A team has six slots, one per colour, and slot 1 is the orange one. Only that slot is
    // filled, with pet 903, so the test can tell the player's own pet from the lent one by its ID.
    std::vector<PetMember> own(6);
    own[1] = PetMaster::Instance()->getPetById(903);
    for (const Case& c :
         {Case{"prologue1", 3, true}, Case{"prologue2", 1, true}, Case{"prologue2", 2, false}}) {
        // Set again for each case, so that a pet lent in the case before can't pass for the
        // player's own. The last case, the third stage of prologue2, must find 903 still in the
        // slot.
        PetBox::getInstance()->setTeamArr(own);
        ASSERT_NE(open(c.zone, c.index), nullptr) << c.zone;
        const std::vector<PetMember> team = PetBox::getInstance()->getTeamArrForStage();
        ASSERT_GE(team.size(), 2u);
        EXPECT_EQ(team[1].getPetID(), c.lent ? StageScreen::kLentPetId : 903) << c.zone << ":" << c.index;
    }
}

TEST_F(StageScenePlayTest, QuickHitsMakeOneShakeOfHalfASecond) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    // The second hit comes 0.3 seconds into the first shake, and the check follows at 0.55
    // seconds. A shake restarted by the second hit would last until 0.8 seconds and still be
    // scheduled. The position is checked as well, because a shake that stops must put the screen
    // back at the origin.
    screen->onEnemyHitCritical();
    runFor(0.3f);
    screen->onPetGetHurt();
    runFor(0.25f);
    EXPECT_FALSE(screen->isScheduled(StageScreen::kShakeKey));
    EXPECT_EQ(screen->getPosition(), engine::Vec2(0, 0));
}

TEST_F(StageScenePlayTest, TheSceneTopLeftFrameFollowsTheWindowsRatio) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    struct Case {
        float width, height;
        engine::ResolutionPolicy policy;
        float x;
    };
    // With the height fixed at 480, a 768 x 1024 window shows 480 * 768 / 1024 = 360 units of
    // width. That is 40 more than the 320 of the design, and the frame moves in by half of it, 20.
    // A 640 x 960 window gives exactly 320, and a fixed width leaves 320 by definition, so both
    // stay at 0.
    for (const Case& c : {Case{640, 960, engine::ResolutionPolicy::FIXED_HEIGHT, 0},
                          Case{768, 1024, engine::ResolutionPolicy::FIXED_HEIGHT, 20},
                          Case{768, 1024, engine::ResolutionPolicy::FIXED_WIDTH, 0}}) {
        view->setFrameSize(engine::Size(c.width, c.height));
        view->setDesignResolutionSize(320, 480, c.policy);
        EXPECT_EQ(screen->getReferenceFramePosition("FRAME_STAGE_SCENE_TOP_LEFT"), engine::Vec2(c.x, 0))
            << c.width << " x " << c.height;
    }
    // An unknown frame name gives the origin and not an error, so a misspelt name in a caller
    // shows up as a wrong place on the screen and nothing else.
    EXPECT_EQ(screen->getReferenceFramePosition("FRAME_NOWHERE"), engine::Vec2(0, 0));
}

// ---------------------------------------------------------------- the clock and the continue offer

TEST_F(StageScenePlayTest, TimeModeTicksAfterTheBannerEndsAtZeroAndSellsFifteenSeconds) {
    // Uses open and not openStarted because the counter has to be read while the banner is still
    // up. The full 90 seconds must be there both before and after the wait.
    StageScreen* screen = open("bonus1", 2);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isTimeMode());
    StageMap* board = screen->getStageMap();
    ASSERT_EQ(screen->getCounter(), 90);
    ASSERT_TRUE(
        runUntil([screen, board] { return screen->isBannerDone() && board->isAwaitingPlayer(); }, 10));
    EXPECT_EQ(screen->getCounter(), 90) << "no tick under the banner";
    // A little more than a second, so that exactly one tick falls inside: the margin is too small
    // for a second one and large enough for the frame's rounding.
    runFor(1.05f);
    EXPECT_EQ(screen->getCounter(), 89);

    // The clock runs out while the board waits: the game ends at once, with the offer in time mode.
    while (screen->getCounter() > 0)
        screen->updateTimeCounterLabel(1);
    ASSERT_TRUE(screen->isGameEnded());
    EXPECT_TRUE(screen->isOutOfCounter());
    auto* offer = dynamic_cast<GameOverScreen*>(screen->getPauseOverlay());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getGameOverMode(), GameOverScreen::AddTime);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfLives(), 5u) << "the offer costs nothing yet";

    // Without a gem the no-gems popup comes and nothing is sold.
    PlayerInfo* player = PlayerInfo::getInstance();
    // Takes exactly what the player owns, whatever a fresh player starts with, so that the
    // purchase below fails for want of gems and for no other reason.
    player->deductGems(player->getNumOfGems());
    screen->onPauseContinueBtnClicked();
    bool popup = false;
    for (engine::Node* child : screen->getChildren())
        popup = popup || dynamic_cast<NoGemsPopup*>(child) != nullptr;
    EXPECT_TRUE(popup);
    EXPECT_EQ(screen->getCounter(), 0);

    // The same offer is still up after the refused purchase, so Continue can be pressed again.
    // Fifteen seconds cost one gem: 0 + 15 on the clock and 2 - 1 in the purse.
    player->addGem(2);
    screen->onPauseContinueBtnClicked();
    EXPECT_EQ(screen->getCounter(), 15);
    EXPECT_EQ(player->getNumOfGems(), 1u);
    // The sale must undo everything the end of the game had set: the flags on the screen, the
    // overlay, the touch blocker and the board's own game-over mark. If one stayed, the bought
    // seconds could not be played or the next turn would end the stage again.
    EXPECT_FALSE(screen->isOutOfCounter());
    EXPECT_FALSE(screen->isGameEnded());
    EXPECT_EQ(screen->getPauseOverlay(), nullptr);
    EXPECT_EQ(screen->getTouchBlocker(), nullptr);
    EXPECT_FALSE(board->isGameOverSet());
    ASSERT_TRUE(runUntil([board] { return board->isAwaitingPlayer(); }, 10));
    runFor(1.05f);
    EXPECT_EQ(screen->getCounter(), 14) << "the one-second tick runs again";
}

TEST_F(StageScenePlayTest, TheClockStopsWhenTheObjectiveIsReachedAndKeepsItsSecondsForTheBonus) {
    StageScreen* screen = openStarted("bonus1", 2);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isTimeMode());
    runFor(2.05f);
    // Read after two ticks and checked to be below 90, which proves that the clock was running
    // before the objective stopped it. Without that, a clock that never ran would pass as well.
    const unsigned short left = screen->getCounter();
    ASSERT_LT(left, 90);
    screen->onScoreUpdate(2000);
    ASSERT_TRUE(screen->isObjectiveReached());
    // Long enough for three ticks. The seconds must stay as they were, because the bonus is paid
    // from them, and the stage must not count as out of time either.
    runFor(3.05f);
    EXPECT_EQ(screen->getCounter(), left);
    EXPECT_FALSE(screen->isOutOfCounter());
}

TEST_F(StageScenePlayTest, PauseOffersRetryOnlyOnceTheGameHasStartedAndContinueResumes) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    int* pressed = count(StageScreen::kPauseButtonPressedEvent);
    engine::Director* director = engine::Director::getInstance();
    // The round that has not started comes first, because a started game can't be made unstarted
    // on the same screen. The end of the banner is not the start in this sense: the screen learns
    // of it through onGameStart.
    for (bool started : {false, true}) {
        if (started)
            screen->onGameStart();
        screen->onPauseBtnClicked();
        ASSERT_NE(screen->getPauseOverlay(), nullptr);
        EXPECT_EQ(screen->getPauseOverlay()->getMode(),
                  started ? PauseScreen::ContinueRetryGiveUp : PauseScreen::ContinueGiveUp);
        // While the overlay is up the whole director is paused, so the round has to continue
        // before any time is run. The frame is run only after the loop.
        EXPECT_TRUE(director->isPaused());
        EXPECT_TRUE(screen->getHeaderBar()->isVisible());
        EXPECT_TRUE(screen->getStageMap()->isGamePaused());
        screen->onPauseContinueBtnClicked();
        EXPECT_FALSE(director->isPaused());
        EXPECT_EQ(screen->getPauseOverlay(), nullptr);
        EXPECT_FALSE(screen->getHeaderBar()->isVisible());
        EXPECT_FALSE(screen->getStageMap()->isGamePaused());
        EXPECT_TRUE(screen->getPauseButton()->isEnabled());
    }
    EXPECT_EQ(*pressed, 2);
    runFor(0.1f);  // the closed overlay goes with the frame
}

TEST_F(StageScenePlayTest, ContinueInThePauseOverlayOnlyResumes) {
    PlayerInfo* player = PlayerInfo::getInstance();
    player->addGem(3);
    // Taken after the three gems are added, and later checks are relative to it. The test needs at
    // least one gem in hand: a player without any would be refused a purchase, and a Continue that
    // wrongly sells would go unnoticed.
    const unsigned gems = player->getNumOfGems();

    // Under the banner the stage was held, and stays held.
    StageScreen* screen = open("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isBannerShowing());
    // The board is already paused by the banner when the pause comes on top of it. Closing the
    // overlay must return to that held state and not simply release the board, or play would begin
    // under the banner.
    screen->onPauseBtnClicked();
    screen->onPauseContinueBtnClicked();
    EXPECT_EQ(screen->getPauseOverlay(), nullptr);
    EXPECT_TRUE(screen->getStageMap()->isGamePaused()) << "the board waits for the banner's end";
    ASSERT_TRUE(runUntil([screen] { return screen->isBannerDone(); }, 5));
    EXPECT_FALSE(screen->getStageMap()->isGamePaused());

    // Paused in the final turn: continuing sells nothing; the offer comes, priced, as the turn ends.
    StageMap* board = screen->getStageMap();
    ASSERT_TRUE(runUntil([board] { return board->isAwaitingPlayer(); }, 10));
    screen->onGameStart();
    // Reports moves to the screen without playing them, one off the counter each time. The board
    // is then marked as over but stands idle, which is the state of a final turn that has not
    // ended yet.
    while (screen->getCounter() > 0)
        screen->afterPlayerMove();
    ASSERT_TRUE(screen->isOutOfCounter());
    screen->onPauseBtnClicked();
    ASSERT_NE(screen->getPauseOverlay(), nullptr);
    // The same button handler serves the pause overlay and the priced offer, and here the counter
    // is at zero in both. What decides between resuming and selling must be the overlay that is
    // shown, not the counter.
    screen->onPauseContinueBtnClicked();
    EXPECT_EQ(screen->getPauseOverlay(), nullptr);
    EXPECT_EQ(screen->getCounter(), 0);
    EXPECT_EQ(player->getNumOfGems(), gems);
    EXPECT_TRUE(screen->isOutOfCounter());
    EXPECT_TRUE(board->isGameOverSet());
    EXPECT_FALSE(board->isGamePaused());
    board->gameOver();  // the turn ends
    auto* offer = dynamic_cast<GameOverScreen*>(screen->getPauseOverlay());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getGameOverMode(), GameOverScreen::AddMoves);
    // Now the offer is up, so the same call sells: one gem for five moves, from 0 to 5.
    screen->onPauseContinueBtnClicked();
    EXPECT_EQ(screen->getCounter(), 5);
    EXPECT_EQ(player->getNumOfGems(), gems - 1);
    runFor(0.1f);  // the closed overlays go with the frame
}

// ---------------------------------------------------------------- score, stars and the objective

TEST_F(StageScenePlayTest, OneScoreReportLightsOneStar) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    // The threshold for the first star is 1000 and for the second 2000, so 2500 has earned two.
    // One report still lights just one, and the other waits for the next report.
    screen->onScoreUpdate(2500);  // past the first two thresholds
    runFor(0.2f);
    EXPECT_EQ(screen->getStars(), 1);
    // The argument is the total score and not an addition: after 2500 and 2600 the stage score is
    // 2600. The 0.8 seconds let the second star grow to full size, while the third, at index 2,
    // stays at scale 0.
    screen->onScoreUpdate(2600);
    runFor(0.8f);
    EXPECT_EQ(screen->getStars(), 2);
    EXPECT_FLOAT_EQ(screen->getLitStars()[1]->getScale(), 1);
    EXPECT_FLOAT_EQ(screen->getLitStars()[2]->getScale(), 0);
    EXPECT_EQ(screen->getStageScore(), 2600);
}

TEST_F(StageScenePlayTest, AFinalScorePastTwoThresholdsWinsBothStars) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    // Leaves one move, so that the score below arrives in the last move and no further report can
    // light the second star. The end of the stage has to catch up on it, or the player would lose
    // a star already earned.
    while (screen->getCounter() > 1)
        screen->afterPlayerMove();
    screen->onScoreUpdate(2500);  // the last move's score passes 1000 and 2000
    screen->afterPlayerMove();
    screen->getStageMap()->gameOver();
    ASSERT_TRUE(runUntil([screen] { return screen->isVictory(); }, 60));
    // With the counter at 0 there is nothing to turn into bonus points, so the score stays at
    // 2500. The two stars can then come from this score alone.
    ASSERT_EQ(screen->getStageScore(), 2500) << "no bonus score with no move left";
    EXPECT_EQ(screen->getStars(), 2);
    // The same two stars have to appear in three places: on the screen, in the result handed to
    // the next scene and in the zone's stored progress.
    EXPECT_EQ(screen->buildResult().stars, 2);
    EXPECT_EQ(zone_->getStageProgress(0).stars, 2);
    runFor(0.5f);
    EXPECT_FLOAT_EQ(screen->getLitStars()[1]->getScale(), 1);
    EXPECT_FLOAT_EQ(screen->getLitStars()[2]->getScale(), 0);
}

TEST_F(StageScenePlayTest, TheLastMoveReachingTheObjectiveEndsWithTheBonusAndNoPauseButton) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    StageMap* board = screen->getStageMap();
    int* moves = count(StageScreen::kAfterPlayerMoveEvent);
    // Takes 19 of the 20 moves. The one played after the objective is reached makes 20, which is
    // the number of move events expected at the end: reaching the objective must neither swallow
    // nor repeat one.
    while (screen->getCounter() > 1)
        screen->afterPlayerMove();
    EXPECT_FALSE(board->isGameOverSet());
    // 1600 is enough for this stage's objective while a move is still left. From here the
    // objectives button has appeared and the pause button is disabled. The last move then hides
    // the pause button altogether.
    screen->onScoreUpdate(1600);
    ASSERT_TRUE(screen->isObjectiveReached());
    ASSERT_NE(screen->getObjectivesButton(), nullptr);
    EXPECT_FALSE(screen->getPauseButton()->isEnabled());
    screen->afterPlayerMove();
    EXPECT_EQ(screen->getCounter(), 0);
    EXPECT_EQ(screen->getCounterLabel()->getString(), "0");
    EXPECT_TRUE(screen->isOutOfCounter());
    EXPECT_TRUE(board->isGameOverSet());
    EXPECT_FALSE(screen->getPauseButton()->isVisible());
    EXPECT_EQ(*moves, 20);
}

// ---------------------------------------------------------------- victory and the zone's progress

TEST_F(StageScenePlayTest, AReplayWithALowerScoreChangesAndSavesNothing) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    // Puts a better result on record than the one played below: 3600 points and three stars
    // against 1200 points. The next stage is opened in advance too, so that the win has nothing
    // new to store.
    LevelZone::StageProgress done = zone_->getStageProgress(0);
    done.lmaxscore = 3600;
    done.stars = 3;
    zone_->updateProgress(done);
    zone_->unlockNextStage();
    const std::string file = writablePath() + "Levels/zoneProgress.json";
    // Setting up the record may itself have written the file. It is deleted here so that its
    // presence at the end can only mean that the lower score was saved.
    engine::FileUtils::getInstance()->removeFile(file);

    screen->onScoreUpdate(1200);
    runFor(0.2f);
    screen->updateZoneProgress();
    EXPECT_FALSE(screen->isNewRecord());
    EXPECT_EQ(zone_->getStageProgress(0).lmaxscore, 3600u);
    EXPECT_EQ(zone_->getStageProgress(0).stars, 3);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(file));
}

TEST_F(StageScenePlayTest, OnlyTheFirstBossKillPaysGemsAndPostsTheZone) {
    PlayerInfo* player = PlayerInfo::getInstance();
    const unsigned gems = player->getNumOfGems();
    DataBulletinManager* bulletins = DataBulletinManager::Instance();
    // The bulletin boards are not among the records the fixture resets, so a posting from an
    // earlier test is taken down first, and again after each win. Otherwise the second win would
    // seem to have posted the zone.
    bulletins->remove(StageScreen::kBossKilledOnceTitle);
    for (int win = 1; win <= 2; ++win) {
        StageScreen* screen = openStarted("prologue1", 4);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->getStageInfo().bosslevel);
        EXPECT_NE(screen->getBossBar(), nullptr);
        screen->onBossGetKilled();
        ASSERT_TRUE(screen->isObjectiveReached());
        screen->updateZoneProgress();
        EXPECT_EQ(zone_->getBossKilledNum(), win);
        // The same sum is expected after both wins: the three gems are paid the first time and not
        // again, while the kill counter goes on from 1 to 2.
        EXPECT_EQ(player->getNumOfGems(), gems + 3) << "win " << win;
        EXPECT_EQ(bulletins->isExist(StageScreen::kBossKilledOnceTitle), win == 1) << "win " << win;
        if (win == 1) {
            // Looked up on the board for strings, because the boards are separate for each data
            // type. The title alone would also exist if the zone had been posted as another type,
            // and a reader that asks for a string would not find it.
            const auto posted = DataBulletinBoard<std::string>::Instance()->findBulletin(
                StageScreen::kBossKilledOnceTitle);
            ASSERT_TRUE(posted) << "the world map reads the zone as a plain string";
            EXPECT_EQ(posted->getData(), zone_->getZoneShortName());
        }
        bulletins->remove(StageScreen::kBossKilledOnceTitle);
    }
}

TEST_F(StageScenePlayTest, TheWinThatCompletesTheZonesStarsSetsAllStarsGotOnce) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    const uint16_t stages = static_cast<uint16_t>(zone_->getAllStage().size());
    // Gives every stage but the first the full three stars, so that the first is the one win
    // missing. The loop starts at 1 for that reason.
    for (uint16_t i = 1; i < stages; ++i) {
        zone_->selectStage(i);
        LevelZone::StageProgress p = zone_->getSelectedStage();
        p.stars = 3;
        p.lmaxscore = 3600;
        zone_->updateProgress(p);
    }
    // The loop has moved the zone's selection along to fill in the stages. It is put back to the
    // stage on the screen, so that the win is entered there and not under the last stage.
    zone_->selectStage(0);
    for (int win = 1; win <= 2; ++win) {
        // The key is cleared before each win, so its value afterwards tells what this win did. The
        // first completes the zone and sets it. The second finds all the stars already there and
        // must leave it false.
        store()->setBoolForKey(StageScreen::kAllStarsGotKey, false);
        screen->onProgressReached(3);
        screen->onScoreUpdate(3600);
        screen->updateZoneProgress();
        EXPECT_EQ(store()->getBoolForKey(StageScreen::kAllStarsGotKey), win == 1) << "win " << win;
    }
}

TEST_F(StageScenePlayTest, WinningTheVillainStageFreesHimAndLeadsToTheWorldMap) {
    StageScreen* screen = openStarted("prologue2", 1);
    ASSERT_NE(screen, nullptr);
    // Killing the boss is this stage's objective. The board is then told that the game is over,
    // and the screen goes through the bonus to the victory on its own.
    screen->onBossGetKilled();
    ASSERT_TRUE(screen->isObjectiveReached());
    screen->getStageMap()->gameOver();
    ASSERT_TRUE(runUntil([screen] { return screen->isVictory(); }, 60));
    EXPECT_TRUE(store()->getBoolForKey(StageScreen::kDuskfangJustFreeKey));
    EXPECT_EQ(screen->getPauseButton(), nullptr);
    // A normal win goes to the result scene, as the next test shows. Here the world map must come
    // directly, and it is checked by the name of the running scene.
    EXPECT_TRUE(runUntil([] { return runningName() == "WorldMap scene"; }, 5)) << runningName();
}

TEST_F(StageScenePlayTest, AWonStageLeadsToTheResultScene) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    // Reaches the objective with all the moves still left, so the bonus may add to the score. The
    // result is therefore compared with a lower bound and with the screen's own values, not with a
    // fixed number.
    screen->onScoreUpdate(1600);
    screen->getStageMap()->gameOver();
    ASSERT_TRUE(runUntil([screen] { return screen->isVictory(); }, 60));
    const StageResult result = screen->buildResult();
    EXPECT_GE(result.score, 1600) << "and whatever the bonus added";
    EXPECT_EQ(result.score, screen->getStageScore());
    EXPECT_EQ(result.stars, screen->getStars());
    EXPECT_TRUE(result.newRecord);
    EXPECT_TRUE(runUntil([] { return runningName() == "LevelUpScreen scene"; }, 5)) << runningName();
}

// ---------------------------------------------------------------- retry and give up

TEST_F(StageScenePlayTest, LeavingPaysALifeOnlyForAStartedStageWhoseObjectiveWasMissed) {
    struct Case {
        const char* what;
        bool started;
        bool objective;
        bool retry;
        int livesBefore;
        int livesAfter;
        const char* next;
    };
    // A life is due when the stage was started and the objective missed, whichever way the player
    // leaves. From 5 lives that leaves 4. From the last life it leaves 0, and a retry then goes to
    // the world map because there is none left to play with.
    const Case cases[] = {
        {"give up before the first move", false, false, false, 5, 5, "WorldMap scene"},
        {"give up", true, false, false, 5, 4, "WorldMap scene"},
        {"retry with the objective reached", true, true, true, 5, 5, "StageScreen scene"},
        {"retry", true, false, true, 5, 4, "StageScreen scene"},
        {"retry with the last life", true, false, true, 1, 0, "WorldMap scene"},
    };
    PlayerInfo* player = PlayerInfo::getInstance();
    for (const Case& c : cases) {
        // Lives carry over from case to case, so they are brought to the wanted number from either
        // side before the stage is opened.
        while (static_cast<int>(player->getNumOfLives()) > c.livesBefore)
            player->deductLive();
        while (static_cast<int>(player->getNumOfLives()) < c.livesBefore)
            player->addLive(1);
        StageScreen* screen = openStarted("prologue1", 0);
        ASSERT_NE(screen, nullptr) << c.what;
        // The stored key says that a game has started even where this stage has not. The first
        // case must still cost nothing: the screen has to go by its own start and not by the key.
        // Paying the penalty clears the key, and otherwise it stays true.
        store()->setBoolForKey(StageScreen::kGameStartKey, true);  // left by an earlier stage
        if (c.started)
            screen->onGameStart();
        if (c.objective)
            screen->onScoreUpdate(1600);
        if (c.retry)
            screen->onPauseRetryBtnClicked();
        else
            screen->onPauseLeaveBtnClicked();
        EXPECT_EQ(static_cast<int>(player->getNumOfLives()), c.livesAfter) << c.what;
        const bool penalty = c.started && !c.objective;
        EXPECT_EQ(store()->getBoolForKey(StageScreen::kGameStartKey), !penalty) << c.what;
        // The scene is compared by pointer as well as by name. After a retry the new scene has the
        // same name as the old one, so the name alone would be true at once, before anything had
        // changed.
        engine::Scene* leaving = engine::Director::getInstance()->getRunningScene();
        EXPECT_TRUE(runUntil(
            [&] {
                engine::Scene* now = engine::Director::getInstance()->getRunningScene();
                return now != leaving && runningName() == c.next;
            },
            5))
            << c.what << ": " << runningName();
        if (std::string(c.next) == "StageScreen scene") {
            // The banner of the stage just left had stored false, so true can come only from the
            // retry. The wait ends as the new scene appears, before its own banner clears the key
            // again.
            EXPECT_TRUE(store()->getBoolForKey(StageScreen::kSkipTutorialKey)) << c.what;
        }
    }
}

TEST_F(StageScenePlayTest, AStageLeftUnderItsBannerIsNotStartedByTheBannersEnd) {
    // A leader is set so that there is a pet to summon. Without one the check for no summons could
    // pass even if the banner's end went ahead.
    PetLeader::Instance()->SetLeader(PetMaster::Instance()->getPetById(900), false);
    for (bool retry : {false, true}) {
        const char* what = retry ? "retry" : "give up";
        // Registered anew in each round. The counts then belong to this stage alone.
        int* started = count(StageScreen::kStartedEvent);
        int* summoned = count(StageScreen::kLeaderPetAutosummonEvent);
        StageScreen* screen = open("prologue1", 0);  // a retried stage summons its free pets at once
        ASSERT_NE(screen, nullptr) << what;
        ASSERT_TRUE(runUntil([screen] { return screen->isBannerShowing(); }, 0.5f)) << what;
        screen->onPauseBtnClicked();
        if (retry)
            screen->onPauseRetryBtnClicked();
        else
            screen->onPauseLeaveBtnClicked();
        runFor(StageScreen::kLeaveDelay - 0.05f);  // the banner has ended; the scene has not gone
        // The banner's end falls into the delay between the button and the scene change. It must
        // find that the stage is being left: no start event, no summoned leader, and the board
        // still paused.
        EXPECT_EQ(*started, 0) << what;
        EXPECT_EQ(*summoned, 0) << what;
        EXPECT_TRUE(screen->getStageMap()->isGamePaused()) << what;
        engine::Scene* leaving = engine::Director::getInstance()->getRunningScene();
        const std::string next = retry ? "StageScreen scene" : "WorldMap scene";
        EXPECT_TRUE(runUntil(
            [&] {
                return engine::Director::getInstance()->getRunningScene() != leaving && runningName() == next;
            },
            2))
            << what;
    }
}

TEST_F(StageScenePlayTest, LeavingAnArenaTrialForTheWorldMapDropsTheMapItRanOver) {
    // A trial runs in a scene over the world map that hosts the arena screen.
    struct Case {
        const char* what;
        bool retry;
        int lives;
    };
    const Case cases[] = {{"give up", false, 5}, {"retry with the last life", true, 1}};
    PlayerInfo* player = PlayerInfo::getInstance();
    engine::Director* director = engine::Director::getInstance();
    for (const Case& c : cases) {
        // Only ever lowers the lives, so the cases have to stand in falling order: 5 first, then
        // 1.
        while (static_cast<int>(player->getNumOfLives()) > c.lives)
            player->deductLive();
        engine::Scene* map = engine::Scene::create();
        map->setName("map under the trial");
        if (director->getRunningScene() == nullptr)
            director->runWithScene(map);
        else
            director->replaceScene(map);
        step();
        // The trial's zone is built by hand and held for the whole round, because the scene is
        // created from a raw pointer. open can't be used here: it would replace the map, and the
        // trial has to lie on top of it.
        engine::RefPtr<LevelZone> arena(LevelZone::create());
        arena->setJsonFileName("arena");
        arena->setSelectedIdx(3);
        store()->setBoolForKey(StageScreen::kSkipTutorialKey, true);
        engine::Scene* trial = StageScreen::createScene(arena.get());
        director->pushScene(trial);
        ASSERT_TRUE(runUntil([&] { return director->getRunningScene() == trial; }, 2)) << c.what;
        auto* screen = dynamic_cast<StageScreen*>(trial->getChildren().front());
        ASSERT_NE(screen, nullptr) << c.what;
        screen->onGameStart();
        if (c.retry)
            screen->onPauseRetryBtnClicked();
        else
            screen->onPauseLeaveBtnClicked();
        ASSERT_TRUE(runUntil([] { return runningName() == "WorldMap scene"; }, 5)) << c.what;
        // Replacing just the trial would leave two scenes, the new world map and the old one
        // beneath it. A count of one shows that the lower one was dropped as well.
        EXPECT_EQ(director->getSceneCount(), 1u) << c.what;
    }
}

// ---------------------------------------------------------------- gems, spirit and drops

TEST_F(StageScenePlayTest, GemsCountForTheirColourAndFillTheSpiritCounters) {
    // Slot 3 belongs to green, and the type is checked before the slot is used. A spirit cost of 1
    // makes the pet due after 12 gems of its colour, which keeps the numbers below small.
    std::vector<PetMember> team(6);
    team[3] = PetMaster::Instance()->getPetById(909);
    ASSERT_EQ(team[3].getType(), PetTypeGreen);
    team[3].master.SpiritCost = 1;
    PetBox::getInstance()->setTeamArr(team);
    StageScreen* screen = openStarted("red1", 1);
    ASSERT_NE(screen, nullptr);

    for (int i = 0; i < 11; ++i)
        screen->onGemCollected(PetTypeGreen);
    // Two separate tallies: the gem counts run on for the whole stage, while a spirit counter
    // starts again from 0 when its pet is due. After the 12th green gem they read 12 and 0.
    EXPECT_EQ(screen->getGemCounts()[3], 11);
    EXPECT_EQ(screen->getGemCounts()[4], 0) << "blue is untouched";
    EXPECT_EQ(screen->getSpiritCounters()[3], 11);
    screen->onGemCollected(PetTypeGreen);  // the 12th summons and starts again
    EXPECT_EQ(screen->getSpiritCounters()[3], 0);
    EXPECT_EQ(screen->getGemCounts()[3], 12);

    // Slot 0, red, holds no pet, so its spirit counter stays at 0. Slot 6 is the friend's and
    // fills with gems of any colour: 12 green and 32 red make 44, and the blue one after them is
    // the 45th, which empties it.
    for (int i = 0; i < 32; ++i)
        screen->onGemCollected(PetTypeRed);  // no red pet: only the counts and the friend bar
    EXPECT_EQ(screen->getSpiritCounters()[0], 0);
    EXPECT_EQ(screen->getSpiritCounters()[6], 44);
    screen->onGemCollected(PetTypeBlue);  // the 45th of any colour
    EXPECT_EQ(screen->getSpiritCounters()[6], 0);
}

TEST_F(StageScenePlayTest, DropsLineUpLeftwardsAndCountFromTwo) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    // Holds references, because the gems are used again after the loop: their frame names are the
    // keys by which the count labels are found.
    std::vector<engine::RefPtr<DropGem>> drops;
    std::vector<engine::Vec2> targets;
    for (const ItemOrPetDropInfo& info : {ItemOrPetDropInfo("egg", 900), ItemOrPetDropInfo("egg", 900),
                                          ItemOrPetDropInfo("item", 1), ItemOrPetDropInfo("egg", 900)}) {
        drops.emplace_back(DropGem::create(info));
        ASSERT_TRUE(drops.back());
        targets.push_back(screen->onDropGemCollected(drops.back().get()));
    }
    ASSERT_EQ(screen->getDropKinds().size(), 2u);
    ASSERT_NE(drops[0]->getSpriteFrameName(), drops[2]->getSpriteFrameName());
    // Posted for one egg only, yet its label shows three: the counting was done as each gem was
    // collected, and this event just brings the label up to date. A kind with a single drop shows
    // no number at all.
    events()->dispatchCustomEvent(StageScreen::kDropGemDidCollectEvent, drops[0].get());
    EXPECT_EQ(screen->getDropCountLabel(drops[0]->getSpriteFrameName())->getString(), "x3");
    EXPECT_EQ(screen->getDropCountLabel(drops[2]->getSpriteFrameName())->getString(), "");
    const float width = screen->getChildByName("gemCollected")->getContentSize().width;
    EXPECT_EQ(targets[0], screen->getRefGemCollectedPosition());
    // The fourth drop is another egg, so it flies to the place the first egg took. Places go by
    // kind, in the order in which the kinds first appeared.
    EXPECT_EQ(targets[3], targets[0]);
    EXPECT_FLOAT_EQ(targets[2].x, targets[0].x - width) << "the second kind one icon further left";
    // The icons are grouped by kind, but the list of drops keeps all four in the order collected,
    // with the item third.
    ASSERT_EQ(screen->getDrops().size(), 4u);
    EXPECT_EQ(screen->getDrops()[2], ItemOrPetDropInfo("item", 1));
}

TEST_F(StageScenePlayTest, AnEggGemShowsTheEggAndHatchesOneOfTheStagesEggPets) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    // The pets allowed for this stage are read from the same drop table the game uses, so the test
    // holds for whatever the table lists.
    std::set<int> pets;
    for (const PetDropInfo& pet : PetDrop::getInstance()->getPetDropsByZoneAndLevel("prologue1", 0))
        pets.insert(pet.id);
    ASSERT_FALSE(pets.empty()) << "the zone's egg drop table lists the stage's pets";
    std::set<int> hatched;
    // The pet is drawn at random, so 30 draws are collected and each must be one of the stage's.
    // One draw alone could hit a valid pet by luck. The last one drawn is what the result carries.
    for (int i = 0; i < 30; ++i) {
        screen->onEggGemCollected();
        hatched.insert(screen->getEggPetId());
    }
    runFor(0.6f);
    EXPECT_TRUE(screen->isEggGot());
    EXPECT_EQ(screen->getChildByName("eggCollected")->getOpacity(), 255);
    for (int id : hatched)
        EXPECT_EQ(pets.count(id), 1u) << id;
    EXPECT_EQ(screen->buildResult().eggPetId, screen->getEggPetId());
}

// ---------------------------------------------------------------- cards and tutorials

TEST_F(StageScenePlayTest, ABattleCardShownOverAnotherReplacesIt) {
    StageScreen* screen = openStarted("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    int* shown = count(StageScreen::kRadiusShownEvent);
    // The card keeps the pointer it is given and not a copy, as the comparison with &second below
    // shows. Both pets therefore have to live longer than their cards.
    PetMember first = PetMaster::Instance()->getPetById(900);
    PetMember second = PetMaster::Instance()->getPetById(903);
    // Counts by name among the screen's children. getPetCard would give the new card even if the
    // old one had been left behind on the screen.
    auto cards = [screen] {
        int n = 0;
        for (engine::Node* child : screen->getChildren())
            n += child->getName() == StageBattleStats::kName ? 1 : 0;
        return n;
    };
    screen->onPetBlastHintShown(&first);
    ASSERT_NE(screen->getPetCard(), nullptr) << "the card's layout is an asset of the game";
    screen->onPetBlastHintShown(&second);
    EXPECT_EQ(cards(), 1);
    EXPECT_EQ(screen->getPetCard()->getPet(), &second);
    screen->afterPetBlastHintShown();
    EXPECT_EQ(cards(), 0);
    EXPECT_EQ(*shown, 1);
}

// A tutorial file of one definition for a prologue1 stage (1 is the first), one dialogue step per
// (start, end).
std::string prologueTutorial(const std::vector<std::pair<std::string, std::string>>& steps, int stage) {
    // Event names are put into the text as they are, without escaping, so they must not contain
    // quotes or backslashes. The comma goes in front of each step but the first, and an empty list
    // of steps gives a valid empty sequence.
    std::string list;
    for (const auto& step : steps) {
        list += std::string(list.empty() ? "" : ",") +
                R"({"Name":"step","Pet":"983pb.png","PetName":"Guide",)" +
                R"("FlipPet":"NO","StartEvent":")" + step.first + R"(","EndEvent":")" + step.second +
                R"(","ShowHighlight":0,"StartAnimAtTextSequence":0,"ShowAnimArrow":0,)" +
                R"("TextSequence":[{"Line1":"Hi.","Line2":"","Line3":""}],"Fingeranim":"NO","Fingerpos":[]})";
    }
    // "Stage" counts from 1, while open takes an index from 0. A caller that loops over indexes
    // has to add one, or the tutorial would belong to the stage before.
    return R"({"entry":[{"prologue1":{"entry":[{"Stage":)" + std::to_string(stage) +
           R"(,"BoxStyle":"DIALOGUE","HasTutorialSequence":"YES",)"
           R"("RequiredPets":{"Fire":[],"Earth":[],"Light":[],"Grass":[],"Water":[],"Magic":[]},)"
           R"("TutorialSequence":[)" +
           list + "]}]}}]}";
}

std::string firstStageTutorial(const std::vector<std::pair<std::string, std::string>>& steps) {
    return prologueTutorial(steps, 1);
}

TEST_F(StageScenePlayTest, TheFirstTutorialStepToEndShownOrNotBringsTheLeaderAndTheBorrowedPetOnce) {
    // The pet a friend has lent, ID 903, written to a file of its own. It differs from the
    // leader's 900 so that the two can be counted apart on the board.
    rapidjson::Document lent;
    lent.Parse(R"({"entry":[{"PetVersion":8,"FriendFacebookID":"u2","PetMember":{"ID":903,"Version":4,
        "ExpLevel":1,"CardLevel":1,"CardAddAtk":0,"CardAddDef":0,"CardAddMove":0,"CardAddHp":0,
        "CardAddCrit":0,"TraitID":3}}]})");
    ASSERT_TRUE(GFFileUtils::getInstance()->writeJsonToFile("friendpetleader.json", lent, true));
    struct Case {
        const char* what;
        const char* zone;
        uint16_t index;
        std::string tutorials;  // laid over the sample's; "" keeps the sample's
        bool closeShownStep;    // the player closes the step the banner's end shows
        const char* posted;     // then this event comes
    };
    const Case cases[] = {
        {"a stage without a tutorial", "prologue1", 1, "", false, ""},
        // The sample's fire-pet step starts 2 s in and ends on a pet blast, which came first.
        {"a first step that ended before it showed", "red1", 0, "", false, StageMap::kPetBlastedEvent},
        {"a shown step, then one that ended unseen", "prologue1", 0,
         firstStageTutorial({{StageScreen::kStartedEvent, TutorialConfig::kTextEndEvent},
                             {StageScreen::kPauseButtonPressedEvent, StageScreen::kRadiusShownEvent}}),
         true, StageScreen::kRadiusShownEvent},
    };
    for (const Case& c : cases) {
        layTutorials(c.tutorials);
        gftest::giveFullTeam();
        PetLeader::Instance()->SetLeader(PetMaster::Instance()->getPetById(900), false);
        int* autosummon = count(StageScreen::kLeaderPetAutosummonEvent);
        StageScreen* screen = open(c.zone, c.index, false);  // a first play
        ASSERT_NE(screen, nullptr) << c.what;
        // The case that posts nothing is also the one without a tutorial, and the comparison
        // checks both directions at once: the other stages must really have got theirs.
        ASSERT_EQ(screen->getTutorials().empty(), *c.posted == '\0') << c.what;
        StageMap* board = screen->getStageMap();
        // Looks through all 81 places of the grid. Some may have no cell and most cells have no
        // pet, so both are checked for null before the ID is read.
        auto petsOnBoard = [board](uint16_t id) {
            int n = 0;
            for (int x = 0; x < 9; ++x)
                for (int y = 0; y < 9; ++y) {
                    const GridCellNode* cell = board->getGridCell(x, y);
                    n += cell != nullptr && cell->getStagePet() != nullptr &&
                         cell->getStagePet()->getPet()->getPetID() == id;
                }
            return n;
        };
        ASSERT_TRUE(runUntil([&] { return screen->isBannerDone() && board->isAwaitingPlayer(); }, 10))
            << c.what;
        if (c.closeShownStep) {
            // In this case the first step started with the stage and is closed here, which brings
            // the pets. The second step waits for a pause that never comes, and its end event is
            // posted below. That end must not bring them again.
            ASSERT_NE(screen->getRunningTutorial(), nullptr) << c.what;
            screen->getRunningTutorial()->onTutorialTextSequenceEnd();
            ASSERT_TRUE(runUntil([&] { return *autosummon > 0 && board->isAwaitingPlayer(); }, 5)) << c.what;
        }
        if (*c.posted != '\0') {
            events()->dispatchCustomEvent(c.posted);
            ASSERT_EQ(screen->getRunningTutorial(), nullptr) << c.what;
            runFor(0.1f);
            // Waits for the summons and also for the board to be ready again, because the pets are
            // counted on the grid and must have arrived there.
            ASSERT_TRUE(runUntil([&] { return *autosummon > 0 && board->isAwaitingPlayer(); }, 5)) << c.what;
        }
        // Exactly one: none would mean that the pets stay away when a step is skipped, and two
        // that each step's end summons them anew.
        EXPECT_EQ(*autosummon, 1) << c.what;
        EXPECT_EQ(petsOnBoard(900), 1) << c.what << ": the leader";
        EXPECT_EQ(petsOnBoard(903), 1) << c.what << ": the borrowed friend's pet";
    }
    layTutorials("");
}

TEST_F(StageScenePlayTest, TheBonusWaitsOnlyForTutorialStepsThatCanStillRun) {
    const std::string text = TutorialConfig::kTextEndEvent;
    struct Case {
        const char* what;
        const char* zone;
        std::string tutorials;  // laid over the sample's; "" keeps the sample's
        const char* postedFirst;
        bool stepOnTheObjective;  // a step shows as the bonus becomes due, and holds it until it ends
    };
    const Case cases[] = {
        // The sample's fire-pet step starts 2 s in and ends on a pet blast, which came first.
        {"a step that ended before it was shown", "red1", "", "EVENT_GAME_STAGE_PET_BLASTED", false},
        // A tip for the pause overlay of a player who never pauses.
        {"a step that never started", "prologue1",
         firstStageTutorial({{StageScreen::kPauseButtonPressedEvent, text}}), "", false},
        {"a step that ended unseen, then one shown on the objective", "prologue1",
         firstStageTutorial({{StageScreen::kPauseButtonPressedEvent, StageScreen::kRadiusShownEvent},
                             {Tutorial::kObjectiveReachedEvent, text}}),
         StageScreen::kRadiusShownEvent, true},
        // Its end lets the bonus start, and the end of the tutorial must not hand the board a turn.
        {"the one step, shown on the objective", "prologue1",
         firstStageTutorial({{Tutorial::kObjectiveReachedEvent, text}}), "", true},
    };
    for (const Case& c : cases) {
        // Called in every case, also with an empty string, so that the tutorial of the case before
        // is gone when the next stage reads its own.
        layTutorials(c.tutorials);
        gftest::giveFullTeam();
        StageScreen* screen = open(c.zone, 0, false);
        ASSERT_NE(screen, nullptr) << c.what;
        ASSERT_EQ(screen->getTutorials().size(), 1u) << c.what;
        StageMap* board = screen->getStageMap();
        ASSERT_TRUE(runUntil([&] { return screen->isBannerDone() && board->isAwaitingPlayer(); }, 10))
            << c.what;
        if (*c.postedFirst != '\0')
            events()->dispatchCustomEvent(c.postedFirst);
        // No step may be on screen before the objective is reached. An end event posted earlier
        // has finished its step without showing it.
        ASSERT_EQ(screen->getRunningTutorial(), nullptr) << c.what;

        // The objective reached, the next move's turn ends the stage.
        screen->onScoreUpdate(static_cast<unsigned short>(screen->getStageInfo().objectivescore));
        ASSERT_TRUE(screen->isObjectiveReached()) << c.what;
        gftest::BoardBot bot(stepper());
        ASSERT_TRUE(bot.play(*board, bot.choose(*board))) << c.what;
        // Both states are accepted, since the bonus is either held back by a step that has just
        // appeared or already running. The cases with such a step go on to prove that it is held.
        ASSERT_TRUE(
            runUntil([board] { return board->isGlimmerRushPending() || board->isGlimmerRushStarted(); }, 30))
            << c.what;
        if (c.stepOnTheObjective) {
            Tutorial* shown = screen->getRunningTutorial();
            ASSERT_NE(shown, nullptr) << c.what;
            // One second is given for the bonus to start wrongly under the open step. Closing the
            // step is then the only thing that lets it go on.
            runFor(1);
            EXPECT_FALSE(board->isGlimmerRushStarted()) << c.what;
            shown->onTutorialTextSequenceEnd();  // the touch after its page
        }
        bool opened = false;
        EXPECT_TRUE(runToVictory(screen, opened)) << c.what;
        EXPECT_TRUE(board->isGlimmerRushStarted()) << c.what;
        // Checked from the moment the bonus was due up to the victory. If the board took input in
        // that time, the player could make a move in a stage that is already won.
        EXPECT_FALSE(opened) << c.what << ": the board took input after play had ended";
    }
}

TEST_F(StageScenePlayTest, AStepOnScreenAsTheObjectiveIsReachedEndsTheStageWhenItEnds) {
    // A step shows at the swap; the move reaches the objective under it, then the board waits for
    // the player until the step is closed.
    const std::pair<std::string, std::string> step{StageMap::kAfterSwapCellEvent,
                                                   TutorialConfig::kTextEndEvent};
    struct Case {
        const char* what;
        uint16_t index;
    } const cases[] = {{"in moves", 0}, {"in seconds", 3}};
    for (const Case& c : cases) {
        layTutorials(prologueTutorial({step}, c.index + 1));
        gftest::giveFullTeam();
        StageScreen* screen = open("prologue1", c.index, false);
        ASSERT_NE(screen, nullptr) << c.what;
        ASSERT_EQ(screen->getTutorials().size(), 1u) << c.what;
        StageMap* board = screen->getStageMap();
        ASSERT_TRUE(runUntil([&] { return screen->isBannerDone() && board->isAwaitingPlayer(); }, 10))
            << c.what;
        gftest::BoardBot bot(stepper());
        ASSERT_TRUE(bot.play(*board, bot.choose(*board))) << c.what;
        ASSERT_TRUE(runUntil([screen] { return screen->getRunningTutorial() != nullptr; }, 5)) << c.what;
        Tutorial* shown = screen->getRunningTutorial();
        ASSERT_TRUE(board->isProcessingGems()) << c.what;
        // Reported directly while the gems are still being processed, so that the objective falls
        // into the middle of the move and under the step, whatever the move happened to score.
        screen->objectiveReached();
        // The open step holds the end of the stage back, so the board finishes the move and takes
        // input again. The counter is read here to show that there was something left for the
        // bonus to use up.
        ASSERT_TRUE(runUntil([board] { return board->isAllowMove(); }, 30)) << c.what;
        const uint16_t counter = screen->getCounter();

        shown->onValidTouch();  // the touch after its page
        shown->onTutorialTextSequenceEnd();
        // Declared after the step has closed, as the board was rightly open before. From now on a
        // single moment of open input fails the test.
        bool opened = false;
        EXPECT_TRUE(runToVictory(screen, opened)) << c.what;
        EXPECT_TRUE(board->isGlimmerRushStarted()) << c.what;
        EXPECT_FALSE(opened) << c.what << ": the board took input after the step";
        // The counter ends at 0 in both kinds of stage, whether it holds moves or seconds.
        EXPECT_EQ(screen->getCounter(), 0) << c.what << ": what was left paid the bonus";
        EXPECT_GT(counter, 0) << c.what;
    }
    layTutorials("");
}

TEST_F(StageScenePlayTest, ATutorialEndingMidMoveLeavesTheBoardClosedUntilTheMoveEnds) {
    // The sample's fire-pet step lets the player play under it and ends on a pet's blast.
    gftest::giveFullTeam();
    StageScreen* screen = open("red1", 0, false);
    ASSERT_NE(screen, nullptr);
    StageMap* board = screen->getStageMap();
    ASSERT_TRUE(
        runUntil([&] { return screen->getRunningTutorial() != nullptr && board->isAwaitingPlayer(); }, 10));
    screen->getRunningTutorial()->onValidTouch();  // the touch after its last page
    const uint16_t moves = screen->getCounter();
    gftest::BoardBot bot(stepper());
    ASSERT_TRUE(bot.play(*board, bot.choose(*board)));
    ASSERT_TRUE(runUntil([board] { return board->isProcessingGems(); }, 5));
    // Ends the step while the gems are still falling. The end of a tutorial normally lets the
    // board go on, but here that would give the player a turn before the move's own end has been
    // handled.
    events()->dispatchCustomEvent(StageMap::kPetBlastedEvent);
    ASSERT_EQ(screen->getRunningTutorial(), nullptr);
    EXPECT_FALSE(board->isAllowMove()) << "a turn began in the middle of the move";
    EXPECT_TRUE(board->isProcessingGems());
    ASSERT_TRUE(runUntil([board] { return board->isAwaitingPlayer(); }, 30));
    // The move is counted once. A turn begun too early could take another one off or none at all.
    EXPECT_EQ(screen->getCounter(), moves - 1);
}

TEST_F(StageScenePlayTest, TheEndOfAOneStepTutorialSummonsTheLeaderAndLetsTheBoardGoOn) {
    PetLeader::Instance()->SetLeader(PetMaster::Instance()->getPetById(900), false);
    int* autosummon = count(StageScreen::kLeaderPetAutosummonEvent);
    StageScreen* screen = open("prologue2", 1, false);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getTutorialStepCount(), 1);
    ASSERT_TRUE(runUntil([screen] { return screen->getRunningTutorial() != nullptr; }, 10))
        << "the step starts with the stage";
    // This step, unlike the fire-pet one, holds the board while it shows, so both the pause and
    // the closed input have to be undone when it ends.
    EXPECT_TRUE(screen->getStageMap()->isGamePaused());
    EXPECT_FALSE(screen->isAllowMove());

    // The step ends as the touch after its last page ends it.
    screen->getRunningTutorial()->handleEndEvent(nullptr);
    EXPECT_EQ(screen->getRunningTutorial(), nullptr);
    EXPECT_TRUE(screen->isAllowMove());
    EXPECT_FALSE(screen->getStageMap()->isGamePaused());
    // With its last step ended the tutorial no longer holds the bonus back. The same question is
    // answered with false while steps are still ahead.
    EXPECT_TRUE(screen->onGlimmerrushShouldStart());
    EXPECT_EQ(*autosummon, 0);
    runFor(0.1f);
    EXPECT_EQ(*autosummon, 1) << "the free pets come 1/30 s after the first step";
}

}  // namespace

TEST_F(StageScenePlayTest, GivingUpLeavesWhateverTheTutorialDoesMeanwhile) {
    // The player pauses in the middle of the first stage's tutorial and gives up; a step of the
    // tutorial starts before or just after the give-up, as its own touches or events decide.
    for (bool stepFirst : {true, false}) {
        SCOPED_TRACE(stepFirst ? "a step starts before the give-up" : "a step starts after it");
        StageScreen* screen = open("prologue1", 0, false);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(runUntil([screen] { return screen->getRunningTutorial() != nullptr; }, 10));
        Tutorial* tutorial = screen->getRunningTutorial();
        // Pausing stops the director as well as the board. Giving up has to set time going again,
        // or the change to the world map would never come.
        screen->onPauseBtnClicked();
        if (stepFirst) {
            // Ending the step and starting it again on the same object stands for the tutorial
            // moving on to another step while the pause overlay is up.
            screen->onTutorialEnd();
            screen->onTutorialStart(tutorial);
        }
        screen->onPauseLeaveBtnClicked();
        // The start of a step holds the stage. Coming after the give-up, it must not also hold the
        // change of scene that is already under way.
        if (!stepFirst)
            screen->onTutorialStart(tutorial);
        // Remembered so that the wait is for a different scene with the right name. The second
        // round starts from the first one's world map, which open replaces with a new stage.
        engine::Scene* leaving = engine::Director::getInstance()->getRunningScene();
        EXPECT_TRUE(runUntil(
            [&] {
                return engine::Director::getInstance()->getRunningScene() != leaving &&
                       runningName() == "WorldMap scene";
            },
            5))
            << runningName();
    }
}
