#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace explorer {

// What the player holds: the record's counters and the pets of box and team.
struct Purse {
    int64_t gems = 0;
    int64_t beans = 0;
    int64_t lives = 0;
    int64_t hearts = 0;
    int64_t pets = 0;
    bool operator==(const Purse& o) const {
        return gems == o.gems && beans == o.beans && lives == o.lives && hearts == o.hearts && pets == o.pets;
    }
};

// An account of gems, beans, lives and pets kept from the outside: it follows the store's answers
// exactly (each order credited once, the pack's gems), and admits any other change only when
// something that can pay or charge that way happened: a charge needs a player's action shortly
// before; gems come only from the store, a screen that pays rewards (or the 3 gems of a story step
// or a first boss); beans, lives and pets from an action or a reward screen; one life with time; a
// cloud restore or a logout may set anything within bounds. The record must match it after every
// step, stay within its bounds and never wrap.
class Ledger {
public:
    // Seconds after a tap or a move in which what it bought or won may still arrive (shows, draws).
    static constexpr double kActionWindow = 8;
    static constexpr int64_t kMaxCounter = 2147483647;

    void open(const Purse& record);
    bool isOpen() const { return open_; }
    const Purse& expected() const { return expected_; }

    // The store's answer as delivered to the game; the pets the bundle may bring fit `freeSlots`.
    void purchaseAnswer(const engine::Value& value);
    // The cloud's restore reached the game (its handler runs in a later frame); for a few seconds the
    // record may take anything within bounds.
    void restored(double now) { restoreAt_ = now; }
    static constexpr double kRestoreWindow = 3;
    // A tap, drag or move of the player at that virtual time.
    void action(double now) { lastAction_ = now; }
    // The data was cleared (logout): a fresh record.
    void cleared(double now) { restoreAt_ = now; }

    struct Screen {
        bool rewards = false;  // a screen that pays what was won (result, calendar, a reward dialog)
        bool story = false;    // the world map or a stage (3 gems for all stars or a first boss)
    };
    // After a step: the findings (empty when the record agrees), then the ledger follows the record.
    std::vector<std::string> check(const Purse& record, double now, const Screen& screen);

    // Something delivered waits to be matched against the record.
    bool hasPending() const { return pendingGems_ != 0 || pendingBundles_ != 0; }
    uint64_t purchasesCredited() const { return credits_; }
    uint64_t unexplainedChecks() const { return checks_; }

private:
    bool open_ = false;
    Purse expected_;
    double lastAction_ = -1e9;
    double restoreAt_ = -1e9;
    int64_t pendingGems_ = 0;  // fresh purchases delivered this step
    int64_t pendingBundles_ = 0;
    std::set<std::string> orders_;
    uint64_t credits_ = 0;
    uint64_t checks_ = 0;
};

// The gems of a store product id (its suffix after the application id); -1 for an unknown id, 0 for
// the welcome bundle.
int productGems(const std::string& productId);

}  // namespace explorer
