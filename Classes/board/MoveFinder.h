#pragma once
#include <array>
#include <vector>

#include "board/CellVec2.h"
#include "board/StageGridCell.h"

// Lists the swaps that would line up three colour gems on a copy of the board's 9 x 9 cells.
// Built, filled with setGridCell for every cell, asked, and thrown away within one operation.
class MoveFinder {
public:
    // When the two offset cells hold the colour of cell P, swapping P with P + swapDirection makes three.
    struct PossibleMove {
        std::vector<CellVec2> offsets;
        CellVec2 swapDirection;
    };
    // The cell to move, then the two cells it would line up with (a pet pair for detectPetCollide).
    using Move = std::vector<CellVec2>;

    MoveFinder();

    // Cells outside the board are refused with a log line.
    void setGridCell(int x, int y, const StageGridCell& cell);

    // Runs detectGemMatch unless moves were already found.
    void findPossibleMove();
    bool hasPossibleMove() const { return !possibleMoves_.empty(); }
    // One found move chosen at random; draws a number only when there are two or more. Empty when none.
    Move getPossibleMove() const;
    const std::vector<Move>& getPossibleMoveList() const { return possibleMoves_; }

    // Every free colour gem (neither burnt nor jailed), row by row from the top.
    void detectGemMatch();
    // Appends one move per combo pattern that fits at p.
    void findComboForCell(const CellVec2& p);
    // Appends [cell, neighbour] for every ordered pair of neighbouring pets; the board's move check skips it.
    void detectPetCollide();

private:
    static bool inBoard(const CellVec2& p) { return p.isValid(); }
    const StageGridCell& cellAt(const CellVec2& p) const { return grid_[p.x * CellVec2::kBoardSize + p.y]; }

    std::array<StageGridCell, CellVec2::kBoardSize * CellVec2::kBoardSize> grid_;
    std::vector<Move> possibleMoves_;
    std::vector<PossibleMove> combos_;
};
