#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/MoveFinder.h"
#include "engine/base/Random.h"
#include "testing/LogCapture.h"

namespace {

// One character per cell, rows from the top: '1'..'6' colour gems, '.' cut-out, '_' gap, 'E' egg,
// 'I' frozen red gem; 'J', 'B' and 'P' are gem 1 jailed, burnt and carrying a pet, 'j', 'b', 'p' gem 2;
// 'X' is a pet on a burnt gem 1.
StageGridCell cellOf(char ch) {
    StageGridCell c;
    switch (ch) {
        case '.':
            break;
        case '_':
            c.setItemId(StageGridCell::ItemGap);
            break;
        case 'E':
            c.setItemId(StageGridCell::ItemEgg);
            break;
        case 'I':
            c.setItemId(StageGridCell::ItemIceBase);
            c.setIce(true);
            break;
        case 'J':
        case 'j':
            c.setItemId(ch == 'J' ? 1 : 2);
            c.setJailed(true);
            break;
        case 'B':
        case 'b':
            c.setItemId(ch == 'B' ? 1 : 2);
            c.setBurnt(true);
            break;
        case 'P':
        case 'p':
            c.setItemId(ch == 'P' ? 1 : 2);
            c.setPet(true);
            break;
        case 'X':
            c.setItemId(1);
            c.setPet(true);
            c.setBurnt(true);
            break;
        default:
            c.setItemId(static_cast<uint16_t>(ch - '0'));
    }
    return c;
}

void fill(MoveFinder& finder, const std::vector<std::string>& rows) {
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            finder.setGridCell(static_cast<int>(x), static_cast<int>(y), cellOf(rows[y][x]));
}

std::vector<MoveFinder::Move> findMoves(const std::vector<std::string>& rows) {
    MoveFinder finder;
    fill(finder, rows);
    finder.findPossibleMove();
    return finder.getPossibleMoveList();
}

bool adjacent(const CellVec2& a, const CellVec2& b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
}

// The cell a move's gem goes to: the neighbour of the moved cell that lines up with the other two.
CellVec2 targetOf(const MoveFinder::Move& m) {
    const CellVec2 p = m[0];
    for (const CellVec2& d : {CellVec2(-1, 0), CellVec2(1, 0), CellVec2(0, -1), CellVec2(0, 1)}) {
        std::vector<CellVec2> line = {p + d, m[1], m[2]};
        std::sort(line.begin(), line.end());
        const CellVec2 step = line[1] - line[0];
        if (adjacent(line[0], line[1]) && line[2] - line[1] == step)
            return p + d;
    }
    return CellVec2();
}

}  // namespace

TEST(MoveFinderTest, EmptyBoardHasNoMoveAndDrawsNothing) {
    engine::Random::seed(7);
    MoveFinder finder;
    finder.findPossibleMove();
    EXPECT_FALSE(finder.hasPossibleMove());
    EXPECT_TRUE(finder.getPossibleMove().empty());
    EXPECT_EQ(engine::Random::drawCount(), 0u);
}

TEST(MoveFinderTest, SingleMoveIsReturnedWithoutADraw) {
    engine::Random::seed(7);
    MoveFinder finder;
    fill(finder, {"1121"});
    finder.findPossibleMove();
    finder.findPossibleMove();  // a second call keeps the list
    ASSERT_EQ(finder.getPossibleMoveList().size(), 1u);
    const MoveFinder::Move expected = {CellVec2(3, 0), CellVec2(1, 0), CellVec2(0, 0)};
    EXPECT_EQ(finder.getPossibleMoveList()[0], expected);
    EXPECT_EQ(finder.getPossibleMove(), expected);
    EXPECT_EQ(engine::Random::drawCount(), 0u);
}

TEST(MoveFinderTest, SeveralMovesCostOneDrawEach) {
    engine::Random::seed(7);
    MoveFinder finder;
    fill(finder, {"1121", "....", "3343"});
    finder.findPossibleMove();
    const auto& moves = finder.getPossibleMoveList();
    ASSERT_EQ(moves.size(), 2u);
    for (int i = 1; i <= 3; ++i) {
        const MoveFinder::Move m = finder.getPossibleMove();
        EXPECT_NE(std::find(moves.begin(), moves.end(), m), moves.end());
        EXPECT_EQ(engine::Random::drawCount(), static_cast<uint64_t>(i));
    }
}

TEST(MoveFinderTest, TheCellSwappedIntoMustHoldAFreeGem) {
    // Gem 1 at (3, 0) would complete "11" by moving left into (2, 0).
    const std::vector<std::pair<char, bool>> targets = {
        {'2', true},  {'E', true},  {'p', true},  // gems, special or with a pet
        {'I', false}, {'j', false}, {'b', false},
        {'_', false}, {'.', false},  // frozen, jailed, burnt, gap, none
    };
    for (const auto& [target, found] : targets) {
        const std::string row = std::string("11") + target + "1";
        EXPECT_EQ(!findMoves({row}).empty(), found) << row;
    }
}

