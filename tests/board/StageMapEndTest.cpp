// Hints, shuffles, the end of the stage and the bonus phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StageMapTest.h"
#include "engine/director/Director.h"
#include "testing/LogCapture.h"

namespace {

using engine::testing::LogCapture;

// Striped rows without a run, except that row 4 starts with two reds. Swapping (2, 3) with (2, 4)
// brings a third red down beside them, which gives the tests a move known to work.
constexpr StageMapTest::Layout kThree = {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "RRGBROGBR",
                                         "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR"};

class HintTest : public StageMapTest {};
class ShuffleTest : public StageMapTest {};
class BonusTest : public StageMapTest {
protected:
    size_t petsOnBoard() const {
        size_t n = 0;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x)
                n += cellAt(x, y)->isPet();
        }
        return n;
    }
};

TEST_F(HintTest, TheGemsOfOnePossibleMoveFlashAfterFourSecondsUntilTheNextMove) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    ASSERT_TRUE(map()->isAwaitingPlayer());
    // Just short of the four seconds; the next 0.2 s goes past them, to 4.1 s.
    runFor(3.9f);
    EXPECT_FALSE(map()->isHintFlashing());
    runFor(0.2f);
    ASSERT_TRUE(map()->isHintFlashing());
    // A copy, since the same cells are looked at again after the swap has ended the hint.
    const std::vector<CellVec2> hint = map()->getHintCells();
    ASSERT_EQ(hint.size(), 3u);
    for (const CellVec2& at : hint)
        EXPECT_TRUE(cellAt(at.x, at.y)->isFlashing());

    swap({2, 3}, {2, 4});
    EXPECT_FALSE(map()->isHintFlashing());
    for (const CellVec2& at : hint)
        EXPECT_FALSE(cellAt(at.x, at.y)->isFlashing());
}

TEST_F(HintTest, AMoveBeforeFourSecondsCancelsTheHint) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    const double start = engine::Director::getInstance()->getVirtualTime();
    runFor(2.0f);
    // If the first countdown survived this move, a hint would flash about 4 s after the start,
    // well under the 6 s asked for below.
    swap({2, 3}, {2, 4});
    ASSERT_TRUE(runUntil([this] { return map()->isHintFlashing(); }, 12));
    // The hint that flashes is the next turn's, four seconds after that turn began.
    EXPECT_GT(engine::Director::getInstance()->getVirtualTime() - start, 6.0);
}

TEST_F(ShuffleTest, WithoutAPossibleMoveTheColoursAreShuffledAndTheTurnComesBack) {
    // Stripes have no move; a pet keeps its colour and place.
    const Layout stripes = {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR",
                            "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR"};
    Gids pets{};
    // The layers are stored row by row, so column 8 of row 8 is entry 80, the last one.
    pets[8 * 9 + 8] = 900;
    writeMap("stripes.tmx", tmxText({{"Objects", gidsOf(stripes)}, {"Pets", pets}}));
    setTeam({900});
    ASSERT_NE(makeBoard(stageWith("stripes.tmx")), nullptr);
    EXPECT_FALSE(map()->isAllowMove());
    // Setting up the board has already met the first turn without a move, so the count starts at 1
    // here.
    EXPECT_EQ(map()->getShuffleFailCount(), 1);
    Gem* before = cellAt(0, 0)->getGemSprite();

    const double start = engine::Director::getInstance()->getVirtualTime();
    // Virtual seconds since the board was ready: 0.6 + 1.2 = 1.8 until the turn opens and 0.6 +
    // 1.3 = 1.9 until the last gem lands.
    auto since = [start] { return engine::Director::getInstance()->getVirtualTime() - start; };
    ASSERT_TRUE(runUntil([this] { return map()->isAllowMove(); }, 10));
    EXPECT_NEAR(since(), 1.8, 0.02) << "0.6 s before the shuffle, 1.2 s until the next turn";
    // The turn's input waits for the gems still flying in.
    EXPECT_FALSE(map()->isAwaitingPlayer());
    ASSERT_TRUE(settle(10));
    EXPECT_NEAR(since(), 1.9, 0.02) << "the last gem lands 1.3 s after the shuffle";

    // A shuffle that brings a move clears the count, so only failures in a row add up.
    EXPECT_EQ(map()->getShuffleFailCount(), 0);
    EXPECT_FALSE(anyRunLeft());
    ASSERT_TRUE(cellAt(8, 8)->isPet());
    EXPECT_EQ(idAt(8, 8), gem('R'));
    EXPECT_NE(cellAt(0, 0)->getGemSprite(), before) << "every free gem gets a new piece";
    EXPECT_TRUE(cellsAgreeWithPieces());
}

