/*
 * Keeps a reference count per object and a live count per process; the last release() deletes the
 * object, while autorelease() hands it to the current pool.
 */
#include "engine/base/Ref.h"

#include <atomic>
#include <cassert>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
std::atomic<long> g_liveObjects{0};
}

Ref::Ref() { ++g_liveObjects; }

Ref::~Ref() { --g_liveObjects; }

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
    if (referenceCount_ == 0) {
        logLine("Ref::release() Error: released an object whose count is already 0");
        return;
    }
    // The object may be gone after this, so nothing below may touch members.
    if (--referenceCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

long Ref::liveObjectCount() { return g_liveObjects.load(); }

}  // namespace engine
