/*
 * Collects the pieces of one fall, starts them together and runs a stored call-back when the list
 * of pieces still in the air is empty. addFallingGem() registers a piece once and can be called
 * again to lengthen its path; startFalling() then sets the pieces moving, and landings come back
 * through removeFallingGem(). The mutex guards the list and the column counts, and it is let go
 * before a fall or the call-back starts, because both can lead back into this class.
 */
#include "board/GemsFallController.h"

#include <algorithm>
#include <memory>

#include "board/Gem.h"
#include "engine/base/Log.h"

namespace {

std::unique_ptr<GemsFallController>& instance() {
    static std::unique_ptr<GemsFallController> controller;
    return controller;
}

}  // namespace

GemsFallController* GemsFallController::getInstance() {
    if (!instance())
        instance().reset(new GemsFallController());
    return instance().get();
}

GemsFallController::~GemsFallController() = default;

void GemsFallController::resetInstance() {
    instance().reset();
}

void GemsFallController::setCallback(engine::CallFunc* callback) {
    callback_ = callback;
}

void GemsFallController::addFallingGem(Gem* gem, uint16_t column, const engine::Vec2& position) {
    if (!gem)
        return;
    if (!gem->isFalling()) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (column < kColumns) {
            // The delay is taken before the count goes up, so the first piece of a column starts
            // at once and the third waits 2 * 0.04 = 0.08 s.
            gem->setDelayBeforeFall(columnCounter_[column] * kColumnStagger);
            ++columnCounter_[column];
        } else {
            engine::log("GemsFallController::addFallingGem column %u is off the board", unsigned{column});
            gem->setDelayBeforeFall(0);
        }
        gem->setFalling();
        fallingGems_.push_back(gem);
    }
    // Outside the test above on purpose: a piece already falling keeps its delay and its single
    // entry in the list and just gains one more point to pass through.
    gem->addTargetPosition(position + gem->getItemPositionOffset());
}

void GemsFallController::startFalling() {
    engine::logLine("GemsFallController::startFalling()");
    std::vector<engine::RefPtr<Gem>> gems;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        gems = fallingGems_;
    }
    // A piece without targets lands inside its own fall(); the copy keeps the walk stable and every
    // piece alive until its fall has started.
    for (const engine::RefPtr<Gem>& gem : gems) {
        if (gem->getParent() == nullptr) {
            // Taken off the board before its fall began: its actions would never run.
            engine::logLine(
                "GemsFallController::startFalling() WARN: a piece left the board before its fall");
            gem->afterFalling();
            continue;
        }
        gem->fall();
    }
}

void GemsFallController::removeFallingGem(Gem* gem) {
    engine::RefPtr<Gem> landed;  // released after the call-back, outside the lock
    bool empty = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        engine::logLine("GemsFallController::removeFallingGem");
        auto it = std::find(fallingGems_.begin(), fallingGems_.end(), gem);
        if (it != fallingGems_.end()) {
            landed = std::move(*it);
            fallingGems_.erase(it);
        }
        empty = fallingGems_.empty();
    }
    // Must stay outside the locked block: afterFalling() takes the same mutex through
    // resetColumnCounter(), and a std::mutex locked twice by one thread is undefined behaviour.
    if (empty) {
        engine::logLine("GemsFallController::removeFallingGem done");
        afterFalling();
    }
}

void GemsFallController::removeGem(Gem* gem) {
    // Declared before the lock, so it is destroyed after the unlock. Unlike removeFallingGem(),
    // this never runs the call-back, even when the last piece is taken out.
    engine::RefPtr<Gem> gone;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find(fallingGems_.begin(), fallingGems_.end(), gem);
    if (it != fallingGems_.end()) {
        gone = std::move(*it);
        fallingGems_.erase(it);
    }
}

void GemsFallController::resetColumnCounter() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fill(std::begin(columnCounter_), std::end(columnCounter_), 0);
}

void GemsFallController::afterFalling() {
    engine::logLine("GemsFallController::afterFalling()");
    resetColumnCounter();
    // The local reference keeps the action alive while it runs, even if it calls reset() or
    // setCallback() and so replaces callback_.
    engine::RefPtr<engine::CallFunc> callback = callback_;
    if (callback)
        callback->execute();
}

void GemsFallController::reset() {
    engine::RefPtr<engine::CallFunc> dropped;
    std::vector<engine::RefPtr<Gem>> forgotten;  // released outside the lock
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped = std::move(callback_);
        forgotten.swap(fallingGems_);
        std::fill(std::begin(columnCounter_), std::end(columnCounter_), 0);
    }
    engine::logLine("GemsFallController::reset()");
}

size_t GemsFallController::getFallingGemCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fallingGems_.size();
}
