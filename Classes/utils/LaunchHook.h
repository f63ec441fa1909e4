#pragma once
#include <atomic>
#include <utility>

#include "engine/base/Log.h"

// A function that a higher layer gives a lower one at launch (wireGameHooks()). Used before it is
// installed it logs one error (until the next install) and the caller takes its fallback, so a hook
// nobody wired is seen instead of silently reading as empty.
template <class Fn>
class LaunchHook {
public:
    explicit LaunchHook(const char* name) : name_(name) {}

    // An empty function uninstalls.
    void install(Fn fn) {
        fn_ = std::move(fn);
        reported_ = false;
    }
    // The installed function, or null.
    const Fn* get() {
        if (static_cast<bool>(fn_))
            return &fn_;
        if (!reported_.exchange(true))
            engine::log("%s Error: used before the launch wired it (wireGameHooks)", name_);
        return nullptr;
    }

private:
    const char* name_;
    Fn fn_{};
    std::atomic<bool> reported_{false};
};
