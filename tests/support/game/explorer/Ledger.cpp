/*
 * Compares successive readings of a player's holdings and reports changes that no known cause
 * covers. Store answers enter through purchaseAnswer, which turns a product id into gems or a
 * bundle and adds it to pending totals; check then sets the new record against the previous one
 * plus those totals. Recent actions, restores and the kind of screen widen what is accepted. An
 * answer must be fed in before the check that sees its effect, since each comparison ends by
 * emptying the totals.
 */
#include "game/explorer/Ledger.h"

#include <cstdio>

#include "BuildSettings.h"

namespace explorer {

using engine::Value;

namespace {

// The store's packs, as the store sells them.
struct Pack {
    // Keeps its leading dot, because it is matched against what remains once the application id is
    // cut off.
    const char* suffix;
    int gems;
};
constexpr Pack kPacks[] = {{".gem1", 1},    {".gem6", 6},     {".gem15", 15},       {".gem32", 32},
                           {".gem85b", 85}, {".gem175", 175}, {".welcomebundle", 0}};
constexpr int64_t kBundlePets = 11;
constexpr size_t kMaxOrderId = 256;
constexpr int64_t kStoryGems = 3;

std::string describe(const char* what, int64_t from, int64_t to, const char* why) {
    char line[200];
    std::snprintf(line, sizeof line, "ledger: %s went from %lld to %lld %s", what,
                  static_cast<long long>(from), static_cast<long long>(to), why);
    return line;
}

}  // namespace

int productGems(const std::string& productId) {
    const std::string app = BuildSettings::kAppId;
    // An id shorter than the application id also compares unequal, so the substr below cannot
    // start past the end.
    if (productId.compare(0, app.size(), app) != 0)
        return -1;
    const std::string suffix = productId.substr(app.size());
    for (const Pack& p : kPacks) {
        // Whole suffixes are compared, so ".gem15" does not match the earlier ".gem1" entry.
        if (suffix == p.suffix)
            return p.gems;
    }
    return -1;
}

void Ledger::open(const Purse& record) {
    expected_ = record;
    open_ = true;
}

void Ledger::purchaseAnswer(const Value& value) {
    const engine::ValueMap& map = value.asValueMap();
    const Value& success = engine::lookup(map, "success");
    if (success.getType() != Value::Type::BOOLEAN || !success.asBool())
        return;
    const Value& product = engine::lookup(map, "productId");
    const int gems = product.getType() == Value::Type::STRING ? productGems(product.asString()) : -1;
    const Value& order = engine::lookup(map, "orderId");
    const std::string orderId = order.getType() == Value::Type::STRING ? order.asString() : "";
    const bool usable = !orderId.empty() && orderId.size() <= kMaxOrderId;
    // An empty or overlong order id is not remembered, so a repeat of it counts as a new purchase.
    if (usable && !orders_.insert(orderId).second)
        return;  // credited once
    ++credits_;
    pendingGems_ += gems > 0 ? gems : 0;
    // Zero gems means a bundle; -1 adds to neither total.
    pendingBundles_ += gems == 0 ? 1 : 0;
}

std::vector<std::string> Ledger::check(const Purse& record, double now, const Screen& screen) {
    std::vector<std::string> findings;
    // With no earlier record to compare, the first one becomes the baseline.
    if (!open_) {
        open(record);
        return findings;
    }
    ++checks_;
    // The window includes its end: an action at 10 still excuses a change at 18.
    const bool acted = now - lastAction_ <= kActionWindow;
    const bool restore = now - restoreAt_ <= kRestoreWindow;

    // Bounds: counters never wrap, lives never pass the hearts.
    const struct {
        const char* name;
        int64_t value;
    } counters[] = {
        {"gems", record.gems}, {"beans", record.beans}, {"lives", record.lives}, {"pets", record.pets}};
    for (const auto& c : counters) {
        if (c.value < 0 || c.value > kMaxCounter)
            findings.push_back(describe(c.name, 0, c.value, "(out of 0..2147483647: wrapped)"));
    }
    if (record.lives > record.hearts || record.hearts > 5)
        findings.push_back(
            describe("lives", record.hearts, record.lives, "(more lives than hearts, or hearts > 5)"));

    if (!restore) {
        // Gems: the store's answers exactly; other gains only on a reward screen; charges only after
        // an action.
        const bool saturated = record.gems == kMaxCounter;
        // With 10 gems expected and 6 pending, store is 16; a record of 19 leaves 3, which a story
        // screen may pay, while 20 needs a reward screen.
        const int64_t store = expected_.gems + pendingGems_;
        const int64_t other = record.gems - store;
        if (other > 0 && !saturated && !screen.rewards && !(screen.story && other <= kStoryGems))
            findings.push_back(describe("gems", store, record.gems,
                                        pendingGems_ > 0 ? "when the store's answers credit exactly that"
                                                         : "with nothing that pays gems"));
        if (other < 0 && !acted)
            findings.push_back(describe("gems", store, record.gems,
                                        pendingGems_ > 0 ? "when a fresh purchase was answered (lost)"
                                                         : "with nothing that charges"));
        // A recent action excuses a shortfall above, so an unchanged count is caught here: 10
        // expected, 6 pending, still 10.
        if (pendingGems_ > 0 && record.gems == expected_.gems && !saturated && acted)
            findings.push_back(
                describe("gems", expected_.gems, record.gems, "when a fresh purchase was answered"));
        // Beans, lives, pets: gains on an action or a reward screen, losses only on an action.
        const int64_t beans = record.beans - expected_.beans;
        if ((beans > 0 && !acted && !screen.rewards) || (beans < 0 && !acted))
            findings.push_back(
                describe("beans", expected_.beans, record.beans, "with nothing that pays or charges"));
        // A single life may come back with time, so only a gain of two or more needs a cause.
        const int64_t lives = record.lives - expected_.lives;
        if ((lives > 1 && !acted && !screen.rewards) || (lives < 0 && !acted))
            findings.push_back(
                describe("lives", expected_.lives, record.lives, "with nothing that pays or charges"));
        const int64_t pets = record.pets - expected_.pets;
        // An upper limit, not an exact count: one pending bundle explains 1 to 11 new pets, two up
        // to 22.
        const bool bundled = pets > 0 && pets <= pendingBundles_ * kBundlePets;
        if ((pets > 0 && !acted && !screen.rewards && !bundled) || (pets < 0 && !acted))
            findings.push_back(
                describe("pets", expected_.pets, record.pets, "with nothing that pays or charges"));
    }

    // The record is adopted even after a finding, so one mismatch is not reported again at every
    // later step.
    expected_ = record;
    pendingGems_ = 0;
    pendingBundles_ = 0;
    return findings;
}

}  // namespace explorer
