/*
 * Drives a whole board through simulated touches and checks swaps, pet walks, double taps and the
 * blasts that follow. A test presses, moves and lifts the finger, lets virtual time run, then
 * reads the map and the counts kept by its owner. Timing matters throughout: a check made before
 * the clock advances sees an animation under way, and one made after settle sees the finished
 * move. Touches that must not pair up as a double tap are kept half a second apart. Most tests
 * start from the fixed gems of one stage, so cells can be named by coordinates.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BoardPlayTest.h"
#include "engine/base/Clock.h"
#include "utils/PetUtils.h"

using engine::Vec2;

namespace {

// "touchboard.tmx": every gem fixed, no run standing; swapping (4, 1) with (5, 1) lines up three
// orange gems on row 1, and a pet stands on (4, 6).
class TouchTest : public BoardPlayTest {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test goes on
        // without a map.
        ASSERT_NE(play(stageOf("touchboard.tmx")), nullptr);
        runFor(0.5f);  // the virtual clock starts at 0: a first touch this early would be a second tap
    }
    // The board's first touch end closes the walk flag it starts with; then the next start counts alone.
    void firstTouch() {
        tap(CellVec2(0, 0));
        ASSERT_TRUE(settle(2));
        // Half a second is longer than the 299 ms double tap window, so the next touch counts as a
        // first tap.
        runFor(0.5f);
    }

    // Reads the cell anew on each call. Once the pet has walked away this no longer finds it, so
    // tests that follow a pet keep the pointer from before the walk.
    StagePet* pet() const { return cell(4, 6)->getStagePet(); }
    // Steps until `ms` milliseconds of the monotonic clock have passed since `since`.
    void waitMillis(int64_t since, int64_t ms) {
        auto elapsed = [since] { return engine::Clock::get().monotonicMillis() - since; };
        // Whole steps run until at most 20 ms are left, then half-millisecond steps do the rest,
        // so that the target is not jumped over. For 299 ms the change comes at 279. The final
        // check is exact because the double tap cases differ by a single millisecond.
        while (elapsed() < ms - 20)
            step();
        while (elapsed() < ms)
            stepper().step(0.0005f);
        ASSERT_EQ(elapsed(), ms);
    }
};

// The two subclasses add nothing to the fixture; they only group the tests under suite names of
// their own.
class SwapTest : public TouchTest {};
class PetWalkTest : public TouchTest {};

}  // namespace

TEST_F(SwapTest, AMatchingDragSwapsCountsOneMoveAndReportsIt) {
    // The event has to be watched before the drag, or its posting would not be counted.
    watch(StageMap::kAfterSwapCellEvent);
    drag(CellVec2(5, 1), CellVec2(4, 1));
    // The swap is still animating, and the board takes no other move until it is over.
    EXPECT_FALSE(map()->isAllowMove());

    ASSERT_TRUE(settle());
    EXPECT_EQ(map()->getMoveCount(), 1);
    EXPECT_EQ(owner().count("afterPlayerMove"), 1);
    EXPECT_EQ(posted(StageMap::kAfterSwapCellEvent), 1);
    EXPECT_EQ(owner().count("onGameStart"), 1);
    // The three orange gems of the run were collected.
    int orange = 0;
    // Gems falling into the gaps can form further runs, so other colours may be in the list and
    // the orange count is a lower bound.
    for (PetType type : owner().gemsCollected)
        orange += type == PetUtils::getPetTypeFromGemId(1);
    EXPECT_GE(orange, 3);
    EXPECT_GT(map()->getScore(), 0);
}

TEST_F(SwapTest, ARefusedSwapGoesThereAndBackAndCostsNothing) {
    // The gems are remembered by pointer because the cells exchange them halfway through, and the
    // test has to tell which gem is where.
    Gem* upper = cell(4, 4)->getGemSprite();
    Gem* lower = cell(4, 5)->getGemSprite();
    const Vec2 upperHome = upper->getPosition();
    drag(CellVec2(4, 4), CellVec2(4, 5));

    runFor(0.18f);  // there (the way back has just begun): the cells hold each other's pieces
    EXPECT_EQ(cell(4, 4)->getGemSprite(), lower);
    EXPECT_EQ(cell(4, 5)->getGemSprite(), upper);
    // Rows are 38 apart and count downwards, so moving from row 4 to row 5 lowers y by 38. The
    // tolerance of 1 allows for the way back having begun.
    EXPECT_NEAR(upper->getPositionY(), upperHome.y - 38, 1.0);

    runFor(0.19f);  // and back
    EXPECT_EQ(cell(4, 4)->getGemSprite(), upper);
    EXPECT_EQ(cell(4, 5)->getGemSprite(), lower);
    EXPECT_NEAR(upper->getPositionX(), upperHome.x, 0.01);
    EXPECT_NEAR(upper->getPositionY(), upperHome.y, 0.01);
    ASSERT_TRUE(settle(1));
    // A swap without a match is undone, so it neither counts as a move nor reaches the owner.
    EXPECT_EQ(map()->getMoveCount(), 0);
    EXPECT_EQ(owner().count("afterPlayerMove"), 0);
}

TEST_F(TouchTest, ADragReachesOnlyTheStraightNeighbourTowardsTheFinger) {
    struct Case {
        CellVec2 to;
        CellVec2 swapTo;  // (-1, -1): no swap
    };
    // From (4, 4) a finger in the same row or column selects the adjacent cell on that side,
    // however far it went: (4, 7) gives (4, 5). When both coordinates differ, as for (6, 5),
    // nothing is swapped.
    const std::vector<Case> cases = {
        {CellVec2(4, 7), CellVec2(4, 5)}, {CellVec2(4, 2), CellVec2(4, 3)}, {CellVec2(1, 4), CellVec2(3, 4)},
        {CellVec2(7, 4), CellVec2(5, 4)}, {CellVec2(6, 5), CellVec2()},     {CellVec2(5, 3), CellVec2()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << "," << c.to.y);
        // Clears the cells left by the previous case. Without this a diagonal drag would still
        // show the last swap target.
        map()->setSwap(CellVec2(), CellVec2());
        drag(CellVec2(4, 4), c.to);
        EXPECT_EQ(map()->getSwapTo(), c.swapTo);
        EXPECT_EQ(map()->isAllowMove(), !c.swapTo.isValid());
        ASSERT_TRUE(settle(2));
    }
    EXPECT_EQ(map()->getMoveCount(), 0);
    // Six drags start the game once: the report belongs to the first of them.
    EXPECT_EQ(owner().count("onGameStart"), 1);
}

TEST_F(TouchTest, WithInvalidTouchesMovementsAreIgnoredButStartsStillHighlight) {
    owner().validTouch = false;
    // The touch is sent in separate parts, not as a drag, so that the highlight can be checked
    // before the finger moves.
    touchDown(CellVec2(4, 4));
    EXPECT_TRUE(cell(4, 4)->isHighlighted());
    touchMove(CellVec2(4, 5));
    touchUp(CellVec2(4, 5));
    EXPECT_FALSE(map()->getSwapTo().isValid());
    EXPECT_TRUE(map()->isAllowMove());
    EXPECT_EQ(owner().count("onGameStart"), 0);
}

TEST_F(TouchTest, APausedBoardClaimsNoTouch) {
    map()->pauseGame();
    // This is the very drag that matches after the resume. The single move counted at the end
    // shows that the paused one left nothing behind.
    drag(CellVec2(5, 1), CellVec2(4, 1));
    EXPECT_FALSE(cell(5, 1)->isHighlighted());
    EXPECT_TRUE(map()->isAllowMove());
    map()->resumeGame();
    drag(CellVec2(5, 1), CellVec2(4, 1));
    ASSERT_TRUE(settle());
    EXPECT_EQ(map()->getMoveCount(), 1);
}

TEST_F(PetWalkTest, APetWalksItsMovesAndAStepBackGivesOneBack) {
    watch(StageMap::kAfterSwapPetCellEvent);
    StagePet* walker = pet();
    ASSERT_NE(walker, nullptr);
    // Three moves for a path of four cells, so the last cell tests the limit.
    walker->getPet()->currentMove = 3;
    Gem* passed = cell(4, 7)->getGemSprite();

    touchDown(CellVec2(4, 6));
    const std::vector<CellVec2> path = {CellVec2(4, 7), CellVec2(3, 7), CellVec2(2, 7), CellVec2(1, 7)};
    for (const CellVec2& to : path) {
        touchMove(to);
        // Each step has to land before the next movement is sent; a quarter of a second is enough
        // for that.
        runFor(0.25f);
    }
    // Three steps taken; the fourth found no move left.
    EXPECT_EQ(walker->getPet()->currentMove, 0);
    // The move list holds the steps taken, one entry for each, and the refused fourth leaves no
    // entry.
    EXPECT_EQ(map()->getMoveList().size(), 3u);
    EXPECT_EQ(cell(2, 7)->getStagePet(), walker);
    EXPECT_EQ(cell(4, 6)->getGemSprite(), passed);  // the gem it stepped onto took its cell
    EXPECT_FALSE(cell(4, 6)->isPet());

    touchMove(CellVec2(3, 7));  // back onto the previous cell
    runFor(0.25f);
    // Stepping back undoes the latest entry: the list goes from 3 to 2 and the pet's moves from 0
    // to 1. The map's own count is still 0, since a walk is counted when it ends.
    EXPECT_EQ(walker->getPet()->currentMove, 1);
    EXPECT_EQ(map()->getMoveList().size(), 2u);
    EXPECT_EQ(cell(3, 7)->getStagePet(), walker);
    EXPECT_EQ(map()->getMoveCount(), 0);

    touchUp(CellVec2(3, 7));
    // No step is animating, so lifting the finger ends the walk at once, and three steps and one
    // back count as one move.
    EXPECT_EQ(map()->getMoveCount(), 1);
    EXPECT_EQ(owner().count("afterPlayerMove"), 1);
    EXPECT_EQ(posted(StageMap::kAfterSwapPetCellEvent), 1);
    EXPECT_TRUE(map()->getMoveList().empty());
    ASSERT_TRUE(settle());
    // Settling the blasts must not count a second move.
    EXPECT_EQ(map()->getMoveCount(), 1);
}

// The leader's and the borrowed friend's pets come at the start, before any move has settled: walked
// first, they blast like any pet, and the gems their walk lines up are matched.
TEST_F(PetWalkTest, AFriendPetSummonedBeforeTheFirstMoveBlastsOnItsFirstWalk) {
    map()->addPetToFriendPetList(petOf(900));
    map()->summonFriendPets();
    ASSERT_TRUE(settle());
    ASSERT_EQ(map()->getFriendSummonedCells().size(), 1u);
    const CellVec2 at = map()->getFriendSummonedCells()[0];
    StagePet* lent = cell(at.x, at.y)->getStagePet();
    ASSERT_NE(lent, nullptr);
    // The pet is expected to be gone after its blast, so it is looked up by sequence id later and
    // the pointer is not used again.
    const short seq = static_cast<short>(lent->getPet()->seqId);
    // Steps to the left, or to the right from column 0, so that the target is on the board
    // wherever the pet was put.
    walk({at, CellVec2(at.x > 0 ? at.x - 1 : at.x + 1, at.y)});
    ASSERT_TRUE(settle());
    EXPECT_EQ(map()->getMoveCount(), 1);
    EXPECT_EQ(map()->findGridCellNodeByPetSeqId(seq), nullptr) << "it blasted and left";
    EXPECT_GT(map()->getScore(), 0);
}

TEST_F(PetWalkTest, LiftingTheFingerWhileAStepAnimatesFinishesWhenItLands) {
    pet()->getPet()->currentMove = 3;
    touchDown(CellVec2(4, 6));
    touchMove(CellVec2(4, 7));
    touchUp(CellVec2(4, 7));
    EXPECT_EQ(map()->getMoveCount(), 0);  // the step is still on its way
    // The pending lift takes effect when the step lands, within these 0.2 seconds, and only then
    // is the move counted.
    runFor(0.2f);
    EXPECT_EQ(map()->getMoveCount(), 1);
    EXPECT_EQ(owner().count("afterPlayerMove"), 1);
    ASSERT_TRUE(settle());
}

TEST_F(PetWalkTest, ACancelledOrPausedWalkEndsAsAWalkWithNoFurtherStep) {
    const struct {
        const char* name;
        bool stepLanded;  // the finger goes while the step stands or while it still animates
        bool paused;      // lifted on a paused board, else cancelled by the engine
    } cases[] = {
        {"cancelled after a step", true, false},
        {"cancelled during a step", false, false},
        {"lifted while paused", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases play on one board, so the count is compared with its value at the start of the
        // case.
        const uint16_t moves = map()->getMoveCount();
        CellVec2 from;
        // Earlier cases have changed the board, so a fresh spot is searched: two plain gems, one
        // above the other. The row limit of 8 leaves room for y + 1, and both loops stop once a
        // valid cell is found.
        for (int y = 0; y < 8 && !from.isValid(); ++y) {
            for (int x = 0; x < 9 && !from.isValid(); ++x) {
                auto plain = [this](int cx, int cy) {
                    return cell(cx, cy)->isColorGem() && !cell(cx, cy)->isPet();
                };
                if (plain(x, y) && plain(x, y + 1))
                    from = CellVec2(x, y);
            }
        }
        ASSERT_TRUE(from.isValid());
        // The reference keeps the pet alive after its blast has taken it off the board; its moves
        // are read after that point.
        const engine::RefPtr<StagePet> walker = placePet(from.x, from.y, 900);
        ASSERT_NE(walker, nullptr);
        walker->getPet()->currentMove = 3;
        touchDown(from);
        touchMove(CellVec2(from.x, from.y + 1));
        // Without this wait the finger goes while the step is still animating, which is the second
        // case.
        if (c.stepLanded)
            runFor(0.25f);
        if (c.paused) {
            // The pause has to come before the lift, so that the board is already paused when the
            // touch ends.
            map()->pauseGame();
            touchUp(CellVec2(from.x, from.y + 1));
        } else {
            touchCancel();
        }
        runFor(0.25f);
        EXPECT_FALSE(map()->isPetMoving());
        EXPECT_TRUE(map()->getMoveList().empty());
        EXPECT_EQ(map()->getMoveCount(), moves + 1) << "the walk counts as the move it was";
        // The one step cost one of three moves, and the ending neither gives it back nor takes
        // another.
        EXPECT_EQ(walker->getPet()->currentMove, 2);
        map()->resumeGame();
        ASSERT_TRUE(settle()) << "the board takes touches again";
        // Keeps the next case's first touch from pairing with this one as a double tap.
        runFor(0.5f);
    }
}

TEST_F(PetWalkTest, APetWithoutMovesSwapsLikeAGemOutsideAWalk) {
    // The walk flag that the board starts with must be closed first, or the drag would not be
    // taken as a swap.
    firstTouch();
    pet()->getPet()->currentMove = 0;
    drag(CellVec2(4, 6), CellVec2(4, 7));
    EXPECT_EQ(map()->getSwapFrom(), CellVec2(4, 6));
    EXPECT_EQ(map()->getSwapTo(), CellVec2(4, 7));
    // The pet went through the swap path like a gem, so no walk step was recorded.
    EXPECT_TRUE(map()->getMoveList().empty());
    ASSERT_TRUE(settle(2));
    EXPECT_EQ(map()->getMoveCount(), 0);  // no match: swapped back
    EXPECT_NE(cell(4, 6)->getStagePet(), nullptr);
}

TEST_F(PetWalkTest, ASummonLevelThreePetLeavesShadowsThatBlastBeforeItInWalkOrder) {
    StagePet* walker = pet();
    walker->setSummonLevel(3);
    // Two of four moves are used, so the walk ends by the lift and not for want of moves.
    walker->getPet()->currentMove = 4;
    touchDown(CellVec2(4, 6));
    for (const CellVec2& to : {CellVec2(4, 7), CellVec2(3, 7)}) {
        touchMove(to);
        runFor(0.25f);
    }
    ASSERT_EQ(map()->getMoveList().size(), 2u);
    // Each step leaves a sprite on the board that carries the shadow as its child, so the two
    // belong together.
    for (const Move& move : map()->getMoveList()) {
        ASSERT_NE(move.stepSprite, nullptr);
        ASSERT_NE(move.shadowPet, nullptr);
        EXPECT_EQ(move.shadowPet->getParent(), move.stepSprite);
    }

    touchUp(CellVec2(3, 7));
    // The first pass takes both shadows, then the pet, 2/15 s apart.
    const std::vector<GridCellNode*>& pass = map()->getProcessedCells();
    // Two steps leave shadows on the cells departed from, (4, 6) and (4, 7), and the pet itself
    // stands on (3, 7). The shadows lie in a separate grid of shadow cells, so they do not
    // displace the gems of the board.
    ASSERT_EQ(pass.size(), 3u);
    EXPECT_EQ(pass[0], map()->getShadowGridCell(4, 6));
    EXPECT_EQ(pass[1], map()->getShadowGridCell(4, 7));
    EXPECT_EQ(pass[2], cell(3, 7));
    EXPECT_TRUE(map()->getShadowPetPath().moves.empty());
    ASSERT_TRUE(settle());
    EXPECT_EQ(map()->getMoveCount(), 1);
}

TEST_F(PetWalkTest, AShadowsBlastLeavesTheGemUnderItToTheBlastsThatScoreIt) {
    // A shadow on its shadow cell over a free gem of the board, as a walk leaves it.
    GridCellNode* shadowCell = map()->getShadowGridCell(2, 2);
    StagePet* shadow =
        PetSummonHelper::getInstance()->getStagePet(ShadowPet{900, engine::Vec2(), CellVec2(2, 2)});
    ASSERT_NE(shadow, nullptr);
    map()->addChild(shadow, 4);
    // The shadow cell takes the gem id of the pet's type, so that cell and shadow agree on the
    // colour.
    shadowCell->setGemId(PetUtils::getGemIdFromPetType(shadow->getPet()->getType()));
    shadowCell->setStagePet(shadow);
    Gem* under = cell(2, 2)->getGemSprite();
    ASSERT_TRUE(cell(2, 2)->isColorGem());
    // Taken before the blast as a baseline: the blast of a shadow must not open a gap in the
    // board.
    const size_t gaps = map()->getGapQueue().size();

    // The handler is called directly, without a walk, so that no other blast can touch the gem
    // underneath.
    map()->onGridCellNodeShadowPetBlast(shadowCell);
    runFor(0.5f);
    EXPECT_EQ(cell(2, 2)->getGemSprite(), under) << "no gem goes without its score and spirit";
    EXPECT_EQ(under->getParent(), map());
    EXPECT_EQ(map()->getGapQueue().size(), gaps);
}

TEST_F(PetWalkTest, APetsBlastCollectsTheItemsItReaches) {
    firstTouch();
    // The four items surround the pet at (4, 6), each directly beside it and each with its own
    // report, so every direction of the blast is checked separately.
    paintGem(4, 5, StageGridCell::ItemEgg);
    paintGem(3, 6, StageGridCell::ItemGemGem);
    paintGem(5, 6, StageGridCell::ItemHeart);
    paintGem(4, 7, StageGridCell::ItemGoldCoin);
    tap(CellVec2(4, 6));
    // A tenth of a second lies well inside the double tap window, so the second tap makes the pet
    // blast without a walk.
    runFor(0.1f);
    tap(CellVec2(4, 6));  // blasts where it stands
    ASSERT_TRUE(settle());
    EXPECT_EQ(owner().count("onEggGemCollected"), 1);
    EXPECT_EQ(owner().count("onGemGemCollected"), 1);
    EXPECT_EQ(owner().count("onHeartGemCollected"), 1);
    EXPECT_EQ(owner().count("onGoldCoinCollected"), 1);
    for (const CellVec2& at : {CellVec2(4, 5), CellVec2(3, 6), CellVec2(5, 6), CellVec2(4, 7)})
        EXPECT_FALSE(cell(at.x, at.y)->isSpecialGem());  // gone, and the gap filled
}

class PetWalkChainTest : public TouchTest, public ::testing::WithParamInterface<bool> {};

// The parameter says whether the reached pet may blast. A pet that may not sits this move out and
// is allowed to from the next one on.
TEST_P(PetWalkChainTest, APetReachedByABlastBlastsNextUnlessItCameThisMove) {
    const bool mayBlast = GetParam();
    firstTouch();
    // (4, 5) is directly above the pet that is tapped, within reach of its blast.
    StagePet* reached = placePet(4, 5, 909);
    ASSERT_NE(reached, nullptr);
    reached->setAllowBlast(mayBlast);
    const short seq = static_cast<short>(reached->getPet()->seqId);
    tap(CellVec2(4, 6));
    runFor(0.1f);
    tap(CellVec2(4, 6));
    ASSERT_TRUE(settle());
    if (mayBlast) {
        EXPECT_EQ(map()->findGridCellNodeByPetSeqId(seq), nullptr);
        EXPECT_GE(map()->getScore(), 300);  // the reached pet's own score label
    } else {
        EXPECT_NE(map()->findGridCellNodeByPetSeqId(seq), nullptr);
        // The pointer is still good in this branch because the pet has stayed on the board.
        EXPECT_TRUE(reached->isAllowBlast());  // from the move's settle on
    }
}

INSTANTIATE_TEST_SUITE_P(Chain, PetWalkChainTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Chains" : "SummonedThisMoveWaits");
                         });

// One double tap case: where the first tap goes, the moves the pet has, the time between the two
// touch starts and whether they count as a double tap. The second tap goes to the pet at (4, 6) in
// each case.
struct DoubleTapCase {
    CellVec2 firstTap;
    int16_t moves;
    int64_t gapMs;
    bool doubleTap;
};

// The test framework finds this function through the type's namespace and uses it to describe a
// failing parameter; otherwise it would print raw bytes.
void PrintTo(const DoubleTapCase& c, std::ostream* os) {
    *os << "first tap (" << c.firstTap.x << ", " << c.firstTap.y << "), " << c.moves << " moves, " << c.gapMs
        << " ms";
}

class PetWalkDoubleTapTest : public TouchTest, public ::testing::WithParamInterface<DoubleTapCase> {};

TEST_P(PetWalkDoubleTapTest, ASecondStartWithin299MsOnAPetBlastsItWhereItStands) {
    const DoubleTapCase& c = GetParam();
    firstTouch();
    StagePet* tapped = pet();
    tapped->getPet()->currentMove = c.moves;

    touchDown(c.firstTap);
    // Read before the finger lifts, because the window runs from one touch start to the next.
    const int64_t first = engine::Clock::get().monotonicMillis();
    touchUp(c.firstTap);
    waitMillis(first, c.gapMs);
    tap(CellVec2(4, 6));

    // A double tap costs one move even when none is left: 3 becomes 2, and 0 becomes -1.
    EXPECT_EQ(tapped->getPet()->currentMove, c.doubleTap ? c.moves - 1 : c.moves);
    EXPECT_EQ(map()->getMoveCount(), c.doubleTap ? 1 : 0);
    EXPECT_EQ(owner().count("afterPlayerMove"), c.doubleTap ? 1 : 0);
    ASSERT_TRUE(settle());
    // A blasting pet leaves its cell once its blast is spent.
    EXPECT_EQ(cell(4, 6)->getStagePet() == tapped, !c.doubleTap);
}

// The first two cases mark the limit, 299 ms inside and 300 ms outside. The others show that the
// first tap may fall on a gem and that a pet without moves can still blast.
INSTANTIATE_TEST_SUITE_P(Taps, PetWalkDoubleTapTest,
                         ::testing::Values(DoubleTapCase{CellVec2(4, 6), 3, 299, true},
                                           DoubleTapCase{CellVec2(4, 6), 3, 300, false},
                                           DoubleTapCase{CellVec2(1, 2), 3, 299, true},
                                           DoubleTapCase{CellVec2(4, 6), 0, 299, true}),
                         [](const ::testing::TestParamInfo<DoubleTapCase>& info) {
                             const DoubleTapCase& c = info.param;
                             // Names must be unique and free of spaces and punctuation. The four
                             // cases become 299ms, 300ms, 299msFromAGem and 299msNoMovesLeft.
                             return std::to_string(c.gapMs) + "ms" +
                                    (c.firstTap == CellVec2(4, 6) ? "" : "FromAGem") +
                                    (c.moves == 0 ? "NoMovesLeft" : "");
                         });

// Uses the base fixture because the setup of TouchTest would let half a second pass first.
TEST_F(BoardPlayTest, AFirstTapOnAPetRightAfterTheStartIsNotADoubleTap) {
    ASSERT_NE(play(stageOf("touchboard.tmx")), nullptr);
    // The clock must still be inside the double tap window counted from 0, or the test could pass
    // without meeting the early-tap case.
    ASSERT_LT(engine::Clock::get().monotonicMillis(), 299);
    StagePet* tapped = cell(4, 6)->getStagePet();
    ASSERT_NE(tapped, nullptr);
    const int16_t moves = tapped->getPet()->currentMove;
    tap(CellVec2(4, 6));
    EXPECT_EQ(tapped->getPet()->currentMove, moves);
    EXPECT_EQ(map()->getMoveCount(), 0);
    EXPECT_EQ(owner().count("afterPlayerMove"), 0);
}
