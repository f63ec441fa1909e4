#include <gtest/gtest.h>

#include <vector>

#include "board/Match.h"

namespace {

// A span given as (-1, -1) stays unset, as the board's builder leaves it.
Match makeMatch(int joinX, int joinY, int startX, int endX, int startY, int endY) {
    Match m;
    m.setJoinPoint(joinX, joinY);
    if (endX >= 0)
        m.setHorizontalSpan(startX, endX);
    if (endY >= 0)
        m.setVerticalSpan(startY, endY);
    return m;
}

Match horizontal(int joinX, int joinY, int startX, int endX) {
    return makeMatch(joinX, joinY, startX, endX, -1, -1);
}
Match vertical(int joinX, int joinY, int startY, int endY) {
    return makeMatch(joinX, joinY, -1, -1, startY, endY);
}

// A match of the given lengths somewhere on the board; 0 leaves that span unset.
Match ofLengths(int h, int v) {
    return makeMatch(4, 4, h ? 4 : -1, h ? 4 + h - 1 : -1, v ? 4 : -1, v ? 4 + v - 1 : -1);
}

}  // namespace

TEST(MatchTest, NewMatchIsUnsetAndInvalid) {
    const Match m;
    EXPECT_EQ(m.getJoinX(), -1);
    EXPECT_EQ(m.getStartX(), -1);
    EXPECT_EQ(m.getEndY(), -1);
    EXPECT_FALSE(m.isValid());
    EXPECT_EQ(m.getMaximunMatchLength(), 0);
}

TEST(MatchTest, HorizontalRunLengthsAndItsMissingJoinCell) {
    const Match m = horizontal(3, 5, 2, 4);
    EXPECT_TRUE(m.isValid());
    EXPECT_TRUE(m.isHorizontallyMatch());
    EXPECT_FALSE(m.isVerticallyMatch());
    EXPECT_FALSE(m.isDoubleMatch());
    EXPECT_EQ(m.getHorizontalMatchLength(), 3);
    EXPECT_EQ(m.getVerticalMatchLength(), 0);
    EXPECT_EQ(m.getMaximunMatchLength(), 3);
    // The join column is judged by the (unset) vertical span alone.
    EXPECT_FALSE(m.containsPoint(CellVec2(3, 5)));
    EXPECT_TRUE(m.containsPoint(CellVec2(2, 5)));
    EXPECT_TRUE(m.containsPoint(CellVec2(4, 5)));
    EXPECT_FALSE(m.containsPoint(CellVec2(5, 5)));
    EXPECT_FALSE(m.containsPoint(CellVec2(2, 4)));

    // A vertical run does contain its join cell.
    const Match v = vertical(3, 5, 4, 6);
    EXPECT_TRUE(v.containsPoint(CellVec2(3, 5)));
    EXPECT_TRUE(v.containsPoint(CellVec2(3, 6)));
    EXPECT_FALSE(v.containsPoint(CellVec2(3, 7)));
}

TEST(MatchTest, SpansShorterThanThreeOrUnsetAreNoMatch) {
    EXPECT_FALSE(horizontal(2, 0, 2, 3).isValid());
    EXPECT_FALSE(vertical(0, 2, 2, 3).isValid());
    EXPECT_EQ(horizontal(2, 0, 2, 3).getHorizontalMatchLength(), 0);
    Match negative;
    negative.setHorizontalSpan(-4, -1);
    negative.setVerticalSpan(-4, -1);
    EXPECT_FALSE(negative.isValid());

    const Match cross = makeMatch(3, 3, 1, 5, 3, 5);
    EXPECT_TRUE(cross.isDoubleMatch());
    EXPECT_EQ(cross.getHorizontalMatchLength(), 5);
    EXPECT_EQ(cross.getVerticalMatchLength(), 3);
    EXPECT_EQ(cross.getMaximunMatchLength(), 5);
}

