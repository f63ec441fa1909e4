/*
 * Plays stages from test maps and checks the enemies' part of a turn. A test loads a map with
 * `play`, sets cooldown counters or HP, makes one known swap and lets the board settle, then reads
 * the cells, the map's counters and the calls its owner received. Setup has to come between `play`
 * and the move, because the move lowers the counters and decides who attacks. The parameterized
 * test repeats this for each attack type, while the counter and boss tests call the map directly
 * without a move.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "BoardPlayTest.h"
#include "board/MinusHpSprite.h"
#include "board/StageBoss.h"
#include "engine/scene/Label.h"

namespace {

// The maps' gems are all fixed with no run standing; swapping (4, 1) with (5, 1) lines up three
// orange gems on row 1. "enemyturn_a.tmx" and "enemyturn_b.tmx" hold four enemies each, at (1, 4),
// (7, 4), (1, 7) and (7, 7), and a pet on (1, 3) above the first.
class EnemyTurnTest : public BoardPlayTest {
protected:
    // Null when no enemy stands there; callers that use the result unchecked rely on the map's
    // layout.
    StageEnemy* enemyAt(const CellVec2& at) const { return cell(at.x, at.y)->getStageEnemy(); }

    // Only the enemy at `due` attacks after the next move.
    void onlyDue(const CellVec2& due) {
        // A move takes 1 off each counter and an enemy is due when its own reaches exactly 0: 1
        // becomes 0 and attacks, 50 becomes 49 and waits.
        for (int y = 0; y < StageMap::kBoardSize; ++y) {
            for (int x = 0; x < StageMap::kBoardSize; ++x) {
                StageEnemy* enemy = cell(x, y)->getStageEnemy();
                if (enemy != nullptr && enemy->getEnemy() != nullptr)
                    enemy->getEnemy()->cooldownCounter = CellVec2(x, y) == due ? 1 : 50;
            }
        }
    }
    // ASSERT_TRUE ends only this helper, so after a board that does not settle the calling test
    // still runs its own expectations.
    void makeTheMove() {
        drag(CellVec2(5, 1), CellVec2(4, 1));
        ASSERT_TRUE(settle());
    }
};

// One attack to play: which enemy on which map, and how to recognize its mark on a cell. `enemyId`
// and `attackType` are compared with the loaded map before the move, so an altered map fails there
// and not as a wrong attack.
struct AttackCase {
    const char* map;
    CellVec2 enemy;
    uint16_t enemyId;
    const char* attackType;
    std::function<bool(GridCellNode*)> changed;  // what a target cell shows afterwards
};

// GoogleTest finds this function by its name and argument type and uses it to show the parameter
// in messages; without it the raw bytes would be printed.
void PrintTo(const AttackCase& c, std::ostream* os) {
    *os << c.attackType << " enemy " << c.enemyId << " on " << c.map;
}

// Adds the parameter to the fixture, so that TEST_P bodies can use the helpers of EnemyTurnTest.
class EnemyTurnAttackTest : public EnemyTurnTest, public ::testing::WithParamInterface<AttackCase> {};

}  // namespace

TEST_P(EnemyTurnAttackTest, TheDueEnemysAttackReachesItsTargetCells) {
    const AttackCase& c = GetParam();
    ASSERT_NE(play(stageOf(c.map)), nullptr);
    StageEnemy* enemy = enemyAt(c.enemy);
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->getEnemy()->getEnemyID(), c.enemyId);
    ASSERT_EQ(enemy->getEnemy()->getEnemyMasterMember().Attacktype, c.attackType);
    const int16_t petHp = cell(1, 3)->getStagePet()->getPet()->currentHp;
    // No cell around the enemy may show the mark yet, otherwise a match after the move would prove
    // nothing.
    ASSERT_EQ(countAround(c.enemy, c.changed), 0);
    onlyDue(c.enemy);

    makeTheMove();
    // This attack leaves no mark on a cell, so its `changed` is always false and the pet's lost HP
    // is checked instead. That pet stands on (1, 3), right above the attacker on (1, 4).
    if (std::string(c.attackType) == "blastradius") {
        EXPECT_LT(cell(1, 3)->getStagePet()->getPet()->currentHp, petHp);
        EXPECT_EQ(owner().count("onPetGetHurt"), 1);
    } else {
        EXPECT_GE(countAround(c.enemy, c.changed), 1);
        // The other attacks must leave the pet alone, even `makejail`, whose enemy also stands
        // right below it.
        EXPECT_EQ(cell(1, 3)->getStagePet()->getPet()->currentHp, petHp);
    }
    // It attacked once and waits its cooldown again; the others only counted down.
    EXPECT_EQ(enemy->getEnemy()->cooldownCounter, enemy->getEnemy()->cooldown);
    EXPECT_TRUE(map()->getAttackingEnemyCells().empty());
    EXPECT_TRUE(map()->isAwaitingPlayer());
}

// Each case is named after its attack type, so the types must stay unique and free of characters
// that GoogleTest does not allow in test names. The two brick throwers differ only in the level of
// the brick: 1 for `throwbrick`, 2 for `throwarmbrick`.
INSTANTIATE_TEST_SUITE_P(
    EveryAttackType, EnemyTurnAttackTest,
    ::testing::Values(AttackCase{"enemyturn_a.tmx", CellVec2(1, 4), 10801, "blastradius",
                                 [](GridCellNode*) { return false; }},
                      AttackCase{"enemyturn_a.tmx", CellVec2(7, 4), 10802, "throwbrick",
                                 [](GridCellNode* c) { return c->isBrick() && c->getBrickLv() == 1; }},
                      AttackCase{"enemyturn_a.tmx", CellVec2(1, 7), 10804, "throwarmbrick",
                                 [](GridCellNode* c) { return c->isBrick() && c->getBrickLv() == 2; }},
                      AttackCase{"enemyturn_a.tmx", CellVec2(7, 7), 10805, "throwsnowball",
                                 [](GridCellNode* c) { return c->isSnow(); }},
                      AttackCase{"enemyturn_b.tmx", CellVec2(1, 4), 10807, "makejail",
                                 [](GridCellNode* c) { return c->isColorGem() && c->isJailed(); }},
                      AttackCase{"enemyturn_b.tmx", CellVec2(7, 4), 10808, "throwbomb",
                                 [](GridCellNode* c) {
                                     // The pointer is tested before the id is read through it. The
                                     // id must be that of the thrown bomb, 10809, not of its
                                     // thrower, 10808.
                                     return c->isEnemy() && c->getStageEnemy() &&
                                            c->getStageEnemy()->getEnemy()->getEnemyID() == 10809;
                                 }},
                      AttackCase{"enemyturn_b.tmx", CellVec2(1, 7), 10811, "blastradiusdropice",
                                 [](GridCellNode* c) { return c->isBurnt(); }},
                      AttackCase{"enemyturn_b.tmx", CellVec2(7, 7), 10813, "blastradiusice",
                                 [](GridCellNode* c) { return c->isIce(); }}),
    [](const ::testing::TestParamInfo<AttackCase>& info) { return std::string(info.param.attackType); });

TEST_F(EnemyTurnTest, DropsOnTheBoardAreCountedAndReported) {
    ASSERT_NE(play(stageOf("enemyturn_a.tmx")), nullptr);
    ASSERT_EQ(map()->getBrickCount(), 0);
    onlyDue(CellVec2(1, 7));  // throwarmbrick
    makeTheMove();
    // One attack drops two bricks, and the owner is told once for the attack, not once per brick.
    EXPECT_EQ(map()->getBrickCount(), 2);
    EXPECT_EQ(owner().count("onEnemyDropItemOnMap"), 1);
}

TEST_F(EnemyTurnTest, CountersFallOncePerMoveAndDueEnemiesAttackInBoardOrder) {
    ASSERT_NE(play(stageOf("enemyturn_a.tmx")), nullptr);
    const CellVec2 late(7, 7), first(1, 4), second(7, 4), third(1, 7);
    enemyAt(first)->getEnemy()->cooldownCounter = 1;
    enemyAt(second)->getEnemy()->cooldownCounter = 1;
    enemyAt(third)->getEnemy()->cooldownCounter = 1;
    enemyAt(late)->getEnemy()->cooldownCounter = 0;  // already 0: goes below and is not due

    drag(CellVec2(5, 1), CellVec2(4, 1));
    // Stops between the count-down and the attacks, since the list of due enemies is empty again
    // after the turn.
    runFor(0.19f);  // the swap has landed and counted
    ASSERT_EQ(map()->getMoveCount(), 1);
    const std::vector<GridCellNode*> due = map()->getAttackingEnemyCells();
    ASSERT_EQ(due.size(), 3u);
    // Board order is row by row from the top and left to right within a row: (1, 4), (7, 4), then
    // (1, 7).
    EXPECT_EQ(due[0], cell(first.x, first.y));
    EXPECT_EQ(due[1], cell(second.x, second.y));
    EXPECT_EQ(due[2], cell(third.x, third.y));
    EXPECT_EQ(enemyAt(late)->getEnemy()->cooldownCounter, -1);

    ASSERT_TRUE(settle());
    for (const CellVec2& attacker : {first, second, third})
        EXPECT_EQ(enemyAt(attacker)->getEnemy()->cooldownCounter, enemyAt(attacker)->getEnemy()->cooldown);
    // Still -1 after the whole turn: the counters fall once for the move, not again while the
    // board settles.
    EXPECT_EQ(enemyAt(late)->getEnemy()->cooldownCounter, -1);
}

// "enemydeath.tmx": an enemy (10801) on (4, 2) right under the run the move makes, a pet on (4, 3)
// under it and sludge on (3, 1). The zone is "prologue2", stage 3, whose enemies always drop an egg.
TEST_F(EnemyTurnTest, AnEnemyKilledByAMatchDropsAndCountsThroughTheOwner) {
    // Index 2 is stage 3, as indexes start at 0. Zone and stage matter here because they make the
    // drop certain.
    ASSERT_NE(play(stageOf("enemydeath.tmx"), "prologue2", 2), nullptr);
    paintGem(3, 1, 1);  // the sludge cell's gem joins the run
    ASSERT_EQ(map()->getEnemyCount(), 1);
    ASSERT_EQ(map()->getSludgeCount(), 1);
    StageEnemy* enemy = enemyAt(CellVec2(4, 2));
    // With 1 HP the match next to it kills the enemy; the counter of 50 keeps it from attacking in
    // the same turn.
    enemy->getEnemy()->setCurrentHp(1);
    enemy->getEnemy()->cooldownCounter = 50;

    makeTheMove();
    EXPECT_FALSE(cell(4, 2)->isEnemy());
    EXPECT_EQ(map()->getEnemyCount(), 0);
    EXPECT_EQ(owner().count("onEnemyCountUpdate"), 1);
    EXPECT_EQ(owner().count("onDropGemCollected"), 1);
    EXPECT_EQ(map()->getSludgeCount(), 0);
    EXPECT_EQ(owner().count("onSludgeCountUpdate"), 1);
}

TEST_F(EnemyTurnTest, APetKilledByAnAttackLeavesATombstoneThatHoldsItsCell) {
    ASSERT_NE(play(stageOf("enemydeath.tmx")), nullptr);
    StagePet* pet = cell(4, 3)->getStagePet();
    ASSERT_NE(pet, nullptr);
    pet->getPet()->currentHp = 1;
    // The enemy keeps the HP it was loaded with, because the same move's match hits it first and
    // it has to survive to attack.
    enemyAt(CellVec2(4, 2))->getEnemy()->cooldownCounter = 1;

    makeTheMove();
    EXPECT_EQ(owner().count("onPetGetHurt"), 1);
    EXPECT_FALSE(cell(4, 3)->isPet());
    EXPECT_TRUE(cell(4, 3)->isTombstone());
    EXPECT_NE(cell(4, 3)->getTombstoneSprite(), nullptr);
    EXPECT_EQ(played("tombspawn.mp3"), 1u);
}

TEST_F(EnemyTurnTest, TheCountersStopAtZeroAndStillReport) {
    ASSERT_NE(play(stageOf("touchboard.tmx")), nullptr);
    ASSERT_EQ(map()->getSludgeCount(), 0);
    ASSERT_EQ(map()->getEnemyCount(), 0);
    ASSERT_EQ(map()->getBrickCount(), 0);
    map()->deductSludgeCount();
    map()->deductEnemyCount();
    map()->deductBrickCount();
    EXPECT_EQ(map()->getSludgeCount(), 0);
    EXPECT_EQ(map()->getEnemyCount(), 0);
    EXPECT_EQ(map()->getBrickCount(), 0);
    // Sludge and enemy updates are reported even when the count was already 0, but "all bricks
    // broke" is not, as no brick was broken.
    EXPECT_EQ(owner().count("onSludgeCountUpdate"), 1);
    EXPECT_EQ(owner().count("onEnemyCountUpdate"), 1);
    EXPECT_EQ(owner().count("onAllBricksBroke"), 0);
}

// "bossboard.tmx": boss cells on (3, 4), (4, 4), (3, 5) and (4, 5).
TEST_F(EnemyTurnTest, ABossHitCostsDamagePlusOneWhenCriticalAndTheLastHitEndsTheCount) {
    // The boss fields are set on the copy before `play`, which builds the board from them.
    LevelZone::StageInfo stage = stageOf("bossboard.tmx");
    stage.bosslevel = true;
    stage.bossnumber = 10803;
    ASSERT_NE(play(stage), nullptr);
    ASSERT_NE(map()->getStageBoss(), nullptr);
    const int16_t start = map()->getBossStartHp();
    // The first hit costs 5 + 1 = 6, so the boss needs more than that to survive it.
    ASSERT_GT(start, 6);
    ASSERT_EQ(map()->getBossHp(), start);

    PetAttackResult critical;
    critical.damage = 5;
    critical.critical = true;
    map()->onGridCellNodeBossHurt(cell(3, 4), critical);
    EXPECT_EQ(map()->getBossHp(), start - 6);
    EXPECT_EQ(played("bosshurt.mp3"), 1u);
    EXPECT_EQ(owner().count("onBossGetHit"), 1);
    MinusHpSprite* number = nullptr;
    // The number is a child of the map, so it is found by type among the children. Its text must
    // be the full cost, 6, not the bare damage of 5.
    for (engine::Node* child : map()->getChildren()) {
        if (auto* n = dynamic_cast<MinusHpSprite*>(child))
            number = n;
    }
    ASSERT_NE(number, nullptr);
    ASSERT_NE(number->getLabel(), nullptr);
    EXPECT_EQ(number->getLabel()->getString(), "6");

    PetAttackResult last;
    // Exactly what is left after the first hit, so HP lands on 0. It strikes another boss cell,
    // (4, 5), yet draws on the same HP.
    last.damage = static_cast<int16_t>(start - 6);
    map()->onGridCellNodeBossHurt(cell(4, 5), last);
    EXPECT_EQ(map()->getBossHp(), 0);
    EXPECT_EQ(played("bossdefeat.mp3"), 1u);
    map()->onGridCellNodeBossHurt(cell(4, 5), last);  // 0 is not below 0 yet
    EXPECT_LT(map()->getBossHp(), 0);
    map()->onGridCellNodeBossHurt(cell(4, 5), last);  // below 0: ignored
    // Four hits were sent and three count: those that found HP at `start`, at 6 less and at 0. The
    // fourth found it negative.
    EXPECT_EQ(owner().count("onBossGetHit"), 3);
}

TEST_F(EnemyTurnTest, AHeldEnemyShowsItsBlastAreaEvenAfterAShortTap) {
    ASSERT_NE(play(stageOf("enemyturn_a.tmx")), nullptr);
    tap(CellVec2(4, 4));  // the board's first touch end starts the turn again, forgetting the touch
    ASSERT_TRUE(settle(2));
    runFor(0.5f);
    tap(CellVec2(7, 4));
    // The finger is already up and the hint has not appeared yet; it comes a moment later all the
    // same.
    EXPECT_EQ(owner().count("onEnemyBlastHintShown"), 0);
    runFor(0.06f);
    EXPECT_EQ(owner().count("onEnemyBlastHintShown"), 1);
    // This call follows touch ends, not hints: two taps so far make 2, and the next one makes 3.
    EXPECT_EQ(owner().count("afterEnemyBlastHintShown"), 2);
    tap(CellVec2(4, 4));  // the next touch end takes it away
    EXPECT_EQ(owner().count("afterEnemyBlastHintShown"), 3);
    // No enemy stands on (4, 4), so the last tap brings up no new hint.
    EXPECT_EQ(owner().count("onEnemyBlastHintShown"), 1);
}
