/*
 * Refills emptied cells: pieces above a gap drop into it, pieces from a neighbouring column slide
 * in diagonally, and new gems start above the top of the screen. The work runs on gapQueue_, where
 * a cell that gave up its piece is queued as the next gap. The queue is served front to back, so
 * the order set by sortGapQueue decides which gap gets a piece first. Cells that received a piece
 * go into movedGemsList_, which match detection reads later.
 */
#include <algorithm>
#include <set>

#include "board/Gem.h"
#include "board/GemsFallController.h"
#include "board/GridCellNode.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "board/StagePet.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

using namespace engine;

namespace {

// An enemy whose kind may be swapped and dropped falls like a gem.
bool canEnemyDrop(const GridCellNode* cell) {
    StageEnemy* enemy = cell->getStageEnemy();
    const EnemyMember* record = enemy != nullptr ? enemy->getEnemy() : nullptr;
    return record != nullptr && record->getEnemyMasterMember().Canswapanddrop;
}

}  // namespace

// Puts the bottom row first, since y grows downwards, and goes right to left within a row. With
// gaps at rows 2 and 3 and a gem at row 1, serving row 3 first moves the gem once, from 1 to 3;
// serving row 2 first would move it twice.
bool StageMap::CellPosCompare(const CellVec2& a, const CellVec2& b) {
    return a.y > b.y || (a.y == b.y && a.x > b.x);
}

void StageMap::sortGapQueue() {
    std::vector<CellVec2> gaps(gapQueue_.begin(), gapQueue_.end());
    // Sorting puts equal cells side by side, which std::unique needs to find repeats.
    std::stable_sort(gaps.begin(), gaps.end(), CellPosCompare);
    // A cell queued twice is still one gap.
    gaps.erase(std::unique(gaps.begin(), gaps.end()), gaps.end());
    gapQueue_.assign(gaps.begin(), gaps.end());
    for (const CellVec2& gap : gapQueue_)
        log("StageMap::sortGapQueue x:%d, y:%d", gap.x, gap.y);
}

bool StageMap::detectSameColumnFall() {
    return fillQueuedGaps("detectSameColumnFall", false);
}

bool StageMap::detectSiblingColumnFall() {
    return fillQueuedGaps("detectSiblingColumnFall", true);
}

// Works the queue down in one pass while the fills add to it: a drop from row 1 to row 3 queues
// row 1, and the same loop reaches it later. Entries that are no longer gaps are dropped.
bool StageMap::fillQueuedGaps(const char* caller, bool fromSiblings) {
    bool moved = false;
    std::deque<CellVec2> kept;
    while (!gapQueue_.empty()) {
        const CellVec2 gap = gapQueue_.front();
        gapQueue_.pop_front();
        GridCellNode* cell = cellAt(gap);
        if (cell == nullptr || !cell->isGap())
            continue;
        log("StageMap::%s() x:%d, y:%d isGap()", caller, gap.x, gap.y);
        if (fillGapInSameColumn(gap) || (fromSiblings && fillGapFromSiblingColumn(gap)))
            moved = true;
        else
            kept.push_back(gap);
    }
    // gapQueue_ is empty here, so the gaps that found no piece go back in and wait for the next
    // call.
    gapQueue_ = std::move(kept);
    return moved;
}

// Walks up from the gap to the nearest piece that can fall, and spawns a gem if it passes row 0
// without finding one. A false result means something fixed closes the column first, so no new gem
// can come from the top either.
bool StageMap::fillGapInSameColumn(CellVec2 gap) {
    for (int y = gap.y - 1;; --y) {
        if (y < 0) {
            spawnNewGem(gap);
            return true;
        }
        GridCellNode* above = getGridCell(gap.x, y);
        if (above == nullptr || above->isCutOut() || above->isObstacleButNoEnemy()) {
            log("StageMap::fillGapInSameColumn x:%d, y:%d return false", gap.x, gap.y);
            return false;
        }
        if (above->isGem() || above->isPet() || (above->isEnemy() && canEnemyDrop(above))) {
            log("StageMap::fillGapInSameColumn x:%d, y:%d return true", gap.x, gap.y);
            initDropGem(above->getGridPos(), gap);
            // The cell left behind is a gap now; queueing it carries the pull further up the
            // column.
            gapQueue_.push_back(above->getGridPos());
            return true;
        }
        if (above->isEnemy()) {
            log("StageMap::fillGapInSameColumn x:%d, y:%d return false", gap.x, gap.y);
            return false;
        }
        // A gap or a no-item cell: pieces fall through it.
    }
}

