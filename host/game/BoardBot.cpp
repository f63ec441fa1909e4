/*
 * Chooses a move for a board and plays it as finger touches. Choosing works on a copy of the cell
 * models: MoveFinder supplies the swaps, each is scored on a swapped copy, and the policy takes
 * one of them or a pet walk. Playing turns cells into world points and sends touch down, movement
 * and touch up, with frames run through stepFrame_ in between. The time of the last touch start
 * keeps presses apart, and the count of played moves decides when a pet walk is due. A played move
 * returns before the board has settled, so a caller waits with waitForPlayer before choosing
 * again.
 */
#include "game/BoardBot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "board/GridCellNode.h"
#include "board/MoveFinder.h"
#include "board/StageMap.h"
#include "board/StagePet.h"
#include "data/PetMember.h"
#include "engine/director/Director.h"
#include "engine/testing/Stepper.h"
#include "game/BoardChecks.h"
#include "game/BoardStrategy.h"

namespace gftest {

namespace {

constexpr int kSize = CellVec2::kBoardSize;

bool onBoard(const CellVec2& c) {
    return c.isValid();
}

// Same layout as copyCells fills: c4 is (2, 3), so its index is 2 * 9 + 3 = 21. The cell must be
// on the board, as nothing is checked here.
size_t at(const CellVec2& c) {
    return static_cast<size_t>(c.x * kSize + c.y);
}

// What a swap exchanges between two cells; the obstacles and levels of each position stay.
void swapContents(StageGridCell& a, StageGridCell& b) {
    // A full copy of a is kept because a is overwritten before b takes its values.
    StageGridCell old = a;
    a.setItemId(b.getItemId());
    a.setBurnt(b.isBurnt());
    a.setPet(b.isPet());
    a.setEnemy(b.isEnemy());
    a.setSwappableEnemy(b.isSwappableEnemy());
    b.setItemId(old.getItemId());
    b.setBurnt(old.isBurnt());
    b.setPet(old.isPet());
    b.setEnemy(old.isEnemy());
    b.setSwappableEnemy(old.isSwappableEnemy());
}

// Gems a cell's runs clear, with extra worth for the runs that summon pets.
int worthAt(const CellGrid& grid, const CellVec2& p) {
    // A run counts from three gems on. A run of 3 is worth 3, a run of 4 gives 4 + 2 = 6, a run of
    // 5 gives 5 + 4 = 9. Two crossing runs of 3 give 3 + 3 - 1 + 3 = 8.
    const int h = runLength(grid, p, CellVec2(1, 0));
    const int v = runLength(grid, p, CellVec2(0, 1));
    const bool hRun = h >= 3, vRun = v >= 3;
    // The cell where both runs cross is in h and in v, so one is taken off to count it once.
    int worth = (hRun ? h : 0) + (vRun ? v : 0) - (hRun && vRun ? 1 : 0);
    for (int len : {hRun ? h : 0, vRun ? v : 0})
        worth += len >= 5 ? 4 : len == 4 ? 2 : 0;
    if (hRun && vRun)
        worth += 3;
    return worth;
}

// The neighbour of p that lines up with the two partner cells of a found move.
CellVec2 swapTarget(const MoveFinder::Move& move) {
    // Tries the four neighbours of p and returns the one that makes three cells in a line without
    // a hole. With p at (2, 3) and partners (3, 2) and (4, 2), only the step up to (2, 2) fits.
    // The move must have three cells; the result is off the board when no neighbour fits.
    const CellVec2& p = move[0];
    for (const CellVec2& d : {CellVec2(1, 0), CellVec2(0, 1), CellVec2(-1, 0), CellVec2(0, -1)}) {
        const CellVec2 t = p + d;
        std::array<CellVec2, 3> line{t, move[1], move[2]};
        const bool row = line[0].y == line[1].y && line[1].y == line[2].y;
        const bool column = line[0].x == line[1].x && line[1].x == line[2].x;
        if (!row && !column)
            continue;
        // The target may lie before, between or after its partners, so the three are sorted before
        // their spacing is compared.
        std::sort(line.begin(), line.end());
        const int lo = row ? line[0].x : line[0].y;
        const int mid = row ? line[1].x : line[1].y;
        const int hi = row ? line[2].x : line[2].y;
        // Three consecutive positions are required, which also rejects a neighbour that is itself
        // one of the partners.
        if (mid == lo + 1 && hi == mid + 1)
            return t;
    }
    return CellVec2();
}

// Rows count from the top, so a larger y is down. A step that is not to a direct neighbour gives a
// null pointer, so describe asks only after isValid has passed.
const char* directionName(const CellVec2& d) {
    if (d == CellVec2(1, 0))
        return "right";
    if (d == CellVec2(-1, 0))
        return "left";
    if (d == CellVec2(0, 1))
        return "down";
    if (d == CellVec2(0, -1))
        return "up";
    return nullptr;
}

// The distance is counted along both axes, so the same cell (0) and a diagonal one (2) are no
// neighbours.
bool isNeighbour(const CellVec2& a, const CellVec2& b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
}

}  // namespace

std::string cellName(const CellVec2& cell) {
    if (!onBoard(cell))
        return "??";
    return std::string(1, static_cast<char>('a' + cell.x)) + std::string(1, static_cast<char>('1' + cell.y));
}

CellVec2 parseCellName(const std::string& name) {
    if (name.size() != 2)
        return CellVec2();
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    const char column = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    const char row = name[1];
    if (column < 'a' || column > 'i' || row < '1' || row > '9')
        return CellVec2();
    return CellVec2(column - 'a', row - '1');
}

BotMove BotMove::swap(const CellVec2& from, const CellVec2& to, int score) {
    BotMove move;
    move.kind = Kind::Swap;
    move.cells = {from, to};
    move.score = score;
    return move;
}

BotMove BotMove::walk(std::vector<CellVec2> path) {
    BotMove move;
    move.kind = Kind::Walk;
    move.cells = std::move(path);
    return move;
}

// An empty move fails the size test, so a default BotMove serves as "no move" throughout. A walk
// may be of any length from two cells up, but each cell must touch the one before it.
bool BotMove::isValid() const {
    if (cells.size() < 2 || !std::all_of(cells.begin(), cells.end(), onBoard))
        return false;
    if (kind == Kind::Swap && cells.size() != 2)
        return false;
    for (size_t i = 1; i < cells.size(); ++i) {
        if (!isNeighbour(cells[i - 1], cells[i]))
            return false;
    }
    return true;
}

std::string BotMove::describe() const {
    if (!isValid())
        return "(no move)";
    if (kind == Kind::Swap)
        return cellName(cells[0]) + " " + directionName(cells[1] - cells[0]);
    std::string text = "walk";
    for (const CellVec2& c : cells)
        text += " " + cellName(c);
    return text;
}

// The array holds models and not nodes, so a trial swap in it does not touch the board. A position
// without a node keeps a default cell.
CellGrid copyCells(const StageMap& board) {
    CellGrid grid;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (const GridCellNode* cell = board.getGridCell(x, y))
                grid[at(CellVec2(x, y))] = *cell;
        }
    }
    return grid;
}

