/*
 * Keeps a remaining count for each awaited name and triggers when none is above zero. Signal()
 * counts down and then calls TryTrigger(), which decides, updates the counts and copies the
 * call-back under the lock, and runs the copy after releasing it. countDown() is separate so that
 * arrivals can be counted without triggering.
 */
#include "utils/SemaphoreST.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

int32_t clampedSum(int64_t a, int64_t b) {
    // The sum is made in 64 bits, so it cannot overflow before the clamp.
    const int64_t sum = a + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Gives an empty pointer when the semaphore cannot be allocated.
std::shared_ptr<SemaphoreST> SemaphoreST::Create(bool repeatable) {
    return std::shared_ptr<SemaphoreST>(new (std::nothrow) SemaphoreST(repeatable));
}

void SemaphoreST::Wait(const std::string& name, int32_t count) {
    std::lock_guard<std::mutex> guard(lock_);
    tags_.emplace(name, sTag{name, count, count});
}

bool SemaphoreST::Signal(const std::string& name) {
    if (!countDown(name, 1, false))
        return false;
    return TryTrigger();
}

bool SemaphoreST::countDown(const std::string& name, int32_t count, bool onlyWhatIsNeeded) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = tags_.find(name);
    if (it == tags_.end())
        return false;
    // With 2 remaining and a count of 5, only 2 are taken. The floor of 0 matters for a tag
    // already below zero, where a negative count would raise what remains.
    if (onlyWhatIsNeeded)
        count = std::min(count, std::max<int32_t>(it->second.remaining, 0));
    it->second.remaining = clampedSum(it->second.remaining, -static_cast<int64_t>(count));
    return true;
}

bool SemaphoreST::isWaitingSignal(const std::string& name) const {
    std::lock_guard<std::mutex> guard(lock_);
    return tags_.count(name) != 0;
}

bool SemaphoreST::isTheSignalCanTriggerThis(const std::string& name, int32_t count) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (triggers_ > 0 && !repeatable_)
        return false;
    // A name it does not await cannot trigger it.
    if (tags_.count(name) == 0)
        return false;
    for (const auto& entry : tags_) {
        const int64_t left = entry.first == name ? static_cast<int64_t>(entry.second.remaining) - count
                                                 : entry.second.remaining;
        if (left > 0)
            return false;
    }
    return true;
}

bool SemaphoreST::ShouldTrigger() const {
    std::lock_guard<std::mutex> guard(lock_);
    return shouldTriggerLocked();
}

// The caller must hold lock_, since a std::mutex cannot be locked twice by one thread. With no
// tags at all the answer is true.
bool SemaphoreST::shouldTriggerLocked() const {
    if (triggers_ > 0 && !repeatable_)
        return false;
    return std::none_of(tags_.begin(), tags_.end(),
                        [](const auto& entry) { return entry.second.remaining > 0; });
}

bool SemaphoreST::TryTrigger() {
    std::function<void()> run;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!shouldTriggerLocked())
            return false;
        if (triggers_ < std::numeric_limits<int32_t>::max())
            ++triggers_;
        if (repeatable_) {
            // The initial count is added, not assigned, so surplus arrivals carry over: -1
            // remaining with an initial 2 leaves 1 to wait for.
            for (auto& entry : tags_)
                entry.second.remaining = clampedSum(entry.second.remaining, entry.second.initial);
        }
        run = callback;
    }
    if (run)
        run();
    return true;
}

void SemaphoreST::Rewind() {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& entry : tags_)
        entry.second.remaining = clampedSum(entry.second.remaining, entry.second.initial);
}

int32_t SemaphoreST::getTriggerCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return triggers_;
}
