// The bot's strategy: what it reads a move to do, what it then prefers for each kind of objective,
// and seeded campaign stages of every kind of objective that it wins with a pet of every colour.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "CampaignTest.h"
#include "engine/base/Random.h"
#include "game/BoardStrategy.h"
#include "game/CampaignRun.h"

namespace {

using gftest::BoardStrategy;
using gftest::BotMove;

// One letter per cell: O R G Y P B colour gems (ids 1 to 6), '#' a plain brick, 'r' a red colour
// brick, 'E' an enemy of 100 hit points due in 2 moves, 'X' a boss part, 'q' a purple gem under a
// pet with four moves and a plus-shaped blast; '.' an unbreakable cell. Cells in `sludge` have
// sludge beneath.
BoardStrategy::Cells cellsOf(const std::array<const char*, 9>& rows,
                             std::initializer_list<CellVec2> sludge = {}) {
    BoardStrategy::Cells cells;
    static const std::string kColours = "ORGYPB";
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            BoardStrategy::Cell& c = cells[static_cast<size_t>(x * 9 + y)];
            const char ch = rows[static_cast<size_t>(y)][x];
            const size_t colour = kColours.find(ch);
            if (colour != std::string::npos) {
                c.grid.setItemId(static_cast<uint16_t>(colour + 1));
            } else if (ch == '#' || ch == 'r') {
                c.grid.setItemId(StageGridCell::ItemBrick);
                if (ch == 'r') {
                    StageGridCell red;
                    red.setItemId(2);
                    c.grid.setBrickType(red.getGemType());
                }
            } else if (ch == 'E' || ch == 'X') {
                c.grid.setItemId(ch == 'X' ? uint16_t{StageGridCell::ItemBoss}
                                           : uint16_t{StageGridCell::ItemNoItem});
                c.grid.setEnemy(true);
                c.enemy = true;
                c.boss = ch == 'X';
                c.hp = 100;
                c.cooldown = 2;
                c.defence = 5;
                c.enemyType = "none";
            } else if (ch == 'q') {
                c.grid.setItemId(5);
                c.grid.setPet(true);
                c.pet = true;
                c.petMoves = 4;
                c.petBlasts = 1;
                c.petType = 6;
                c.petAttack = 55;
                c.pattern = {CellVec2(0, -1), CellVec2(-1, 0), CellVec2(1, 0), CellVec2(0, 1)};
            } else {
                c.grid.setItemId(StageGridCell::ItemUnbreakable);
            }
        }
    }
    for (const CellVec2& s : sludge)
        cells[static_cast<size_t>(s.x * 9 + s.y)].grid.setSludgeLv(1);
    return cells;
}

constexpr int kScore = 8, kSludge = 1, kBoss = 11, kEnemies = 12;
const std::array<bool, 7> kFullTeam{false, true, true, true, true, true, true};
const std::array<bool, 7> kNoTeam{};