TEST_F(ShuffleTest, FiveShufflesInARowWithoutAMoveEndTheStage) {
    // With just two gems, in opposite corners and of different colours, no shuffle can ever
    // produce a move.
    ASSERT_NE(makeBoard({"R########", "#########", "#########", "#########", "#########", "#########",
                         "#########", "#########", "########O"}),
              nullptr);
    // Starts listening after set-up, so the first turn without a move is not among the five
    // counted.
    LogCapture log;
    ASSERT_TRUE(runUntil([this] { return owner().afterGameOverCount > 0; }, 20));
    EXPECT_TRUE(map()->isShuffleFailed());
    EXPECT_EQ(log.count("StageMap::playerTurnToPlay() no more move"), 5u) << "after the first, in set-up";
    runFor(3);
    EXPECT_EQ(owner().afterGameOverCount, 1);
}

TEST_F(BonusTest, AWonStagePlacesOnePetPerMoveLeftAndTheyBlastUntilNoneIsLeft) {
    setTeam({900, 983, 909, 912});
    ASSERT_NE(makeBoard(kThree), nullptr);
    owner().counter = 3;
    // The events go into the same list as the owner's calls, so their order relative to each other
    // can be checked.
    EventLog events(owner().calls, {StageMap::kGameOverEvent, StageMap::kObjectiveReachedEvent});
    LogCapture log;

    map()->setGameOver(true);
    map()->gameOver();
    ASSERT_TRUE(runUntil([this] { return owner().afterGameOverCount > 0; }, 60));

    const std::vector<std::string>& calls = owner().calls;
    // The index of the first entry with this text. One that never came gives the size of the list
    // and so sorts after everything that did.
    auto at = [&calls](const std::string& what) {
        return std::find(calls.begin(), calls.end(), what) - calls.begin();
    };
    EXPECT_LT(at(StageMap::kGameOverEvent), at(StageMap::kObjectiveReachedEvent));
    EXPECT_LT(at(StageMap::kObjectiveReachedEvent), at("bonusMayStart?"));
    EXPECT_EQ(owner().count("bonusPet"), 3u);
    EXPECT_EQ(owner().counter, 0);
    EXPECT_GE(log.count("StageMap::summonPets at"), 3u);
    EXPECT_TRUE(map()->isGlimmerRushStarted());
    // The owner is given running totals, so the single gains are the differences: totals of 300
    // and 600 would give 300 and 300.
    std::vector<unsigned> steps;
    unsigned last = 0;
    for (unsigned s : owner().scores) {
        steps.push_back(s - last);
        last = s;
    }
    EXPECT_GE(std::count(steps.begin(), steps.end(), 300u), 3) << "each bonus pet scores 300";
    EXPECT_EQ(petsOnBoard(), 0u);
    EXPECT_EQ(owner().count("afterGameOver"), 1u);
    EXPECT_EQ(owner().count(StageMap::kGameOverEvent), 2u) << "once to start the bonus, once to end";
    EXPECT_FALSE(map()->isAllowMove());

    runFor(3);
    // A repeated end of the game must not tell the owner again.
    map()->gameOver();
    EXPECT_EQ(owner().afterGameOverCount, 1);
}

TEST_F(BonusTest, AStageAgainstTheClockPlacesBonusPetsOnlyWhileItsSecondsLast) {
    setTeam({900, 983, 909, 912});
    ASSERT_NE(makeBoard(kThree), nullptr);
    owner().counter = 9;
    // Each pet costs three units, so 9 pays for 3 pets.
    owner().unitsPerBonusPet = 3;
    map()->setGameOver(true);
    map()->gameOver();
    ASSERT_TRUE(runUntil([this] { return owner().afterGameOverCount > 0; }, 60));
    EXPECT_EQ(owner().count("bonusPet"), 3u) << "no pet once the seconds are spent";
    EXPECT_EQ(owner().counter, 0);
}