TEST(MatchTest, EqualityComparesTheLengthPairInEitherOrientation) {
    struct Row {
        int ah, av, bh, bv;
        bool equal;
    };
    const std::vector<Row> rows = {
        {3, 0, 0, 3, true}, {5, 3, 3, 5, true}, {4, 0, 3, 0, false}, {3, 3, 3, 0, false}, {4, 4, 4, 4, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ofLengths(r.ah, r.av) == ofLengths(r.bh, r.bv), r.equal)
            << r.ah << "x" << r.av << " vs " << r.bh << "x" << r.bv;
    }
    // Positions do not count.
    EXPECT_TRUE(horizontal(1, 1, 0, 2) == vertical(7, 8, 6, 8));
}

TEST(MatchTest, OrderingPutsDoublesAboveSingles) {
    struct Row {
        int ah, av, bh, bv;
        bool less;
    };
    const std::vector<Row> rows = {
        {5, 0, 3, 3, true}, {3, 3, 5, 0, false},  // any double beats any single
        {5, 3, 5, 4, true}, {5, 4, 5, 3, false},  // equal maximum: the shorter second run is smaller
        {3, 4, 5, 3, true}, {5, 3, 3, 4, false},  // otherwise the maximum decides
        {3, 0, 0, 4, true}, {4, 0, 0, 4, false}, {0, 4, 4, 0, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ofLengths(r.ah, r.av) < ofLengths(r.bh, r.bv), r.less)
            << r.ah << "x" << r.av << " < " << r.bh << "x" << r.bv;
    }
}

TEST(MatchTest, IntersectOnAnL) {
    // Row 4 from x 2 to 4 and column 2 from y 4 to 6, meeting at (2, 4).
    const Match corner = makeMatch(2, 4, 2, 4, 4, 6);
    const Match rowPart = horizontal(3, 4, 2, 4);
    const Match columnPart = vertical(2, 5, 4, 6);
    EXPECT_TRUE(corner.isIntersect(rowPart));
    EXPECT_TRUE(corner.isIntersect(columnPart));
    EXPECT_TRUE(rowPart.isIntersect(columnPart));
    EXPECT_TRUE(columnPart.isIntersect(rowPart));
    EXPECT_TRUE(rowPart.isIntersect(corner));
}

TEST(MatchTest, IntersectOnAT) {
    // Row 2 from x 1 to 5 with a stem down column 3 to y 4.
    const Match barEnd = horizontal(5, 2, 1, 5);
    const Match stemFoot = vertical(3, 4, 2, 4);
    EXPECT_TRUE(barEnd.isIntersect(stemFoot));
    EXPECT_TRUE(stemFoot.isIntersect(barEnd));
    EXPECT_TRUE(horizontal(1, 2, 1, 5).isIntersect(stemFoot));
    // Two candidates of one run touch.
    EXPECT_TRUE(horizontal(1, 2, 1, 5).isIntersect(barEnd));
    EXPECT_TRUE(vertical(3, 3, 2, 4).isIntersect(stemFoot));
}

TEST(MatchTest, ParallelRunsNeverIntersect) {
    EXPECT_FALSE(horizontal(1, 2, 1, 3).isIntersect(horizontal(1, 3, 1, 3)));
    EXPECT_FALSE(horizontal(2, 2, 1, 3).isIntersect(horizontal(2, 3, 0, 4)));
    EXPECT_FALSE(vertical(4, 0, 0, 2).isIntersect(vertical(5, 1, 0, 2)));
}

TEST(MatchTest, DownwardRowWalkStartsOnePastTheJoin) {
    // (5, 2) is tested though the other run ends at its join (4, 2); the downward column walk, by
    // contrast, starts at the join itself.
    const Match other = horizontal(4, 2, 2, 4);
    EXPECT_TRUE(horizontal(3, 2, 5, 7).isIntersect(other));
    EXPECT_FALSE(horizontal(3, 2, 6, 7).isIntersect(other));
}
