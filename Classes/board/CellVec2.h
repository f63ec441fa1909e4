#pragma once
#include <cstdint>

// Address of one board cell: x grows to the right, y downwards; (-1, -1) is no cell.
// Per-cell arrays are indexed x * 9 + y.
struct CellVec2 {
    static constexpr int kBoardSize = 9;

    int16_t x = -1;
    int16_t y = -1;

    CellVec2() = default;
    CellVec2(int cx, int cy) : x(static_cast<int16_t>(cx)), y(static_cast<int16_t>(cy)) {}

    bool isValid() const { return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize; }

    bool operator==(const CellVec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CellVec2& o) const { return !(*this == o); }
    // Column first, then row: a strict order, so cells can key ordered maps.
    bool operator<(const CellVec2& o) const { return x < o.x || (x == o.x && y < o.y); }

    CellVec2 operator+(const CellVec2& o) const { return CellVec2(x + o.x, y + o.y); }
    CellVec2 operator-(const CellVec2& o) const { return CellVec2(x - o.x, y - o.y); }
};
