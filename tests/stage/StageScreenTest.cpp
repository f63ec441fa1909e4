// The least stage scene: the board of the selected stage, moves, the objective and the stage's end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <memory>

#include "AppDelegate.h"
#include "PlayerInfo.h"
#include "board/GridCellNode.h"
#include "board/StageMap.h"
#include "data/LevelZoneContainer.h"
#include "data/ShopPet.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"
#include "game/StagePlay.h"
#include "stage/StageScreen.h"
#include "testing/CrashPoints.h"
#include "testing/EngineTest.h"
#include "testing/TouchInjector.h"

namespace {

// The sample campaign from the built asset folder, searched as the game searches it.
class StageScreenTest : public engine::testing::EngineTest {
protected:
    StageScreenTest() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
        files->setSearchPaths({writablePath(), "hd", "databases", "BlastsJSON", "BlastsJSONEnemy",
                               "Particles", "Particles/stageplist", "Particles/petplist"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
        // The board's gems and the enemies' draws: a board of chance could end the stage at once.
        gftest::seedGame(3);
    }

    // Opens stage `index` of the zone in a running scene.
    StageScreen* open(const std::string& zoneKey, uint16_t index) {
        // The zone is held in the fixture because the screen is given only a raw pointer to it,
        // and tests read its progress after the stage ends. An unknown key gives null here, which
        // the callers' ASSERT_NE turns into a failed test.
        zone_ = LevelZoneContainer::Instance()->getLevelZone(zoneKey);
        if (!zone_)
            return nullptr;
        // The stage must be selected before the scene is made: createScene takes the zone alone,
        // so the index reaches it only through the zone.
        zone_->selectStage(index);
        // The stage's own tutorial would hold the board until its touch.
        engine::KeyValueStore::getInstance()->setBoolForKey(StageScreen::kSkipTutorialKey, true);
        engine::Scene* scene = StageScreen::createScene(zone_.get());
        engine::Director::getInstance()->runWithScene(scene);
        step();
        // The screen is looked up as the scene's first child. An empty scene or a child of another
        // type gives null instead of a bad cast.
        StageScreen* screen =
            scene->getChildren().empty() ? nullptr : dynamic_cast<StageScreen*>(scene->getChildren().front());
        // The board takes moves once the stage-name banner has run.
        if (screen != nullptr)
            runUntil([screen] { return screen->isBannerDone(); }, 5);
        return screen;
    }

    // A drag over a swap of two free colour gems that lines up three.
    bool playAMove(StageMap* board) {
        // Gives 0 for a cell the move must not use: an empty one, one that is no colour gem, a
        // pet, or a jailed or burnt gem. The code below reads 0 as "no gem".
        auto id = [board](int x, int y) -> uint16_t {
            const GridCellNode* c = board->getGridCell(x, y);
            const bool free =
                c != nullptr && c->isColorGem() && !c->isPet() && !c->isJailed() && !c->isBurnt();
            return free ? c->getItemId() : 0;
        };
        // A copy of the 9 by 9 board, stored column by column: cell (2, 3) sits at 2 * 9 + 3 = 21.
        // Swaps are tried on this copy, so the real board changes only through the final drag.
        std::array<uint16_t, 81> ids{};
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                ids[static_cast<size_t>(x * 9 + y)] = id(x, y);
        // Coordinates off the board also read as 0, so the walks in `lines` stop at the edges
        // without bounds checks of their own.
        auto at = [&ids](int x, int y) -> uint16_t {
            return x >= 0 && x < 9 && y >= 0 && y < 9 ? ids[static_cast<size_t>(x * 9 + y)] : 0;
        };
        // Counts the equal gems through (x, y) along the row and the column, starting at 1 for the
        // cell itself. With one id at x = 2, 3 and 4, lines(3, y) adds one from each side and h
        // reaches 3. The test for c != 0 is needed for the loops to end: a 0 would match the zeros
        // beyond the edge for ever.
        auto lines = [&at](int x, int y) {
            const uint16_t c = at(x, y);
            int h = 1, v = 1;
            for (int d = 1; c != 0 && at(x - d, y) == c; ++d)
                ++h;
            for (int d = 1; c != 0 && at(x + d, y) == c; ++d)
                ++h;
            for (int d = 1; c != 0 && at(x, y - d) == c; ++d)
                ++v;
            for (int d = 1; c != 0 && at(x, y + d) == c; ++d)
                ++v;
            return c != 0 && (h >= 3 || v >= 3);
        };
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                // Only the neighbours at x + 1 and y + 1 are tried, since the other two pairs come
                // up from the neighbour's own turn.
                for (int dir = 0; dir < 2; ++dir) {
                    const int x2 = x + (dir == 0), y2 = y + (dir == 1);
                    // This check must come before the swap: at x = 8 the right neighbour is x2 =
                    // 9, whose index of 81 or more lies outside the array.
                    if (at(x, y) == 0 || at(x2, y2) == 0)
                        continue;
                    // Swap, test and swap back, so that each try starts from the true board. Both
                    // ends are tested because either moved gem may complete the line.
                    std::swap(ids[static_cast<size_t>(x * 9 + y)], ids[static_cast<size_t>(x2 * 9 + y2)]);
                    const bool run = lines(x, y) || lines(x2, y2);
                    std::swap(ids[static_cast<size_t>(x * 9 + y)], ids[static_cast<size_t>(x2 * 9 + y2)]);
                    if (!run)
                        continue;
                    auto centre = [](int cx, int cy) {
                        return StageMap::getCellPosition(static_cast<uint16_t>(cx),
                                                         static_cast<uint16_t>(cy)) +
                               engine::Vec2(17.5f, 19);
                    };
                    engine::testing::TouchInjector touches(&stepper());
                    // The drag is the only input given. It does not wait for the board to settle,
                    // so the caller has to.
                    touches.drag(centre(x, y), centre(x2, y2), 1, engine::testing::Stepper::kFrame);
                    return true;
                }
            }
        }
        return false;
    }

