/*
 * Keeps a per-thread stack of pools, so that deferred releases collect in the innermost one, with
 * a process-wide pool off the stack as the fallback.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

namespace {
thread_local std::vector<AutoreleasePool*> g_poolStack;
}

AutoreleasePool::AutoreleasePool() { g_poolStack.push_back(this); }

AutoreleasePool::AutoreleasePool(bool processPool) : isProcessPool_(processPool) {}

AutoreleasePool::~AutoreleasePool() {
    drain();
    if (!isProcessPool_) {
        // Searches for itself instead of popping the top, so pools may be destroyed in any order.
        auto it = std::find(g_poolStack.begin(), g_poolStack.end(), this);
        if (it != g_poolStack.end()) g_poolStack.erase(it);
    }
}

AutoreleasePool& AutoreleasePool::processPool() {
    static AutoreleasePool pool(true);
    return pool;
}

AutoreleasePool& AutoreleasePool::current() {
    if (g_poolStack.empty()) return processPool();
    return *g_poolStack.back();
}

void AutoreleasePool::addObject(Ref* obj) { objects_.push_back(obj); }

void AutoreleasePool::drain() {
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // Takes the pending list out first, because release() may add objects to this pool and
        // would invalidate the loop below.
        batch.swap(objects_);
        for (Ref* obj : batch) obj->release();
    }
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(objects_.begin(), objects_.end(), obj) != objects_.end();
}

}  // namespace engine