// ---------------------------------------------------------------- choosing

BoardBot::BoardBot(engine::testing::Stepper& stepper) : BoardBot(stepper, Options()) {}

// The lambda keeps a reference to the stepper, so the stepper must outlive the bot.
BoardBot::BoardBot(engine::testing::Stepper& stepper, Options options)
    : BoardBot([&stepper] { stepper.step(); }, stepper.dt(), options) {}

// runUntil divides by dt_, so a zero or negative dt is replaced by the stepper's standard frame.
BoardBot::BoardBot(std::function<void()> stepFrame, float dt, Options options)
    : stepFrame_(std::move(stepFrame)),
      dt_(dt > 0 ? dt : engine::testing::Stepper::kFrame),
      options_(options) {}

// Swaps in a copy and adds the worth at both ends, since either gem may complete a run. Gems that
// fall in afterwards are not counted.
int BoardBot::evaluateSwap(const CellGrid& grid, const CellVec2& a, const CellVec2& b) {
    if (!onBoard(a) || !onBoard(b))
        return 0;
    CellGrid after = grid;
    swapContents(after[at(a)], after[at(b)]);
    return worthAt(after, a) + worthAt(after, b);
}

std::vector<BotMove> BoardBot::listSwaps(const StageMap& board) {
    const CellGrid grid = copyCells(board);
    MoveFinder finder;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y)
            finder.setGridCell(x, y, grid[at(CellVec2(x, y))]);
    }
    // The search reads the finder's own cells, so all of them must be set before it runs.
    finder.findPossibleMove();
    std::vector<BotMove> swaps;
    for (const MoveFinder::Move& found : finder.getPossibleMoveList()) {
        if (found.size() != 3)
            continue;
        // The first cell is the gem that moves and the other two are the gems it joins, so the
        // target has to be worked out.
        const CellVec2 from = found[0];
        const CellVec2 to = swapTarget(found);
        if (!onBoard(to))
            continue;
        // One swap can be found from either end, as c4 to d4 and as d4 to c4. The first one found
        // stays and fixes which cell the drag starts from.
        const bool listed = std::any_of(swaps.begin(), swaps.end(), [&](const BotMove& m) {
            return (m.cells[0] == from && m.cells[1] == to) || (m.cells[0] == to && m.cells[1] == from);
        });
        if (listed)
            continue;
        int score = evaluateSwap(grid, from, to);
        // A pet dragged onto a gem always blasts, whatever lines up.
        if (grid[at(from)].isPet())
            score = std::max(score, 1);
        swaps.push_back(BotMove::swap(from, to, score));
    }
    return swaps;
}

