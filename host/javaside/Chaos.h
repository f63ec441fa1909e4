#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace javaside {

// A slow, forgetful and sometimes hostile phone, seeded: it decides for each answer of the simulated
// side whether it comes as it is, late (up to seconds), twice, behind the next answer, never, or
// with a value from a table of hostile ones. The same seed and the same answers give the same
// decisions.
class Chaos {
public:
    struct Options {
        uint32_t seed = 1;
        double share = 0.25;  // of answers disturbed
        double maxDelaySeconds = 4;
        std::vector<std::string> spared;  // answer names never disturbed
    };
    enum class Kind { None, Delay, Repeat, Reorder, Drop, Hostile };
    // What happened to an answer; `value` is what is delivered (hostile already applied).
    struct Event {
        Kind kind = Kind::None;
        std::string name;
        engine::Value value;
        std::string detail;  // which hostile value, how late
    };
    struct Plan {
        Kind kind = Kind::None;
        double delaySeconds = 0;  // Delay; the second copy's for Repeat
        engine::Value value;      // Hostile: the value to deliver instead
        std::string detail;
    };
    using Observer = std::function<void(const Event&)>;

    explicit Chaos(Options options);

    // The fate of one answer about to be queued.
    Plan decide(const std::string& name, const engine::Value& value);
    // The side tells every delivery and every loss, so that an observer sees them in order.
    void delivered(const std::string& name, const engine::Value& value);
    void dropped(const std::string& name, const engine::Value& value);
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // Answers disturbed so far, by kind (index: Kind).
    const std::vector<uint64_t>& counts() const { return counts_; }
    uint64_t disturbed() const;
    static const char* kindName(Kind kind);

    // One hostile stand-in for a value, from the table: a member of the wrong type, negative or huge,
    // emptied, nested deeply, removed, another month or another player's id. `detail` names it.
    engine::Value hostile(const engine::Value& value, std::string& detail);

private:
    engine::Value pickHostile(const engine::Value& value, std::string& detail);
    double uniform();
    size_t pick(size_t n);
    bool spared(const std::string& name) const;

    Options options_;
    std::mt19937 rng_;
    Observer observer_;
    std::vector<uint64_t> counts_;
};

}  // namespace javaside
