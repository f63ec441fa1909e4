#pragma once
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "engine/base/Random.h"

namespace engine::testing {

// Cycles through the given values; an empty list gives 0.
class SequenceRandomDevice : public RandomDevice {
public:
    SequenceRandomDevice(std::initializer_list<uint32_t> values) : values_(values) {}
    explicit SequenceRandomDevice(std::vector<uint32_t> values) : values_(std::move(values)) {}
    uint32_t next() override;
    uint64_t drawCount() const { return draws_; }

private:
    std::vector<uint32_t> values_;
    uint64_t draws_ = 0;
};

// The output of std::mt19937 from the seed.
class SeededRandomDevice : public RandomDevice {
public:
    explicit SeededRandomDevice(uint32_t seed) : engine_(seed) {}
    uint32_t next() override { return static_cast<uint32_t>(engine_()); }

private:
    std::mt19937 engine_;
};

}  // namespace engine::testing
