#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// Waits for a set of named signals, each a given number of times, and runs its call-back when all
// have arrived: once, or every time for a repeatable one (its counts then start again). The call-back
// runs with no lock held, so it may signal or wait again.
class SemaphoreST {
public:
    struct sTag {
        std::string name;
        int32_t remaining = 0;
        int32_t initial = 0;
    };

    static std::shared_ptr<SemaphoreST> Create(bool repeatable);
    explicit SemaphoreST(bool repeatable) : repeatable_(repeatable) {}

    // Nothing changes when the name is already awaited.
    void Wait(const std::string& name, int32_t count);
    // Counts an awaited signal down and tries to trigger; false for a name not awaited.
    bool Signal(const std::string& name);
    bool isWaitingSignal(const std::string& name) const;
    // Whether count more arrivals of an awaited name would trigger it.
    bool isTheSignalCanTriggerThis(const std::string& name, int32_t count) const;
    bool ShouldTrigger() const;
    bool TryTrigger();
    // Adds every tag's initial count back to its remaining count.
    void Rewind();

    int32_t getTriggerCount() const;
    bool isRepeatable() const { return repeatable_; }

    // Run when it triggers; owners assign it directly.
    std::function<void()> callback;

private:
    friend class SemaphoreSTManager;
    // Arrivals counted without trying to trigger, at most what the tag still needs when asked; false
    // for a name not awaited.
    bool countDown(const std::string& name, int32_t count, bool onlyWhatIsNeeded);
    bool shouldTriggerLocked() const;

    int32_t triggers_ = 0;
    const bool repeatable_;
    std::unordered_map<std::string, sTag> tags_;
    mutable std::mutex lock_;
};