// Looks diagonally above the gap, left side first, and takes at most one piece. For a gap at (4,5)
// the sources are (3,4) and (5,4); row 0 has no row above it and fails at once.
bool StageMap::fillGapFromSiblingColumn(CellVec2 gap) {
    if (gap.y < 1)
        return false;
    GridCellNode* above = getGridCell(gap.x, gap.y - 1);
    const bool aboveBlocks = above != nullptr && above->isObstacle();

    // One side: true when its source dropped into the gap.
    auto trySide = [&](int sx, const char* side) -> bool {
        GridCellNode* beside = getGridCell(sx, gap.y);
        // With obstacles both beside and above the gap, the diagonal step has no open corner to
        // pass.
        if (beside != nullptr && beside->isObstacle() && aboveBlocks)
            return false;
        GridCellNode* source = getGridCell(sx, gap.y - 1);
        if (source == nullptr)
            return false;
        const CellVec2 from = source->getGridPos();
        // Jailed pieces stay put. A gem or pet with a gap right below it is left alone too, as it
        // can fall straight down in its own column.
        if ((source->isGem() || source->isPet()) && !source->isJailed() &&
            !(beside != nullptr && beside->isGap())) {
            log("StageMap::fillGapFromSiblingColumn %s x:%d, y:%d return true", side, from.x, from.y);
            initDropGem(from, gap);
            gapQueue_.push_back(from);
            return true;
        }
        if (source->isEnemy() && !source->isGem()) {
            if (canEnemyDrop(source)) {
                log("StageMap::fillGapFromSiblingColumn x:%d, y:%d return true", from.x, from.y);
                initDropGem(from, gap);
                gapQueue_.push_back(from);
                return true;
            }
            log("StageMap::fillGapFromSiblingColumn x:%d, y:%d return false", from.x, from.y);
        }
        return false;
    };

    if (gap.x > 0 && trySide(gap.x - 1, "left"))
        return true;
    return gap.x < kBoardSize - 1 && trySide(gap.x + 1, "right");
}

void StageMap::initDropGem(CellVec2 from, CellVec2 to) {
    log("StageMap::initDropGem from x:%d, y:%d to x:%d, y:%d", from.x, from.y, to.x, to.y);
    GridCellNode* source = cellAt(from);
    GridCellNode* target = cellAt(to);
    if (source == nullptr || target == nullptr)
        return;
    target->setItemId(source->getItemId());
    // A burnt gem stays burnt on its way down; the cell it leaves is no longer burnt.
    target->setBurnt(source->isBurnt());
    Gem* piece = nullptr;
    if (source->isPet()) {
        StagePet* pet = source->getStagePet();
        target->setStagePet(pet);
        piece = pet;
    } else if (source->isEnemy()) {
        StageEnemy* enemy = source->getStageEnemy();
        target->setStageEnemy(enemy);
        piece = enemy;
    } else {
        piece = source->getGemSprite();
        target->setGemSprite(piece);
    }
    GemsFallController::getInstance()->addFallingGem(piece, static_cast<uint16_t>(from.x),
                                                     target->getPosition());
    // Emptied last, because the steps above still read the item, burnt state and piece of the
    // source.
    source->setGap();
    source->setBurnt(false);
    addCellToMovedGemsList(to);
}

