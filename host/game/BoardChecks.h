#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/BoardBot.h"

class StageMap;

namespace gftest {

// The longest run of equal plain colour gems (not burnt, no pet; a jailed one counts) through the
// cell along the direction, as the board's match detection counts it; 0 for any other cell.
int runLength(const CellGrid& grid, const CellVec2& cell, const CellVec2& direction);

// What a board waiting for the player must hold. Each breach is one line naming the cell or the
// barrier; empty when the board is sound.
//   - both completion barriers idle, nothing falling;
//   - every cell's code agrees with its pieces: pets, enemies, gems, ice, tombstones, bricks,
//     snowballs and sludge have their pieces, on the board at the cell;
//   - a gap is left only where the fill rules cannot reach it yet, and the board still lists it;
//   - no colour-gem piece on the board that no cell holds;
//   - no run of three left standing.
std::vector<std::string> checkSettledBoard(const StageMap& board);

// The counters of one stage play, read after every settled move: they move only the ways the game
// moves them, and none wraps around.
class CounterWatch {
public:
    // `ownerCounter` is the moves or seconds left the stage scene shows, `ownerScore` its score.
    // Returns the breaches since the last reading.
    std::vector<std::string> observe(const StageMap& board, uint16_t ownerCounter, uint16_t ownerScore);

private:
    bool first_ = true;
    uint16_t score_ = 0;
    uint16_t moves_ = 0;
    uint16_t sludge_ = 0;
    uint16_t counter_ = 0;
};

}  // namespace gftest