// Builds the walk greedily: each step takes the first free neighbour and is not undone, so a dead
// end shortens the walk. With maxSteps 3 and a pet that has 2 moves left, the path holds at most 3
// cells, the start included.
BotMove BoardBot::findPetWalk(const StageMap& board, int maxSteps) {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const GridCellNode* cell = board.getGridCell(x, y);
            StagePet* pet = cell != nullptr && cell->isPet() ? cell->getStagePet() : nullptr;
            PetMember* record = pet != nullptr ? pet->getPet() : nullptr;
            if (record == nullptr || record->currentMove < 1 || cell->isBurnt() || cell->isJailed())
                continue;
            const int steps = std::min<int>(maxSteps, record->currentMove);
            std::vector<CellVec2> path{CellVec2(x, y)};
            for (int s = 0; s < steps; ++s) {
                bool stepped = false;
                for (const CellVec2& d : {CellVec2(1, 0), CellVec2(0, 1), CellVec2(-1, 0), CellVec2(0, -1)}) {
                    const CellVec2 next = path.back() + d;
                    // next is not tested against the board edge here; a null cell counts as not
                    // free.
                    const GridCellNode* n = board.getGridCell(next.x, next.y);
                    const bool free =
                        n != nullptr && n->isGem() && !n->isJailed() && !n->isPet() && !n->isEnemy();
                    // Cells already in the path are excluded, so the walk does not double back or
                    // cross itself.
                    if (!free || std::find(path.begin(), path.end(), next) != path.end())
                        continue;
                    path.push_back(next);
                    stepped = true;
                    break;
                }
                if (!stepped)
                    break;
            }
            // A path with only the start is no walk, and the search goes on to the next pet.
            if (path.size() >= 2)
                return BotMove::walk(path);
        }
    }
    return BotMove();
}

// Choosing leaves the move count as it is; only playing raises it. Under Win, when the strategy
// finds nothing valid, the choice falls through to the rules below and ends with the best score.
BotMove BoardBot::choose(const StageMap& board) {
    if (options_.policy == Policy::Win) {
        BotMove move = BoardStrategy(board).choose();
        if (move.isValid())
            return move;
    }
    // The number of the coming move, counted from 1: with walkPetEvery 4 the walks are due at
    // moves 4, 8 and 12. If no pet can walk then, the turn goes to a swap.
    const int next = movesPlayed_ + 1;
    if (options_.walkPetEvery > 0 && next % options_.walkPetEvery == 0) {
        BotMove walk = findPetWalk(board, options_.maxWalkSteps);
        if (walk.isValid())
            return walk;
    }
    const std::vector<BotMove> swaps = listSwaps(board);
    // With no swap left a pet walk is the last resort, even when walkPetEvery is 0. This too may
    // come back invalid.
    if (swaps.empty())
        return findPetWalk(board, options_.maxWalkSteps);
    if (options_.policy == Policy::First)
        return swaps.front();
    // max_element returns the first of equal scores, which keeps ties in board order.
    const auto best = std::max_element(swaps.begin(), swaps.end(),
                                       [](const BotMove& a, const BotMove& b) { return a.score < b.score; });
    return *best;
}

