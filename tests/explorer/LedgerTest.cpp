// The explorer's ledger: what pays or charges, against what the record did.
#include <gtest/gtest.h>

#include <string>

#include "BuildSettings.h"
#include "game/explorer/Ledger.h"

namespace {

using engine::Value;
using engine::ValueMap;
using explorer::Ledger;
using explorer::Purse;

// A null `order` leaves the "orderId" key out of the answer altogether, which is not the same as
// an empty id.
Value purchase(const std::string& suffix, const char* order) {
    ValueMap m{{"success", Value(true)}, {"productId", Value(std::string(BuildSettings::kAppId) + suffix)}};
    if (order != nullptr)
        m["orderId"] = Value(order);
    return Value(m);
}

// The defaults are the counts the tests open with, so a call names only what differs: purse(10,
// 100, 3, 3) is the opening purse with one pet fewer.
Purse purse(int64_t gems, int64_t beans = 100, int64_t lives = 3, int64_t pets = 4) {
    return Purse{gems, beans, lives, 5, pets};
}

// Each case starts from 10 gems and makes one change. `order` has three meanings: text is an order
// id, null is an answer without an id, and an empty string means no purchase at all. `found` is
// true where the ledger has to object. The ".gem6" pack is worth 6 gems, hence the 16.
TEST(LedgerTest, FollowsTheStoreExactlyAndAdmitsOtherChangesOnlyWithTheirCause) {
    const Ledger::Screen plain;
    const Ledger::Screen rewards{true, false};
    const struct {
        const char* what;
        const char* order;  // a purchase answer of ".gem6" delivered in the step, with this order id
        bool acted;         // the player touched something just before
        Ledger::Screen screen;
        Purse after;
        bool found;
    } cases[] = {
        {"a fresh order credits its pack", "GPA.1", false, plain, purse(16), false},
        {"an answer without an order id is credited as well", nullptr, false, plain, purse(16), false},
        {"the same order again pays nothing", "GPA.0", false, plain, purse(16), true},
        {"a fresh order that credits nothing is lost", "GPA.2", false, plain, purse(10), true},
        {"gems out of nowhere", "", false, plain, purse(13), true},
        {"gems on a reward screen", "", false, rewards, purse(13), false},
        {"a charge after a touch", "", true, plain, purse(4), false},
        {"a charge with no touch", "", false, plain, purse(4), true},
        {"a counter that wrapped", "", true, plain, purse(4294967295LL), true},
        {"a life back with time", "", false, plain, purse(10, 100, 4), false},
        {"two lives with no cause", "", false, plain, purse(10, 100, 5), true},
        {"beans from a touch (a mail's gift)", "", true, plain, purse(10, 150), false},
        {"a pet gone with no touch", "", false, plain, purse(10, 100, 3, 3), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ledger ledger;
        ledger.open(purse(10));
        // An order credited before this step.
        ledger.purchaseAnswer(purchase(".gem6", "GPA.0"));
        // Accepting 10 + 6 = 16 settles "GPA.0" as paid.
        ASSERT_TRUE(ledger.check(purse(16), 1, plain).empty());
        // Opening again brings the purse back to 10 but keeps the memory of paid orders, which the
        // case that repeats "GPA.0" depends on.
        ledger.open(purse(10));
        // Null has to be tested first, because a std::string must not be made from a null pointer.
        if (c.order == nullptr || std::string(c.order) != "")
            ledger.purchaseAnswer(purchase(".gem6", c.order));
        if (c.acted)
            ledger.action(99);
        // The check comes at 100, one second after the touch at 99, so the touch is recent enough
        // to count as a cause.
        EXPECT_EQ(!ledger.check(c.after, 100, c.screen).empty(), c.found);
    }
}

// Just inside the window any jump passes. One second after it, going from 500 to 900 gems needs a
// cause again.
TEST(LedgerTest, ARestoreOrALogoutMaySetAnythingWithinBoundsForAFewSeconds) {
    Ledger ledger;
    ledger.open(purse(10));
    ledger.restored(50);
    EXPECT_TRUE(ledger.check(purse(500, 9000, 5, 30), 50 + Ledger::kRestoreWindow - 0.5, {}).empty());
    EXPECT_FALSE(ledger.check(purse(900), 50 + Ledger::kRestoreWindow + 1, {}).empty());
    ledger.cleared(80);
    EXPECT_FALSE(ledger.check(purse(-1), 80, {}).empty()) << "bounds hold even then";
}

TEST(LedgerTest, TheBundlesPetsComeWithItsAnswerAndUnknownProductsPayNothing) {
    Ledger ledger;
    ledger.open(purse(10));
    ledger.purchaseAnswer(purchase(".welcomebundle", "GPA.7"));
    // The bundle explains 4 pets becoming 15 while the gems stay at 10.
    EXPECT_TRUE(ledger.check(purse(10, 100, 3, 15), 1, {}).empty());
    ledger.purchaseAnswer(purchase(".gem999", "GPA.8"));
    // The order id is new, but the product is unknown, so it cannot account for the 10 extra gems.
    // The pets stay at 15 so that the gems are the only change.
    EXPECT_FALSE(ledger.check(purse(20, 100, 3, 15), 2, {}).empty());
}

}  // namespace