    std::shared_ptr<LevelZone> zone_;
};

TEST_F(StageScreenTest, HostsTheBoardOfTheSelectedStageAndCountsItsMoves) {
    StageScreen* screen = open("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    StageMap* board = screen->getStageMap();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getDelegate(), static_cast<StageMapDelegate*>(screen));
    EXPECT_EQ(board->getStageInfo().tmx, "basic01.tmx");
    EXPECT_EQ(screen->getCounter(), 20);
    // The board must be waiting for the player before the cells are read, or the chosen swap could
    // be out of date by the time of the drag.
    ASSERT_TRUE(runUntil([board] { return board->isAwaitingPlayer(); }, 5));

    ASSERT_TRUE(playAMove(board));
    ASSERT_TRUE(runUntil([board] { return board->isAwaitingPlayer(); }, 30));
    // The move count below is only meaningful while the stage still runs, so a seed that wins in
    // one move stops the test here.
    ASSERT_FALSE(screen->isObjectiveReached()) << "the seeded board takes more than one move";
    EXPECT_EQ(screen->getCounter(), 19);
    EXPECT_TRUE(screen->isGameStarted());
    EXPECT_TRUE(engine::KeyValueStore::getInstance()->getBoolForKey(StageScreen::kGameStartKey));
    EXPECT_EQ(screen->getStageScore(), board->getScore());
}

TEST_F(StageScreenTest, AReachedScoreWinsTheStageAndSavesTheZonesProgress) {
    StageScreen* screen = open("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    StageMap* board = screen->getStageMap();
    ASSERT_NE(board, nullptr);
    screen->onGameStart();
    // Scores are passed as totals, not as gains: 1200 and then 1600 end as a saved best of 1600,
    // not 2800.
    screen->onScoreUpdate(1200);  // a first star at 1000
    EXPECT_FALSE(screen->isObjectiveReached());
    screen->onScoreUpdate(1600);  // the objective is 1500
    ASSERT_TRUE(screen->isObjectiveReached());
    // Reaching the objective only marks the board as over. The ending itself starts with the
    // board's gameOver call below.
    EXPECT_TRUE(board->isGameOverSet());

    // The board was waiting: the stage ends through the bonus, then the victory.
    board->gameOver();
    ASSERT_TRUE(runUntil([screen] { return screen->isVictory(); }, 60));
    // The default of true makes a missing key fail the check, so the flag must really have been
    // stored as false.
    EXPECT_FALSE(engine::KeyValueStore::getInstance()->getBoolForKey(StageScreen::kGameStartKey, true));
    const LevelZone::StageProgress stage = zone_->getStageProgress(0);
    EXPECT_EQ(stage.lmaxscore, 1600u);
    EXPECT_EQ(stage.stars, 1);
    EXPECT_TRUE(screen->isNewRecord());
    EXPECT_FALSE(zone_->getStageProgress(1).locked) << "the next stage opens";
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "Levels/zoneProgress.json"));
}

