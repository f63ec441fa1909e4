#pragma once
#include <mutex>

// The cells barrier's counters: blast effects still running and hit or death animations of blasted
// cells still running. Cells and blast effects raise a count when they start such work and lower it
// once when it has ended. A count never goes below 0 (a surplus release logs a warning).
class CellsProcessController {
public:
    static CellsProcessController* getInstance();
    // Tests: the next getInstance() starts from zero.
    static void resetInstance();

    int getBlastCount() const;
    void addBlastCount();
    void deduceBlastCount();

    int getBlastedCellAnimCount() const;
    void addBlastedCellAnimCount();
    void deduceBlastedCellAnimCount();

private:
    CellsProcessController() = default;

    mutable std::mutex mutex_;
    int blastCount_ = 0;
    int blastedCellAnimCount_ = 0;
};
