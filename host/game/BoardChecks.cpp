/*
 * Looks for broken rules on a board and returns each finding as a line of text, so an empty list
 * means nothing was found. For a board at rest it asks the two barriers whether work is pending,
 * compares each cell with the pieces it should hold, looks for gem pieces that no cell holds, and
 * last looks for runs left standing. Rules about neighbours read one copy of the cell models,
 * while rules about pieces read the live nodes. CounterWatch is separate: it keeps the counters of
 * its previous call and judges how they changed. The run count used here also scores the bot's
 * swaps.
 */
#include "game/BoardChecks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "board/Brick.h"
#include "board/CellsProcessController.h"
#include "board/ColorGem.h"
#include "board/Gem.h"
#include "board/GemsFallController.h"
#include "board/GridCellNode.h"
#include "board/Ice.h"
#include "board/Sludge.h"
#include "board/Snow.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "board/StagePet.h"
#include "board/Tombstone.h"

namespace gftest {

namespace {

constexpr int kSize = CellVec2::kBoardSize;
// A piece placed while a larger frame showed (a jail breaking as it falls) stands a few points off.
constexpr float kPlaceTolerance = 3.0f;

// Must agree with the layout copyCells fills, or the rules would read other cells than the ones
// they name in their messages.
size_t at(const CellVec2& c) {
    return static_cast<size_t>(c.x * kSize + c.y);
}

// What can take part in a run. Burnt gems and pets break one; a jail is not tested, so a jailed
// colour gem still counts.
bool isPlainGem(const StageGridCell& cell) {
    return cell.isColorGem() && !cell.isBurnt() && !cell.isPet();
}

// Gives both notations, so cell (2, 3) reads "c4 (2,3)".
std::string where(int x, int y) {
    return cellName(CellVec2(x, y)) + " (" + std::to_string(x) + "," + std::to_string(y) + ")";
}

std::string describeCell(const GridCellNode& cell) {
    std::ostringstream text;
    text << "code " << cell.getItemId();
    if (cell.isPet())
        text << " pet";
    if (cell.isEnemy())
        text << " enemy";
    if (cell.isJailed())
        text << " jailed";
    if (cell.isBurnt())
        text << " burnt";
    if (cell.isIce())
        text << " ice";
    if (cell.isTombstone())
        text << " tombstone";
    if (cell.getSludgeLv() != 0)
        text << " sludge " << cell.getSludgeLv();
    return text.str();
}

// A piece the board shows for a cell: on the board and, when `placed`, standing on the cell.
void checkBoardPiece(GridItem* piece, const GridCellNode& cell, const StageMap& board, const char* what,
                     const std::string& at, std::vector<std::string>& out, bool placed) {
    // The piece must not be null. With another parent its position would be in other coordinates,
    // so the check ends here and does not compare places.
    if (piece->getParent() != &board) {
        out.push_back(at + ": its " + what + " piece is not on the board");
        return;
    }
    // A piece still on its way (the gems a shuffle redraws land after the turn begins) is judged
    // once it has arrived.
    if (!placed || piece->getNumberOfRunningActions() != 0)
        return;
    // Cell and piece positions are compared in the board's coordinates, with the piece's own
    // offset added to the cell's.
    const engine::Vec2 expected = cell.getPosition() + piece->getItemPositionOffset();
    const engine::Vec2 actual = piece->getPosition();
    // Each axis is judged alone: 2.5 points off passes, 4 points off on either axis is reported.
    if (std::fabs(expected.x - actual.x) > kPlaceTolerance ||
        std::fabs(expected.y - actual.y) > kPlaceTolerance) {
        std::ostringstream text;
        text << at << ": " << describeCell(cell) << ", its " << what << " piece (frame \""
             << piece->getSpriteFrameName() << "\", " << piece->getContentSize().width << " x "
             << piece->getContentSize().height << ") stands at (" << actual.x << "," << actual.y
             << "), the cell wants (" << expected.x << "," << expected.y << ")";
        out.push_back(text.str());
    }
}

// An obstacle piece the cell itself holds.
void checkCellPiece(const engine::Node* piece, const GridCellNode& cell, const char* what,
                    const std::string& at, std::vector<std::string>& out) {
    // Obstacle pieces are children of their cell, unlike gems, which are children of the board. A
    // missing piece and a piece with the wrong parent get different messages.
    if (piece == nullptr)
        out.push_back(at + ": " + describeCell(cell) + " without its " + what + " piece");
    else if (piece->getParent() != &cell)
        out.push_back(at + ": its " + what + " piece is not on the cell");
}

// Whether the fill rules still reach a gap on this board: straight down its column, or diagonally
// from beside the cell above it. A gap they reach must not be left once the board settles.
bool fillReaches(const CellGrid& grid, const CellVec2& gap, std::string& how) {
    // Follows the two ways a piece can arrive and puts the one it found into how, which is only
    // set when the result is true.
    auto cellAt = [&grid](int x, int y) -> const StageGridCell& { return grid[at(CellVec2(x, y))]; };
    // The loop has no condition of its own: it ends at the top edge, at a piece or at a blocker.
    // Other gaps are passed over, so for a gap at c4 with c3 empty and a gem at c2, the gem at c2
    // is named.
    for (int y = gap.y - 1;; --y) {
        if (y < 0) {
            how = "its column is open to the top";
            return true;
        }
        // A blocker closes the column from above, which leaves only the diagonal ways below.
        const StageGridCell& c = cellAt(gap.x, y);
        if (c.isCutOut() || c.isObstacleButNoEnemy() || c.isNotSwappableEnemy())
            break;
        if (c.isGem() || c.isPet() || c.isSwappableEnemy()) {
            how = "a piece stands above it at " + cellName(CellVec2(gap.x, y));
            return true;
        }
    }
    if (gap.y == 0)
        return false;
    for (int side : {-1, 1}) {
        // For a gap at c4 the left side is tried first, with its source at b3, then the right side
        // with d3.
        const int sx = gap.x + side;
        if (sx < 0 || sx >= kSize)
            continue;
        // Obstacles both beside the gap and above it close the corner between them. For a gap at
        // c4, b4 and c3 together shut off b3, while one of them alone does not.
        if (cellAt(sx, gap.y).isObstacle() && cellAt(gap.x, gap.y - 1).isObstacle())
            continue;
        const StageGridCell& source = cellAt(sx, gap.y - 1);
        // A gem or pet slides only when it is not jailed and has no gap right under it, as it
        // would drop straight down there. A swappable enemy counts without these two conditions.
        const bool slides =
            ((source.isGem() || source.isPet()) && !source.isJailed() && !cellAt(sx, gap.y).isGap()) ||
            source.isSwappableEnemy();
        if (slides) {
            how = "a piece beside it at " + cellName(CellVec2(sx, gap.y - 1)) + " can slide in";
            return true;
        }
    }
    return false;
}

// The two findings are independent and one gap can cause both. A listed gap that no piece can
// reach, such as one shut in by obstacles, is allowed and gives none.
void checkGap(const StageMap& board, const CellGrid& grid, int x, int y, std::vector<std::string>& out) {
    const CellVec2 gap(x, y);
    const auto& queue = board.getGapQueue();
    if (std::find(queue.begin(), queue.end(), gap) == queue.end())
        out.push_back(where(x, y) + ": a gap the board no longer lists, so nothing will ever fill it");
    std::string how;
    if (fillReaches(grid, gap, how))
        out.push_back(where(x, y) + ": a gap is left though " + how);
}

void checkCell(const GridCellNode& cell, const StageMap& board, const CellGrid& grid, int x, int y,
               std::vector<std::string>& out) {
    const std::string at = where(x, y);
    // A gap is judged by the fill rules alone; the piece rules below are for filled cells.
    if (cell.isGap()) {
        checkGap(board, grid, x, y, out);
        return;
    }
    // Flag and piece must agree both ways: a pet cell needs its piece, and a cell without the flag
    // must not keep one.
    if (cell.isPet()) {
        StagePet* pet = cell.getStagePet();
        // Pets keep the point they were placed or summoned at, so only their parent is checked.
        if (pet == nullptr)
            out.push_back(at + ": " + describeCell(cell) + " without a pet piece");
        else if (pet->getParent() != &board)
            out.push_back(at + ": its pet piece is not on the board");
        // A pet stands on top of a colour gem, so its cell must still carry a colour gem's code.
        if (!cell.isColorGem())
            out.push_back(at + ": a pet on " + describeCell(cell) + ", not on a colour gem");
    } else if (cell.getStagePet() != nullptr) {
        out.push_back(at + ": " + describeCell(cell) + " still holds a pet piece");
    }
    if (cell.isEnemy()) {
        // Only the presence of the enemy piece is checked, not its parent or place.
        if (cell.getStageEnemy() == nullptr)
            out.push_back(at + ": " + describeCell(cell) + " without an enemy piece");
    } else if (cell.getStageEnemy() != nullptr && !cell.isBossCell()) {
        // Boss cells are exempt, as they may hold an enemy piece without the enemy flag.
        out.push_back(at + ": " + describeCell(cell) + " still holds an enemy piece");
    }
    // Pets and enemies have their own rules above, so only bare gems must show a gem piece.
    if (cell.isGem() && !cell.isPet() && !cell.isEnemy()) {
        Gem* gem = cell.getGemSprite();
        if (gem == nullptr)
            out.push_back(at + ": " + describeCell(cell) + " without a gem piece");
        else if (cell.isJailed())  // the jail frame is larger than the gem it was placed with
            checkBoardPiece(gem, cell, board, "gem", at, out, false);
        else
            checkBoardPiece(gem, cell, board, "gem", at, out, true);
    }
    if (cell.isIce()) {
        if (cell.getIceSprite() == nullptr)
            out.push_back(at + ": " + describeCell(cell) + " without an ice piece");
        // The ice flag and the item code must tell the same story: the code has to lie in the ice
        // range, both ends included.
        if (cell.getItemId() < StageGridCell::ItemIceBase || cell.getItemId() > StageGridCell::ItemIceLast)
            out.push_back(at + ": ice flag on " + describeCell(cell));
    }
    if (cell.isTombstone() && cell.getTombstoneSprite() == nullptr)
        out.push_back(at + ": " + describeCell(cell) + " without a tombstone piece");
    if (cell.isBrick()) {
        // From level 2 on the black brick is the piece to expect, below that the normal one.
        const engine::Node* brick = cell.getBrickLv() >= 2
                                        ? static_cast<const engine::Node*>(cell.getBlackBrickSprite())
                                        : static_cast<const engine::Node*>(cell.getBrickSprite());
        // Below level 2 the black piece is accepted as well, so a missing piece is reported only
        // when both are null.
        if (brick == nullptr && cell.getBrickLv() < 2)
            brick = cell.getBlackBrickSprite();
        checkCellPiece(brick, cell, "brick", at, out);
        // Reported in addition to the piece check, since a brick flag with no level left
        // contradicts itself.
        if (cell.getBrickLv() == 0)
            out.push_back(at + ": a brick with level 0");
    }
    if (cell.isSnow())
        checkCellPiece(cell.getSnowballSprite(), cell, "snowball", at, out);
    // The level selects which piece must be there: 1 the plain sludge, 2 the dark one. Level 0
    // asks for none, and a level above 2 is itself the finding.
    if (cell.getSludgeLv() == 1)
        checkCellPiece(cell.getSludgeSprite(), cell, "sludge", at, out);
    else if (cell.getSludgeLv() == 2)
        checkCellPiece(cell.getDarkSludgeSprite(), cell, "dark sludge", at, out);
    else if (cell.getSludgeLv() > 2)
        out.push_back(at + ": sludge level " + std::to_string(cell.getSludgeLv()));
}

}  // namespace

// Counts the gems of one code in a line through p, p included, looking both ways along d. With
// equal gems at c4, d4 and e4, each of the three gets 3 for d = (1, 0). A lone gem gets 1, and a
// cell off the board or without a plain gem gets 0. d must not be (0, 0), or the walk would not
// leave p.
int runLength(const CellGrid& grid, const CellVec2& p, const CellVec2& d) {
    if (!p.isValid() || !isPlainGem(grid[at(p)]))
        return 0;
    const uint16_t code = grid[at(p)].getItemId();
    int n = 1;
    for (int sign : {-1, 1}) {
        // Each side stops at the board edge or at the first cell that is no plain gem or has
        // another code, so equal gems behind a break are not counted.
        for (CellVec2 q(p.x + sign * d.x, p.y + sign * d.y);
             q.isValid() && isPlainGem(grid[at(q)]) && grid[at(q)].getItemId() == code;
             q = CellVec2(q.x + sign * d.x, q.y + sign * d.y))
            ++n;
    }
    return n;
}

// Meant for a board that waits for the player. While gems still fall or blasts still run, normal
// states in between would be reported as findings.
std::vector<std::string> checkSettledBoard(const StageMap& board) {
    std::vector<std::string> out;
    // Both barriers are read from their singletons and not from the board passed in, so they must
    // belong to the same running stage.
    const CellsProcessController* cells = CellsProcessController::getInstance();
    if (!cells->isIdle()) {
        std::ostringstream text;
        text << "the cells barrier is not idle: " << cells->getProcessCellCount() << " cells, "
             << cells->getBlastCount() << " blasts, " << cells->getBlastedCellAnimCount() << " animations"
             << (cells->isProcessing() ? ", a pass running" : "");
        out.push_back(text.str());
    }
    if (const size_t falling = GemsFallController::getInstance()->getFallingGemCount())
        out.push_back("the fall barrier still waits for " + std::to_string(falling) + " pieces");

    // Taken once before the cells are visited, so all neighbour rules see the same state.
    const CellGrid grid = copyCells(board);
    // Gem pieces that cells own, gathered during the cell pass. It must be complete before the
    // children of the board are compared with it.
    std::set<const engine::Node*> held;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const GridCellNode* cell = board.getGridCell(x, y);
            // A missing cell is reported and skipped, as the checks after this use the node.
            if (cell == nullptr) {
                out.push_back(where(x, y) + ": no cell");
                continue;
            }
            checkCell(*cell, board, grid, x, y, out);
            if (cell->getGemSprite() != nullptr)
                held.insert(cell->getGemSprite());
        }
    }
    for (const engine::Node* child : board.getChildren()) {
        const auto* gem = dynamic_cast<const ColorGem*>(child);
        // A hidden piece, or one still running an action, is passed over because it may be on its
        // way out. Only a visible, resting piece without a cell is a leftover.
        if (gem != nullptr && gem->isVisible() && held.count(gem) == 0 &&
            gem->getNumberOfRunningActions() == 0) {
            std::ostringstream text;
            text << "a colour-gem piece no cell holds at (" << gem->getPosition().x << ","
                 << gem->getPosition().y << ")";
            out.push_back(text.str());
        }
    }

    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const CellVec2 p(x, y);
            const int h = runLength(grid, p, CellVec2(1, 0));
            const int v = runLength(grid, p, CellVec2(0, 1));
            // Each cell of a run is reported, so a run of 3 gives three lines. Where two runs
            // cross, the longer length is named.
            if (h >= 3 || v >= 3)
                out.push_back(where(x, y) + ": a run of " + std::to_string(std::max(h, v)) +
                              " left standing, code " + std::to_string(grid[at(p)].getItemId()));
        }
    }
    return out;
}

