/*
 * Tracks a round's listed cells and the blasts and animations still running, and fires the
 * call-back when they are all through. Cells are listed first, a start call then walks them, and
 * later removals and deductions end in checkCompletion(), which decides whether to go on to
 * afterProcess(). The list, both counts, the flags and the call-back share mutex_. It is not
 * recursive, so it must be released before calling another method that locks it.
 */
#include "board/CellsProcessController.h"

#include <algorithm>
#include <memory>

#include "board/BlastInfo.h"
#include "board/GridCellNode.h"
#include "engine/base/Log.h"

namespace {

std::unique_ptr<CellsProcessController>& instance() {
    static std::unique_ptr<CellsProcessController> controller;
    return controller;
}

}  // namespace

CellsProcessController* CellsProcessController::getInstance() {
    if (!instance())
        instance().reset(new CellsProcessController());
    return instance().get();
}

// Destroys the controller, so pointers obtained earlier from getInstance() must not be used again.
void CellsProcessController::resetInstance() {
    instance().reset();
}

void CellsProcessController::setCallback(engine::CallFunc* callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    callback_ = callback;
}

void CellsProcessController::addProcessCell(GridCellNode* cell) {
    if (cell == nullptr)
        return;
    {
        // Search and insertion share one lock, so two threads adding the same cell cannot both
        // find it absent. Removal erases a single entry, so a duplicate would keep the list from
        // becoming empty.
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::find(processCells_.begin(), processCells_.end(), cell) != processCells_.end())
            return;
        processCells_.push_back(cell);
    }
    engine::log("CellsProcessController::addProcessCell() x:%d, y:%d", cell->getGridPos().x,
                cell->getGridPos().y);
}

// Leaves allProcessed_ as it was, so a caller that may have taken the last cell must refresh the
// flag, as startProcessing() does after its walk.
void CellsProcessController::removeCell(GridCellNode* cell) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find(processCells_.begin(), processCells_.end(), cell);
    if (it != processCells_.end())
        processCells_.erase(it);
}

void CellsProcessController::removeProcessCell(GridCellNode* cell) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find(processCells_.begin(), processCells_.end(), cell);
        if (it != processCells_.end())
            processCells_.erase(it);
        // With two cells listed, the first removal leaves this false and the second sets it. The
        // pass still stays open while either count is above 0.
        allProcessed_ = processCells_.empty();
    }
    checkCompletion("removeProcessCell");
}

int CellsProcessController::getBlastCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return blastCount_;
}

void CellsProcessController::addBlastCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++blastCount_;
}

void CellsProcessController::deduceBlastCount() {
    bool negative = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A surplus release at 0 leaves the count at 0; at -1 the == 0 test in checkCompletion()
        // would fail until a later add made up for it.
        if (blastCount_ > 0)
            --blastCount_;
        else
            negative = true;
    }
    if (negative)
        engine::logLine("CellsProcessController::deduceBlastCount() WARN: blastCount is negative!!! ");
    // This can be what ends the pass: if the last cell went while two blasts ran, the first
    // deduction leaves 1 and the second reaches 0 and completes.
    checkCompletion("deduceBlastCount");
}

int CellsProcessController::getBlastedCellAnimCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return blastedCellAnimCount_;
}

void CellsProcessController::addBlastedCellAnimCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++blastedCellAnimCount_;
}

void CellsProcessController::deduceBlastedCellAnimCount() {
    bool negative = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (blastedCellAnimCount_ > 0)
            --blastedCellAnimCount_;
        else
            negative = true;
    }
    if (negative)
        engine::logLine(
            "CellsProcessController::deduceBlastedCellAnimCount() WARN: blastedCellAnimCount is "
            "negative!!! ");
    checkCompletion("deduceBlastedCellAnimCount");
}

void CellsProcessController::startProcessingCellsInPlayerRound() {
    startProcessing(false);
}

void CellsProcessController::startProcessingCellsInEnemyRound() {
    startProcessing(true);
}

