/*
 * Works out by hand what a pet and an enemy do to each other in one hit and compares it with the
 * battle code. SetUp writes a small type factor table and eight traits, and each test builds its
 * fighters with attacker and target. The damage runs in two steps: calcDamage takes attack less
 * defence and applies the pet's trait, then calcAttack adds the type factor, rounds down and gives
 * at least 1. Traits also change the fighters themselves, so the order of hits on a shared enemy
 * matters. The last test covers the mapping between gem ids, pet types and colours.
 */
#include <gtest/gtest.h>

#include <string>

#include "PetTest.h"
#include "data/EnemyMember.h"
#include "data/TypeFactorMap.h"
#include "engine/base/Random.h"
#include "utils/PetUtils.h"

namespace {

// One trait of the given event and effect that always fires.
std::string alwaysTrait(int id, const char* event, const char* stat, const char* op, const char* type,
                        int value) {
    // Only the id, event, stat, operator, type and value vary, so a test picks a behaviour by
    // trait id alone. The strings are pasted in without escaping and must hold no quotes or
    // backslashes.
    return "{\"TraitID\":" + std::to_string(id) +
           R"(,"Name":"t","Desc":"d","TraitIcon":"i","TraitType":"petstat","TraitTarget":"all","EventName":")" +
           event +
           R"(","EffectiveTime":-1,"TestIf":"statattack","TestIfOp":"gte","TestIfType":"percent","TestIfValue":100,)"
           R"("StatName":")" +
           stat + R"(","StatOp":")" + op + R"(","StatType":")" + type + R"(","StatValue":)" +
           std::to_string(value) +
           R"(,"OnTriggerSfx":"","OnTriggerPlist":"","OnTriggerPlistDuration":0,"OnTriggerPlistCount":0,)"
           R"("OnAfterAttackSfx":"","OnAfterAttackPlist":"","OnAfterAttackPlistDuration":0,)"
           R"("OnAfterAttackPlistCount":0,"OnValidSfx":"","OnValidPlist":"","OnValidPlistDuration":0,)"
           R"("OnValidPlistCount":0,"OnHitSfx":"","AddToBattleStats":"","AddToBattleStatsType":"","SpecificPets":[]})";
}

class PetDamageTest : public PetTest {
protected:
    void SetUp() override {
        PetTest::SetUp();
        // Pet type "1" occurs three times on purpose, twice as a key of one object and once in a
        // later entry. The first "plain" value, 0, must win over 9 and 7, while "late" is still
        // picked up from the second occurrence. The figures are points added to the damage, not
        // multipliers.
        writeAsset(
            "typefactor.json",
            R"({"entry":[{"1":{"plain":0,"strong":2.5,"half":0.5,"weak":-100},"1":{"plain":9,"late":1}},)"
            R"({"1":{"plain":7}}]})");
        // The tests refer to these traits by id, so renumbering them changes what attacker(...,
        // trait) builds. Those with "onattack" belong to the pet's turn and those with "onhit" to
        // the enemy's.
        writeAsset("pettrait.json",
                   "{\"entry\":[" + alwaysTrait(1, "onattack", "battledamage", "add", "percent", 50) + "," +
                       alwaysTrait(2, "onattack", "battledamage", "eq", "value", 33) + "," +
                       alwaysTrait(3, "onattack", "enemybattlecooldown", "add", "value", 2) + "," +
                       alwaysTrait(4, "onattack", "enemystatdef", "add", "value", -3) + "," +
                       alwaysTrait(5, "onhit", "battledef", "eq", "value", 30) + "," +
                       alwaysTrait(6, "onhit", "currenthp", "add", "percent", 10) + "," +
                       alwaysTrait(7, "onhit", "battledamage", "eq", "value", 3) + "," +
                       alwaysTrait(8, "onattack", "luck", "add", "value", 3) + "]}");
    }
    // A pet of attack `atk` in a stage of `multiplier` percent, defence 10.
    static PetMember attacker(float atk, uint16_t multiplier, uint16_t trait = 0) {
        // A multiplier of 100 leaves the attack as given, and 125 turns 48 into 60. Trait 0 means
        // that no trait fires.
        PetMember pet = makePet(atk, atk, 1.0);
        pet.master.StageMultiplier = multiplier;
        pet.TraitID = trait;
        return pet;
    }
    // The cooldown counter starts at 1, below the cooldown of 2, so a trait that adds 2 is seen as
    // exactly 3.
    static EnemyMember target(uint16_t def, const char* type, uint16_t attack = 20) {
        EnemyMember e;
        e.enemyMasterMember.ID = 10801;
        e.enemyMasterMember.Name = "Slime";
        e.enemyMasterMember.Defbase = def;
        e.enemyMasterMember.Baseattack = attack;
        e.enemyMasterMember.Type = type;
        e.cooldown = 2;
        e.cooldownCounter = 1;
        return e;
    }
};