TEST_F(BonusTest, FromTheEndOfPlayUntilTheOwnerIsToldTheBoardTakesNoInput) {
    setTeam({900, 983, 909, 912});
    ASSERT_NE(makeBoard(kThree), nullptr);
    owner().counter = 3;
    map()->setGameOver(true);
    map()->gameOver();
    // Once true it stays true. Looking inside the wait conditions catches a moment of open input
    // that a check at the end would miss.
    bool opened = false;
    ASSERT_TRUE(runUntil(
        [this, &opened] {
            opened = opened || map()->isAllowMove();
            return owner().count("bonusPet") == 1;
        },
        10));
    // A swap made between the bonus pets is not taken.
    CellVec2 from, to;
    // There must be a swap that would count, or its refusal would prove nothing.
    ASSERT_TRUE(findSwap(from, to));
    swap(from, to);
    ASSERT_TRUE(runUntil(
        [this, &opened] {
            opened = opened || map()->isAllowMove();
            return owner().afterGameOverCount > 0;
        },
        60));
    EXPECT_FALSE(opened);
    // The swap was neither counted as a move nor reported to the owner.
    EXPECT_EQ(map()->getMoveCount(), 0);
    EXPECT_EQ(owner().count("afterPlayerMove"), 0u);
    EXPECT_EQ(owner().count("bonusPet"), 3u);
}

TEST_F(BonusTest, WithNoTeamPetOfAnAllowedColourTheBonusPlacesNothingAndStillEnds) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    owner().counter = 2;
    LogCapture log;
    map()->setGameOver(true);
    map()->gameOver();
    ASSERT_TRUE(runUntil([this] { return owner().afterGameOverCount > 0; }, 20));
    // The owner is still asked once for each unit although no pet can be placed. That spends the
    // counter and lets the bonus end.
    EXPECT_EQ(owner().count("bonusPet"), 2u);
    EXPECT_FALSE(log.contains("StageMap::summonPets at"));
    EXPECT_EQ(owner().afterGameOverCount, 1);
}

TEST_F(BonusTest, TheBonusWaitsForTheOwnersConsent) {
    setTeam({900});
    ASSERT_NE(makeBoard(kThree), nullptr);
    owner().counter = 1;
    owner().bonusMayStart = false;
    // A list of its own, so that its size counts this event alone.
    std::vector<std::string> events;
    EventLog log(events, {StageMap::kObjectiveReachedEvent});
    map()->setGameOver(true);
    map()->gameOver();
    // Time alone must not start the bonus: the objective is announced once, then the board stays
    // shut and the owner is not yet told of the end.
    runFor(3);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(map()->isGlimmerRushPending());
    EXPECT_EQ(owner().count("bonusPet"), 0u);
    EXPECT_EQ(owner().afterGameOverCount, 0);
    EXPECT_FALSE(map()->isAllowMove());

    // Asked again while it waits, it still waits; the turn check with consent starts it.
    map()->checkGamePlayable();
    EXPECT_FALSE(map()->isAllowMove());
    owner().bonusMayStart = true;
    map()->checkGamePlayable();
    ASSERT_TRUE(runUntil([this] { return owner().afterGameOverCount > 0; }, 30));
    EXPECT_EQ(owner().count("bonusPet"), 1u);
}

TEST_F(BonusTest, WithoutTheBonusTheOwnerIsToldAtOnce) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    std::vector<std::string> events;
    EventLog log(events, {StageMap::kGameOverEvent, StageMap::kObjectiveReachedEvent});
    map()->setAllowGlimmerRush(false);
    // No time runs between this call and the checks, so the owner is told inside it, and the event
    // for the objective is left out.
    map()->gameOver();
    EXPECT_EQ(owner().afterGameOverCount, 1);
    EXPECT_EQ(events, std::vector<std::string>{StageMap::kGameOverEvent});
    EXPECT_FALSE(map()->isAllowMove());
}

}  // namespace
