#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/actions/ActionsInstant.h"
#include "engine/base/RefPtr.h"

class GridCellNode;

// The cells barrier: runs its call-back once every cell of the current pass has finished its round
// rule and no blast effect or hit or death animation of a blasted cell is still running.
//
// A pass runs from startProcessingCellsIn...Round() until the completion check finds the list empty
// and both counts at 0; it is marked done before the call-back runs, so it completes exactly once
// and the call-back may start the next pass at once. The check runs after every removal and
// deduction and once more after each start, so a pass that takes no cell completes at once. A count
// never goes below 0 (a surplus release logs a warning). No lock is held while a cell or the
// call-back runs.
class CellsProcessController {
public:
    static CellsProcessController* getInstance();
    // Tests: the next getInstance() starts from zero.
    static void resetInstance();

    // Keeps a reference to the action.
    void setCallback(engine::CallFunc* callback);
    // Lists the cell for the next pass unless it is listed already.
    void addProcessCell(GridCellNode* cell);
    // Unlists the cell without a completion check.
    void removeCell(GridCellNode* cell);
    // A cell has finished its rule: unlists it (if listed) and runs the completion check.
    void removeProcessCell(GridCellNode* cell);

    int getBlastCount() const;
    void addBlastCount();
    void deduceBlastCount();

    int getBlastedCellAnimCount() const;
    void addBlastedCellAnimCount();
    void deduceBlastedCellAnimCount();

    // Each listed cell runs its rule with an empty blast record, over a copy of the list taken before
    // the first one. The enemy round skips (and unlists) a cell that no longer holds an enemy.
    void startProcessingCellsInPlayerRound();
    void startProcessingCellsInEnemyRound();
    // Clears allProcessed and runs the call-back.
    void afterProcess();

    // Back to the first state, call-back included: a pass in flight is dropped and never reports. A
    // board resets when it is set up (before it installs its call-back) and when it leaves the scene.
    void reset();

    size_t getProcessCellCount() const;
    bool isProcessCell(const GridCellNode* cell) const;
    bool isProcessing() const;
    bool isAllProcessed() const;
    // No pass running, nothing listed and both counts at 0.
    bool isIdle() const;

private:
    CellsProcessController() = default;

    void startProcessing(bool enemyRound);
    // Logs the remaining cells and both counts under the operation's name, then completes the pass
    // when it is done.
    void checkCompletion(const char* operation);

    mutable std::mutex mutex_;
    engine::RefPtr<engine::CallFunc> callback_;
    std::vector<GridCellNode*> processCells_;
    bool allProcessed_ = false;
    int blastCount_ = 0;
    int blastedCellAnimCount_ = 0;
    bool isProcessing_ = false;
};
