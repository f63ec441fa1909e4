// The bot that plays boards for the whole-stage tests and the host: how it reads cells, lists and
// weighs swaps, and plays them as touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <utility>

#include "CampaignTest.h"
#include "board/GridCellNode.h"
#include "board/StagePet.h"
#include "data/PetMember.h"
#include "engine/base/Random.h"
#include "game/BoardBot.h"
#include "game/BoardChecks.h"

namespace {

using gftest::BotMove;
using gftest::CellGrid;

TEST(BoardBotNotationTest, NamesCellsAsAPersonTypesThem) {
    // CellVec2() stands for no cell, the answer to any name that doesn't parse. The letter gives x
    // and the digit less one gives y, so c4 is (2, 3); j1 lies past column i, rows start at 1 so
    // a0 fails, and a10 is past row 9.
    const std::pair<const char*, CellVec2> cases[] = {
        {"a1", CellVec2(0, 0)}, {"c4", CellVec2(2, 3)}, {"i9", CellVec2(8, 8)},
        {"C4", CellVec2(2, 3)}, {"j1", CellVec2()},     {"a0", CellVec2()},
        {"a10", CellVec2()},    {"", CellVec2()},       {"4c", CellVec2()}};
    for (const auto& c : cases)
        EXPECT_EQ(gftest::parseCellName(c.first), c.second) << c.first;
    EXPECT_EQ(gftest::cellName(CellVec2(2, 3)), "c4");
    EXPECT_EQ(gftest::cellName(CellVec2()), "??");

    EXPECT_EQ(BotMove::swap(CellVec2(2, 3), CellVec2(3, 3)).describe(), "c4 right");
    // A swap reads as its first cell and the direction of the second. y grows downwards, so going
    // from y 3 to y 2 is up.
    EXPECT_EQ(BotMove::swap(CellVec2(2, 3), CellVec2(2, 2)).describe(), "c4 up");
    EXPECT_EQ(BotMove::walk({CellVec2(2, 3), CellVec2(2, 4), CellVec2(3, 4)}).describe(), "walk c4 c5 d5");
    // Only straight neighbours make a move.
    EXPECT_FALSE(BotMove::swap(CellVec2(2, 3), CellVec2(3, 4)).isValid());
    // c4 to c6 skips a row, and a walk may not jump over a cell.
    EXPECT_FALSE(BotMove::walk({CellVec2(2, 3), CellVec2(2, 5)}).isValid());
    // The first cell is where the finger goes down, so one cell alone holds no step.
    EXPECT_FALSE(BotMove::walk({CellVec2(2, 3)}).isValid());
}

// A grid of one letter per cell: R O Y G B P colour gems, '.' a brick; lower case marks the gem as a
// pet's (r), burnt (o) or jailed (g).
CellGrid gridOf(const std::array<const char*, 9>& rows) {
    CellGrid grid;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            // Cells are stored column by column (x * 9 + y) while the rows are read as [y][x], so
            // the strings look like the board on screen. c4, at (2, 3), is index 21.
            StageGridCell& cell = grid[static_cast<size_t>(x * 9 + y)];
            const char c = rows[static_cast<size_t>(y)][x];
            static const std::string kColours = "ORGYPB";  // gem ids 1 to 6
            // The search ignores case, so a marked gem keeps its colour: 'r' is found as 'R' at
            // index 1 and becomes gem id 2. The cast to unsigned char is there because toupper is
            // undefined for negative values.
            const size_t upper =
                kColours.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            cell.setItemId(upper == std::string::npos ? uint16_t{StageGridCell::ItemBrick}
                                                      : static_cast<uint16_t>(upper + 1));
            // Each mark belongs to one letter only: another lower-case letter, such as 'b', gives
            // a plain gem of its colour.
            cell.setPet(c == 'r');
            cell.setBurnt(c == 'o');
            cell.setJailed(c == 'g');
        }
    }
    return grid;
}

