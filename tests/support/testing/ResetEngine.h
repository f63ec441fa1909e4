#pragma once

namespace engine::testing {

// Returns every engine singleton to its first state, so one test cannot leak into the next: the
// director (scene stack, clock, frames, pumps, GL view) with its scheduler, action manager and
// dispatcher; the file-utilities roots, search paths and cache; the key-value store, emptied and kept
// in memory; the bridge's groups and transport; the default stand-ins (audio, notifications, system
// clock, system random device, HTTP client); Random, the recorder, the task queue and the
// autorelease pool.
void resetEngine();

}  // namespace engine::testing