TEST(MoveFinderTest, MovedGemMayCarryAPetButItsPartnersMayNot) {
    const std::vector<std::pair<std::string, bool>> boards = {
        {"112P", true},                    // a pet walks like its gem
        {"112J", false},                   // a jailed or burnt gem is not moved
        {"112B", false}, {"P121", false},  // a pet does not line up with gems
        {"1P21", false}, {"J121", true},   // a jailed gem still lines up
        {"B121", false},                   // a burnt gem makes no run on the board
    };
    for (const auto& [row, found] : boards)
        EXPECT_EQ(!findMoves({row}).empty(), found) << row;
}

TEST(MoveFinderTest, ReportsExactlyTheSwapsThatMakeThree) {
    // Seeded boards of four colours without runs; every swap is checked by hand against the finder.
    std::mt19937 gen(2024);
    for (int round = 0; round < 20; ++round) {
        int grid[9][9];
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                do {
                    grid[x][y] = static_cast<int>(gen() % 4) + 1;
                } while ((x >= 2 && grid[x - 1][y] == grid[x][y] && grid[x - 2][y] == grid[x][y]) ||
                         (y >= 2 && grid[x][y - 1] == grid[x][y] && grid[x][y - 2] == grid[x][y]));
            }
        }
        auto at = [&](int x, int y) { return x >= 0 && x < 9 && y >= 0 && y < 9 ? grid[x][y] : 0; };

        std::set<std::pair<CellVec2, CellVec2>> expected;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                for (const CellVec2& d : {CellVec2(-1, 0), CellVec2(1, 0), CellVec2(0, -1), CellVec2(0, 1)}) {
                    const CellVec2 t = CellVec2(x, y) + d;
                    if (!t.isValid())
                        continue;
                    std::swap(grid[x][y], grid[t.x][t.y]);
                    const int c = grid[t.x][t.y];
                    int left = 0, right = 0, up = 0, down = 0;
                    while (at(t.x - left - 1, t.y) == c)
                        ++left;
                    while (at(t.x + right + 1, t.y) == c)
                        ++right;
                    while (at(t.x, t.y - up - 1) == c)
                        ++up;
                    while (at(t.x, t.y + down + 1) == c)
                        ++down;
                    if (left + right >= 2 || up + down >= 2)
                        expected.insert({CellVec2(x, y), t});
                    std::swap(grid[x][y], grid[t.x][t.y]);
                }
            }
        }

        MoveFinder finder;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                finder.setGridCell(x, y, cellOf(static_cast<char>('0' + grid[x][y])));
        finder.findPossibleMove();
        std::set<std::pair<CellVec2, CellVec2>> found;
        for (const MoveFinder::Move& m : finder.getPossibleMoveList()) {
            ASSERT_EQ(m.size(), 3u);
            const CellVec2 t = targetOf(m);
            ASSERT_TRUE(t.isValid()) << "round " << round;
            EXPECT_EQ(grid[m[1].x][m[1].y], grid[m[0].x][m[0].y]);
            EXPECT_EQ(grid[m[2].x][m[2].y], grid[m[0].x][m[0].y]);
            found.insert({m[0], t});
        }
        EXPECT_EQ(found, expected) << "round " << round;
    }
}

TEST(MoveFinderTest, PetPairsAreListedOnlyOnRequest) {
    MoveFinder finder;
    fill(finder, {"....", ".Pp.", ".X.."});
    finder.findPossibleMove();
    EXPECT_FALSE(finder.hasPossibleMove());

    finder.detectPetCollide();
    // Neighbours go left, down, right, up; the pet on a burnt gem is only ever the second of a pair.
    const std::vector<MoveFinder::Move> expected = {
        {CellVec2(1, 1), CellVec2(1, 2)}, {CellVec2(1, 1), CellVec2(2, 1)}, {CellVec2(2, 1), CellVec2(1, 1)}};
    EXPECT_EQ(finder.getPossibleMoveList(), expected);
}

TEST(MoveFinderTest, CellsOutsideTheBoardAreRefused) {
    engine::testing::LogCapture log;
    MoveFinder finder;
    fill(finder, {".121"});
    // (0, 65536) would land on (0, 0) if the coordinate were simply narrowed, and complete "1121".
    const StageGridCell gem = cellOf('1');
    finder.setGridCell(9, 0, gem);
    finder.setGridCell(-1, 0, gem);
    finder.setGridCell(0, 65536, gem);
    EXPECT_EQ(log.count("MoveFinder::setGridCell() Error"), 3u);
    finder.findPossibleMove();
    EXPECT_FALSE(finder.hasPossibleMove());
}