TEST(BoardBotEvaluationTest, WeighsASwapByTheGemsItClearsAndTheRunsThatSummon) {
    struct Case {
        const char* what;
        std::array<const char*, 9> rows;  // only the top rows matter; the rest are bricks
        CellVec2 a, b;
        // One point for each gem cleared, plus a bonus for a run that summons: 2 for four in line,
        // 4 for five, 3 for a crossing. In the crossing case the red from d1 lands on c1 and
        // completes a row and a column of three; c1 is in both, hence the - 1, and the worth is 8.
        int worth;
    };
    const char* bricks = ".........";
    const Case cases[] = {
        {"a run of three",
         {"RRB......", "..R......", bricks, bricks, bricks, bricks, bricks, bricks, bricks},
         {2, 1},
         {2, 0},
         3},
        {"a run of four summons",
         {"RRBR.....", "..R......", bricks, bricks, bricks, bricks, bricks, bricks, bricks},
         {2, 1},
         {2, 0},
         4 + 2},
        {"a run of five summons more",
         {"RRBRR....", "..R......", bricks, bricks, bricks, bricks, bricks, bricks, bricks},
         {2, 1},
         {2, 0},
         5 + 4},
        {"runs crossing at the swapped cell",
         {"RRBR.....", "..R......", "..R......", bricks, bricks, bricks, bricks, bricks, bricks},
         {3, 0},
         {2, 0},
         3 + 3 - 1 + 3},
        {"both cells make runs",
         {"RGG......", "GRR......", bricks, bricks, bricks, bricks, bricks, bricks, bricks},
         {0, 0},
         {0, 1},
         3 + 3},
        {"a pet's gem is no partner",
         {"rRB......", "..R......", bricks, bricks, bricks, bricks, bricks, bricks, bricks},
         {2, 1},
         {2, 0},
         0},
        {"a burnt gem is no partner",
         {"oOB......", "..O......", bricks, bricks, bricks, bricks, bricks, bricks, bricks},
         {2, 1},
         {2, 0},
         0},
        {"jailed gems line up",
         {"ggB......", "..G......", bricks, bricks, bricks, bricks, bricks, bricks, bricks},
         {2, 1},
         {2, 0},
         3},
        {"no run at all",
         {"RGB......", "B........", bricks, bricks, bricks, bricks, bricks, bricks, bricks},
         {0, 0},
         {0, 1},
         0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gftest::BoardBot::evaluateSwap(gridOf(c.rows), c.a, c.b), c.worth) << c.what;
}

class BoardBotTest : public CampaignTest {};

// Every swap of two free gems that lines up three, found by trying them all.
std::set<std::pair<CellVec2, CellVec2>> swapsByTrial(const StageMap& board) {
    const CellGrid grid = gftest::copyCells(board);
    // Jailed gems count towards a run but can't be swapped themselves, so this is stricter than
    // what evaluateSwap accepts as a partner.
    auto free = [&grid](const CellVec2& p) {
        const StageGridCell& c = grid[static_cast<size_t>(p.x * 9 + p.y)];
        return c.isGem() && !c.isJailed() && !c.isBurnt() && !c.isPet();
    };
    std::set<std::pair<CellVec2, CellVec2>> found;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            // Right and down are enough: the left and upper neighbours were paired when the loop
            // stood on them, so each pair is tried once.
            for (const CellVec2& d : {CellVec2(1, 0), CellVec2(0, 1)}) {
                const CellVec2 a(x, y), b = a + d;
                // isValid must come before free, which indexes the grid unchecked: from (0, 8)
                // down, b is (0, 9), whose index 9 is really the cell (1, 0).
                if (b.isValid() && free(a) && free(b) && gftest::BoardBot::evaluateSwap(grid, a, b) > 0)
                    found.insert({a, b});
            }
        }
    }
    return found;
}