TEST_F(StageScreenTest, AStageLostAfterTheFirstMoveCostsALife) {
    StageScreen* screen = open("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    StageMap* board = screen->getStageMap();
    ASSERT_NE(board, nullptr);
    const unsigned lives = PlayerInfo::getInstance()->getNumOfLives();
    ASSERT_EQ(lives, 5u);
    screen->onGameStart();
    // The stage allows 20 moves, so 20 direct calls use them up without touching a gem.
    for (int i = 0; i < 20; ++i)
        screen->afterPlayerMove();
    EXPECT_TRUE(screen->isOutOfCounter());
    EXPECT_TRUE(board->isGameOverSet());

    board->gameOver();
    ASSERT_TRUE(runUntil([screen] { return screen->isGameEnded(); }, 5));
    EXPECT_FALSE(board->isGlimmerRushStarted()) << "a lost stage gets no bonus";
    EXPECT_FALSE(screen->isVictory());
    // The continue offer comes first; giving up there pays the life.
    ASSERT_NE(screen->getPauseOverlay(), nullptr);
    // No life is taken while the offer is still open; the count drops only when the player leaves.
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfLives(), lives);
    screen->onPauseLeaveBtnClicked();
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfLives(), lives - 1);
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    EXPECT_EQ(store->getIntegerForKey(StageScreen::kTimeLeftKey), 1800);
    EXPECT_FALSE(store->getBoolForKey(StageScreen::kGameStartKey, true));
}

TEST_F(StageScreenTest, AKillWhileTheDefeatIsPaidNeverLetsTheNextLaunchTakeTheLifeAgain) {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    store->reset();  // backed by the file
    StageScreen* screen = open("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    PlayerInfo* player = PlayerInfo::getInstance();
    const unsigned lives = player->getNumOfLives();
    // The starting lives must be on disk first, because each crash point goes back to what the
    // files hold.
    player->savePlayerInfo();
    screen->onGameStart();
    for (int i = 0; i < 20; ++i)
        screen->afterPlayerMove();
    screen->getStageMap()->gameOver();
    ASSERT_TRUE(runUntil([screen] { return screen->isGameEnded(); }, 5));

    // Drops what is in memory and reads both stores again, as a fresh process would.
    const auto fromTheFiles = [&] {
        store->reset();
        player->loadPlayerInfo();
    };
    const int moments = engine::testing::forEachCrashPoint(
        writablePath(), fromTheFiles, [screen] { screen->onPauseLeaveBtnClicked(); },
        [&](int writes) {
            fromTheFiles();
            AppDelegate().initVars();  // the next launch
            // One lost life is allowed, a second is not: from 5, a result of 4 passes and 3 fails.
            // Adding 1 on the left avoids an unsigned wrap that subtracting from zero lives would
            // cause.
            EXPECT_GE(player->getNumOfLives() + 1, lives) << "a kill after " << writes << " writes";
        });
    // Guards against an empty pass: with no crash points the check above would never have run.
    EXPECT_GT(moments, 1);
    ShopPet::resetInstance();
}

TEST_F(StageScreenTest, AKillRightAfterAFlagIsSetStillFindsItInTheFile) {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    store->reset();  // backed by the file
    StageScreen* screen = open("prologue1", 0);
    ASSERT_NE(screen, nullptr);
    step();

    // The first move, then a kill within the same frame: no frame end, no exit.
    const pid_t child = fork();
    // The child works on its own copy of memory, so its only lasting trace for the parent is what
    // it wrote to disk.
    ASSERT_GE(child, 0);
    if (child == 0) {
        screen->onGameStart();
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to save the
        // flag late.
        raise(SIGKILL);
        // Reached only if the signal fails. It keeps the child from running on into the parent's
        // checks, and the parent then sees a normal exit and fails the test.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    store->reset();  // what the next launch reads
    EXPECT_TRUE(store->getBoolForKey(StageScreen::kGameStartKey));

    // The penalty for a lost stage is in the file as soon as it is paid.
    screen->onGameStart();
    // The parent had to start the game again itself, since the child's start never reached this
    // process's screen.
    for (int i = 0; i < 20; ++i)
        screen->afterPlayerMove();
    screen->getStageMap()->gameOver();
    ASSERT_TRUE(runUntil([screen] { return screen->isGameEnded(); }, 5));
    screen->onPauseLeaveBtnClicked();
    // Reading again from the file shows that the payment was written at once, not just held in
    // memory.
    store->reset();
    EXPECT_FALSE(store->getBoolForKey(StageScreen::kGameStartKey, true));
    EXPECT_EQ(store->getIntegerForKey(StageScreen::kTimeLeftKey), 1800);
}

}  // namespace