void StageMap::spawnNewGem(CellVec2 gap) {
    GridCellNode* cell = cellAt(gap);
    if (cell == nullptr)
        return;
    const int column = gap.x;
    // Each spawn counted for a column starts one cell height further up: the first at window
    // height plus one cell, the second at plus two, so they don't start on top of each other.
    const float startY =
        Director::getInstance()->getWinSize().height + (columnSpawnCount_[column] + 1) * kCellHeight;
    const uint16_t gemId = genRandomGem(lastSpawnedGem_[column]);
    cell->setItemId(gemId);
    cell->setBurnt(false);
    Gem* gem = getGemSprite(gemId);
    if (gem != nullptr) {
        // Straight above its cell, so it falls straight down.
        gem->setPosition(cell->getPositionX() + gem->getItemPositionOffset().x, startY);
        addChild(gem, 3);
    }
    cell->setGemSprite(gem);
    lastSpawnedGem_[column] = gemId;
    ++columnSpawnCount_[column];
    GemsFallController::getInstance()->addFallingGem(gem, static_cast<uint16_t>(column), cell->getPosition());
    addCellToMovedGemsList(gap);
}

// Keeps a cell in the list once at most, with the latest move at the end.
void StageMap::addCellToMovedGemsList(CellVec2 cell) {
    movedGemsList_.erase(std::remove(movedGemsList_.begin(), movedGemsList_.end(), cell),
                         movedGemsList_.end());
    movedGemsList_.push_back(cell);
}

// Takes special gems out once they reach the bottom row. A true result means new gaps were queued.
bool StageMap::detectItemCollect() {
    bool removed = false;
    for (int x = 0; x < kBoardSize; ++x) {
        GridCellNode* cell = getGridCell(x, kBoardSize - 1);
        if (cell == nullptr || !cell->isSpecialGem())
            continue;
        collectSpecialGem(cell);
        // The piece leaves before the cell forgets it.
        if (Gem* gem = cell->getGemSprite())
            gem->remove();
        cell->setGap();
        gapQueue_.push_back(cell->getGridPos());
        removed = true;
    }
    return removed;
}

void StageMap::replaceMatchedGems(bool skipSpecial) {
    const std::set<uint16_t> colours(allowedGemIds_.begin(), allowedGemIds_.end());
    if (colours.size() < 2) {
        logLine("StageMap::replaceMatchedGems() one colour: nothing to recolour");
        return;
    }
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = getGridCell(x, y);
            if (cell == nullptr || !cell->isColorGem())
                continue;
            // Pets and burnt gems count as 0 in the match counters below and keep their colour
            // either way, so the flag really decides about jailed gems, which do count there.
            if (skipSpecial && (cell->isPet() || cell->isJailed() || cell->isBurnt()))
                continue;
            const uint16_t cx = static_cast<uint16_t>(x), cy = static_cast<uint16_t>(y);
            auto inRun = [&] { return numOfHorizontalMatch(cx, cy) >= 3 || numOfVerticalMatch(cx, cy) >= 3; };
            std::set<uint16_t> tried{cell->getItemId()};
            // A new colour can complete a different run, so the cell is tested again after each
            // change.
            for (;;) {
                const uint16_t noted = cell->getItemId();
                bool changed = false;
                if (numOfHorizontalMatch(cx, cy) >= 3) {
                    cell->setGemId(genRandomGem(noted));
                    tried.insert(cell->getItemId());
                    changed = true;
                }
                if (numOfVerticalMatch(cx, cy) >= 3) {
                    cell->setGemId(genRandomGem(noted));
                    tried.insert(cell->getItemId());
                    changed = true;
                }
                if (!changed)
                    break;
                // Random picks might go on for ever where each colour forms a run, so the choice
                // turns into a walk through the list. With four colours that happens once four
                // different ids have been seen and the cell is still in a run.
                if (tried.size() >= colours.size() && inRun()) {
                    // Every colour has come up: take the first that stands free, else keep this one.
                    for (uint16_t id : allowedGemIds_) {
                        cell->setGemId(id);
                        if (!inRun())
                            break;
                    }
                    // No colour was free: the one held at the start of this pass returns and the
                    // run stays.
                    if (inRun())
                        cell->setGemId(noted);
                    break;
                }
            }
        }
    }
}
