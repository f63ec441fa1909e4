/*
 * Checks when a pass over listed cells counts as finished: its list must be empty and both the
 * blast count and the hit-animation count must be back at zero. The tests list burnt gems, which
 * report during the walk, or bricks, which report later, and watch `completions`, raised by the
 * callback. What is asserted right after `playerPass` or `enemyPass` happened inside that call;
 * what follows `runFor` or `runUntil` came with later frames. The controller must also stay quiet
 * after a reset and accept a new pass from within its own callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RoundTest.h"
#include "board/ColorGem.h"
#include "board/GemsFallController.h"
#include "engine/actions/ActionsInstant.h"
#include "testing/LogCapture.h"

using engine::CallFunc;

namespace {

class CellsProcessControllerTest : public RoundTest {
protected:
    // A burnt gem finishes inside the walk; a brick only once its break has played.
    GridCellNode* burntGem(const CellVec2& pos) {
        GridCellNode* cell = cellAt(pos);
        // The cast is unchecked, so the id given to `gemOn` must be one that makes a ColorGem.
        auto* gem = static_cast<ColorGem*>(gemOn(cell, 2));
        // Gem and cell each carry a burnt flag; both are set so that they agree.
        gem->setBurnt(true);
        cell->setBurnt(true);
        return cell;
    }
    GridCellNode* brick(const CellVec2& pos) {
        GridCellNode* cell = cellAt(pos);
        cell->addBrick(PetTypeNone);
        return cell;
    }
};

}  // namespace

TEST_F(CellsProcessControllerTest, AnEmptyPassCompletesAtOnceInEitherRound) {
    cells()->startProcessingCellsInPlayerRound();
    EXPECT_EQ(completions, 1);
    cells()->startProcessingCellsInEnemyRound();
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(cells()->isIdle());
    EXPECT_FALSE(cells()->isProcessing());
}

TEST_F(CellsProcessControllerTest, APassWhoseCellsAllFinishInTheWalkCompletesOnceFromInsideIt) {
    GridCellNode* a = burntGem(CellVec2(1, 1));
    GridCellNode* b = burntGem(CellVec2(2, 1));
    // Stays empty if the callback never runs, so the comparison with three values fails in that
    // case too.
    std::vector<bool> seenAtCompletion;
    cells()->setCallback(CallFunc::create([&] {
        ++completions;
        seenAtCompletion = {a->isBurnt(), b->isBurnt(), cells()->isProcessing()};
    }));
    playerPass({a, b, a});  // listed once
    EXPECT_EQ(completions, 1);
    // Three false values mean both cells had been cleaned up and the pass had closed before the
    // callback ran.
    EXPECT_EQ(seenAtCompletion, (std::vector<bool>{false, false, false}));
    // Gives a second, delayed completion time to show up.
    runFor(0.5f);
    EXPECT_EQ(completions, 1);
}

TEST_F(CellsProcessControllerTest, APassWaitsForItsCellsAndForEveryBlastAndAnimationCount) {
    GridCellNode* wall = brick(CellVec2(3, 3));
    playerPass({wall});
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(cells()->isProcessing());
    ASSERT_TRUE(runUntil([&] { return completions == 1; }, 2));
    EXPECT_TRUE(wall->isGap());

    // The last cell is done, but a blast and a hit animation are still running.
    cells()->addBlastCount();
    // Both counts are raised before the pass starts: a burnt gem finishes inside `playerPass`, so
    // with zero counts the pass would complete there and nothing would be left to wait for.
    cells()->addBlastedCellAnimCount();
    playerPass({burntGem(CellVec2(4, 4))});
    // True while the list is done but a count is still open; it falls back to false once the pass
    // has completed.
    EXPECT_TRUE(cells()->isAllProcessed());
    cells()->deduceBlastCount();
    EXPECT_EQ(completions, 1);
    cells()->deduceBlastedCellAnimCount();
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(cells()->isAllProcessed());
    EXPECT_TRUE(cells()->isIdle());
}

TEST_F(CellsProcessControllerTest, CountsStopAtZeroWithAWarningAndStillRunTheCheck) {
    engine::testing::LogCapture logs;
    cells()->deduceBlastCount();
    cells()->deduceBlastedCellAnimCount();
    EXPECT_EQ(cells()->getBlastCount(), 0);
    EXPECT_EQ(cells()->getBlastedCellAnimCount(), 0);
    EXPECT_TRUE(logs.contains("CellsProcessController::deduceBlastCount() WARN: blastCount is negative!!! "));
    // This second message follows the warning and shows the count after it was put back to 0.
    EXPECT_TRUE(logs.contains("CellsProcessController::deduceBlastCount() blast count: 0"));
    EXPECT_TRUE(logs.contains(
        "CellsProcessController::deduceBlastedCellAnimCount() WARN: blastedCellAnimCount is negative!!! "));
    EXPECT_TRUE(
        logs.contains("CellsProcessController::deduceBlastedCellAnimCount() blasted cell anim count: 0"));
    // Counting up from 0 must give 1; a hidden -1 would give 0 here.
    cells()->addBlastCount();
    EXPECT_EQ(cells()->getBlastCount(), 1);
}

TEST_F(CellsProcessControllerTest, OnlyAReportThatEmptiesTheListCompletesThePass) {
    GridCellNode* wall = brick(CellVec2(3, 3));
    GridCellNode* stranger = cellAt(CellVec2(6, 6));
    playerPass({wall});
    cells()->removeProcessCell(stranger);  // not listed: only the check runs
    EXPECT_EQ(completions, 0);
    cells()->removeCell(wall);  // unlisted without a check
    EXPECT_EQ(completions, 0);
    // The stranger was never listed, but its report runs the check, which now finds an empty list
    // and completes the pass.
    cells()->removeProcessCell(stranger);
    EXPECT_EQ(completions, 1);
    runFor(1);  // the brick's late report finds no pass
    EXPECT_EQ(completions, 1);
}

TEST_F(CellsProcessControllerTest, TheCallBackMayStartTheNextPassAtOnceEvenFromInsideTheWalk) {
    GridCellNode* first = burntGem(CellVec2(1, 1));
    GridCellNode* wall = brick(CellVec2(5, 5));
    // Only the first completion starts another pass; without the condition each completion would
    // start the next.
    cells()->setCallback(CallFunc::create([&] {
        if (++completions == 1)
            playerPass({wall});
    }));
    playerPass({first});
    // The first pass ended inside its walk and started the second, which waits for its brick.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(cells()->isProcessing());
    // The brick must still be listed here: an outer walk that tidied its list after the callback
    // would drop the new pass's cell.
    EXPECT_TRUE(cells()->isProcessCell(wall));
    ASSERT_TRUE(runUntil([&] { return completions == 2; }, 2));
    EXPECT_TRUE(cells()->isIdle());
}

TEST_F(CellsProcessControllerTest, TheEnemyRoundSkipsAListedCellThatNoLongerHoldsAnEnemy) {
    GridCellNode* gone = cellAt(CellVec2(2, 2));
    gone->setGemId(9);
    engine::testing::LogCapture logs;
    enemyPass(gone);
    // Skipping also takes the cell off the list, otherwise the pass would wait for a report that
    // never comes.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(cells()->isProcessCell(gone));
    EXPECT_TRUE(logs.contains("x:2, y:2 holds no enemy; skipped"));
}

TEST_F(CellsProcessControllerTest, ResetDropsThePassTheCountsAndTheCallBacksOfBothBarriers) {
    GridCellNode* wall = brick(CellVec2(3, 3));
    playerPass({wall});
    cells()->addBlastCount();
    cells()->addBlastedCellAnimCount();
    cells()->reset();
    EXPECT_TRUE(cells()->isIdle());
    EXPECT_EQ(cells()->getProcessCellCount(), 0u);
    EXPECT_EQ(cells()->getBlastCount(), 0);
    runFor(1);  // the old brick still reports, to nobody
    // An empty pass completes at once, so `completions` staying at 0 shows that the callback is
    // gone as well.
    cells()->startProcessingCellsInPlayerRound();
    EXPECT_EQ(completions, 0);

    GemsFallController* falls = GemsFallController::getInstance();
    int landed = 0;
    falls->setCallback(CallFunc::create([&] { ++landed; }));
    Gem* gem = gemOn(cellAt(CellVec2(0, 0)), 1);
    falls->addFallingGem(gem, 0, engine::Vec2(10, 10));
    falls->reset();
    EXPECT_EQ(falls->getFallingGemCount(), 0u);
    // The falling gem and the callback were both dropped by the reset, so `landed` stays at 0.
    falls->afterFalling();
    EXPECT_EQ(landed, 0);
}
