#include "board/CellsProcessController.h"

#include <memory>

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

void CellsProcessController::resetInstance() {
    instance().reset();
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
    int count = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (blastCount_ > 0)
            --blastCount_;
        else
            engine::log("CellsProcessController::deduceBlastCount() WARN: blastCount is negative!!! ");
        count = blastCount_;
    }
    engine::log("CellsProcessController::deduceBlastCount() blast count: %d", count);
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
    int count = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (blastedCellAnimCount_ > 0)
            --blastedCellAnimCount_;
        else
            engine::log(
                "CellsProcessController::deduceBlastedCellAnimCount() WARN: blastedCellAnimCount is "
                "negative!!! ");
        count = blastedCellAnimCount_;
    }
    engine::log("CellsProcessController::deduceBlastedCellAnimCount() blasted cell anim count: %d", count);
}
