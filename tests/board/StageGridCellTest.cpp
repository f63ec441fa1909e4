/*
 * Checks the plain data of the board without any engine: which coordinates are valid and how they
 * sort, and what a cell answers from its item code, flags and levels. Cells are built by value,
 * given a code and then the flags or levels a case needs, and asked through their predicates. The
 * deduct methods change a cell in place, so those tests call them in a row and look at the code
 * and level after each step. Code and flags are separate inputs, and several predicates need both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/CellVec2.h"
#include "board/StageGridCell.h"

namespace {

// Sets the code and nothing else. A frozen or enemy code does not raise the matching flag, so
// tests that need the flag set it themselves.
StageGridCell cellWithCode(uint16_t code) {
    StageGridCell c;
    c.setItemId(code);
    return c;
}

}  // namespace

// Both coordinates must lie in 0 to 8. The default (-1, -1) falls outside, so it can stand for no
// cell.
TEST(CellVec2Test, ValidOnlyInsideTheBoardAndNoneByDefault) {
    EXPECT_EQ(CellVec2(), CellVec2(-1, -1));
    EXPECT_FALSE(CellVec2().isValid());
    for (const CellVec2& p : {CellVec2(9, 0), CellVec2(0, 9), CellVec2(-1, 0), CellVec2(-1, -1)})
        EXPECT_FALSE(p.isValid()) << p.x << "," << p.y;
    for (const CellVec2& p : {CellVec2(0, 0), CellVec2(8, 8), CellVec2(3, 7)})
        EXPECT_TRUE(p.isValid()) << p.x << "," << p.y;
}

TEST(CellVec2Test, OrderKeepsCellsDistinctAsMapKeys) {
    // (0, 1) and (1, 0) must not both sort before each other, or a map loses one of them.
    EXPECT_NE(CellVec2(0, 1) < CellVec2(1, 0), CellVec2(1, 0) < CellVec2(0, 1));
    // Five entries with (1, 0) twice must give four keys, the repeated one counted 2.
    std::map<CellVec2, int> cells;
    for (const CellVec2& p : {CellVec2(1, 0), CellVec2(0, 1), CellVec2(1, 1), CellVec2(0, 0), CellVec2(1, 0)})
        cells[p]++;
    // Checked before the lookup below, because operator[] would add a missing key and hide the
    // loss.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[CellVec2(1, 0)], 2);
    EXPECT_EQ(cells.begin()->first, CellVec2(0, 0));
}

TEST(StageGridCellTest, DefaultCellIsAnEmptyCutOut) {
    const StageGridCell c;
    EXPECT_TRUE(c.isCutOut());
    EXPECT_EQ(c.getItemId(), 0);
    EXPECT_EQ(c.getBrickType(), PetTypeNone);
    EXPECT_EQ(c.getSludgeLv() + c.getBrickLv() + c.getSnowLv(), 0);
    EXPECT_FALSE(c.isJailed() || c.isBurnt() || c.isPet() || c.isEnemy() || c.isSwappableEnemy() ||
                 c.isTombstone() || c.isIce() || c.isShadowGrid());
    EXPECT_FALSE(c.isGem());
    EXPECT_FALSE(c.isObstacle() || c.isObstacleBlockingGemsFall() || c.isObstacleButNoEnemy() ||
                 c.isBreakableObstacle());
}

TEST(StageGridCellTest, GemTypeMapsGemIdsToColoursAndNothingElse) {
    // Only 1 to 6 are colours. Brick (7), gap (9), special gems (11, 115), the frozen code 135 and
    // snow (153) must all give none, even though thawing turns 135 into a red gem.
    const std::vector<std::pair<uint16_t, PetType>> table = {
        {1, PetTypeOrange}, {2, PetTypeRed},    {3, PetTypeGreen},  {4, PetTypeYellow}, {5, PetTypePurple},
        {6, PetTypeBlue},   {0, PetTypeNone},   {7, PetTypeNone},   {9, PetTypeNone},   {11, PetTypeNone},
        {22, PetTypeNone},  {115, PetTypeNone}, {135, PetTypeNone}, {153, PetTypeNone},
    };
    for (const auto& [code, type] : table)
        EXPECT_EQ(cellWithCode(code).getGemType(), type) << "code " << code;

    // The pet flag lies on top of the gem code, so a pet still counts as a gem of its colour.
    StageGridCell pet = cellWithCode(1);
    pet.setPet(true);
    EXPECT_TRUE(pet.isColorGem());
    EXPECT_TRUE(pet.isGem());
    EXPECT_EQ(pet.getGemType(), PetTypeOrange);
}

TEST(StageGridCellTest, SpecialGemsAreGemsButNotColourGems) {
    for (uint16_t code : {10, 11, 12, 115, 116}) {
        const StageGridCell c = cellWithCode(code);
        EXPECT_TRUE(c.isSpecialGem() && c.isGem()) << "code " << code;
        EXPECT_FALSE(c.isColorGem()) << "code " << code;
    }
    // These include 9 and 13, the codes on either side of 10 to 12, so a range test that is one
    // too wide fails here.
    for (uint16_t code : {0, 7, 9, 13, 14, 20, 135, 153, 154})
        EXPECT_FALSE(cellWithCode(code).isGem()) << "code " << code;
}

TEST(StageGridCellTest, ColourBrickNeedsBothTheBrickCodeAndAColour) {
    StageGridCell brick = cellWithCode(StageGridCell::ItemBrick);
    EXPECT_FALSE(brick.isColorBrick());
    brick.setBrickType(PetTypeYellow);
    EXPECT_TRUE(brick.isColorBrick());
    // The brick colour is set on a gem code here, and that alone must not make it a brick.
    StageGridCell gem = cellWithCode(3);
    gem.setBrickType(PetTypeYellow);
    EXPECT_FALSE(gem.isColorBrick());
}

TEST(StageGridCellTest, ObstaclePredicatesPerKindOfContent) {
    // One kind of content with the expected answers of the four predicates. They are separate
    // questions: a cell can be an obstacle without stopping falls, or breakable without being an
    // obstacle.
    struct Row {
        std::string content;
        std::function<void(StageGridCell&)> make;
        bool blocksFall, obstacle, butNoEnemy, breakable;
    };
    // The boss cell is an obstacle that lets gems fall past. The unbreakable, the mini spider, the
    // jailed gem and the tombstone are obstacles that do not count as breakable.
    const std::vector<Row> rows = {
        {"colour gem", [](StageGridCell& c) { c.setItemId(2); }, false, false, false, false},
        {"gap", [](StageGridCell& c) { c.setItemId(9); }, false, false, false, false},
        {"unbreakable", [](StageGridCell& c) { c.setItemId(16); }, true, true, true, false},
        {"brick", [](StageGridCell& c) { c.setItemId(7); }, true, true, true, true},
        {"mini spider", [](StageGridCell& c) { c.setItemId(15); }, true, true, true, false},
        {"boss cell", [](StageGridCell& c) { c.setItemId(14); }, false, true, true, true},
        {"jailed gem",
         [](StageGridCell& c) {
             // The same code as the colour gem above; the jail flag alone turns it into an
             // obstacle.
             c.setItemId(2);
             c.setJailed(true);
         },
         true, true, true, false},
        {"enemy",
         [](StageGridCell& c) {
             // An enemy is an obstacle and breakable, but isObstacleButNoEnemy leaves it out.
             c.setItemId(20);
             c.setEnemy(true);
         },
         true, true, false, true},
        {"swappable enemy",
         [](StageGridCell& c) {
             // Being swappable takes away both obstacle answers of a plain enemy and leaves only
             // breakable.
             c.setItemId(20);
             c.setEnemy(true);
             c.setSwappableEnemy(true);
         },
         false, false, false, true},
        {"tombstone",
         [](StageGridCell& c) {
             c.setItemId(155);
             c.setTombstone(true);
         },
         true, true, true, false},
        {"ice",
         [](StageGridCell& c) {
             // 137 is 135 + 2, the frozen yellow without sludge.
             c.setItemId(137);
             c.setIce(true);
         },
         true, true, true, true},
        {"snowball", [](StageGridCell& c) { c.setItemId(153); }, true, true, true, true},
        {"burnt gem",
         [](StageGridCell& c) {
             // Burning, like sludge below, changes none of the four answers for a gem.
             c.setItemId(2);
             c.setBurnt(true);
         },
         false, false, false, false},
        {"gem on dark sludge",
         [](StageGridCell& c) {
             c.setItemId(2);
             c.setSludgeLv(2);
         },
         false, false, false, false},
        {"pet",
         [](StageGridCell& c) {
             c.setItemId(2);
             c.setPet(true);
         },
         false, false, false, false},
    };
    for (const Row& row : rows) {
        // A new cell for each row, so no flag carries over from the row before.
        StageGridCell c;
        row.make(c);
        EXPECT_EQ(c.isObstacleBlockingGemsFall(), row.blocksFall) << row.content;
        EXPECT_EQ(c.isObstacle(), row.obstacle) << row.content;
        EXPECT_EQ(c.isObstacleButNoEnemy(), row.butNoEnemy) << row.content;
        EXPECT_EQ(c.isBreakableObstacle(), row.breakable) << row.content;
    }
}

TEST(StageGridCellTest, DeductIceThawsEveryFrozenCodeIntoItsColourGem) {
    // Frozen colours run red, orange, yellow, green, blue, purple.
    const uint16_t gemIds[] = {2, 1, 4, 3, 6, 5};
    for (uint16_t sludge = 0; sludge <= 2; ++sludge) {
        for (int colour = 0; colour < 6; ++colour) {
            // Each sludge level has its own block of six codes from 135 on. Sludge 1 with colour 2
            // gives 135 + 6 + 2 = 143, which thaws to yellow, 4; the last code is 135 + 12 + 5 =
            // 152.
            const uint16_t code = static_cast<uint16_t>(135 + 6 * sludge + colour);
            StageGridCell c = cellWithCode(code);
            c.setIce(true);
            // The level is held apart from the code, so the thaw must leave it alone although the
            // frozen code depended on it.
            c.setSludgeLv(sludge);
            c.deductIce();
            EXPECT_EQ(c.getItemId(), gemIds[colour]) << "code " << code;
            EXPECT_FALSE(c.isIce()) << "code " << code;
            EXPECT_EQ(c.getSludgeLv(), sludge) << "code " << code;
        }
    }
    // 134 and 153 lie just outside the frozen range 135 to 152. Such a code stays as it is, but
    // the ice flag is still cleared.
    for (uint16_t code : {3, 134, 153}) {
        StageGridCell c = cellWithCode(code);
        c.setIce(true);
        c.deductIce();
        EXPECT_EQ(c.getItemId(), code);
        EXPECT_FALSE(c.isIce());
    }
}

TEST(StageGridCellTest, BlackBrickTakesTwoHitsThenLeavesAGap) {
    StageGridCell c = cellWithCode(StageGridCell::ItemBrick);
    // The level counts the hits left: 2 becomes 1 with the brick still there, then 0 with a gap in
    // its place.
    c.setBrickLv(2);
    c.deductBrick();
    EXPECT_EQ(c.getItemId(), StageGridCell::ItemBrick);
    EXPECT_EQ(c.getBrickLv(), 1);
    c.deductBrick();
    EXPECT_TRUE(c.isGap());
    EXPECT_EQ(c.getBrickLv(), 0);
    // A further hit must not wrap the level round to 65535.
    c.deductBrick();
    EXPECT_TRUE(c.isGap());
    EXPECT_EQ(c.getBrickLv(), 0);
}

TEST(StageGridCellTest, SnowAndSludgeDeductionsStopAtZero) {
    StageGridCell snow = cellWithCode(StageGridCell::ItemSnow);
    snow.setSnowLv(1);
    snow.deductSnow();
    EXPECT_TRUE(snow.isGap());
    EXPECT_EQ(snow.getSnowLv(), 0);
    // The cell is a gap by now, and one more deduction must leave the level at 0.
    snow.deductSnow();
    EXPECT_EQ(snow.getSnowLv(), 0);

    StageGridCell sludge = cellWithCode(4);
    sludge.setSludgeLv(2);
    sludge.deductSludge();
    EXPECT_EQ(sludge.getSludgeLv(), 1);
    sludge.deductSludge();
    // One deduction more than there are levels.
    sludge.deductSludge();
    EXPECT_EQ(sludge.getSludgeLv(), 0);
    // Sludge lies under the gem, so clearing it keeps the item, whereas snow is the item and
    // leaves a gap.
    EXPECT_EQ(sludge.getItemId(), 4);
}

TEST(StageGridCellTest, EqualOnlyAsTheSameColourGem) {
    // Jail plays no part in the comparison; only the colour of the gem counts.
    StageGridCell jailed = cellWithCode(5);
    jailed.setJailed(true);
    EXPECT_TRUE(cellWithCode(5) == jailed);
    EXPECT_FALSE(cellWithCode(5) == cellWithCode(6));
    // Two special gems of one kind are unequal on purpose.
    for (uint16_t code : {10, 11, 12, 115, 116})
        EXPECT_FALSE(cellWithCode(code) == cellWithCode(code)) << "code " << code;
    // Empty cells and bricks are not equal even to their own kind. The operator asks whether two
    // gems match, so it cannot be used to find out whether a cell has changed.
    EXPECT_FALSE(cellWithCode(0) == cellWithCode(0));
    EXPECT_FALSE(cellWithCode(7) == cellWithCode(7));
}