TEST_F(BoardBotTest, ListsExactlyTheSwapsThatLineUpThreeWithoutDrawingFromTheGame) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        StageMap* board = open("prologue1:0", seed);
        ASSERT_NE(board, nullptr);
        gftest::BoardBot bot(stepper());
        ASSERT_TRUE(bot.runUntil([board] { return board->isRunning() && board->isAwaitingPlayer(); }, 5));

        // Counted only once the player's turn has come, so draws made while the board starts up
        // are left out. A draw by the bot would shift the random results that follow in a seeded
        // game.
        const uint64_t draws = engine::Random::drawCount();
        const std::vector<BotMove> swaps = gftest::BoardBot::listSwaps(*board);
        const BotMove chosen = bot.choose(*board);
        EXPECT_EQ(engine::Random::drawCount(), draws);

        std::set<std::pair<CellVec2, CellVec2>> listed;
        for (const BotMove& m : swaps) {
            ASSERT_TRUE(m.isValid()) << m.describe();
            EXPECT_GT(m.score, 0) << m.describe();
            // minmax puts both directions of a swap in one order, so a repeat collapses in the set
            // and shows as a smaller size below. It must also agree with swapsByTrial, which
            // stores the left or upper cell first.
            listed.insert(std::minmax(m.cells[0], m.cells[1]));
        }
        EXPECT_EQ(listed.size(), swaps.size()) << "a swap is listed twice";
        EXPECT_EQ(listed, swapsByTrial(*board)) << "seed " << seed;
        // The result is dereferenced at once, so each seed must open on a board with at least one
        // swap.
        const int best = std::max_element(swaps.begin(), swaps.end(), [](const BotMove& a, const BotMove& b) {
                             return a.score < b.score;
                         })->score;
        // Scores are compared rather than moves, as several swaps may tie for the best.
        EXPECT_EQ(chosen.score, best);
    }
}

TEST_F(BoardBotTest, APlayedSwapIsOneMoveOfTheStage) {
    StageMap* board = open("prologue1:1", 4);
    ASSERT_NE(board, nullptr);
    // With the First policy the choice is predictable, so it can be checked against the front of
    // the list.
    gftest::BoardBot bot(stepper(), {gftest::BoardBot::Policy::First, 0, 3});
    ASSERT_TRUE(bot.runUntil([board] { return board->isRunning() && board->isAwaitingPlayer(); }, 5));
    // Read before the move, so the check below holds whatever number the stage starts from.
    const uint16_t counter = screen()->getCounter();

    const BotMove move = bot.choose(*board);
    ASSERT_TRUE(move.isValid());
    EXPECT_EQ(move, gftest::BoardBot::listSwaps(*board).front());
    ASSERT_TRUE(bot.play(*board, move));
    // The move count, counter and score are read only after the board has handed the turn back.
    ASSERT_TRUE(bot.waitForPlayer(*board, 30));
    EXPECT_EQ(board->getMoveCount(), 1);
    EXPECT_EQ(screen()->getCounter(), counter - 1);
    EXPECT_GT(board->getScore(), 0);
    EXPECT_TRUE(screen()->isGameStarted());
    EXPECT_EQ(bot.movesPlayed(), 1);
}

// bonus1:1 has a pet on e5 from its map.
TEST_F(BoardBotTest, WalksAPetAlongItsPathAsOneMove) {
    StageMap* board = open("bonus1:1", 5);
    ASSERT_NE(board, nullptr);
    gftest::BoardBot bot(stepper());
    ASSERT_TRUE(bot.runUntil([board] { return board->isRunning() && board->isAwaitingPlayer(); }, 5));
    // The pet's e5 is (4, 4) counted from zero.
    const GridCellNode* start = board->getGridCell(4, 4);
    ASSERT_TRUE(start->isPet());
    // The pet is kept by pointer because the walk takes it off this cell.
    StagePet* pet = start->getStagePet();
    const int16_t moves = pet->getPet()->currentMove;
    // The walk below spends two of the pet's moves, so it needs at least that many left.
    ASSERT_GE(moves, 2);

    const BotMove walk = gftest::BoardBot::findPetWalk(*board, 2);
    ASSERT_EQ(walk.kind, BotMove::Kind::Walk);
    // Two steps make three cells, as the path includes the one the pet stands on.
    ASSERT_EQ(walk.cells.size(), 3u) << walk.describe();
    EXPECT_EQ(walk.cells.front(), CellVec2(4, 4));

    // Two steps, then the finger lifts: one move of the stage, two of the pet's.
    ASSERT_TRUE(bot.walkPet(*board, walk.cells));
    // Checked before waiting for the next turn: the steps are already paid for when walkPet
    // returns.
    EXPECT_EQ(pet->getPet()->currentMove, moves - 2);
    EXPECT_TRUE(board->getMoveList().empty());
    ASSERT_TRUE(bot.waitForPlayer(*board, 30));
    EXPECT_EQ(board->getMoveCount(), 1);
    EXPECT_EQ(screen()->getCounter(), 24);
    // This check is for a board at rest, so it has to follow waitForPlayer.
    EXPECT_TRUE(gftest::checkSettledBoard(*board).empty());
}

}  // namespace