// Call it at least once for each move, and use a fresh watch for each stage, since a counter that
// starts over would look like a wrong step. The first call has nothing to compare with, so it
// makes only the checks that need a single reading.
std::vector<std::string> CounterWatch::observe(const StageMap& board, uint16_t ownerCounter,
                                               uint16_t ownerScore) {
    std::vector<std::string> out;
    // A 16-bit counter near its top came from below 0.
    constexpr uint16_t kWrapped = 0xF000;
    const uint16_t score = board.getScore();
    const uint16_t moves = board.getMoveCount();
    const uint16_t sludge = board.getSludgeCount();
    // Taking 1 from 0 in 16 bits gives 65535, far above the limit of 61440. A real count must
    // therefore stay below that limit.
    auto wrapped = [&out](const char* name, uint16_t value) {
        if (value >= kWrapped)
            out.push_back(std::string(name) + " wrapped around: " + std::to_string(value));
    };
    wrapped("the sludge count", sludge);
    wrapped("the enemy count", board.getEnemyCount());
    wrapped("the brick count", board.getBrickCount());
    wrapped("the moves or seconds left", ownerCounter);
    // Hit points are compared only while the board has a boss.
    if (board.getStageBoss() != nullptr && board.getBossHp() > board.getBossStartHp())
        out.push_back("the boss has " + std::to_string(board.getBossHp()) + " hit points of " +
                      std::to_string(board.getBossStartHp()));
    // The score is kept in two places, on the board and by the scene, and both must match at each
    // call.
    if (score != ownerScore)
        out.push_back("the board's score " + std::to_string(score) + " is not the scene's " +
                      std::to_string(ownerScore));
    if (!first_) {
        if (score < score_)
            out.push_back("the score went down from " + std::to_string(score_) + " to " +
                          std::to_string(score));
        // The count may stay or rise by one between calls: from 7 to 8 passes, from 7 to 9 is
        // reported.
        if (moves < moves_ || moves > moves_ + 1)
            out.push_back("the move count went from " + std::to_string(moves_) + " to " +
                          std::to_string(moves));
        if (sludge > sludge_)
            out.push_back("the sludge count went up from " + std::to_string(sludge_) + " to " +
                          std::to_string(sludge));
        // The counter may fall by any amount between calls, so only a rise is a finding.
        if (ownerCounter > counter_)
            out.push_back("the moves or seconds left went up from " + std::to_string(counter_) + " to " +
                          std::to_string(ownerCounter));
    }
    // The new values are stored even after a finding, so a wrong jump is reported once and later
    // calls compare with the value after it.
    first_ = false;
    score_ = score;
    moves_ = moves;
    sludge_ = sludge;
    counter_ = ownerCounter;
    return out;
}

}  // namespace gftest
