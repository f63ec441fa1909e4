/*
 * Checks enemy records and the hits exchanged between enemies and pets. EnemyMaster turns a table
 * row and a tier into an EnemyMember that carries its own hit points, cooldown and battle
 * modifiers. calcAttack() on either side then works out a hit from attack, defence and a type
 * factor, and on the enemy's side the pet's trait may change the hit or the pet. The campaign, and
 * any asset a test replaces, must be in place before the tables are used. Critical hits draw on
 * the game's Random, so the expected value is found by seeding it twice.
 */
#include <gtest/gtest.h>

#include <string>

#include "CampaignTest.h"
#include "data/EnemyMaster.h"
#include "data/EnemyMember.h"
#include "data/PetMaster.h"
#include "data/PetMember.h"
#include "engine/base/Random.h"

namespace {

// Builds pets with fixed stats, so that the damage sums in the tests can be done by hand.
class EnemyTest : public CampaignTest {
protected:
    // A pet of the kind at its lowest drawn stats, with no card adds.
    static PetMember pet(uint16_t kind, uint16_t trait = 0) {
        PetMember p;
        // The master record, ratios, level and card adds have to be set first, because the current
        // hit points and moves at the end are computed from them.
        p.master = PetMaster::Instance()->getPetMasterMemberById(kind);
        p.EndDrewAtkRatio = p.EndDrewDefRatio = p.EndDrewHpRatio = p.EndDrewMoveRatio = p.EndDrewCritRatio =
            0.0;
        p.CardLevel = 1;
        p.CardAddAtk = p.CardAddDef = p.CardAddHp = p.CardAddMove = p.CardAddCrit = 0;
        p.TraitID = trait;
        p.currentHp = static_cast<int16_t>(p.getHpAtCurrentCardLevel());
        p.currentMove = static_cast<int16_t>(p.getMoveAtCurrentCardLevel());
        return p;
    }
};

}  // namespace

TEST_F(EnemyTest, TierStatsAndCooldownsOfTheSampleEnemies) {
    useSampleCampaign();
    // Stats grow by a fixed step per tier above the first. For 10801 at tier 4 the hit points are
    // 120 + 3 * 30 = 210, the attack 20 + 3 * 5 = 35 and the defence 5 + 3 * 2 = 11.
    const struct {
        uint16_t id;
        uint16_t tier;
        uint16_t hp, attack, defence;
        int16_t cooldown;
        bool boss;
    } cases[] = {
        {10801, 1, 120, 20, 5, 2, false},  {10801, 4, 210, 35, 11, 2, false},
        {10850, 2, 1100, 50, 15, 3, true}, {10803, 8, 2300, 110, 45, 3, true},
        {10809, 3, 180, 30, 9, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " tier " + std::to_string(c.tier));
        EnemyMember e = EnemyMaster::getInstance()->getEnemyByIdAndTier(c.id, c.tier);
        ASSERT_TRUE(e.isValid());
        EXPECT_EQ(e.getEnemyID(), c.id);
        EXPECT_EQ(e.tier, c.tier);
        EXPECT_EQ(e.getTierHP(), c.hp);
        EXPECT_EQ(e.maxHp, c.hp);
        EXPECT_EQ(e.getCurrentHp(), c.hp);
        EXPECT_EQ(e.getTierAttack(), c.attack);
        EXPECT_FLOAT_EQ(e.getAttackAtCurrentExpLevel(), c.attack);
        EXPECT_EQ(e.getTierDefence(), c.defence);
        EXPECT_EQ(e.cooldown, c.cooldown);
        // The counter starts at the full cooldown, so a fresh enemy waits before its first strike:
        // with a cooldown of 2 it answers false at 2 and at 1, then true at 0.
        EXPECT_EQ(e.cooldownCounter, c.cooldown);
        EXPECT_EQ(e.getEnemyMasterMember().Isboss, c.boss);
        // The board counts the cooldown down; the enemy strikes at 0.
        for (int16_t left = c.cooldown; left > 0; --left) {
            EXPECT_FALSE(e.isMyTurnToAttack());
            --e.cooldownCounter;
        }
        EXPECT_TRUE(e.isMyTurnToAttack());
    }
    const EnemyMasterMember bomber = EnemyMaster::getInstance()->getEnemyMasterMemberById(10808);
    // The thrown object is itself a row of the enemy table; 10809 is looked up below.
    EXPECT_EQ(bomber.Throwobject, 10809);
    EXPECT_EQ(bomber.Fightsfx, "bomberfight.mp3");  // ".caf" in the table
    EXPECT_EQ(bomber.Attacktype, "throwbomb");
    EXPECT_TRUE(EnemyMaster::getInstance()->getEnemyMasterMemberById(10809).Dieafterblast);
    EXPECT_TRUE(EnemyMaster::getInstance()->getEnemyMasterMemberById(10812).Canswapanddrop);
}

