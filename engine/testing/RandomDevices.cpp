/*
 * Replays a fixed list of numbers in a loop, counting the draws.
 */
#include "engine/testing/RandomDevices.h"

namespace engine::testing {

uint32_t SequenceRandomDevice::next() {
    const uint64_t i = draws_++;
    return values_.empty() ? 0 : values_[static_cast<size_t>(i % values_.size())];
}

}  // namespace engine::testing
