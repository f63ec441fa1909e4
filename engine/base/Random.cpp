/*
 * Draws random numbers from one process-wide stream, which is seeded from a replaceable device on
 * first use unless the caller seeds it. Seeding explicitly makes the sequence repeatable.
 */
#include "engine/base/Random.h"

#include "engine/base/Log.h"

namespace engine {

int RandomStream::randomInt(int min, int max) {
    if (min > max) {
        log("Random::randomInt() Error: min %d > max %d", min, max);
        return min;
    }
    // Returns without drawing, so the stream does not advance.
    if (min == max) return min;
    // Widened to 64 bits, because the full int range has 2^32 values and would overflow.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min)) + 1;
    const uint64_t span = uint64_t{1} << 32;
    if (range == span) return static_cast<int>(static_cast<int64_t>(min) + nextU32());
    // The largest multiple of range within the span. For range 6 it is 4294967292; the four draws
    // above it are repeated, since they would favour the lowest results. One call may thus use
    // several draws.
    const uint64_t limit = span - (span % range);
    uint64_t x;
    do {
        x = nextU32();
    } while (x >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(x % range));
}

namespace {

class SystemRandomDevice : public RandomDevice {
public:
    uint32_t next() override { return static_cast<uint32_t>(device_()); }

private:
    std::random_device device_;
};

std::unique_ptr<RandomDevice>& installedDevice() {
    static std::unique_ptr<RandomDevice> device;
    return device;
}

struct ProcessRandom {
    RandomStream stream;
    bool seeded = false;
};

ProcessRandom& processRandom() {
    static ProcessRandom r;
    return r;
}

}  // namespace

RandomDevice& RandomDevice::get() {
    auto& device = installedDevice();
    if (!device) device = std::make_unique<SystemRandomDevice>();
    return *device;
}

// A stream that is already seeded ignores the new device until reset().
void RandomDevice::install(std::unique_ptr<RandomDevice> device) { installedDevice() = std::move(device); }

RandomStream& Random::stream() {
    ProcessRandom& r = processRandom();
    if (!r.seeded) {
        r.stream.seed(RandomDevice::get().next());
        r.seeded = true;
    }
    return r.stream;
}

void Random::seed(uint32_t s) {
    ProcessRandom& r = processRandom();
    r.stream.seed(s);
    r.seeded = true;
}

uint32_t Random::nextU32() { return stream().nextU32(); }
int Random::randomInt(int min, int max) { return stream().randomInt(min, max); }
float Random::random01() { return stream().random01(); }
// Reads the stream directly, so that asking for the count does not trigger seeding.
uint64_t Random::drawCount() { return processRandom().stream.drawCount(); }
void Random::reset() {
    ProcessRandom& r = processRandom();
    r.stream.seed(5489u);
    // The next draw takes a new seed from the device, replacing the fixed one set above.
    r.seeded = false;
}

}  // namespace engine