TEST_F(EnemyTest, NoEnemyForZeroOrUnknownIdsAndTheFirstRowOfAnIdWins) {
    useFixtureCampaign();
    // The second 10900 row must not replace or fill in the first. The 10901 row mixes wrong types
    // with valid ones to show that one bad column does not cost the whole row.
    writeAsset(
        "enemy.json",
        R"({"entry":[{"ID":10900,"Name":"First","Isboss":2,"Basehp":120,"Addhp":30,"Defbase":10,"Adddef":0,)"
        R"("Cooldown":2,"Fightsfx":"a.caf","Hurtsfx":"","Deathsfx":"b.caf.caf","Atksfx":"c.mp3"},)"
        R"({"ID":10900,"Name":"Second"},)"
        R"({"ID":10901,"Basehp":"lots","Addhp":null,"Baseattack":1.5,"Isboss":1,"Hppanelheightfactor":1,)"
        R"("Type":7,"Group":"G"}]})");
    EnemyMaster* table = EnemyMaster::getInstance();
    // 0 and 10799 lie below the first valid id, 10800, and 12345 simply has no row here. The tier
    // asked for is dropped as well: the empty record says 1, not 5.
    for (uint16_t id : {0, 10799, 12345}) {
        const EnemyMember none = table->getEnemyByIdAndTier(id, 5);
        EXPECT_FALSE(none.isValid());
        EXPECT_EQ(none.getEnemyID(), 0);
        EXPECT_EQ(none.tier, 1);
        EXPECT_EQ(table->getEnemyMasterMemberById(id).Name, "");
    }
    EXPECT_FALSE(EnemyMember::IsIdValid(10799));
    EXPECT_TRUE(EnemyMember::IsIdValid(10800));

    EnemyMember first = table->getEnemyByIdAndTier(10900, 3);
    EXPECT_EQ(first.getEnemyMasterMember().Name, "First");
    EXPECT_FALSE(first.getEnemyMasterMember().Isboss);  // only 1 is true
    // 120 + 2 * 30: the tier's step is added once for each tier above the first.
    EXPECT_EQ(first.getTierHP(), 180);
    EXPECT_EQ(first.getEnemyMasterMember().Fightsfx, "a.mp3");
    EXPECT_EQ(first.getEnemyMasterMember().Hurtsfx, "");
    EXPECT_EQ(first.getEnemyMasterMember().Deathsfx, "b.mp3.caf");  // the first ".caf" only
    // Traits may push the defence below 0; it reads 0.
    first.battleDefModifier = -15;
    EXPECT_EQ(first.getTierDefence(), 0);

    // Mistyped members keep their defaults; a number where an integer belongs is a mistype too.
    const EnemyMasterMember odd = table->getEnemyMasterMemberById(10901);
    EXPECT_EQ(odd.Basehp, 0);
    // 1.5 is not cut to 1; the whole value is refused.
    EXPECT_EQ(odd.Baseattack, 0);
    EXPECT_EQ(odd.Type, "");
    EXPECT_EQ(odd.Group, "G");
    EXPECT_TRUE(odd.Isboss);
    // The reverse is allowed: an integer in a column of reals is read as a number.
    EXPECT_FLOAT_EQ(odd.Hppanelheightfactor, 1.0f);
}

TEST_F(EnemyTest, HitPointsAreTheRecordsOwn) {
    useSampleCampaign();
    EnemyMember a = EnemyMaster::getInstance()->getEnemyByIdAndTier(10801, 1);
    // The copy is made before any damage, so it must still show 120 afterwards, while the later
    // assignment carries the damage over.
    EnemyMember b = a;
    a.deductHp(100);
    a.deductHp(50);
    // 120 - 100 - 50: hit points are not stopped at 0, so a dead enemy can read below it.
    EXPECT_EQ(a.getCurrentHp(), -30);
    EXPECT_EQ(b.getCurrentHp(), 120);
    b = a;
    EXPECT_EQ(b.getCurrentHp(), -30);
}

TEST_F(EnemyTest, DamageBothWaysWithTypeFactors) {
    useSampleCampaign();
    engine::Random::seed(11);
    // The sum is attack - defence + type factor, and a hit never falls below 1 in these cases. The
    // fourth gives 20 - (10 + 20) = -10 and the fifth 20 - (10 + 8) - 4 = -2, and both are raised
    // to 1.
    const struct {
        uint16_t enemy;
        uint16_t tier;
        uint16_t petKind;
        int16_t addDef;
        int enemyHits;
    } cases[] = {
        {10850, 2, 900, 0, 40},  // 50 - 10, red against magic: 0
        {10801, 1, 909, 0, 6},   // 20 - 10 - 4: green against fire
        {10801, 1, 912, 0, 14},  // 20 - 10 + 4: blue against fire
        {10801, 1, 900, 20, 1},  // attack below defence
        {10801, 1, 909, 8, 1},   // a negative factor larger than the damage
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.enemy) + " on " + std::to_string(c.petKind));
        EnemyMember e = EnemyMaster::getInstance()->getEnemyByIdAndTier(c.enemy, c.tier);
        PetMember p = pet(c.petKind);
        // Set after pet(), which clears the card adds.
        p.CardAddDef = c.addDef;
        const EnemyAttackResult hit = e.calcAttack(&p);
        EXPECT_EQ(hit.damage, c.enemyHits);
        EXPECT_FALSE(hit.critical);
        EXPECT_FALSE(hit.traitResult.triggered);
        EXPECT_FALSE(e.isCritical(&p));
    }

    // The pet's hit on the same pair adds the same factor, and rolls its critical on the game's generator.
    EnemyMember slime = EnemyMaster::getInstance()->getEnemyByIdAndTier(10801, 1);
    PetMember blue = pet(912);  // attack 40
    // Draws the number the pet's hit is going to draw, then seeds again so that calcAttack() meets
    // the same one. This holds only while the critical roll is the first draw of the hit, over 1
    // to 100; another draw in front of it would break the check.
    engine::Random::seed(5);
    const bool critical = engine::Random::randomInt(1, 100) <= 25;
    engine::Random::seed(5);
    const PetAttackResult back = blue.calcAttack(&slime);
    EXPECT_EQ(back.damage, 40 - 5 + 4);
    EXPECT_EQ(back.critical, critical);
}

