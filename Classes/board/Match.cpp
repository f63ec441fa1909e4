/*
 * Measures, compares and intersects runs of gems described by a join cell and two inclusive spans.
 * The length getters turn an unset or too short span into 0, and both comparison operators rest on
 * those lengths, not on positions. isIntersect is built on containsPoint: it tests the other
 * match's join first, then walks cells of the other's spans.
 */
#include "board/Match.h"

#include <algorithm>

void Match::setJoinPoint(int x, int y) {
    joinX_ = static_cast<int16_t>(x);
    joinY_ = static_cast<int16_t>(y);
}

void Match::setHorizontalSpan(int startX, int endX) {
    startX_ = static_cast<int16_t>(startX);
    endX_ = static_cast<int16_t>(endX);
}

void Match::setVerticalSpan(int startY, int endY) {
    startY_ = static_cast<int16_t>(startY);
    endY_ = static_cast<int16_t>(endY);
}

uint16_t Match::getHorizontalMatchLength() const {
    // Both ends count: columns 2 to 4 give 4 - 2 + 1 = 3, the shortest span that passes as a
    // match.
    return isHorizontallyMatch() ? static_cast<uint16_t>(endX_ - startX_ + 1) : 0;
}

uint16_t Match::getVerticalMatchLength() const {
    return isVerticallyMatch() ? static_cast<uint16_t>(endY_ - startY_ + 1) : 0;
}

uint16_t Match::getMaximunMatchLength() const {
    return std::max(getHorizontalMatchLength(), getVerticalMatchLength());
}

bool Match::containsPoint(const CellVec2& p) const {
    if (p.x == joinX_)
        return startY_ <= p.y && p.y <= endY_;
    if (p.y == joinY_)
        return startX_ <= p.x && p.x <= endX_;
    return false;
}

bool Match::isIntersect(const Match& other) const {
    // Two single runs on different rows, or in different columns, cannot share a cell, so the walk
    // is skipped. A double match has a second arm that may still touch, so it goes through the
    // full test.
    if (!isDoubleMatch() && !other.isDoubleMatch()) {
        const bool parallelRows =
            isHorizontallyMatch() && other.isHorizontallyMatch() && joinY_ != other.joinY_;
        const bool parallelColumns =
            isVerticallyMatch() && other.isVerticallyMatch() && joinX_ != other.joinX_;
        if (parallelRows || parallelColumns)
            return false;
    }
    if (containsPoint(CellVec2(other.joinX_, other.joinY_)))
        return true;

    // Walk the other's spans from its join towards the side this join lies on. The downward walks differ
    // (the horizontal one starts one past the join, the vertical one at it); established, kept as is.
    if (other.isHorizontallyMatch()) {
        if (joinX_ > other.joinX_) {
            for (int x = other.joinX_ + 1; x <= other.endX_; ++x)
                if (containsPoint(CellVec2(x, other.joinY_)))
                    return true;
        } else {
            // Equal join columns come here too. With a join at 4 and a start at 2 the cells tried
            // are 5, 4, 3 and 2.
            for (int x = other.joinX_ + 1; x >= other.startX_; --x)
                if (containsPoint(CellVec2(x, other.joinY_)))
                    return true;
        }
    }
    if (other.isVerticallyMatch()) {
        if (joinY_ > other.joinY_) {
            for (int y = other.joinY_ + 1; y <= other.endY_; ++y)
                if (containsPoint(CellVec2(other.joinX_, y)))
                    return true;
        } else {
            for (int y = other.joinY_; y >= other.startY_; --y)
                if (containsPoint(CellVec2(other.joinX_, y)))
                    return true;
        }
    }
    return false;
}

// Lengths are compared straight and then swapped: 3 across with 4 down equals 4 across with 3
// down, and a row of 5 equals a column of 5.
bool operator==(const Match& a, const Match& b) {
    const uint16_t ah = a.getHorizontalMatchLength(), av = a.getVerticalMatchLength();
    const uint16_t bh = b.getHorizontalMatchLength(), bv = b.getVerticalMatchLength();
    return (ah == bh && av == bv) || (ah == bv && av == bh);
}

bool operator<(const Match& a, const Match& b) {
    const bool aDouble = a.isDoubleMatch(), bDouble = b.isDoubleMatch();
    if (aDouble && bDouble) {
        // Doubles rank by the longer arm, then by the shorter: 4 by 4 is below 5 by 3 because 4 <
        // 5, and 5 by 3 is below 5 by 4 because 3 < 4.
        if (a.getMaximunMatchLength() == b.getMaximunMatchLength()) {
            const uint16_t aMin = std::min(a.getHorizontalMatchLength(), a.getVerticalMatchLength());
            const uint16_t bMin = std::min(b.getHorizontalMatchLength(), b.getVerticalMatchLength());
            return aMin < bMin;
        }
        return a.getMaximunMatchLength() < b.getMaximunMatchLength();
    }
    if (aDouble)
        return false;
    if (bDouble)
        return true;
    return a.getMaximunMatchLength() < b.getMaximunMatchLength();
}