// ---------------------------------------------------------------- touching

engine::Vec2 BoardBot::cellCentre(const StageMap& board, const CellVec2& cell) {
    // The cell position is a corner, so half a cell is added. Converting through the board node
    // makes the point follow wherever the board stands.
    const engine::Vec2 origin = StageMap::getCellPosition(cell);
    return board.convertToWorldSpace(origin +
                                     engine::Vec2(GridCellNode::kWidth / 2, GridCellNode::kHeight / 2));
}

void BoardBot::step() {
    stepFrame_();
}

bool BoardBot::runUntil(const std::function<bool()>& pred, float maxSeconds) {
    // The limit becomes a number of frames: 2 seconds at 0.5 a frame gives 4. The small
    // subtraction keeps a rounding error in the division from adding one more frame.
    const int bound = static_cast<int>(std::ceil(static_cast<double>(maxSeconds) / dt_ - 1e-6));
    for (int i = 0; i < bound; ++i) {
        if (pred())
            return true;
        step();
    }
    // Tested once more, because the last step may have made it true; a limit of 0 thus still gets
    // one test.
    return pred();
}

bool BoardBot::waitForPlayer(const StageMap& board, float maxSeconds, const std::function<bool()>& done) {
    // An empty done must be skipped, since calling an empty std::function throws.
    return runUntil([&] { return (done && done()) || board.isAwaitingPlayer(); }, maxSeconds);
}

void BoardBot::spaceTouches() {
    engine::Director* director = engine::Director::getInstance();
    // A negative lastBegin_ means no touch has started yet. After a start at 10.0 the next waits
    // until 10.35. The frame function must advance the director's virtual time, or this loop does
    // not end.
    while (lastBegin_ >= 0 && director->getVirtualTime() - lastBegin_ < kTouchSpacing)
        step();
}

// The wait comes first, so that the recorded time is that of the real touch and the centre is
// taken where the board stands then.
void BoardBot::beginTouch(const StageMap& board, const CellVec2& cell) {
    spaceTouches();
    lastBegin_ = engine::Director::getInstance()->getVirtualTime();
    touches_.began(0, cellCentre(board, cell));
}

bool BoardBot::play(StageMap& board, const BotMove& move) {
    if (!move.isValid())
        return false;
    if (move.kind == BotMove::Kind::Swap)
        return playSwap(board, move.cells[0], move.cells[1]);
    return walkPet(board, move.cells);
}

// True means the touches were sent, not that the swap matched anything. The cells are checked for
// being on the board but not for being neighbours; play does that through isValid.
bool BoardBot::playSwap(StageMap& board, const CellVec2& from, const CellVec2& to) {
    if (!onBoard(from) || !onBoard(to))
        return false;
    beginTouch(board, from);
    // A frame runs after the press and after the drag, so the game gets time to act on each before
    // the next touch arrives.
    step();
    touches_.moved(0, cellCentre(board, to));
    step();
    touches_.ended(0, cellCentre(board, to));
    ++movesPlayed_;
    return true;
}

bool BoardBot::walkPet(StageMap& board, const std::vector<CellVec2>& path) {
    if (path.size() < 2 || !std::all_of(path.begin(), path.end(), onBoard))
        return false;
    beginTouch(board, path.front());
    step();
    bool whole = true;
    CellVec2 standing = path.front();
    for (size_t i = 1; i < path.size(); ++i) {
        // An accepted step shows as exactly one more entry in the board's move list. It is read
        // right after the movement with no frame between, so this relies on the board handling the
        // touch at once.
        const size_t before = board.getMoveList().size();
        touches_.moved(0, cellCentre(board, path[i]));
        if (board.getMoveList().size() != before + 1) {
            whole = false;
            break;
        }
        // Set before the wait, so a step that was accepted but lands too late still counts as the
        // place to lift the finger.
        standing = path[i];
        if (!runUntil([&board] { return board.isAllowPetMove(); }, kPetStepLimit)) {
            whole = false;
            break;
        }
    }
    // The finger is lifted after a refused or late step too, at the last accepted cell. For c4 c5
    // c6 with c6 refused, it lifts at c5, the move is counted and the result is false.
    touches_.ended(0, cellCentre(board, standing));
    ++movesPlayed_;
    return whole;
}

}  // namespace gftest