TEST_F(PetDamageTest, PetHitsWithTypeFactor) {
    struct Row {
        float atk;
        uint16_t multiplier, def;
        const char* type;
        // The first figure is expected from calcDamage, without the type factor, and the second
        // from calcAttack, with it. For "weak" that is 90 - 20 = 70, then 70 - 100 = -30, which is
        // raised to 1.
        int16_t damage, attack;
    };
    const Row rows[] = {
        {48, 125, 20, "strong", 40, 42},  // 60 - 20, plus 2.5
        {30, 100, 40, "half", 0, 1},      // below defence: 0, floor(0.5) = 0, at least 1
        {90, 100, 20, "weak", 70, 1},     // a negative factor larger than the damage
        {50, 100, 20, "plain", 30, 30},
        {50, 100, 20, "late", 30, 31},  // a pet type met twice gains the enemy types it lacked
        {50, 100, 20, "unknown", 30, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        PetMember pet = attacker(r.atk, r.multiplier);
        EnemyMember enemy = target(r.def, r.type);
        EXPECT_EQ(pet.calcDamage(&enemy).damage, r.damage);
        const PetAttackResult hit = pet.calcAttack(&enemy);
        EXPECT_EQ(hit.damage, r.attack);
        EXPECT_FALSE(hit.traitResult.triggered);
    }
    // An unknown pet type gives 0, just as the "unknown" enemy type above adds nothing, so a gap
    // in the table leaves the damage unchanged.
    EXPECT_EQ(TypeFactorMap::getInstance()->getValue("1", "plain"), 0.0f);  // the first one stays
    EXPECT_EQ(TypeFactorMap::getInstance()->getValue("9", "plain"), 0.0f);
}

TEST_F(PetDamageTest, AttackTraitsChangeTheHitAndTheEnemy) {
    // This enemy takes most of the hits below and keeps what the traits do to it. The hits that
    // expect 40 from a defence of 20 must not be moved behind the one that lowers it.
    EnemyMember enemy = target(20, "plain");
    PetMember harder = attacker(60, 100, 1);
    const PetAttackResult r = harder.calcDamage(&enemy);
    EXPECT_EQ(r.damage, 70);  // (60 + 30) - 20
    EXPECT_TRUE(r.traitResult.triggered);
    // calcDamage is not a pure query: it counts the trigger on the pet, and further down it
    // changes the enemy too.
    EXPECT_EQ(harder.traitTriggerCount, 1);
    EXPECT_EQ(harder.traitFired, 1);

    // The "eq" operator replaces the finished damage, so defence no longer matters: 33 against a
    // defence of 20 and 33 against 500.
    PetMember fixed = attacker(60, 100, 2);
    EXPECT_EQ(fixed.calcDamage(&enemy).damage, 33);
    EnemyMember armoured = target(500, "plain");
    EXPECT_EQ(fixed.calcDamage(&armoured).damage, 33);

    // A trait on the cooldown leaves the damage at 60 - 20 = 40 and only moves the counter, 1 + 2
    // = 3.
    PetMember slower = attacker(60, 100, 3);
    EXPECT_EQ(slower.calcDamage(&enemy).damage, 40);
    EXPECT_EQ(enemy.cooldownCounter, 3);

    PetMember breaker = attacker(60, 100, 4);
    EXPECT_EQ(breaker.calcDamage(&enemy).damage, 40);  // the defence as it was before the hit
    EXPECT_EQ(enemy.battleDefModifier, -3);
    EXPECT_EQ(enemy.getTierDefence(), 17);

    // Trait 8 names a stat that is no part of the hit, and calcDamage then gives 0 instead of the
    // usual 40. calcAttack still lifts that to its minimum of 1.
    PetMember odd = attacker(60, 100, 8);
    EXPECT_EQ(odd.calcDamage(&enemy).damage, 0);
    EXPECT_EQ(odd.calcAttack(&enemy).damage, 1);
}

TEST_F(PetDamageTest, CriticalRollIsOneInFourOfTheGenerator) {
    PetMember pet = attacker(50, 100);
    EnemyMember enemy = target(10, "plain");
    int criticals = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        // Seeding twice with the same number makes isCritical draw the very value that was just
        // predicted. This holds only while the critical roll is the first draw isCritical takes,
        // in the range 1 to 100.
        engine::Random::seed(seed);
        const bool expected = engine::Random::randomInt(1, 100) <= 25;
        engine::Random::seed(seed);
        const bool got = pet.isCritical(&enemy);
        EXPECT_EQ(got, expected) << seed;
        criticals += got ? 1 : 0;
    }
    // One in four of 200 seeds is about 50. The wide bounds only rule out a roll that nearly
    // always or hardly ever succeeds.
    EXPECT_GT(criticals, 25);
    EXPECT_LT(criticals, 80);

    // The critical flag leaves the damage figure alone.
    engine::Random::seed(7);
    const PetAttackResult hit = pet.calcAttack(&enemy);
    EXPECT_EQ(hit.damage, 40);
}

