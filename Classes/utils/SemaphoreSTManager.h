#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "utils/SemaphoreST.h"

// Semaphores registered under names, and the signals delivered to them. A signal that no registered
// semaphore awaits is kept and fed to the next semaphore pushed that awaits it; what is kept belongs
// to the running scene and is dropped when the director switches to another scene. Call-backs run
// with no lock held, so a call-back may push or signal.
class SemaphoreSTManager {
public:
    struct SemaphoreItem {
        std::shared_ptr<SemaphoreST> semaphore;
        std::string name;
    };

    static SemaphoreSTManager* Instance();
    // The next Instance() holds no semaphore and no kept signal.
    static void resetInstance();
    virtual ~SemaphoreSTManager() = default;

    // Kept signals the semaphore awaits are fed to it first; when that triggers it, it is not registered.
    void push(const std::shared_ptr<SemaphoreST>& semaphore, const std::string& name, bool back);
    // Whether the signal triggered any semaphore. all: every semaphore it completes, else the first;
    // back: walk from the back of the list.
    bool signal(const std::string& name, bool all, bool back);

    size_t getRegisteredCount() const;
    int32_t getKeptSignalCount(const std::string& name) const;

private:
    SemaphoreSTManager() = default;
    // Kept signals of an earlier scene never reach a later one.
    void dropKeptSignalsOfEarlierScene() const;

    std::list<SemaphoreItem> items_;
    mutable std::map<std::string, int32_t> kept_;
    mutable uint64_t keptSceneSwitch_ = 0;
    mutable std::mutex lock_;
};
