/*
 * Checks how the summon helpers turn requests into stage pets, enemies, bosses and boss
 * components, and how they build blast effects from the cached blast patterns. Map, shadow and
 * summoned requests go through overloads of one call, and each kind is placed and prepared
 * differently. Ids and serials come from running counters, so expectations are written relative to
 * the first one read, and the order of the factory calls inside a test is part of what it checks.
 * UnitTest loads the sample tables behind these lookups.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnitTest.h"
#include "board/BlastEffect.h"
#include "board/EnemySummonHelper.h"
#include "board/PetSummonHelper.h"
#include "board/StageBoss.h"
#include "board/StageBossComponent.h"
#include "board/StageEnemy.h"
#include "board/StagePet.h"

using engine::Vec2;

namespace {

class SummonFactoryTest : public UnitTest {
protected:
    static PetSummonHelper* pets() { return PetSummonHelper::getInstance(); }
    static EnemySummonHelper* enemies() { return EnemySummonHelper::getInstance(); }

    // Only id and tier vary. The zone file, stage index 3, position (100, 200) and cell (2, 3) are
    // fixed, and the serial test compares the finished enemy against these same values.
    static TmxEnemy enemyRequest(uint16_t id, uint16_t tier = 2) {
        return TmxEnemy{"red1.json", 3, id, tier, Vec2(100, 200), CellVec2(2, 3)};
    }
};

}  // namespace

TEST_F(SummonFactoryTest, BlastEffectsFollowThePatternWithTheHintOfThePetOrRedForEnemies) {
    // This copy loses its colour while the purple case looks 836 up again, so that case also shows
    // that the change does not reach the table.
    PetMember colourless = petOf(836);
    colourless.master.Type = PetTypeNone;
    const struct {
        const char* name;
        PetMember pet;
        BlastEffect::BlastHintType hint;
    } cases[] = {
        {"purple", petOf(836), BlastEffect::BlastHintPurple},
        {"red", petOf(900), BlastEffect::BlastHintRed},
        {"green", petOf(909), BlastEffect::BlastHintGreen},
        {"green converting to blue", petOf(1075), BlastEffect::BlastHintConvert},
        {"no colour", colourless, BlastEffect::BlastHintDefault},
    };
    // The trace adds the case name to a failure, since every case fails on the same line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PetSummonHelper::getBlastHintType(c.pet), c.hint);
    }

    const std::vector<BlastEffect*> magic = pets()->createBlastEffectForPet(petOf(836));
    const std::vector<Blast> pattern = PetBlastCache::getInstance()->getPetBlastArr(836);
    // Both checks must be fatal: a size mismatch would make the loop index past the shorter
    // vector, and two empty vectors would pass without comparing anything.
    ASSERT_EQ(magic.size(), pattern.size());
    ASSERT_FALSE(magic.empty());
    // Effects come in pattern order, so index i of one belongs to index i of the other. The hint
    // colour is a property of the pet and is the same for the whole pattern.
    for (size_t i = 0; i < magic.size(); ++i) {
        EXPECT_EQ(magic[i]->getBlast().X, pattern[i].X);
        EXPECT_EQ(magic[i]->getBlast().Y, pattern[i].Y);
        EXPECT_FLOAT_EQ(magic[i]->getBlast().Delay, pattern[i].Delay);
        EXPECT_EQ(magic[i]->getHint()->getColor(), BlastEffect::getHintColor(BlastEffect::BlastHintPurple));
    }

    // Enemies have no hint type of their own to look up, so each effect carries the red hint.
    const std::vector<BlastEffect*> slime = enemies()->createBlastEffectForEnemy(enemyOf(10801));
    ASSERT_EQ(slime.size(), EnemyBlastCache::getInstance()->getEnemyBlastArr(10801).size());
    for (BlastEffect* effect : slime)
        EXPECT_EQ(effect->getHint()->getColor(), BlastEffect::getHintColor(BlastEffect::BlastHintRed));
    // The roller has no "Attacktype".
    EXPECT_TRUE(enemies()->createBlastEffectForEnemy(enemyOf(10812)).empty());
}

TEST_F(SummonFactoryTest, PetsGetConsecutiveSequenceIdsThatNoStageResets) {
    StagePet* first = pets()->getStagePet(TmxPet{836, Vec2(50, 60), CellVec2(1, 1)});
    ASSERT_NE(first, nullptr);
    // The counter may already have moved in earlier tests, so its first value is taken as the base
    // and not assumed.
    const uint16_t id = first->getPet()->seqId;
    StagePet* second = pets()->getStagePet(TmxPet{836, Vec2(85, 60), CellVec2(2, 1)});
    EXPECT_EQ(second->getPet()->seqId, id + 1);

    // The pet team of the sample save is empty: no pet of any colour, and no id used.
    EXPECT_EQ(pets()->getStagePet(SummonPet{PetMember(), PetTypeGreen, 1, Vec2(), CellVec2()}), nullptr);
    // Getting id + 2 here is what shows that the refused request before it used no id: the two map
    // pets took id and id + 1.
    StagePet* summoned = pets()->getStagePet(SummonPet{petOf(900), PetTypeRed, 1, Vec2(), CellVec2()});
    EXPECT_EQ(summoned->getPet()->seqId, id + 2);

    // A new stage in the same run keeps counting.
    PetBlastCache::getInstance()->clear();
    // Clearing the blast cache stands for the change of stage. Map and shadow pets then draw from
    // the same counter as before, giving id + 3 and id + 4.
    EXPECT_EQ(pets()->getStagePet(TmxPet{836, Vec2(), CellVec2()})->getPet()->seqId, id + 3);
    EXPECT_EQ(pets()->getStagePet(ShadowPet{909, Vec2(), CellVec2()})->getPet()->seqId, id + 4);
}

TEST_F(SummonFactoryTest, MapShadowAndSummonedPetsArePlacedAndPreparedTheirOwnWay) {
    StagePet* map = pets()->getStagePet(TmxPet{836, Vec2(50, 60), CellVec2(1, 1)});
    ASSERT_NE(map, nullptr);
    // A map pet stands at the requested position shifted by its own offset. It does not drop in,
    // so its current and its summon position agree.
    const Vec2 onCell = Vec2(50, 60) + map->getItemPositionOffset();
    EXPECT_EQ(map->getPosition(), onCell);
    EXPECT_EQ(map->getSummonPosition(), onCell);
    EXPECT_FLOAT_EQ(map->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(map->getScaleY(), 1.0f);
    EXPECT_EQ(map->getBlastArr().size(), PetBlastCache::getInstance()->getPetBlastArr(836).size());
    // The cast narrows maxHp to the type of currentHp, so the test compares what the pet can
    // really hold.
    EXPECT_EQ(map->getPet()->currentHp, static_cast<int16_t>(map->getPet()->maxHp));
    EXPECT_GT(map->getPet()->currentHp, 0);

    StagePet* shadow = pets()->getStagePet(ShadowPet{909, Vec2(10, 20), CellVec2(0, 0)});
    ASSERT_NE(shadow, nullptr);
    // The tint follows the pet's type, here that of the green pet 909. A shadow also gets summon
    // level 3 and neither of the two particles.
    EXPECT_EQ(shadow->getColor(), engine::Color3B(41, 218, 0));
    EXPECT_EQ(shadow->getSummonLevel(), 3);
    EXPECT_EQ(shadow->getPetParticle(), nullptr);
    EXPECT_EQ(shadow->getSparkParticle(), nullptr);
    engine::Color3B none;
    // A type without a colour is reported through the return value, so callers have to check it
    // before using the colour they passed in.
    EXPECT_FALSE(PetSummonHelper::getShadowColor(PetTypeNone, none));

    StagePet* summoned =
        pets()->getStagePet(SummonPet{petOf(836), PetTypePurple, 2, Vec2(120, 300), CellVec2(3, 3)});
    ASSERT_NE(summoned, nullptr);
    // A summoned pet starts 240 above its landing point, at y 540 for a requested 300, while the
    // summon position keeps the landing point itself. No item offset is added, unlike for a map
    // pet.
    EXPECT_EQ(summoned->getPosition(), Vec2(120, 300 + 480 / 2));
    EXPECT_EQ(summoned->getSummonPosition(), Vec2(120, 300));
    EXPECT_EQ(summoned->getSummonLevel(), 2);
    // The requested level 2 also sets the number of blasts.
    EXPECT_EQ(summoned->getPet()->blastTotal, 2);
    EXPECT_FLOAT_EQ(summoned->getScaleY(), 6.0f);  // grows when it lands
    EXPECT_FALSE(summoned->getBlastArr().empty());
}

TEST_F(SummonFactoryTest, EnemiesAndBossComponentsEachUseOneSerial) {
    StageEnemy* enemy = enemies()->getStageEnemy(enemyRequest(10801));
    ASSERT_NE(enemy, nullptr);
    // Base for the serials below: the boss takes serial + 1, the three components serial + 2 to
    // serial + 4, and the next enemy serial + 5.
    const uint16_t serial = enemy->getEnemy()->boardSerial;
    EXPECT_EQ(enemy->getEnemy()->tier, 2);
    // The tier is passed because enemyOf defaults to tier 1, whose hit points need not match those
    // of the requested tier 2.
    EXPECT_EQ(enemy->getEnemy()->getCurrentHp(), enemyOf(10801, 2).getCurrentHp());
    EXPECT_EQ(enemy->getEnemy()->zoneFileName, "red1.json");
    EXPECT_EQ(enemy->getEnemy()->stageIndex, 3);
    EXPECT_EQ(enemy->getPosition(), Vec2(100, 200) + enemy->getItemPositionOffset());
    EXPECT_EQ(enemy->getBlastArr().size(), EnemyBlastCache::getInstance()->getEnemyBlastArr(10801).size());

    StageBoss* boss = enemies()->getStageBoss(enemyRequest(10803));
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getEnemy()->boardSerial, serial + 1);
    EXPECT_EQ(boss->getPosition(), Vec2(100, 200) + boss->getItemPositionOffset());
    // The components' serials are not read here. They show up only as the gap of three before the
    // next enemy.
    for (int i = 0; i < 3; ++i) {
        StageBossComponent* component = enemies()->getStageBossComponent(boss);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->getStageBoss(), boss);
        // The factory leaves a component at the origin and only links it to its boss, so placing
        // it is left to the caller.
        EXPECT_EQ(component->getPosition(), Vec2::ZERO);
    }
    EXPECT_EQ(enemies()->getStageEnemy(enemyRequest(10812))->getEnemy()->boardSerial, serial + 5);
    EXPECT_EQ(enemies()->getStageEnemy(enemyRequest(10850)), nullptr);  // a boss kind has no ordinary frames
}
