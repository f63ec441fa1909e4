#include "board/MoveFinder.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {

// The eight horizontal patterns, then the eight vertical ones.
const MoveFinder::PossibleMove kCombos[] = {
    {{{-2, 0}, {-3, 0}}, {-1, 0}},    // left, into its row
    {{{2, 0}, {3, 0}}, {1, 0}},       // right, into its row
    {{{-2, 1}, {-1, 1}}, {0, 1}},     // down, to the right end of a pair
    {{{-2, -1}, {-1, -1}}, {0, -1}},  // up, to the right end of a pair
    {{{1, -1}, {2, -1}}, {0, -1}},    // up, to the left end of a pair
    {{{1, 1}, {2, 1}}, {0, 1}},       // down, to the left end of a pair
    {{{-1, 1}, {1, 1}}, {0, 1}},      // down, between two
    {{{-1, -1}, {1, -1}}, {0, -1}},   // up, between two
    {{{0, -2}, {0, -3}}, {0, -1}},    // up, into its column
    {{{0, 2}, {0, 3}}, {0, 1}},       // down, into its column
    {{{1, -2}, {1, -1}}, {1, 0}},     // right, below a pair
    {{{-1, -2}, {-1, -1}}, {-1, 0}},  // left, below a pair
    {{{-1, 1}, {-1, 2}}, {-1, 0}},    // left, above a pair
    {{{1, 1}, {1, 2}}, {1, 0}},       // right, above a pair
    {{{1, -1}, {1, 1}}, {1, 0}},      // right, between two
    {{{-1, -1}, {-1, 1}}, {-1, 0}},   // left, between two
};

// Neighbour order of the pet search: left, down, right, up.
const CellVec2 kNeighbours[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

}  // namespace

MoveFinder::MoveFinder() : combos_(std::begin(kCombos), std::end(kCombos)) {}

void MoveFinder::setGridCell(int x, int y, const StageGridCell& cell) {
    const CellVec2 p(x, y);
    if (x != p.x || y != p.y || !inBoard(p)) {
        engine::log("MoveFinder::setGridCell() Error: cell x:%d, y:%d is outside the board", x, y);
        return;
    }
    grid_[p.x * CellVec2::kBoardSize + p.y] = cell;
}

void MoveFinder::findPossibleMove() {
    if (possibleMoves_.empty())
        detectGemMatch();
}

MoveFinder::Move MoveFinder::getPossibleMove() const {
    if (possibleMoves_.empty())
        return {};
    if (possibleMoves_.size() == 1)
        return possibleMoves_.front();
    const int last = static_cast<int>(possibleMoves_.size()) - 1;
    return possibleMoves_[static_cast<size_t>(engine::Random::randomInt(0, last))];
}

void MoveFinder::detectGemMatch() {
    for (int y = 0; y < CellVec2::kBoardSize; ++y) {
        for (int x = 0; x < CellVec2::kBoardSize; ++x) {
            const StageGridCell& cell = cellAt(CellVec2(x, y));
            if (cell.isColorGem() && !cell.isBurnt() && !cell.isJailed())
                findComboForCell(CellVec2(x, y));
        }
    }
}

void MoveFinder::findComboForCell(const CellVec2& p) {
    if (!inBoard(p))
        return;
    const uint16_t code = cellAt(p).getItemId();
    for (const PossibleMove& combo : combos_) {
        const CellVec2 target = p + combo.swapDirection;
        if (!inBoard(target))
            continue;
        const StageGridCell& t = cellAt(target);
        if (!t.isGem() || t.isJailed() || t.isBurnt())
            continue;

        Move move{p};
        bool fits = true;
        for (const CellVec2& offset : combo.offsets) {
            const CellVec2 o = p + offset;
            // A burnt gem makes no run on the board, so it cannot complete one here either.
            const bool partner = inBoard(o) && cellAt(o).isColorGem() && !cellAt(o).isPet() &&
                                 !cellAt(o).isBurnt() && cellAt(o).getItemId() == code;
            if (partner)
                move.push_back(o);
            else
                fits = false;
        }
        if (fits)
            possibleMoves_.push_back(move);
    }
}

void MoveFinder::detectPetCollide() {
    for (int y = 0; y < CellVec2::kBoardSize; ++y) {
        for (int x = 0; x < CellVec2::kBoardSize; ++x) {
            const CellVec2 p(x, y);
            const StageGridCell& cell = cellAt(p);
            if (!cell.isColorGem() || !cell.isPet() || cell.isBurnt())
                continue;
            for (const CellVec2& d : kNeighbours) {
                const CellVec2 n = p + d;
                if (inBoard(n) && cellAt(n).isColorGem() && cellAt(n).isPet())
                    possibleMoves_.push_back({p, n});
            }
        }
    }
}
