/*
 * Checks the trait rules: when a trait fires, what it changes on its pet, what it adds to
 * summoning and to the battle card, which particles it starts, and how a new pet gets one. Each
 * test replaces the trait table with records that differ from a harmless default in a few fields,
 * then gives a made-up pet one of them by its number. Asking for a result leaves the pet as it
 * was, while the event methods apply the effect and count the firing. The last test reads the
 * sample table instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PetTest.h"
#include "data/EnemyMember.h"
#include "data/PetMaster.h"
#include "data/PetTrait.h"
#include "engine/base/Random.h"
#include "testing/LogCapture.h"

namespace {

using Fields = std::map<std::string, std::string>;

// One trait record: fires on any attack, always passes its test, changes nothing; the fields given
// (raw JSON values) replace those defaults.
std::string traitRecord(int id, const Fields& fields) {
    // The values are raw JSON, so strings carry their own quotes. The default test asks whether
    // attack is at least 100 percent of itself, which holds, and the default effect adds 0 to a
    // stat called "none".
    Fields r = {{"TraitID", std::to_string(id)},
                {"Name", "\"t\""},
                {"Desc", "\"d\""},
                {"TraitIcon", "\"i.png\""},
                {"TraitType", "\"petstat\""},
                {"TraitTarget", "\"all\""},
                {"EventName", "\"onattack\""},
                {"EffectiveTime", "-1"},
                {"TestIf", "\"statattack\""},
                {"TestIfOp", "\"gte\""},
                {"TestIfType", "\"percent\""},
                {"TestIfValue", "100"},
                {"StatName", "\"none\""},
                {"StatOp", "\"add\""},
                {"StatType", "\"value\""},
                {"StatValue", "0"},
                {"OnTriggerSfx", "\"\""},
                {"OnTriggerPlist", "\"\""},
                {"OnTriggerPlistDuration", "0"},
                {"OnTriggerPlistCount", "0"},
                {"OnAfterAttackSfx", "\"\""},
                {"OnAfterAttackPlist", "\"\""},
                {"OnAfterAttackPlistDuration", "0"},
                {"OnAfterAttackPlistCount", "0"},
                {"OnValidSfx", "\"\""},
                {"OnValidPlist", "\"\""},
                {"OnValidPlistDuration", "0"},
                {"OnValidPlistCount", "0"},
                {"OnHitSfx", "\"\""},
                {"AddToBattleStats", "\"\""},
                {"AddToBattleStatsType", "\"\""},
                {"AddToBattleStatsValue", "null"},
                {"SpecificPets", "[]"}};
    // Replaces defaults of the same name and also accepts names that have none.
    for (const auto& f : fields)
        r[f.first] = f.second;
    std::string json = "{";
    for (const auto& f : r) {
        // Leaves the key out entirely, which the table treats differently from a key that is null
        // or holds an empty list.
        if (f.second == "<absent>")
            continue;
        // The text starts as a lone brace, so a length above 1 means a field has been written and
        // a comma is due.
        json += (json.size() > 1 ? "," : "") + ("\"" + f.first + "\":" + f.second);
    }
    return json + "}";
}

class PetTraitTest : public PetTest {
protected:
    // Writes the traits as the whole table.
    void useTraits(const std::vector<Fields>& traits) {
        // IDs follow the order of the list from 1, so entry i is the trait petWith(i + 1) carries.
        std::string json = "{\"entry\":[";
        for (size_t i = 0; i < traits.size(); ++i)
            json += (i ? "," : "") + traitRecord(static_cast<int>(i + 1), traits[i]);
        writeAsset("pettrait.json", json + "]}");
    }
    // HP 100, attack 40, defence 10, moves 6, carrying trait `id`.
    static PetMember petWith(uint16_t id) {
        // The trait is set after the pet was prepared for battle, so none of its effects has been
        // applied yet.
        PetMember pet = makePet(40, 40, 1.0);
        pet.TraitID = id;
        return pet;
    }
    // Fills in just the ID and the boss flag directly, without reading an enemy table.
    static EnemyMember enemy(bool boss) {
        EnemyMember e;
        e.enemyMasterMember.ID = boss ? 10803 : 10801;
        e.enemyMasterMember.Isboss = boss;
        return e;
    }
};

TEST_F(PetTraitTest, TestOfEachQuantityOperatorAndScale) {
    // One row is one trait condition, the state the pet is brought into and whether the condition
    // must then hold.
    struct Row {
        Fields trait;
        std::function<void(PetMember&)> setUp;
        bool holds;
    };
    // The inner function takes v by value because it is stored in the row and called long after
    // this one has returned.
    auto hp = [](int v) { return [v](PetMember& p) { p.currentHp = static_cast<int16_t>(v); }; };
    auto moves = [](int v) { return [v](PetMember& p) { p.currentMove = static_cast<int16_t>(v); }; };
    auto nothing = [](PetMember&) {};
    auto test = [](const char* what, const char* op, const char* type, int value) {
        return Fields{{"TestIf", std::string("\"") + what + "\""},
                      {"TestIfOp", std::string("\"") + op + "\""},
                      {"TestIfType", std::string("\"") + type + "\""},
                      {"TestIfValue", std::to_string(value)}};
    };
    // Percentages are taken of the pet's full value: 4 of 6 moves is about 67 percent and passes
    // "gt 50", while 3 of 6 is exactly 50 and does not. A roll never exceeds 100, so both random
    // rows have a fixed answer. The last two rows use an unknown quantity and an unknown operator;
    // both fail, even though 40 does differ from 0.
    const std::vector<Row> rows = {
        {test("currenthp", "lte", "percent", 30), hp(29), true},
        {test("currenthp", "lte", "percent", 30), hp(31), false},
        {test("currenthp", "eq", "percent", 50), hp(50), true},
        {test("currenthp", "lt", "value", 50), hp(49), true},
        {test("currenthp", "gte", "value", 50), hp(49), false},
        {test("currentmove", "gt", "percent", 50), moves(4), true},
        {test("currentmove", "gt", "percent", 50), moves(3), false},
        {test("currentmove", "eq", "value", 6), moves(6), true},
        {test("statattack", "gte", "percent", 100), nothing, true},
        {test("statattack", "lt", "percent", 100), nothing, false},
        {test("statattack", "gt", "value", 39), nothing, true},
        {test("statdef", "lte", "value", 10), nothing, true},
        {test("statdef", "gt", "value", 10), nothing, false},
        {test("statdef", "gte", "percent", 100), nothing, true},
        {test("random", "lte", "percent", 100), nothing, true},
        {test("random", "gt", "value", 100), nothing, false},
        {test("luck", "gte", "value", 0), nothing, false},
        {test("statattack", "ne", "value", 0), nothing, false},
    };
    std::vector<Fields> traits;
    for (const Row& r : rows)
        traits.push_back(r.trait);
    useTraits(traits);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Row i was written as trait i + 1.
        PetMember pet = petWith(static_cast<uint16_t>(i + 1));
        rows[i].setUp(pet);
        EXPECT_EQ(pet.calcPetTraitTest(), rows[i].holds) << "row " << i;
    }
    // Trait 0 means no trait, so there is no condition that could hold.
    PetMember none = petWith(0);
    EXPECT_FALSE(none.calcPetTraitTest());
}

// Drawing a number for a trait that could not fire anyway would shift every later random result,
// so the roll has to come last.
TEST_F(PetTraitTest, DiceRollDrawsOnlyWhenTheEarlierConditionsHold) {
    useTraits({{{"TestIf", "\"random\""}, {"TestIfOp", "\"lte\""}, {"TestIfValue", "50"}}});
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        engine::Random::seed(seed);
        // Peeks at the number the pet is going to roll. Seeding again afterwards rewinds the
        // generator, so the pet draws the same one.
        const int drawn = engine::Random::randomInt(1, 100);
        engine::Random::seed(seed);
        PetMember pet = petWith(1);
        EXPECT_EQ(pet.calcPetTraitResult(nullptr, "onattack").triggered, drawn <= 50) << seed;
        // Seeding also restarts the counter, so this counts the pet's single roll and not the peek
        // above.
        EXPECT_EQ(engine::Random::drawCount(), 1u);
    }
    PetMember pet = petWith(1);
    // Counted after the pet is made, so just the refused event lies between the two readings.
    const uint64_t before = engine::Random::drawCount();
    EXPECT_FALSE(pet.calcPetTraitResult(nullptr, "onhit").triggered);
    EXPECT_EQ(engine::Random::drawCount(), before);
}

TEST_F(PetTraitTest, TargetsAndFiringLimits) {
    // Traits 1 to 4 differ in their target. Trait 5 may fire twice, and trait 6 keeps the default
    // limit of -1, which means no limit.
    useTraits(
        {{{"TraitTarget", "\"grid\""}},
         {{"TraitTarget", "\"boss\""}},
         {{"TraitTarget", "\"all\""}, {"StatName", "\"battledamage\""}, {"StatValue", "7"}},
         {{"TraitTarget", "\"leader\""}},
         {{"EventName", "\"onfinishenemyattack\""},
          {"EffectiveTime", "2"},
          {"StatName", "\"statattack\""},
          {"StatValue", "1"}},
         {{"EventName", "\"onfinishenemyattack\""}, {"StatName", "\"statattack\""}, {"StatValue", "1"}}});
    EnemyMember grunt = enemy(false);
    EnemyMember boss = enemy(true);
    struct Row {
        uint16_t trait;
        bool grunt, boss, none;
    };
    // "grid" accepts normal enemies and "boss" bosses, and neither fires without an enemy. "all"
    // needs no enemy, and the unknown target "leader" matches nothing.
    for (const Row& r : {Row{1, true, false, false}, Row{2, false, true, false}, Row{3, true, true, true},
                         Row{4, false, false, false}}) {
        PetMember pet = petWith(r.trait);
        EXPECT_EQ(pet.calcPetTraitResult(&grunt, "onattack").triggered, r.grunt) << r.trait;
        EXPECT_EQ(pet.calcPetTraitResult(&boss, "onattack").triggered, r.boss) << r.trait;
        EXPECT_EQ(pet.calcPetTraitResult(nullptr, "onattack").triggered, r.none) << r.trait;
        EXPECT_EQ(pet.traitTriggerCount, 0);  // asking changes nothing
    }
    PetMember all = petWith(3);
    // The result carries both the effect to apply and the full trait record, so a caller needs no
    // second lookup.
    const PetTraitResult fired = all.calcPetTraitResult(&boss, "onattack");
    EXPECT_EQ(fired.StatName, "battledamage");
    EXPECT_EQ(fired.StatOp, "add");
    EXPECT_EQ(fired.StatValue, 7);
    EXPECT_EQ(fired.trait.TraitID, 3);
    // The event name must match: this trait waits for "onattack".
    EXPECT_FALSE(all.calcPetTraitResult(&boss, "onhit").triggered);

    PetMember twice = petWith(5);
    PetMember always = petWith(6);
    for (int i = 0; i < 4; ++i) {
        // The event method applies the effect and counts it, so the third and fourth calls meet
        // the limit of 2.
        EXPECT_EQ(twice.doPetTraitOnFinishEnemyAttackWithPetTraitDict().triggered, i < 2) << i;
        EXPECT_TRUE(always.doPetTraitOnFinishEnemyAttackWithPetTraitDict().triggered);
    }
    EXPECT_EQ(twice.traitTriggerCount, 2);
    EXPECT_EQ(twice.battleAddAttack, 2);
    // Stays at 1 after two firings, unlike traitTriggerCount, which counts them.
    EXPECT_EQ(twice.traitFired, 1);
    EXPECT_EQ(always.battleAddAttack, 4);
    // Trait 3 listens to another event, so finishing an enemy attack does not fire it.
    EXPECT_EQ(petWith(3).doPetTraitOnFinishEnemyAttackWithPetTraitDict().triggered, false);
}

TEST_F(PetTraitTest, OwnStatEffects) {
    // One row is an effect, the state before it fires and a check of the pet afterwards.
    struct Row {
        Fields effect;
        std::function<void(PetMember&)> setUp;
        std::function<void(const PetMember&)> check;
    };
    // Bound to "ondeath" so that a single event method can fire every row.
    auto effect = [](const char* stat, const char* op, const char* type, int value) {
        return Fields{{"EventName", "\"ondeath\""},
                      {"StatName", std::string("\"") + stat + "\""},
                      {"StatOp", std::string("\"") + op + "\""},
                      {"StatType", std::string("\"") + type + "\""},
                      {"StatValue", std::to_string(value)}};
    };
    // Hit points at 95 plus 20 stop at the maximum of 100, and "eq" with 30 percent lifts a fallen
    // pet from 0 to 30. For attack, "add" turns 1 into 1 + 5 = 6, while "eq" replaces the 1 with
    // 10 percent of attack, 4. For defence, 55 percent of 10 is 5.5 and gives 5: the fraction is
    // cut off, unlike the rounding used for the pet's own stats.
    const std::vector<Row> rows = {
        {effect("currenthp", "add", "value", 20), [](PetMember& p) { p.currentHp = 95; },
         [](const PetMember& p) { EXPECT_EQ(p.currentHp, 100); }},
        {effect("currenthp", "eq", "percent", 30), [](PetMember& p) { p.currentHp = 0; },
         [](const PetMember& p) { EXPECT_EQ(p.currentHp, 30); }},
        {effect("statmove", "add", "percent", 50), [](PetMember&) {},
         [](const PetMember& p) {
             // 50 percent of 6 moves is 3. It raises both the moves left and the maximum, whereas
             // adding to "currentmove" stops at the old maximum of 6.
             EXPECT_EQ(p.currentMove, 9);
             EXPECT_EQ(p.battleAddMove, 3);
             EXPECT_EQ(p.getMoveAtCurrentCardLevel(), 9.0f);
         }},
        {effect("statmove", "eq", "value", 2), [](PetMember&) {},
         [](const PetMember& p) { EXPECT_EQ(p.currentMove, 6); }},
        {effect("currentmove", "add", "value", 1), [](PetMember&) {},
         [](const PetMember& p) { EXPECT_EQ(p.currentMove, 6); }},
        {effect("currentmove", "eq", "value", 2), [](PetMember&) {},
         [](const PetMember& p) { EXPECT_EQ(p.currentMove, 2); }},
        {effect("statattack", "add", "value", 5), [](PetMember& p) { p.battleAddAttack = 1; },
         [](const PetMember& p) { EXPECT_EQ(p.battleAddAttack, 6); }},
        {effect("statattack", "eq", "percent", 10), [](PetMember& p) { p.battleAddAttack = 1; },
         [](const PetMember& p) { EXPECT_EQ(p.battleAddAttack, 4); }},
        {effect("statdef", "add", "percent", 55), [](PetMember&) {},
         [](const PetMember& p) { EXPECT_EQ(p.battleAddDef, 5); }},
        {effect("luck", "add", "value", 9), [](PetMember&) {},
         [](const PetMember& p) {
             // An unknown stat name changes nothing on the pet, yet the trait still counts as
             // fired.
             EXPECT_EQ(p.battleAddAttack + p.battleAddDef + p.battleAddMove, 0);
             EXPECT_EQ(p.currentHp, 100);
         }},
    };
    std::vector<Fields> traits;
    for (const Row& r : rows)
        traits.push_back(r.effect);
    useTraits(traits);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        PetMember pet = petWith(static_cast<uint16_t>(i + 1));
        // The starting state has to be set before the event, because the effect works on the
        // current values.
        rows[i].setUp(pet);
        EXPECT_TRUE(pet.doPetTraitOnDeathWithPetTraitDict().triggered);
        EXPECT_EQ(pet.traitTriggerCount, 1);
        rows[i].check(pet);
    }
}

TEST_F(PetTraitTest, SummonBonusAndBattleCardLine) {
    // The first four records concern summoning, the other four the extra line on the battle card.
    useTraits({{{"EventName", "\"onsummon\""}, {"StatName", "\"summon4\""}, {"TestIfValue", "30"}},
               {{"EventName", "\"onsummon\""}, {"StatName", "\"summon5\""}},
               {{"EventName", "\"onsummon\""}, {"StatName", "\"summondouble\""}, {"TestIfValue", "20"}},
               {{"EventName", "\"onattack\""}, {"StatName", "\"summon4\""}, {"TestIfValue", "40"}},
               {{"AddToBattleStats", "\"attack\""},
                {"AddToBattleStatsType", "\"value\""},
                {"AddToBattleStatsValue", "5"}},
               {{"AddToBattleStats", "\"def\""}, {"AddToBattleStatsType", "\"traitaddvalue\""}},
               {{"AddToBattleStats", "\"hp\""}, {"AddToBattleStatsType", "\"value\""}},
               {{"AddToBattleStats", "\"speed\""},
                {"AddToBattleStatsType", "\"value\""},
                {"AddToBattleStatsValue", "5"}}});
    struct Bonus {
        uint16_t trait;
        int16_t chance, level, count;
    };
    // The chance comes from TestIfValue, so trait 2 shows the default of 100. "summon4" gives
    // level 2, "summon5" level 3, and "summondouble" keeps level 1 but brings two pets. Trait 4
    // has the wrong event: its 40 is still reported, but level and count stay at 1. Without a
    // trait the chance is 0.
    for (const Bonus& b : {Bonus{1, 30, 2, 1}, Bonus{2, 100, 3, 1}, Bonus{3, 20, 1, 2}, Bonus{4, 40, 1, 1},
                           Bonus{0, 0, 1, 1}}) {
        const PetTraitSummonBonus got = petWith(b.trait).getPetTraitSummonLevel();
        EXPECT_EQ(got.chance, b.chance) << b.trait;
        EXPECT_EQ(got.level, b.level) << b.trait;
        EXPECT_EQ(got.count, b.count) << b.trait;
    }

    PetMember pet = petWith(5);
    // The flag decides whether the trait's own 5 is counted, so the same pet shows +5 or +0.
    EXPECT_EQ(pet.getBattleStatTraitStringWithPetTraitDict(true).text, "+5");
    EXPECT_EQ(pet.getBattleStatTraitStringWithPetTraitDict(false).text, "+0");
    pet.battleAddAttack = -7;
    const PetTraitBattleStatText line = pet.getBattleStatTraitStringWithPetTraitDict(true);
    EXPECT_EQ(line.stat, "attack");
    // The trait's 5 and the battle addition of -7 are added up, 5 - 7 = -2, and the sign is part
    // of the text.
    EXPECT_EQ(line.text, "-2");
    EXPECT_TRUE(line.isValue);

    PetMember live = petWith(6);
    live.battleAddDef = 4;
    // This type shows just the live battle addition, here +4 and then -1, and isValue is false for
    // it.
    EXPECT_EQ(live.getBattleStatTraitStringWithPetTraitDict(true).text, "+4");
    EXPECT_FALSE(live.getBattleStatTraitStringWithPetTraitDict(true).isValue);
    live.battleAddDef = -1;
    EXPECT_EQ(live.getBattleStatTraitStringWithPetTraitDict(false).text, "-1");
    // The "hp" and "speed" records and a pet without a trait give empty texts, not "+0".
    for (uint16_t id : {7, 8, 0}) {
        const PetTraitBattleStatText empty = petWith(id).getBattleStatTraitStringWithPetTraitDict(true);
        EXPECT_EQ(empty.stat, "") << id;
        EXPECT_EQ(empty.text, "") << id;
    }
}

TEST_F(PetTraitTest, ParticleEffectsStartCapAndStop) {
    // The first trait has three effects with different limits: two at once, no limit (-1) and one
    // at once. The second is limited to bosses and runs its effect without limit of number or
    // time.
    useTraits({{{"OnTriggerPlist", "\"glow.plist\""},
                {"OnTriggerPlistDuration", "1"},
                {"OnTriggerPlistCount", "2"},
                {"OnAfterAttackPlist", "\"hit.plist\""},
                {"OnAfterAttackPlistCount", "-1"},
                {"OnValidPlist", "\"aura.plist\""},
                {"OnValidPlistDuration", "3"},
                {"OnValidPlistCount", "1"}},
               {{"TraitTarget", "\"boss\""},
                {"OnValidPlist", "\"aura.plist\""},
                {"OnValidPlistCount", "-1"},
                {"OnValidPlistDuration", "-1"}}});
    PetMember pet = petWith(1);
    // Starts away from zero so that the serials below can be recognised as coming from this
    // counter.
    pet.particleSerial = 10;
    PetTraitPListResult r = pet.getTriggerPetTraitPlist(true);
    EXPECT_TRUE(r.started);
    ASSERT_EQ(r.running.size(), 2u);
    // One call fills up to the cap of 2, and each particle takes the next serial, so two with the
    // same file can be told apart.
    EXPECT_EQ(r.running[0], (PetTraitPListParticle{"glow.plist", 10}));
    EXPECT_EQ(r.running[1], (PetTraitPListParticle{"glow.plist", 11}));
    EXPECT_TRUE(r.toStop.empty());
    EXPECT_EQ(r.trait.TraitID, 1);
    r = pet.getTriggerPetTraitPlist(true);  // the cap is reached until a stop
    // The effect still counts as started; the empty list says that nothing new has to be created.
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.running.empty());
    r = pet.getTriggerPetTraitPlist(false);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.toStop.size(), 2u);
    // Stopping hands back both particles for removal and frees the cap for the next start.
    EXPECT_EQ(pet.triggerParticleCount, 0);
    r = pet.getTriggerPetTraitPlist(true);
    // Serials go on after a stop and are not reused, so an old particle cannot be mistaken for a
    // new one.
    EXPECT_EQ(r.running[0].serial, 12u);

    // After an attack the effects run in the enemy's own list, an uncapped one at a time.
    EnemyMember grunt = enemy(false);
    // The first call is there only to fill the enemy's list, so that the second one meets a
    // particle already running.
    pet.getAfterAttackPetTraitPlist(true, &grunt);
    r = pet.getAfterAttackPetTraitPlist(true, &grunt);
    EXPECT_EQ(r.running.size(), 1u);
    // Two starts are counted while the list holds one particle, so the second start replaced the
    // first entry.
    EXPECT_EQ(grunt.traitParticleCount, 2);
    EXPECT_EQ(grunt.traitParticles.size(), 1u);
    // Without an enemy there is no list to hold the particles, so nothing starts.
    EXPECT_FALSE(pet.getAfterAttackPetTraitPlist(true, nullptr).started);

    // A timed valid effect stops what ran before it starts again.
    r = pet.getValidPetTraitPlist(true, false);
    EXPECT_EQ(r.running.size(), 1u);
    // Reset by hand because the cap of 1 would otherwise block the second start.
    pet.validParticleCount = 0;
    // Copied before r is overwritten by the next call.
    const PetTraitPListParticle first = r.running[0];
    r = pet.getValidPetTraitPlist(true, false);
    ASSERT_EQ(r.toStop.size(), 1u);
    EXPECT_EQ(r.toStop[0], first);

    // A boss-only trait shows nothing against normal enemies.
    PetMember bossOnly = petWith(2);
    // The second argument tells whether the opponent is a boss.
    r = bossOnly.getValidPetTraitPlist(true, false);
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(r.running.empty());
    r = bossOnly.getValidPetTraitPlist(true, true);
    // The same trait and pet start the effect once the opponent is a boss.
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.running.size(), 1u);
    EXPECT_TRUE(r.toStop.empty());  // untimed effects are not stopped

    // Without a trait or without a particle file.
    EXPECT_FALSE(petWith(0).getTriggerPetTraitPlist(true).started);
    r = bossOnly.getTriggerPetTraitPlist(true);
    // This trait names no trigger file, so the effect counts as started with nothing to show,
    // whereas a pet without a trait does not start at all.
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.running.empty());
}

TEST_F(PetTraitTest, AssignmentPrefersTheFirstRecordNamingTheKind) {
    // Kind 900 is named by records 2 and 3, and kind 1147 by record 2 alone. Records 1 and 7 are
    // open to all kinds. Null, an absent key and another trait type each keep a record out of the
    // draw.
    useTraits({{},
               {{"SpecificPets", "[1147,900]"}},
               {{"SpecificPets", "[900]"}},
               {{"SpecificPets", "null"}},
               {{"TraitType", "\"other\""}},
               {{"SpecificPets", "<absent>"}},
               {{"SpecificPets", "{}"}}});
    // Both records naming the kind would do, and the earlier one wins, so the order in the table
    // matters.
    EXPECT_EQ(PetMaster::Instance()->getPetById(900).TraitID, 2);
    EXPECT_EQ(PetMaster::Instance()->getPetById(1147).TraitID, 2);
    // Kind 909 is named nowhere, so each new pet draws from the general records. Sixty draws give
    // both a chance to appear, and a set ignores repeats.
    std::set<uint16_t> drawn;
    for (int i = 0; i < 60; ++i)
        drawn.insert(PetMaster::Instance()->getPetById(909).TraitID);
    // General candidates: an empty list and any other present value.
    EXPECT_EQ(drawn, (std::set<uint16_t>{1, 7}));
}

TEST_F(PetTraitTest, NoCandidateLeavesNoTrait) {
    // The single record belongs to another kind and is not general, so nothing is left for kind
    // 900.
    useTraits({{{"SpecificPets", "[983]"}}});
    engine::testing::LogCapture log;
    const PetMember pet = PetMaster::Instance()->getPetById(900);
    // Having no trait is a valid state: the pet is still made, with trait 0 and a warning in the
    // log.
    EXPECT_TRUE(pet.isValid());
    EXPECT_EQ(pet.TraitID, 0);
    EXPECT_TRUE(log.contains("PetMember::randomTrait() WARN"));
}

TEST_F(PetTraitTest, SampleTableSoundsAndLookups) {
    // Runs on the table copied from the built assets, so changing trait 1, 2 or 10 there means
    // changing these figures too.
    PetTrait* table = PetTrait::Instance();
    const auto fury = table->getPetTraitMemberPtrById(1);
    ASSERT_NE(fury, nullptr);
    EXPECT_EQ(fury->OnTriggerSfx, "traitfire.mp3");
    EXPECT_EQ(fury->OnTriggerPlist, "traitglow.plist");
    EXPECT_EQ(fury->AddToBattleStatsValue, 0);
    EXPECT_EQ(table->getPetTraitMemberPtrById(2)->AddToBattleStatsValue, 10);
    // An unknown ID gives a null pointer and not a default record, so callers have to check before
    // using it.
    EXPECT_EQ(table->getPetTraitMemberPtrById(999), nullptr);
    EXPECT_EQ(table->getSpecificTraitIdForPet(983), 10);
    // Zero means that no record names this kind, which is why 0 cannot be used as a trait ID.
    EXPECT_EQ(table->getSpecificTraitIdForPet(900), 0);
}

}  // namespace
