#pragma once
#include <cstdint>

#include "board/CellVec2.h"

// One run of equal colour gems found from a join cell: a horizontal span on the join row, a vertical
// span on the join column, or both. An unset span stays (-1, -1).
class Match {
public:
    void setJoinPoint(int x, int y);
    void setHorizontalSpan(int startX, int endX);
    void setVerticalSpan(int startY, int endY);

    int16_t getJoinX() const { return joinX_; }
    int16_t getJoinY() const { return joinY_; }
    int16_t getStartX() const { return startX_; }
    int16_t getEndX() const { return endX_; }
    int16_t getStartY() const { return startY_; }
    int16_t getEndY() const { return endY_; }

    bool isHorizontallyMatch() const { return endX_ >= 0 && endX_ - startX_ > 1; }
    bool isVerticallyMatch() const { return endY_ >= 0 && endY_ - startY_ > 1; }
    bool isValid() const { return isHorizontallyMatch() || isVerticallyMatch(); }
    bool isDoubleMatch() const { return isHorizontallyMatch() && isVerticallyMatch(); }

    // 0 for a span that is no match.
    uint16_t getHorizontalMatchLength() const;
    uint16_t getVerticalMatchLength() const;
    uint16_t getMaximunMatchLength() const;

    // The join column is judged by the vertical span alone, so a purely horizontal match does not
    // contain its own join cell.
    bool containsPoint(const CellVec2& p) const;
    // Whether the two matches touch; scans the other's span from its join towards this join.
    bool isIntersect(const Match& other) const;

    // Same pair of lengths in either orientation; positions do not count.
    friend bool operator==(const Match& a, const Match& b);
    friend bool operator!=(const Match& a, const Match& b) { return !(a == b); }
    // Which of two touching matches is the smaller: any double beats any single run.
    friend bool operator<(const Match& a, const Match& b);

private:
    int16_t joinX_ = -1;
    int16_t joinY_ = -1;
    int16_t startX_ = -1;
    int16_t endX_ = -1;
    int16_t startY_ = -1;
    int16_t endY_ = -1;
};
