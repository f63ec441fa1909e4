#pragma once
#include <functional>

namespace engine::testing {

// Returns every engine singleton to its first state, so one test cannot leak into the next: the
// director (scene stack, clock, frames, pumps, GL view) with its scheduler, action manager and
// dispatcher; the file-utilities roots, search paths and cache; the key-value store, emptied and kept
// in memory; the bridge's groups and transport; the default stand-ins (audio, notifications, system
// clock, system random device, HTTP client); Random, the recorder, the task queue and the
// autorelease pool.
void resetEngine();

// What a layer above the engine keeps between runs joins the reset here: the hook runs once the
// scenes have gone, while the bridge, the dispatcher and the file roots still exist, so what it frees
// may still reach them. An empty function removes it.
void setResetHook(std::function<void()> hook);

}  // namespace engine::testing