TEST(BoardStrategyTest, ReadsWhatAMoveDoesAtOnce) {
    const char* plain = ".........";
    struct Case {
        const char* what;
        std::array<const char*, 9> rows;
        BotMove move;
        std::array<bool, 7> team;
        int gems, summons, bricks, enemyDamage, bossDamage;
    };
    const Case cases[] = {
        {"a run of three",
         {"RRGP.....", "..R......", plain, plain, plain, plain, plain, plain, plain},
         BotMove::swap({2, 1}, {2, 0}),
         kFullTeam,
         3,
         0,
         0,
         0,
         0},
        {"a run of four summons a team pet",
         {"RRGR.....", "..R......", plain, plain, plain, plain, plain, plain, plain},
         BotMove::swap({2, 1}, {2, 0}),
         kFullTeam,
         4,
         1,
         0,
         0,
         0},
        {"no pet of the colour, no summon",
         {"RRGR.....", "..R......", plain, plain, plain, plain, plain, plain, plain},
         BotMove::swap({2, 1}, {2, 0}),
         kNoTeam,
         4,
         0,
         0,
         0,
         0},
        {"crossing runs summon",
         {"RRGR.....", "..R......", "..R......", plain, plain, plain, plain, plain, plain},
         BotMove::swap({3, 0}, {2, 0}),
         kFullTeam,
         5,
         1,
         0,
         0,
         0},
        {"a plain brick and an enemy beside the run are hit once each",
         {"RRG#.....", "E.R......", plain, plain, plain, plain, plain, plain, plain},
         BotMove::swap({2, 1}, {2, 0}),
         kFullTeam,
         3,
         0,
         1,
         1,
         0},
        {"a red brick is hit only by a red run",
         {"OOGr.....", "..O......", plain, plain, plain, plain, plain, plain, plain},
         BotMove::swap({2, 1}, {2, 0}),
         kFullTeam,
         3,
         0,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        const BoardStrategy strategy(cellsOf(c.rows), kScore, c.team);
        const BoardStrategy::Effect e = strategy.evaluate(c.move);
        EXPECT_EQ(e.gems, c.gems) << c.what;
        EXPECT_EQ(e.summons, c.summons) << c.what;
        EXPECT_EQ(e.bricks, c.bricks) << c.what;
        EXPECT_EQ(e.enemyDamage, c.enemyDamage) << c.what;
        EXPECT_EQ(e.bossDamage, c.bossDamage) << c.what;
    }
}

// A pet walks onto gems only, as far as its moves go, and blasts where it stops; the damage is its
// attack less the enemy's defence.
TEST(BoardStrategyTest, WalksAPetToItsTargetAndBlastsThere) {
    const BoardStrategy strategy(cellsOf({"qGBGO....", "OBOYE....", "G#YBG....", ".........", ".........",
                                          ".........", ".........", ".........", "........."}),
                                 kEnemies, kFullTeam);
    for (const BotMove& m : strategy.candidates()) {
        if (m.kind != BotMove::Kind::Walk)
            continue;
        EXPECT_EQ(m.cells.front(), CellVec2(0, 0));
        EXPECT_LE(m.cells.size(), 5u) << m.describe();
        EXPECT_NE(m.cells.back(), CellVec2(1, 2)) << "stepped onto a brick: " << m.describe();
    }
    // From d2 the plus reaches the enemy on e2; from a3 the brick on b3.
    const BoardStrategy::Effect atEnemy =
        strategy.evaluate(BotMove::walk({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}));
    EXPECT_EQ(atEnemy.enemyDamage, 50);
    EXPECT_EQ(atEnemy.enemiesKilled, 0);
    const BoardStrategy::Effect atBrick = strategy.evaluate(BotMove::walk({{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(atBrick.bricks, 1);
    EXPECT_EQ(atBrick.enemyDamage, 0);

    const BotMove chosen = strategy.choose();
    EXPECT_EQ(chosen.kind, BotMove::Kind::Walk) << chosen.describe();
    EXPECT_GT(strategy.evaluate(chosen).enemyDamage, 0) << chosen.describe();
}

// The same board read for different objectives: b1 down lines up red beside an enemy, f1 down
// green over sludge, c5 down four orange.
TEST(BoardStrategyTest, PrefersWhatTheObjectiveNeeds) {
    const BoardStrategy::Cells cells =
        cellsOf({"RGR.GBG..", "ERY.PGP..", ".........", ".........", "OOBO.....", "..O......", ".........",
                 ".........", "........."},
                {{4, 0}, {5, 0}, {6, 0}});
    const BotMove enemyRun = BotMove::swap({1, 1}, {1, 0});
    const BotMove sludgeRun = BotMove::swap({5, 1}, {5, 0});
    const BotMove summonRun = BotMove::swap({2, 5}, {2, 4});
    auto same = [](const BotMove& a, const BotMove& b) {
        return a.kind == b.kind && a.cells.size() == 2 &&
               ((a.cells[0] == b.cells[0] && a.cells[1] == b.cells[1]) ||
                (a.cells[0] == b.cells[1] && a.cells[1] == b.cells[0]));
    };
    const struct {
        int objective;
        std::array<bool, 7> team;
        BotMove expected;
    } cases[] = {
        {kSludge, kFullTeam, sludgeRun},
        {kEnemies, kNoTeam, enemyRun},
        {kScore, kFullTeam, summonRun},
        // Runs do not hurt this boss: the pet the run summons is what will.
        {kBoss, kFullTeam, summonRun},
    };
    for (const auto& c : cases) {
        const BotMove chosen = BoardStrategy(cells, c.objective, c.team).choose();
        EXPECT_TRUE(same(chosen, c.expected)) << "objective " << c.objective << ": " << chosen.describe();
    }
}

gftest::BoardBot::Options winning() {
    gftest::BoardBot::Options options;
    options.policy = gftest::BoardBot::Policy::Win;
    return options;
}

class BoardStrategyCampaignTest : public CampaignTest {};

std::string cellState(const StageGridCell& c) {
    return std::to_string(c.getItemId()) + " brick " + std::to_string(c.getBrickLv()) + " sludge " +
           std::to_string(c.getSludgeLv()) + " snow " + std::to_string(c.getSnowLv()) + " flags " +
           std::to_string(c.isJailed()) + std::to_string(c.isBurnt()) + std::to_string(c.isPet()) +
           std::to_string(c.isEnemy()) + std::to_string(c.isSwappableEnemy()) +
           std::to_string(c.isTombstone()) + std::to_string(c.isIce());
}

TEST_F(BoardStrategyCampaignTest, ChoosesWithoutDrawingFromTheGameOrChangingTheBoard) {
    gftest::seedGame(3);
    gftest::giveFullTeam();
    StageMap* board = open("red1:1", 3);
    ASSERT_NE(board, nullptr);
    gftest::BoardBot bot(stepper(), winning());
    ASSERT_TRUE(bot.runUntil([board] { return board->isRunning() && board->isAwaitingPlayer(); }, 5));
    const gftest::CellGrid before = gftest::copyCells(*board);
    const uint64_t draws = engine::Random::drawCount();
    const BoardStrategy strategy(*board);
    const BotMove move = strategy.choose();
    EXPECT_TRUE(move.isValid());
    EXPECT_EQ(strategy.aim(), BoardStrategy::Aim::Enemies);
    EXPECT_EQ(bot.choose(*board), move);
    EXPECT_EQ(engine::Random::drawCount(), draws);
    const gftest::CellGrid after = gftest::copyCells(*board);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(cellState(after[i]), cellState(before[i])) << "cell " << i;
}

// The short form of the campaign sweep: one stage of each kind of objective, at a seed the bot wins
// as the host's mid-game player, the board checked after every move.
struct WinCase {
    const char* stage;
    uint32_t seed;
};

class CampaignWinTest : public CampaignTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(CampaignWinTest, TheBotWinsTheStage) {
    gftest::BoardBot bot(stepper(), winning());
    const gftest::CampaignRunResult run =
        gftest::playCampaignRun(bot, GetParam().stage, GetParam().seed, gftest::PlayerProfile::Midgame);
    std::string breaches;
    for (const std::string& b : run.breaches)
        breaches += "\n  " + b;
    EXPECT_TRUE(run.breaches.empty()) << breaches;
    ASSERT_EQ(run.outcome, gftest::PlayOutcome::Ended) << run.result;
    EXPECT_TRUE(run.victory) << run.result;
}

std::string winCaseName(const ::testing::TestParamInfo<WinCase>& info) {
    std::string name = info.param.stage;
    for (char& c : name) {
        if (c == ':')
            c = '_';
    }
    return name + "_seed" + std::to_string(info.param.seed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Campaign, CampaignWinTest, ::testing::Values(
    WinCase{"prologue1:2", 1},   // sludge
    WinCase{"prologue1:4", 1},   // the boss
    WinCase{"prologue2:1", 10},  // the villain
    WinCase{"red1:1", 4},        // enemies
    WinCase{"red4:3", 3}),       // sludge against the clock
    winCaseName);
// clang-format on

}  // namespace
