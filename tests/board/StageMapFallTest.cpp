// Falls and refills: straight and diagonal fills, new gems above the board, items leaving at the bottom.
#include <gtest/gtest.h>

#include <string>

#include "StageMapTest.h"
#include "board/Gem.h"

namespace {

// The layouts have their gaps, written as '_', from the start, so a fall can be tested without
// making a move first.
class FallTest : public StageMapTest {
protected:
    // The settle step of a move, started on the board as set up (its gaps queued by the map).
    void settleNow() { map()->finishGemsProcess(); }
};

TEST_F(FallTest, AColumnOfGapsTakesTheGemsAboveAndNewGemsStackedAboveTheBoard) {
    ASSERT_NE(makeBoard({"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGB_OG", "RRGBRO_BR", "GBROGB_OG",
                         "ROGBROGBR", "GBROGBROG", "ROGBROGBR"}),
              nullptr);
    // The pieces are noted before the fall so that each can be found again three rows lower; new
    // gems of the same colour would not pass for them.
    Gem* a = cellAt(6, 0)->getGemSprite();
    Gem* b = cellAt(6, 1)->getGemSprite();
    Gem* c = cellAt(6, 2)->getGemSprite();
    settleNow();

    // One walk: each gem falls the whole way, the lowest first.
    EXPECT_EQ(cellAt(6, 5)->getGemSprite(), c);
    EXPECT_EQ(cellAt(6, 4)->getGemSprite(), b);
    EXPECT_EQ(cellAt(6, 3)->getGemSprite(), a);
    EXPECT_FLOAT_EQ(c->getDelayBeforeFall(), 0.0f);
    EXPECT_FLOAT_EQ(b->getDelayBeforeFall(), 0.04f);
    EXPECT_FLOAT_EQ(a->getDelayBeforeFall(), 0.08f);
    // New gems wait one above the other and go on with the delays of the old ones: row 2 starts at
    // 480 + 38 = 518 after 0.12 s, row 0 at 594 after 0.2 s.
    for (int y = 2, n = 1; y >= 0; --y, ++n) {
        Gem* spawned = cellAt(6, y)->getGemSprite();
        ASSERT_NE(spawned, nullptr);
        EXPECT_FLOAT_EQ(spawned->getPositionY(), 480 + 38.0f * n) << "row " << y;
        EXPECT_FLOAT_EQ(spawned->getDelayBeforeFall(), 0.08f + 0.04f * n);
    }
    EXPECT_NE(idAt(6, 1), idAt(6, 2)) << "no two equal colours made in a row in a column";
    EXPECT_NE(idAt(6, 0), idAt(6, 1));

    ASSERT_TRUE(settle());
    EXPECT_TRUE(cellsAgreeWithPieces());
    EXPECT_FLOAT_EQ(c->getPositionY(), cellAt(6, 5)->getPositionY() + c->getItemPositionOffset().y);
}

TEST_F(FallTest, AGapUnderABlockedColumnIsFilledDiagonallyLeftSideFirst) {
    struct Case {
        const char* name;
        StageMapTest::Layout layout;
        CellVec2 source;
    };
    // The brick at (4, 3) keeps the gap at (4, 4) from being filled straight down. The second case
    // puts a wall at (3, 4), beside the gap, and the gem then comes from the right.
    const Case cases[] = {
        {"from the left",
         {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBRObBROG", "RRGB_OGBR", "GBROGBROG", "ROGBROGBR",
          "GBROGBROG", "ROGBROGBR"},
         {3, 3}},
        {"from the right when the left side is walled",
         {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBRObBROG", "RRG#_OGBR", "GBROGBROG", "ROGBROGBR",
          "GBROGBROG", "ROGBROGBR"},
         {5, 3}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        ASSERT_NE(makeBoard(t.layout), nullptr);
        Gem* slides = cellAt(t.source.x, t.source.y)->getGemSprite();
        // Noted before the fall, because the cell it came from is itself refilled straight down.
        Gem* above = cellAt(t.source.x, t.source.y - 1)->getGemSprite();
        settleNow();
        EXPECT_EQ(cellAt(4, 4)->getGemSprite(), slides);
        EXPECT_EQ(cellAt(t.source.x, t.source.y)->getGemSprite(), above) << "the source is filled from above";
        EXPECT_TRUE(cellAt(4, 3)->isBrick());
        ASSERT_TRUE(settle());
        EXPECT_TRUE(cellsAgreeWithPieces());
        dropBoard();
    }
}

TEST_F(FallTest, AnItemReachingTheBottomRowLeavesAndItsCellIsRefilled) {
    ASSERT_NE(makeBoard({"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "RRGBROGBR", "GBROGBROG",
                         "ROGBROGBR", "eBROGBROG", "_OGBROGBR"}),
              nullptr);
    // Held here because the piece is taken off the board and its parent is checked afterwards.
    engine::RefPtr<Gem> egg = cellAt(0, 7)->getGemSprite();
    settleNow();
    // The item first takes the bottom cell like any falling gem, and leaves only while the board
    // settles.
    EXPECT_EQ(cellAt(0, 8)->getGemSprite(), egg.get());
    ASSERT_TRUE(settle());

    EXPECT_TRUE(cellAt(0, 8)->isColorGem());
    EXPECT_NE(cellAt(0, 8)->getGemSprite(), egg.get());
    EXPECT_EQ(egg->getParent(), nullptr) << "the item's piece left the board";
    EXPECT_EQ(owner().count("egg"), 0u) << "leaving at the bottom gives nothing";
    EXPECT_TRUE(cellsAgreeWithPieces());
}

}  // namespace
