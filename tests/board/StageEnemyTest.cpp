/*
 * Drives enemy and boss units through whole actions in simulated time: each test builds a unit
 * from an enemy record, sets it going with a hit, an attack or a death, and runs the clock until a
 * call-back fires or the state changes. Outcomes are read from the unit's state, its place under
 * the board, counters raised by call-backs, and the sounds noted by the shared recorder. Hit
 * points are set by the tests themselves on the record, since the hit only shows the damage and
 * then picks idle or death. Boss tests send hits through components, which all act on one boss.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UnitTest.h"
#include "board/StageBoss.h"
#include "board/StageBossComponent.h"
#include "board/StageEnemy.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/Animate.h"
#include "engine/base/Recorder.h"
#include "testing/RandomDevices.h"
#include "utils/GFAudio.h"

using engine::CallFunc;
using engine::RefPtr;
using engine::Vec2;

namespace {

class StageEnemyTest : public UnitTest {
protected:
    // Gives null when the unit cannot be created, as happens for a kind without its frames. Once
    // added, the unit leaves the board when it dies, so a test that reads it after that must hold
    // a RefPtr of its own.
    template <class Unit = StageEnemy>
    Unit* addUnit(EnemyMember record) {
        Unit* unit = Unit::create(record);
        if (unit != nullptr)
            board()->addChild(unit, 4);
        return unit;
    }

    // Counts over everything recorded since the recorder was last cleared, so a test with several
    // cases has to clear it between them. The check for empty arguments comes first and keeps
    // args[0] from being read on a call without any.
    static size_t played(const std::string& file) {
        size_t n = 0;
        for (const auto& call : engine::Recorder::get().calls("audio", "playEffect"))
            n += !call.args.empty() && call.args[0].asString() == file;
        return n;
    }

    // An action that is null or is not an Animate gives 0, so an expected count above 0 also
    // proves the kind of action.
    static size_t framesOf(engine::FiniteTimeAction* action) {
        auto* animate = dynamic_cast<engine::Animate*>(action);
        return animate != nullptr ? animate->getAnimation()->getFrames().size() : 0;
    }
};

}  // namespace

TEST_F(StageEnemyTest, AnEnemyIsMadeFromItsFramesPreloadsItsSoundsAndIdles) {
    StageEnemy* slime = addUnit(enemyOf(10801));
    ASSERT_NE(slime, nullptr);
    EXPECT_EQ(slime->getEnemy()->getEnemyID(), 10801);
    EXPECT_EQ(slime->getPet(), nullptr);
    EXPECT_EQ(slime->getState(), StageEnemy::StateIdle);
    EXPECT_TRUE(shows(slime, "10801_01.png"));
    EXPECT_EQ(slime->getItemPositionOffset(), Vec2(10, 11));  // a quarter of 40 × 44
    EXPECT_EQ(framesOf(slime->getIdleAction()), 4u);
    EXPECT_EQ(framesOf(slime->getOnHitAction()), 1u);
    EXPECT_FLOAT_EQ(slime->getOnHitAction()->getDuration(), 0.45f);
    EXPECT_EQ(framesOf(slime->getOnAtkAction()), 3u);
    EXPECT_FLOAT_EQ(slime->getOnAtkAction()->getDuration(), 0.9f);
    // This kind throws nothing; the bomber 10808 further down is the one with a spawn action.
    EXPECT_EQ(slime->getOnAtkSpawnAction(), nullptr);
    for (const char* sound : {"slimefight.mp3", "slimehurt.mp3", "slimedeath.mp3", "slimeatk.mp3"}) {
        const auto& preloaded = GFAudio::preloadedSounds();
        EXPECT_NE(std::find(preloaded.begin(), preloaded.end(), sound), preloaded.end()) << sound;
    }

    // These enemies are created but not added to the board, so the delay must be settled by
    // create() alone.
    const struct {
        uint16_t id;
        float idleDelay;
    } delays[] = {{10801, 0.083f}, {10808, 0.12f}, {10809, 0.12f}, {10811, 0.12f}, {10813, 0.083f}};
    for (const auto& c : delays) {
        StageEnemy* enemy = StageEnemy::create(enemyOf(c.id));
        ASSERT_NE(enemy, nullptr) << c.id;
        EXPECT_FLOAT_EQ(enemy->getIdleFrameDelay(), c.idleDelay) << c.id;
    }
    // The boss kind has no "10803_01.png"; its frames are its own atlas's.
    EXPECT_EQ(StageEnemy::create(enemyOf(10803)), nullptr);
}

TEST_F(StageEnemyTest, TargetsAreAllPetCellsOrAttackcountOfThemDrawnAtRandom) {
    // A fixed seed makes the draw repeatable. The checks still hold for any draw, as they ask only
    // how many cells were picked and from where.
    engine::RandomDevice::install(std::make_unique<engine::testing::SeededRandomDevice>(11));
    std::vector<GridCellNode*> four;
    for (int x = 0; x < 4; ++x)
        four.push_back(addCell(CellVec2(x, 2)));
    // The same nodes as the first three of the four, so an Attackcount of 4 asks for more cells
    // than there are.
    const std::vector<GridCellNode*> three(four.begin(), four.begin() + 3);
    const struct {
        int16_t attackCount;
        bool anyway;
        const std::vector<GridCellNode*>* cells;
        // With four cells an Attackcount of 2 draws 2, but Showblastanyway overrides it and takes
        // all 4. Asking for 4 of three cells gives 3, and -1 gives none.
        size_t targets;
    } cases[] = {{2, false, &four, 2}, {2, true, &four, 4}, {4, false, &three, 3}, {-1, false, &three, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.attackCount) + (c.anyway ? " anyway" : ""));
        EnemyMember record = enemyOf(10801);
        record.enemyMasterMember.Attackcount = c.attackCount;
        record.enemyMasterMember.Showblastanyway = c.anyway;
        StageEnemy* enemy = addUnit(record);
        enemy->setTargetPetCells(*c.cells);
        const std::vector<GridCellNode*> targets = enemy->getTargetPetCells();
        ASSERT_EQ(targets.size(), c.targets);
        // A set drops repeats, so equal sizes mean that no cell was drawn twice.
        EXPECT_EQ(std::set<GridCellNode*>(targets.begin(), targets.end()).size(), c.targets);
        for (GridCellNode* t : targets) {
            EXPECT_NE(std::find(c.cells->begin(), c.cells->end(), t), c.cells->end());
            EXPECT_TRUE(enemy->isGridPosInTarget(t->getGridPos()));
        }
        // Order is promised only when all the cells are targets; a partial draw may come in any
        // order.
        if (c.targets == c.cells->size()) {
            EXPECT_EQ(targets, *c.cells);  // kept in their order
        }
        EXPECT_FALSE(enemy->isGridPosInTarget(CellVec2(8, 8)));
    }
}

TEST_F(StageEnemyTest, AHitShowsThenIdlesOrDiesAndTheDeathPlaysOnce) {
    // The value is what is left after the damage: 1 lets the enemy go back to idle, 0 makes it die
    // when the hit ends.
    const struct {
        int16_t hpAfterHit;
        bool dies;
    } cases[] = {{1, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hpAfterHit);
        // Without this the second case would also count the hurt sound of the first and see 2
        // instead of 1.
        engine::Recorder::get().clear();
        EnemyMember record = enemyOf(10801);
        record.setCurrentHp(c.hpAfterHit);
        StageEnemy* enemy = addUnit(record);
        // Death takes the enemy off the board, and its parent and scale are still read after that.
        RefPtr<StageEnemy> keep(enemy);
        int hits = 0, deaths = 0;
        enemy->setAfterHitCallback(CallFunc::create([&] { ++hits; }));
        enemy->setAfterDieCallback(CallFunc::create([&] { ++deaths; }));
        EXPECT_TRUE(enemy->isAfterHitCallbackSet());
        enemy->setHit();
        EXPECT_EQ(enemy->getState(), StageEnemy::StateHit);
        EXPECT_EQ(played("slimehurt.mp3"), 1u);
        // The same 0.45 s as the length of the on-hit action: the call-back comes when the hit has
        // played out.
        expectAbout(secondsUntil([&] { return hits > 0; }), 0.45);
        // The call-back is used up by one hit; the next hit needs a new one.
        EXPECT_FALSE(enemy->isAfterHitCallbackSet());
        if (!c.dies) {
            EXPECT_EQ(enemy->getState(), StageEnemy::StateIdle);
            // Longer than a death takes, so a wrongly started one would have been counted by now.
            runFor(1);
            EXPECT_EQ(deaths, 0);
            continue;
        }
        EXPECT_EQ(enemy->getState(), StageEnemy::StateDying);
        // The enemy is dying already. This second request must neither start the death again nor
        // play its sound twice, which the counts at the end confirm.
        enemy->setDie();
        expectAbout(secondsUntil([&] { return deaths > 0; }), 0.353);
        EXPECT_EQ(enemy->getParent(), nullptr);
        // The death ends with the sprite stretched wide and pressed almost flat.
        EXPECT_FLOAT_EQ(enemy->getScaleX(), 1.3f);
        EXPECT_FLOAT_EQ(enemy->getScaleY(), 0.01f);
        runFor(1);
        EXPECT_EQ(hits, 1);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(played("slimedeath.mp3"), 1u);
    }
}

TEST_F(StageEnemyTest, AnEnemyHitWhileAttackingRunsTheCallBackAtOnceAndKeepsAttacking) {
    StageEnemy* enemy = addUnit(enemyOf(10801));
    enemy->setAtk();
    EXPECT_EQ(enemy->getState(), StageEnemy::StateAttacking);
    EXPECT_EQ(played("slimefight.mp3"), 1u);
    int hits = 0;
    enemy->setAfterHitCallback(CallFunc::create([&] { ++hits; }));
    enemy->setHit();
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(enemy->getState(), StageEnemy::StateAttacking);
    EXPECT_EQ(played("slimehurt.mp3"), 0u);
    // The attack lasts 0.9 s. At 0.8 s it must still run and at 0.95 s it must be over, so the hit
    // neither cut it short nor lengthened it.
    runFor(0.8f);
    EXPECT_EQ(enemy->getState(), StageEnemy::StateAttacking);
    runFor(0.15f);
    EXPECT_EQ(enemy->getState(), StageEnemy::StateIdle);
}

// A blast can reach an enemy whose attack still plays after the enemy round: the board waits for its
// death, so it must die once the attack ends.
TEST_F(StageEnemyTest, AnEnemyKilledWhileAttackingDiesWhenItsAttackEnds) {
    StageEnemy* enemy = addUnit(enemyOf(10801));
    RefPtr<StageEnemy> keep(enemy);
    enemy->setAtk();
    int deaths = 0;
    // Set after the attack began, so the enemy is at zero while its attack action is still
    // running.
    enemy->getEnemy()->setCurrentHp(0);
    enemy->setAfterDieCallback(CallFunc::create([&] { ++deaths; }));
    enemy->setHit();
    EXPECT_EQ(enemy->getState(), StageEnemy::StateAttacking);
    // Enough for the rest of the 0.9 s attack and the 0.353 s death, about 1.25 s together.
    runFor(2);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(enemy->getParent(), nullptr);
    EXPECT_EQ(played("slimedeath.mp3"), 1u);
}

TEST_F(StageEnemyTest, ABomberThrowsItsBombUpOffTheScreen) {
    StageEnemy* bomber = addUnit(enemyOf(10808));
    ASSERT_NE(bomber->getOnAtkSpawnAction(), nullptr);
    bomber->setAtk();
    step();
    engine::Sprite* bomb = bomber->getThrowBombEnemyAnimNode();
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(shows(bomb, "10809_01.png"));
    // At first the bomb is small and hidden; by 0.3 s it has been shown and has grown to full
    // size.
    EXPECT_FALSE(bomb->isVisible());
    EXPECT_FLOAT_EQ(bomb->getScale(), 0.2f);
    const float startY = bomb->getPositionY();
    runFor(0.3f);
    EXPECT_TRUE(bomb->isVisible());
    EXPECT_FLOAT_EQ(bomb->getScale(), 1.0f);
    // The bomb is removed from its parent during the next 0.3 s, but its last position is still
    // needed.
    RefPtr<engine::Sprite> keep(bomb);
    runFor(0.3f);
    EXPECT_EQ(bomber->getThrowBombEnemyAnimNode(), nullptr);
    EXPECT_EQ(bomb->getParent(), nullptr);
    EXPECT_FLOAT_EQ(bomb->getPositionY(), startY + 480);
}

TEST_F(StageEnemyTest, BossComponentsShareTheBossAndAreKeptInColumnOrder) {
    StageBoss* boss = addUnit<StageBoss>(enemyOf(10803));
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(shows(boss, "boss10803_01.png"));
    const engine::Size size = boss->getContentSize();
    EXPECT_EQ(boss->getItemPositionOffset(), Vec2(size.width / 3 + 2, size.height / 3 - 1));
    EXPECT_EQ(boss->getDangerThreshold(), 180);  // a fifth of 900

    // Added in an order the old "x or y" comparison would lose entries of.
    const CellVec2 cells[] = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
    std::vector<StageBossComponent*> components;
    for (const CellVec2& cell : cells) {
        components.push_back(StageBossComponent::create(boss));
        boss->addStageBossComponent(cell, components.back());
    }
    // The cell (0, 1) is taken by components[1]. Adding a second component there must leave the
    // first in place and the list of cells without a repeat.
    StageBossComponent* spare = StageBossComponent::create(boss);
    boss->addStageBossComponent(CellVec2(0, 1), spare);
    EXPECT_EQ(boss->getComponentCells(), (std::vector<CellVec2>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(boss->getStageBossComponent(CellVec2(0, 1)), components[1]);
    // The components are used again after the pool is drained, so the boss has to keep them alive.
    // The spare one was not taken in and is not touched from here on.
    drainPool();

    StageBossComponent* a = components[0];
    StageBossComponent* b = components[1];
    EXPECT_TRUE(a->isBossComponent());
    EXPECT_EQ(a->getCellPos(), CellVec2(1, 0));
    EXPECT_EQ(a->getEnemy(), boss->getEnemy());
    EXPECT_EQ(a->getContentSize(), size);
    EXPECT_EQ(a->getStageBoss(), boss);

    // A hit through one cell plays on the boss sprite, and every cell sees the boss's state.
    a->setHit();
    EXPECT_EQ(boss->getState(), StageEnemy::StateHit);
    EXPECT_EQ(b->getState(), StageEnemy::StateHit);
    // The component runs no action of its own; the one hit action belongs to the boss.
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(boss->getNumberOfRunningActions(), 1u);
    runFor(0.5f);
    EXPECT_EQ(b->getState(), StageEnemy::StateIdle);
}

TEST_F(StageEnemyTest, ABossIdlesInDangerAtAFifthOfItsHitPointsAndDiesOnceThroughItsCells) {
    EnemyMember record = enemyOf(10803);
    // One point above the danger threshold of 180, so the boss still has its normal idle action.
    // At exactly 180 it changes, which makes the threshold itself part of the danger range.
    record.setCurrentHp(181);
    StageBoss* boss = addUnit<StageBoss>(record);
    RefPtr<StageBoss> keep(boss);
    EXPECT_NE(boss->getIdleAction(), nullptr);
    engine::FiniteTimeAction* normal = boss->getIdleAction();
    boss->getEnemy()->setCurrentHp(180);
    EXPECT_NE(boss->getIdleAction(), normal);
    EXPECT_FLOAT_EQ(boss->getIdleAction()->getDuration(), 0.8f);  // red in 0.4 s and back

    StageBossComponent* a = StageBossComponent::create(boss);
    StageBossComponent* b = StageBossComponent::create(boss);
    boss->addStageBossComponent(CellVec2(3, 0), a);
    boss->addStageBossComponent(CellVec2(4, 0), b);
    int hitsA = 0, hitsB = 0, deaths = 0;
    // Each component keeps its own after-hit call-back, while the death call-back sits on the boss
    // and fires once however many cells were hit.
    a->setAfterHitCallback(CallFunc::create([&] { ++hitsA; }));
    b->setAfterHitCallback(CallFunc::create([&] { ++hitsB; }));
    boss->setAfterDieCallback(CallFunc::create([&] { ++deaths; }));
    boss->getEnemy()->setCurrentHp(0);
    a->setHit();
    b->setHit();  // the boss is busy: this cell's call-back runs at once
    EXPECT_EQ(hitsB, 1);
    runFor(0.5f);
    EXPECT_EQ(hitsA, 1);
    EXPECT_EQ(boss->getState(), StageEnemy::StateDying);
    // 0.9 s in all since the hit, which covers the hit and the death that follows it.
    runFor(0.4f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(boss->getParent(), nullptr);
    // Dying also empties the boss's map of components, so no cell leads to a dead boss.
    EXPECT_TRUE(boss->getComponentCells().empty());
}
