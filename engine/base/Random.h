#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace engine {

// A portable stream of draws on std::mt19937 (whose output the standard fixes). The bounded draw,
// the float and the shuffle are our own code, so a seed replays on any standard library.
class RandomStream {
public:
    explicit RandomStream(uint32_t seed = 5489u) : engine_(seed) {}

    void seed(uint32_t s) {
        engine_.seed(s);
        draws_ = 0;
    }
    uint32_t nextU32() {
        ++draws_;
        return static_cast<uint32_t>(engine_());
    }
    // Both bounds included. min > max logs and returns min; min == max draws nothing.
    int randomInt(int min, int max);
    // [0, 1): (nextU32() >> 8) × 2^−24.
    float random01() { return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f); }
    // Fisher–Yates from the top.
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) {
            size_t j = static_cast<size_t>(randomInt(0, static_cast<int>(i - 1)));
            std::swap(v[i - 1], v[j]);
        }
    }
    uint64_t drawCount() const { return draws_; }

private:
    std::mt19937 engine_;
    uint64_t draws_ = 0;
};

// Source of seeds: the system's random device in production, replaceable in tests.
class RandomDevice {
public:
    virtual ~RandomDevice() = default;
    virtual uint32_t next() = 0;

    static RandomDevice& get();
    // Null restores the system device.
    static void install(std::unique_ptr<RandomDevice> device);
};

// The single process-wide generator. In production the first use seeds it from the random device.
class Random {
public:
    static void seed(uint32_t s);
    static uint32_t nextU32();
    static int randomInt(int min, int max);
    static float random01();
    template <class T>
    static void shuffle(std::vector<T>& v) {
        stream().shuffle(v);
    }
    static uint64_t drawCount();
    // Back to the unseeded state (the next use seeds from the device again).
    static void reset();

private:
    static RandomStream& stream();
};

}  // namespace engine
