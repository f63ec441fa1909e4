/*
 * Delivers named signals to registered semaphores and stores those that none awaits. push() feeds
 * stored signals to a new semaphore before listing it; signal() walks the list, counts down the
 * semaphores it does not complete and takes out those it does. One lock guards the list and the
 * stored counts, and is taken before a semaphore's own lock. Triggering waits until it is
 * released.
 */
#include "utils/SemaphoreSTManager.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace {

uint64_t currentSceneSwitch() {
    engine::Director* director = engine::Director::getInstanceIfExists();
    // Without a director this is 0, the starting value of keptSceneSwitch_, so signals kept that
    // early stay until the count changes.
    return director ? director->getSceneSwitchCount() : 0;
}

SemaphoreSTManager* gInstance = nullptr;
}  // namespace

SemaphoreSTManager* SemaphoreSTManager::Instance() {
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) SemaphoreSTManager();
    return gInstance;
}

void SemaphoreSTManager::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

// The caller must hold lock_. Nothing happens at the switch itself; old signals go at the next
// push, signal or count query.
void SemaphoreSTManager::dropKeptSignalsOfEarlierScene() const {
    const uint64_t now = currentSceneSwitch();
    if (now != keptSceneSwitch_) {
        kept_.clear();
        keptSceneSwitch_ = now;
    }
}

void SemaphoreSTManager::push(const std::shared_ptr<SemaphoreST>& semaphore, const std::string& name,
                              bool back) {
    if (!semaphore) {
        engine::log("SemaphoreSTManager::push() Error: no semaphore for \"%s\"", name.c_str());
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        dropKeptSignalsOfEarlierScene();
        bool fed = false;
        for (auto it = kept_.begin(); it != kept_.end();) {
            // An entry is erased once the semaphore awaits its name, even if the tag needed fewer
            // arrivals than were kept.
            if (semaphore->countDown(it->first, it->second, true)) {
                fed = true;
                it = kept_.erase(it);
            } else {
                ++it;
            }
        }
        // A semaphore that received no kept signal is registered even when its counts are already
        // met.
        if (!fed || !semaphore->ShouldTrigger()) {
            if (back)
                items_.push_back({semaphore, name});
            else
                items_.push_front({semaphore, name});
            return;
        }
    }
    semaphore->TryTrigger();
}

bool SemaphoreSTManager::signal(const std::string& name, bool all, bool back) {
    std::vector<std::shared_ptr<SemaphoreST>> collected;
    {
        std::lock_guard<std::mutex> guard(lock_);
        dropKeptSignalsOfEarlierScene();
        bool awaited = false;
        // List iterators stay valid while other items are erased.
        std::vector<std::list<SemaphoreItem>::iterator> walk;
        for (auto it = items_.begin(); it != items_.end(); ++it)
            walk.push_back(it);
        if (back)
            std::reverse(walk.begin(), walk.end());
        for (auto it : walk) {
            // This test comes before countDown() because the completing arrival is counted by
            // Signal() after the lock is released; counting it here too would count it twice.
            if (it->semaphore->isTheSignalCanTriggerThis(name, 1)) {
                awaited = true;
                // The collected pointer keeps the semaphore alive once its item is erased. A
                // repeatable semaphore leaves the list too, and must be pushed again to get
                // further signals from here.
                collected.push_back(it->semaphore);
                items_.erase(it);
                if (!all)
                    break;
            } else if (it->semaphore->countDown(name, 1, false)) {
                awaited = true;
            }
        }
        if (!awaited) {
            int32_t& count = kept_[name];
            if (count < std::numeric_limits<int32_t>::max())
                ++count;
        }
    }
    for (const auto& semaphore : collected)
        semaphore->Signal(name);
    return !collected.empty();
}

size_t SemaphoreSTManager::getRegisteredCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return items_.size();
}

int32_t SemaphoreSTManager::getKeptSignalCount(const std::string& name) const {
    std::lock_guard<std::mutex> guard(lock_);
    dropKeptSignalsOfEarlierScene();
    auto it = kept_.find(name);
    return it == kept_.end() ? 0 : it->second;
}