TEST_F(PetDamageTest, EnemyHitsThePetWithTheSameTypeFactor) {
    PetMember pet = attacker(40, 100);  // defence 10
    // The pet's defence of 10 counts here, so 50 - 10 = 40 before the factor. The enemy's type is
    // looked up under the pet's type, as on the pet's own turn.
    EnemyMember strong = target(0, "strong", 50);
    EnemyAttackResult r = strong.calcAttack(&pet);
    EXPECT_EQ(r.damage, 42);  // floor(40 + 2.5)
    EXPECT_FALSE(r.critical);
    // An attack of 5 is already below the defence and the factor is negative, yet the hit still
    // costs 1.
    EnemyMember feeble = target(0, "weak", 5);
    EXPECT_EQ(feeble.calcAttack(&pet).damage, 1);

    PetMember guard = attacker(40, 100, 5);
    EnemyMember plain = target(0, "plain", 50);
    r = plain.calcAttack(&guard);
    EXPECT_EQ(r.damage, 20);  // 50 - 30
    EXPECT_TRUE(r.traitResult.triggered);
    EXPECT_EQ(guard.traitTriggerCount, 1);

    PetMember healer = attacker(40, 100, 6);
    // Equal minimum and maximum fix the full health at 200, so the trait's 10 percent is 20 and 80
    // becomes 100. The 40 damage is only returned: calcAttack does not take it off currentHp.
    healer.master.BaseMinHp = healer.master.BaseMaxHp = 200;
    healer.currentHp = 80;
    r = plain.calcAttack(&healer);
    EXPECT_EQ(healer.currentHp, 100);
    EXPECT_EQ(r.damage, 40);

    // Attack traits do not fire on the enemy's turn.
    PetMember striker = attacker(40, 100, 1);
    EXPECT_FALSE(plain.calcAttack(&striker).traitResult.triggered);
}

TEST_F(PetDamageTest, GemIdsTypesAndColours) {
    // The numbering follows no colour order, so each pair is checked in both directions. Ids
    // outside the list give PetTypeNone, and PetTypeNone gives gem 0.
    const std::pair<unsigned short, PetType> pairs[] = {
        {1, PetTypeOrange}, {2, PetTypeRed},  {3, PetTypeGreen}, {4, PetTypeYellow},
        {5, PetTypePurple}, {6, PetTypeBlue}, {22, PetTypeAll}};
    for (const auto& [gem, type] : pairs) {
        EXPECT_EQ(PetUtils::getPetTypeFromGemId(gem), type) << gem;
        EXPECT_EQ(PetUtils::getGemIdFromPetType(type), gem) << gem;
    }
    EXPECT_EQ(PetUtils::getPetTypeFromGemId(7), PetTypeNone);
    EXPECT_EQ(PetUtils::getPetTypeFromGemId(10), PetTypeNone);
    EXPECT_EQ(PetUtils::getGemIdFromPetType(PetTypeNone), 0);
    EXPECT_EQ(PetUtils::getPetTypeColor(PetTypeRed), engine::Color3B(196, 5, 5));
    EXPECT_EQ(PetUtils::getPetTypeColor(PetTypeOrange), engine::Color3B(249, 129, 24));
    EXPECT_EQ(PetUtils::getPetTypeColor(PetTypeYellow), engine::Color3B(249, 227, 52));
    EXPECT_EQ(PetUtils::getPetTypeColor(PetTypeGreen), engine::Color3B(89, 209, 27));
    EXPECT_EQ(PetUtils::getPetTypeColor(PetTypeBlue), engine::Color3B(84, 159, 248));
    EXPECT_EQ(PetUtils::getPetTypeColor(PetTypePurple), engine::Color3B(211, 99, 231));
}

}  // namespace
