/*
 * Checks the figures computed from a pet's ranges, ratios and additions, and the card-level table
 * behind them. Formula tests use a made-up pet whose ranges are set by hand; level tests take
 * kinds from the sample tables and feed them gems. Which stat a rise improves is drawn at random,
 * so those tests compare sums and step counts, not a single stat. The table tests fix what lookups
 * outside the table return, which the level and fodder calculations depend on.
 */
#include <gtest/gtest.h>

#include "PetTest.h"
#include "data/PetCardLevel.h"
#include "data/PetMaster.h"
#include "testing/LogCapture.h"

namespace {

// Adds nothing to the shared fixture; the separate type gives these tests their own suite.
class PetStatsTest : public PetTest {};

TEST_F(PetStatsTest, StatsFromRangesRatiosAndAdds) {
    // Half of the range 100 to 200 is 150; the card addition 4 and the battle addition -2 bring it
    // to 152.
    PetMember pet = makePet(100, 200, 0.5);
    pet.CardAddAtk = 4;
    pet.battleAddAttack = -2;
    EXPECT_EQ(pet.getAttackAtCurrentCardLevel(), 152.0f);
    pet.EndDrewAtkRatio = 0.555;  // 155.5 rounds away from zero
    EXPECT_EQ(pet.getAttackAtCurrentCardLevel(), 158.0f);

    pet.master.BaseMinDef = 10;
    pet.master.BaseMaxDef = 20;
    pet.EndDrewDefRatio = 0.25;  // 12.5 -> 13
    pet.CardAddDef = 3;
    pet.battleAddDef = 1;
    EXPECT_EQ(pet.getDefAtCurrentCardLevel(), 17.0f);

    pet.master.BaseMinMove = 5;
    pet.master.BaseMaxMove = 7;
    // A ratio of 1.0 reaches the top of the range, so 7 plus the card addition 1 gives 8.
    pet.EndDrewMoveRatio = 1.0;
    pet.CardAddMove = 1;
    EXPECT_EQ(pet.getMoveAtCurrentCardLevel(), 8.0f);

    // Hit points wrap as a 16-bit figure.
    pet.master.BaseMinHp = pet.master.BaseMaxHp = 32000;
    // 32000 + 700 + 100 = 32800, which is above 32767 and wraps to 32800 - 65536 = -32736.
    pet.CardAddHp = 700;
    pet.battleAddHp = 100;
    EXPECT_EQ(pet.getHpAtCurrentCardLevel(), -32736.0f);
    pet.CardAddHp = 0;
    pet.battleAddHp = 0;
    EXPECT_EQ(pet.getHpAtCurrentCardLevel(), 32000.0f);

    // The stage multiplier is a percentage of attack.
    PetMember striker = makePet(40, 40, 1.0);
    striker.master.StageMultiplier = 150;
    EXPECT_EQ(striker.getAttackAtCurrentCardLevelWithMultiplier(), 60.0f);
    // Zero means no damage at all and does not fall back to the plain attack.
    striker.master.StageMultiplier = 0;
    EXPECT_EQ(striker.getAttackAtCurrentCardLevelWithMultiplier(), 0.0f);
}

// Rarity 2 of the sample: gems between card levels [100, 250, 500].
TEST_F(PetStatsTest, EatingGemsRaisesTheCardLevel) {
    struct Row {
        uint16_t level;
        uint32_t current;
        unsigned eat;
        uint16_t newLevel;
        uint32_t newCurrent;
        size_t rises;
    };
    // From level 1 with 50 gems, eating 120 makes 170; the rise costs 100 and leaves 70. Eating
    // 400 makes 450, which pays 100 and 250, and the remaining 100 is dropped at the top level.
    // From level 2 with 10 gems, 239 stops one short of 250 and 240 just reaches it. A pet already
    // at level 3 keeps nothing.
    const Row rows[] = {
        {1, 50, 20, 1, 70, 0},   {1, 50, 50, 2, 0, 1},  {1, 50, 120, 2, 70, 1}, {1, 50, 400, 3, 0, 2},
        {2, 10, 239, 2, 249, 0}, {2, 10, 240, 3, 0, 1}, {3, 0, 5000, 3, 0, 0},  {1, 0, 100000, 3, 0, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.level << "/" << r.current << " eats " << r.eat);
        PetMember pet = PetMaster::Instance()->getPetById(901);
        pet.CardLevel = r.level;
        pet.CardCurrent = r.current;
        // Taken before feeding, so that the difference counts only what the rises added.
        const int addsBefore = pet.CardAddAtk + pet.CardAddDef + pet.CardAddMove;
        engine::testing::LogCapture log;
        pet.eatGems(r.eat);
        EXPECT_EQ(pet.CardLevel, r.newLevel);
        EXPECT_EQ(pet.CardCurrent, r.newCurrent);
        EXPECT_EQ(log.count("cardLevelUpStat before"), r.rises);
        // Each rise adds the kind's step (5 attack, 3 defence or 1 move) to one stat; never hit points.
        const int gained = pet.CardAddAtk + pet.CardAddDef + pet.CardAddMove - addsBefore;
        // Every rise adds at least 1 (move) and at most 5 (attack), so two rises must gain between
        // 2 and 10.
        EXPECT_GE(gained, static_cast<int>(r.rises));
        EXPECT_LE(gained, static_cast<int>(r.rises) * 5);
        EXPECT_EQ(pet.CardAddHp, 0);
        EXPECT_EQ(pet.CardAddCrit, 0);
    }
}

TEST_F(PetStatsTest, StatsAtEachCardLevel) {
    PetMember pet = PetMaster::Instance()->getPetById(900);
    // These figures are taken before any rise, so later values must equal them plus the card
    // additions alone.
    const float atk = pet.getAttackAtCurrentCardLevel();
    const float def = pet.getDefAtCurrentCardLevel();
    const float moves = pet.getMoveAtCurrentCardLevel();
    const float hp = pet.getHpAtCurrentCardLevel();
    for (uint16_t level = 2; level <= 3; ++level) {
        // Table positions count from 1, so entry level - 1 is the price of reaching this level.
        // Feeding exactly that amount leaves no gems over for the next round.
        pet.eatGems(static_cast<unsigned>(PetCardLevel::Instance()->getPetCardLevelRelative(1, level - 1)));
        EXPECT_EQ(pet.CardLevel, level);
        EXPECT_EQ(pet.getAttackAtCurrentCardLevel(), atk + pet.CardAddAtk);
        EXPECT_EQ(pet.getDefAtCurrentCardLevel(), def + pet.CardAddDef);
        EXPECT_EQ(pet.getMoveAtCurrentCardLevel(), moves + pet.CardAddMove);
        EXPECT_EQ(pet.getHpAtCurrentCardLevel(), hp);
        // Dividing each addition by its step gives the number of rises it received. One attack and
        // one defence rise give 5 / 5 + 3 / 3 + 0 = 2, as expected at level 3.
        EXPECT_EQ(pet.CardAddAtk / 5 + pet.CardAddDef / 3 + pet.CardAddMove, level - 1);
    }
}

TEST_F(PetStatsTest, FodderValueAndCardTableBounds) {
    PetMember pet = PetMaster::Instance()->getPetById(901);  // rarity 2
    pet.CardLevel = 2;
    pet.master.Feedmultiplier = 30;
    // The worth is a percentage of the table entry for the current card level: 30 percent of 250
    // is 75, and at level 3 30 percent of 500 is 150.
    EXPECT_EQ(pet.getAsFeedGems(), 75u);
    pet.CardLevel = 3;
    EXPECT_EQ(pet.getAsFeedGems(), 150u);
    pet.master.Feedmultiplier = 0;  // a null multiplier: worth nothing
    EXPECT_EQ(pet.getAsFeedGems(), 0u);

    PetCardLevel* table = PetCardLevel::Instance();
    EXPECT_EQ(table->getPetCardLevelRelative(2, 1), 100);
    EXPECT_EQ(table->getPetCardLevelTotal(5, 2), 1400);
    // Positions run from 1 to 3 here, so 4 and 0 both fall outside and give 0, as an unknown
    // rarity does.
    EXPECT_EQ(table->getPetCardLevelRelative(2, 4), 0);
    EXPECT_EQ(table->getPetCardLevelRelative(2, 0), 0);
    EXPECT_EQ(table->getPetCardLevelRelative(9, 1), 0);
    EXPECT_EQ(table->getPetCardLevelMemberPtrById(9), nullptr);
    ASSERT_NE(table->getPetCardLevelMemberPtrById(3), nullptr);
    EXPECT_EQ(table->getPetCardLevelMemberPtrById(3)->getTotal(2), 550);
    EXPECT_EQ(table->getLegacyExpTotal(4, 3), 600);
    EXPECT_EQ(table->getLegacyExpTotal(4, 9), 0);
    EXPECT_EQ(table->getLegacyExpTotal(7, 1), 0);

    // A kind of unknown rarity gains nothing from gems and is worth nothing.
    PetMember odd = PetMaster::Instance()->getPetById(900);
    odd.master.PetRarity = 9;
    odd.master.Feedmultiplier = 50;
    // The price lookup for rarity 9 gives 0, which must mean "no further level" and not a price
    // that any amount of gems would meet.
    odd.eatGems(1000);
    EXPECT_EQ(odd.CardLevel, 1);
    EXPECT_EQ(odd.getAsFeedGems(), 0u);
}

TEST_F(PetStatsTest, CardTableElementsOutOfPlaceAreSkipped) {
    // An element counts only where its place matches its rarity. Rarity 2 stands in places 1, 2
    // and 3, so the level lookups use the second element alone.
    writeAsset("cardLevel.json", R"({"entry":[{"Rarity2":{"Relative":[1],"Total":[1]}},
        {"Rarity2":{"Relative":[7,8],"Total":[7,15]}},{"Rarity2":{"Relative":[9],"Total":[9]}}]})");
    // Fetched after writeAsset, which resets the singleton.
    PetCardLevel* table = PetCardLevel::Instance();
    EXPECT_EQ(table->getPetCardLevelMemberPtrById(1), nullptr);
    EXPECT_EQ(table->getPetCardLevelRelative(2, 2), 8);
    // The migration takes the first element that carries the rarity, wherever it stands.
    std::vector<int> totals;
    ASSERT_TRUE(table->getMigrationTotals(2, totals));
    EXPECT_EQ(totals, std::vector<int>({1}));
}

// Levels 0 and 4 lie just outside the range of 1 to 3 and get black, not the colour of the nearest
// level.
TEST_F(PetStatsTest, CardLevelColours) {
    EXPECT_EQ(PetMember::getCardLevelColorByCardLevel(1), engine::Color3B(255, 255, 255));
    EXPECT_EQ(PetMember::getCardLevelColorByCardLevel(2), engine::Color3B(73, 249, 255));
    EXPECT_EQ(PetMember::getCardLevelColorByCardLevel(3), engine::Color3B(250, 119, 255));
    EXPECT_EQ(PetMember::getCardLevelColorByCardLevel(0), engine::Color3B(0, 0, 0));
    EXPECT_EQ(PetMember::getCardLevelColorByCardLevel(4), engine::Color3B(0, 0, 0));
}

}  // namespace