void CellsProcessController::startProcessing(bool enemyRound) {
    std::vector<GridCellNode*> cells;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cells = processCells_;
        // Set before any cell runs, because a cell that finishes inside its own call reaches
        // checkCompletion() during the walk, and no pass can complete while this is false.
        isProcessing_ = true;
    }
    if (enemyRound)
        engine::log(
            "CellsProcessController::startProcessingCellsInEnemyRound() Total Gems to be processed: %lu",
            static_cast<unsigned long>(cells.size()));
    else
        engine::log(
            "CellsProcessController::startProcessingCellsInPlayerRound() Total Gems to be processed: %lu",
            static_cast<unsigned long>(cells.size()));

    // Cells may finish and unlist themselves during the walk; the copy keeps it stable.
    for (GridCellNode* cell : cells) {
        if (!enemyRound) {
            cell->processInPlayerRound(PetBlastInfo());
            continue;
        }
        if (!cell->isEnemy() || cell->getStageEnemy() == nullptr) {
            // Nothing would attack, so nothing would ever report this cell done.
            engine::log(
                "CellsProcessController::startProcessingCellsInEnemyRound() x:%d, y:%d holds no enemy; "
                "skipped",
                cell->getGridPos().x, cell->getGridPos().y);
            // Unlike removeProcessCell(), this runs no completion check in the middle of the walk;
            // the one at the end covers it.
            removeCell(cell);
            continue;
        }
        cell->processInEnemyRound(EnemyBlastInfo());
    }

    // A pass that took no cell, or whose cells all finished at once, is complete now.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Needed because removeCell() does not touch the flag and an empty list never passes
        // through removeProcessCell().
        allProcessed_ = processCells_.empty();
    }
    checkCompletion(enemyRound ? "startProcessingCellsInEnemyRound" : "startProcessingCellsInPlayerRound");
}

void CellsProcessController::checkCompletion(const char* operation) {
    size_t remaining = 0;
    int blasts = 0;
    int anims = 0;
    bool complete = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        remaining = processCells_.size();
        blasts = blastCount_;
        anims = blastedCellAnimCount_;
        // The conditions are read and isProcessing_ is cleared under one lock, so of two threads
        // releasing the last items together only one sees complete as true.
        complete = isProcessing_ && allProcessed_ && blastCount_ == 0 && blastedCellAnimCount_ == 0;
        if (complete)
            isProcessing_ = false;
    }
    engine::log("CellsProcessController::%s() remaining gems to be process: %lu", operation,
                static_cast<unsigned long>(remaining));
    engine::log("CellsProcessController::%s() blast count: %d", operation, blasts);
    engine::log("CellsProcessController::%s() blasted cell anim count: %d", operation, anims);
    if (complete)
        afterProcess();
}

void CellsProcessController::afterProcess() {
    engine::logLine("CellsProcessController::afterProcess()");
    engine::RefPtr<engine::CallFunc> callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared before the call-back, so a pass started from inside it does not begin with the
        // finished pass's flag.
        allProcessed_ = false;
        callback = callback_;
    }
    // The call-back may replace itself or start the next pass; the copy keeps it alive meanwhile.
    if (callback)
        callback->execute();
}

void CellsProcessController::reset() {
    engine::RefPtr<engine::CallFunc> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The reference moves to a local declared outside the locked block, so it is released once
        // the mutex is free and whatever that release runs may call this controller.
        dropped = std::move(callback_);
        processCells_.clear();
        allProcessed_ = false;
        blastCount_ = 0;
        blastedCellAnimCount_ = 0;
        isProcessing_ = false;
    }
    engine::logLine("CellsProcessController::reset()");
}

size_t CellsProcessController::getProcessCellCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return processCells_.size();
}

bool CellsProcessController::isProcessCell(const GridCellNode* cell) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(processCells_.begin(), processCells_.end(), cell) != processCells_.end();
}

bool CellsProcessController::isProcessing() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return isProcessing_;
}

bool CellsProcessController::isAllProcessed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return allProcessed_;
}

bool CellsProcessController::isIdle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !isProcessing_ && processCells_.empty() && blastCount_ == 0 && blastedCellAnimCount_ == 0;
}
