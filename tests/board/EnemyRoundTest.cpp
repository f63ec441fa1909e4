/*
 * Follows an enemy's attack from the attacking cell to its targets and back to the board, where
 * `grid` records what each target asks for. `attack` hands the targets to the enemy and runs an
 * enemy pass; the attacker leaves the list once its attack has started, and the blast and
 * hit-animation counts keep the pass open until the effects are over. Some tests leave out the
 * attacker and the pass and give a target cell an `EnemyBlastInfo` directly. `completions` and the
 * recorded reports add up within a test, so a test either clears them between attacks or expects
 * running totals.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RoundTest.h"
#include "board/ColorGem.h"
#include "board/Ice.h"
#include "board/StageAnimationCache.h"
#include "testing/RandomDevices.h"

using engine::RefPtr;

namespace {

class EnemyRoundTest : public RoundTest {
protected:
    EnemyRoundTest() {
        // The random device is shared by the whole process. A fixed seed makes the target draws
        // repeat from run to run, which the test that tallies them relies on.
        engine::RandomDevice::install(std::make_unique<engine::testing::SeededRandomDevice>(11));
    }
    // Takes the seeded device away, or it would stay installed for the tests that follow.
    ~EnemyRoundTest() override { engine::RandomDevice::install(nullptr); }

    // The attacker at (4, 4); every sample enemy's pattern covers the cell above it.
    GridCellNode* attacker(uint16_t id, const std::string& attackType = "") {
        GridCellNode* cell = cellAt(CellVec2(4, 4));
        // `enemyOn` may give null, so the type is replaced only on a real enemy and a caller that
        // depends on one has to check the cell.
        StageEnemy* enemy = enemyOn(cell, id);
        if (enemy != nullptr && !attackType.empty())
            enemy->getEnemy()->enemyMasterMember.Attacktype = attackType;
        return cell;
    }
    // An attack as the board starts it: targets handed to the enemy, then an enemy-round pass.
    void attack(GridCellNode* cell, const std::vector<GridCellNode*>& targets) {
        // The targets have to be set first, because the attack starts inside `enemyPass`.
        cell->getStageEnemy()->setTargetPetCells(targets);
        enemyPass(cell);
    }
    // No enemy has to stand on `source`: the info takes its data from the id and only its position
    // from the cell.
    EnemyBlastInfo attackBy(uint16_t id, GridCellNode* source) {
        return EnemyBlastInfo(enemyOf(id), engine::Size(35, 38), source->getGridPos(), source);
    }
};

}  // namespace

TEST_F(EnemyRoundTest, EveryAttackTypeReachesItsTargetAndTheTargetAsksTheBoardForItsChange) {
    const struct {
        uint16_t id;
        const char* attackType;  // when it replaces the kind's own
        const char* report;
    } cases[] = {
        {10801, "", "petHurt"},
        {10811, "", "burnDropGem"},
        {10813, "", "ice"},
        {10807, "", "jail"},
        {10808, "", "enemyCreate"},
        {10802, "", "brick"},
        {10802, "throwarmbrick", "armBrick"},
        {10802, "throwsnowball", "snowball"},
    };
    // All cases share one board and one recorder, so whatever is counted below is cleared first.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.report));
        completions = 0;
        grid.reports.clear();
        grid.summons.clear();
        engine::Recorder::get().clear();
        GridCellNode* source = attacker(c.id, c.attackType);
        ASSERT_NE(source->getStageEnemy(), nullptr);
        GridCellNode* target = cellAt(CellVec2(4, 3));
        // A pet is what `petHurt` needs; the other attacks change a colour gem, so the target gets
        // one.
        if (std::string(c.report) == "petHurt")
            petOn(target, 909);
        else
            gemOn(target, 3);

        attack(source, {target});
        EXPECT_FALSE(cells()->isProcessCell(source));  // done as soon as its attack has started
        // One target gives one open blast, and this alone now holds the pass, as the attacker is
        // already off the list.
        EXPECT_EQ(cells()->getBlastCount(), 1);
        EXPECT_EQ(played(source->getStageEnemy()->getEnemy()->getEnemyMasterMember().Atksfx), 1u);
        ASSERT_TRUE(runUntil([&] { return completions == 1; }, 3));
        EXPECT_EQ(grid.count(c.report), 1u);
        EXPECT_EQ(grid.count("enemy"), 1u);  // the one effect on the target
        EXPECT_TRUE(cells()->isIdle());
    }
}

TEST_F(EnemyRoundTest, AThrownBombAsksForItsKindOnTheTargetCellAndIceTakesTheGemsColour) {
    GridCellNode* source = cellAt(CellVec2(4, 4));
    const struct {
        uint16_t attacker;
        uint16_t gem;
        const char* colour;
    } ice[] = {{10813, 3, "green"}, {10813, 1, "orange"}, {10813, 5, "purple"}, {10813, 6, "blue"}};
    for (const auto& c : ice) {
        GridCellNode* target = cellAt(CellVec2(4, 3));
        gemOn(target, c.gem);
        // The target is called directly, without a pass, and its request is recorded before the
        // call returns, so no frames have to run.
        target->processInEnemyRound(attackBy(c.attacker, source));
        EXPECT_EQ(grid.iceColours.back(), c.colour);
    }
    GridCellNode* target = cellAt(CellVec2(2, 7));
    gemOn(target, 2);
    target->processInEnemyRound(attackBy(10808, source));
    ASSERT_EQ(grid.summons.size(), 1u);
    // Enemy 10808 throws, but the request names 10809, and it carries the target's cell (2, 7),
    // not the thrower's (4, 4).
    EXPECT_EQ(grid.summons[0].enemyId, 10809);
    EXPECT_EQ(grid.summons[0].x, 2);
    EXPECT_EQ(grid.summons[0].y, 7);
    EXPECT_TRUE(grid.summons[0].name.empty());
}

TEST_F(EnemyRoundTest, OnlyAFreeColourGemIsChangedByACastOrAThrow) {
    GridCellNode* source = cellAt(CellVec2(4, 4));
    const struct {
        const char* name;
        std::function<void(GridCellNode*)> make;
        bool fromRealAttacker;
    } cases[] = {
        {"jailed gem",
         [this](GridCellNode* c) {
             // The jail is marked on the gem and on its cell, so that both tell the same story.
             static_cast<ColorGem*>(gemOn(c, 2))->setJailed(true);
             c->setJailed(true);
         },
         true},
        {"frozen gem",
         [](GridCellNode* c) {
             c->setGemId(138);
             c->setIce(true);
         },
         true},
        {"brick", [](GridCellNode* c) { c->addBrick(PetTypeNone); }, true},
        {"gem hit without an attacker", [this](GridCellNode* c) { gemOn(c, 2); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridCellNode* target = cellAt(CellVec2(4, 3));
        c.make(target);
        // Each of the four targets takes six attacks of different kinds, 24 calls in all.
        for (uint16_t id : {10808, 10802, 10807, 10813, 10811, 10805}) {
            EnemyBlastInfo info = attackBy(id, source);
            // "Without an attacker" is expressed by a default `sourceCell`. The gem itself is free
            // here, so only the missing source keeps it from being changed.
            if (!c.fromRealAttacker)
                info.sourceCell = CellVec2();
            target->processInEnemyRound(info);
        }
    }
    // Reports are not cleared between cases, so a single one from any of the calls fails here.
    EXPECT_TRUE(grid.reports.empty());
}

TEST_F(EnemyRoundTest, APetIsHurtByTheEnemysDamageAndItsDeathIsReportedAfterItsHit) {
    GridCellNode* source = attacker(10801);  // fire
    GridCellNode* petCell = cellAt(CellVec2(4, 3));
    StagePet* pet = petOn(petCell, 909);  // green
    // Copies taken before the attack, so that the expected damage is worked out from the state
    // before the hit. The same `calcAttack` is used, so this checks that its result is applied and
    // reported, not the formula.
    PetMember victim = *pet->getPet();
    EnemyMember striker = *source->getStageEnemy()->getEnemy();
    const EnemyAttackResult expected = striker.calcAttack(&victim);
    const int16_t before = pet->getPet()->currentHp;

    attack(source, {petCell});
    ASSERT_TRUE(runUntil([&] { return !grid.enemyHits.empty(); }, 2));
    EXPECT_EQ(pet->getPet()->currentHp, before - expected.damage);
    EXPECT_EQ(grid.enemyHits[0].damage, expected.damage);
    EXPECT_FALSE(grid.enemyHits[0].critical);
    // The hit has landed but its animation still runs, and this count keeps the pass from
    // completing yet.
    EXPECT_EQ(cells()->getBlastedCellAnimCount(), 1);
    ASSERT_TRUE(runUntil([&] { return completions == 1; }, 3));
    EXPECT_EQ(grid.count("petDie"), 0u);

    // With 1 HP left the next hit is deadly. `completions` is not reset, so the second attack is
    // awaited as 2.
    pet->getPet()->currentHp = 1;
    attack(source, {petCell});
    ASSERT_TRUE(runUntil([&] { return completions == 2; }, 3));
    EXPECT_EQ(grid.count("petDie"), 1u);
    // Either 0 or a negative value will do; the test does not ask for HP to stop at zero.
    EXPECT_LT(pet->getPet()->currentHp, 1);
    EXPECT_EQ(pet->getParent(), nullptr);
    EXPECT_TRUE(cells()->isIdle());
}

TEST_F(EnemyRoundTest, ABlastRadiusAttackPlaysOnItsTargetsOrEverywhereAndMayEndInItsOwnDeath) {
    // Two of the four cells around the slime hold pets.
    GridCellNode* source = attacker(10801);
    StageEnemy* slime = source->getStageEnemy();
    // Raised to 2 so that both pets are hit by the one attack, which opens two blasts.
    slime->getEnemy()->enemyMasterMember.Attackcount = 2;
    GridCellNode* up = cellAt(CellVec2(4, 3));
    GridCellNode* left = cellAt(CellVec2(3, 4));
    petOn(up, 909);
    petOn(left, 900);
    attack(source, {up, left});
    EXPECT_EQ(cells()->getBlastCount(), 2);
    ASSERT_TRUE(runUntil([&] { return completions == 1; }, 3));
    EXPECT_EQ(grid.count("petHurt"), 2u);

    // The bomb shows every effect, whatever its targets, and dies by its own blast.
    grid.reports.clear();
    GridCellNode* bombCell = cellAt(CellVec2(6, 6));
    // The reference keeps the bomb alive for the test even once it has left its cell.
    RefPtr<StageEnemy> bomb = enemyOn(bombCell, 10809);
    ASSERT_NE(bomb, nullptr);
    GridCellNode* victim = cellAt(CellVec2(6, 5));
    petOn(victim, 909);
    bool deathSeenAtCompletion = false;
    cells()->setCallback(engine::CallFunc::create([&] {
        ++completions;
        // Looks at the reports from inside the callback: the death must be on record before the
        // pass completes, since whoever continues from there counts on it.
        deathSeenAtCompletion = grid.count("enemyDie") == 1;
    }));
    attack(bombCell, {victim});
    // One effect for each of the four cells around (6, 6), though only one target was handed over;
    // just the pet on (6, 5) is hurt.
    EXPECT_EQ(cells()->getBlastCount(), 4);
    // HP is already 0 when `attack` returns, while the death is reported only later in the pass.
    EXPECT_EQ(bomb->getEnemy()->getCurrentHp(), 0);
    ASSERT_TRUE(runUntil([&] { return completions == 2; }, 3));
    EXPECT_TRUE(deathSeenAtCompletion);
    EXPECT_EQ(grid.count("enemy"), 4u);
    EXPECT_EQ(grid.count("petHurt"), 1u);
    EXPECT_TRUE(bombCell->isGap());
}

TEST_F(EnemyRoundTest, ASingleTargetAttackPlaysOnlyOnOneTargetDrawnAnewForEachAttack) {
    GridCellNode* source = attacker(10802);
    // As many as there are targets, to show that for this attack type the value does not add
    // blasts: the count below is still 1.
    source->getStageEnemy()->getEnemy()->enemyMasterMember.Attackcount = 3;
    std::vector<GridCellNode*> targets;
    // The gems are placed once for all attacks. A target only asks for its brick and `grid`
    // records the wish, so the cells remain free colour gems.
    for (const CellVec2& pos : {CellVec2(3, 3), CellVec2(5, 3), CellVec2(4, 5)}) {
        targets.push_back(cellAt(pos));
        gemOn(targets.back(), 4);
    }
    std::map<CellVec2, int> chosen;
    const int attacks = 30;
    for (int i = 0; i < attacks; ++i) {
        // Cleared each time so that exactly one brick is counted per attack; `completions` runs on
        // and is compared with `i + 1`.
        grid.reports.clear();
        attack(source, targets);
        EXPECT_EQ(cells()->getBlastCount(), 1);
        ASSERT_TRUE(runUntil([&] { return completions == i + 1; }, 3));
        ASSERT_EQ(grid.count("brick"), 1u);
        for (const auto& r : grid.reports)
            if (r.what == "brick")
                ++chosen[r.cell];
    }
    // All three targets must come up. An even draw would give each about 10 of the 30 attacks; at
    // least 30 / 6 = 5 is asked, which leaves room for chance but fails a choice that clings to
    // one target.
    ASSERT_EQ(chosen.size(), 3u);
    for (const auto& entry : chosen)
        EXPECT_GE(entry.second, attacks / 6) << entry.first.x << "," << entry.first.y;
}

TEST_F(EnemyRoundTest, AnEnemyWithoutAnAttackTypeOrWithoutTargetsDoesNotAttackButReportsDone) {
    const struct {
        uint16_t id;
        bool withTarget;
    } cases[] = {{10812, true}, {10801, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        completions = 0;
        engine::Recorder::get().clear();
        GridCellNode* source = attacker(c.id);
        GridCellNode* target = cellAt(CellVec2(4, 3));
        petOn(target, 909);
        attack(source, c.withTarget ? std::vector<GridCellNode*>{target} : std::vector<GridCellNode*>{});
        // The pass completes inside `attack`: an enemy that cannot strike must still report done,
        // or the round would hang.
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(cells()->getBlastCount(), 0);
        EXPECT_EQ(played(enemyOf(c.id).getEnemyMasterMember().Atksfx), 0u);
        EXPECT_EQ(source->getStageEnemy()->getState(), StageEnemy::StateIdle);
    }
}

TEST_F(EnemyRoundTest, ATargetReleasesItsBlastAfterTheAttackAnimationAndAnEarlierPendingReleaseAtOnce) {
    GridCellNode* source = cellAt(CellVec2(4, 4));
    GridCellNode* target = cellAt(CellVec2(4, 3));
    gemOn(target, 2);
    const EnemyBlastInfo info = attackBy(10801, source);
    const float duration = StageAnimationCache::getInstance()->getEnemyBlastAnimationDuration(info);
    ASSERT_GT(duration, 0);
    // `getBlastedByEnemy` only releases blasts, so the three it will release are opened by hand.
    cells()->addBlastCount();
    cells()->addBlastCount();
    cells()->addBlastCount();

    target->getBlastedByEnemy(info);
    EXPECT_FALSE(target->isBlastedNow());
    EXPECT_EQ(cells()->getBlastCount(), 3);
    // The first release comes when the animation's length has passed, taking the count from 3 to
    // 2.
    expectAbout(secondsUntil([] { return cells()->getBlastCount() == 2; }), duration);

    target->getBlastedByEnemy(info);
    target->getBlastedByEnemy(info);  // the first release is not lost
    // Only one release can be pending per target. The second hit schedules one, the third pays it
    // out at once, 2 to 1, and schedules its own, which later brings the count to 0.
    EXPECT_EQ(cells()->getBlastCount(), 1);
    ASSERT_TRUE(runUntil([] { return cells()->getBlastCount() == 0; }, duration + 1));
    runFor(duration + 0.5f);
    EXPECT_EQ(cells()->getBlastCount(), 0);
}