TEST_F(EnemyTest, OnHitTraitsChangeTheHitOrThePet) {
    useFixtureCampaign();
    // Traits that always fire when the pet is hit (attack at 100 % of itself).
    std::string traits = R"({"entry":[)";
    // The position in this list fixes the trait id: effect i becomes trait 50 + i, the number
    // handed to pet() below. A new entry belongs at the end and needs the loop's count raised.
    const char* effects[] = {
        R"("StatName":"battledef","StatOp":"eq","StatType":"value","StatValue":30)",
        R"("StatName":"currenthp","StatOp":"add","StatType":"percent","StatValue":10)",
        R"("StatName":"statmove","StatOp":"add","StatType":"percent","StatValue":50)",
        R"("StatName":"battledamage","StatOp":"eq","StatType":"value","StatValue":33)",
        R"("StatName":"battledamage","StatOp":"add","StatType":"percent","StatValue":50)",
        R"("StatName":"statdef","StatOp":"add","StatType":"value","StatValue":7)",
        R"("StatName":"nothing","StatOp":"add","StatType":"value","StatValue":7)",
    };
    for (int i = 0; i < 7; ++i) {
        // All seven share one condition, attack at least 100 % of itself, so only the effect
        // differs between the cases.
        traits += std::string(i ? "," : "") + R"({"TraitID":)" + std::to_string(50 + i) +
                  R"(,"TraitType":"petstat","TraitTarget":"all","EventName":"onhit","EffectiveTime":-1,)"
                  R"("TestIf":"statattack","TestIfOp":"gte","TestIfType":"percent","TestIfValue":100,)" +
                  effects[i] + "}";
    }
    writeAsset("pettrait.json", traits + "]}");
    EnemyMember king = EnemyMaster::getInstance()->getEnemyByIdAndTier(10850, 2);  // attack 50, magic

    PetMember p = pet(900, 50);  // defence 10
    EnemyAttackResult hit = king.calcAttack(&p);
    EXPECT_TRUE(hit.traitResult.triggered);
    // "eq" replaces the defence of 10 with 30 instead of adding to it.
    EXPECT_EQ(hit.damage, 20);  // 50 - 30
    EXPECT_EQ(p.traitTriggerCount, 1);
    EXPECT_EQ(p.traitFired, 1);

    // A new pet for each effect, so that counters and battle adds from the case before do not leak
    // in.
    p = pet(900, 51);  // 100 hit points
    p.currentHp = 80;
    hit = king.calcAttack(&p);
    // The percentage is taken from the full 100, not from the current 80, which would give 88.
    EXPECT_EQ(p.currentHp, 90);  // 10 % of the full hit points; the hit itself is the board's to apply
    EXPECT_EQ(hit.damage, 40);
    p.currentHp = 95;
    king.calcAttack(&p);
    // 95 + 10 would be 105. The trait also fires a second time on the same pet.
    EXPECT_EQ(p.currentHp, 100);  // cut to the full hit points

    p = pet(900, 52);  // 5 moves
    p.currentMove = 4;
    king.calcAttack(&p);
    EXPECT_EQ(p.battleAddMove, 2);  // floor(2.5)
    // 4 + 2 = 6 goes past the pet's own 5 moves; the added moves count on top, unlike the healing
    // above.
    EXPECT_EQ(p.currentMove, 6);

    p = pet(900, 53);
    // The set value is the final damage; the defence is not taken off it again.
    EXPECT_EQ(king.calcAttack(&p).damage, 33);
    p = pet(900, 54);
    EXPECT_EQ(king.calcAttack(&p).damage, 65);  // 50 + 25 - 10
    p = pet(900, 55);
    EXPECT_EQ(king.calcAttack(&p).damage, 40);  // the defence taken before the trait
    // The 7 is stored on the pet but does not soften the hit that caused it, while the "battledef"
    // trait above does change its own hit.
    EXPECT_EQ(p.battleAddDef, 7);
    p = pet(900, 56);
    EXPECT_EQ(king.calcAttack(&p).damage, 1);  // an effect outside the vocabulary deals nothing
}
