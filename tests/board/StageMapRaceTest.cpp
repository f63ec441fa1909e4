// Steps that outlive the step they belong to: a shuffle's fly-in against the next turn, a praise's
// game-over check against the next move, and pieces the fall barrier waits for against the board.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PieceTest.h"
#include "StageMapTest.h"
#include "board/Gem.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/director/Director.h"
#include "testing/LogCapture.h"

namespace {

using engine::testing::LogCapture;

constexpr StageMapTest::Layout kStripes = {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR",
                                           "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR"};
constexpr StageMapTest::Layout kRandom = {".........", ".........", ".........", ".........", ".........",
                                          ".........", ".........", ".........", "........."};
constexpr const char* kCascadeLog = "StageMap::afterGemsFall() detectMatch";

class StageMapRaceTest : public StageMapTest {
protected:
    double now() const { return engine::Director::getInstance()->getVirtualTime(); }

    // The first free colour gem whose piece is not where its cell wants it, or "" when none is off.
    std::string pieceOffItsCell() const {
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                GridCellNode* cell = cellAt(x, y);
                Gem* gem = cell->getGemSprite();
                if (!cell->isColorGem() || cell->isPet() || cell->isJailed() || gem == nullptr)
                    continue;
                const engine::Vec2 wanted = cell->getPosition() + gem->getItemPositionOffset();
                if (std::abs(gem->getPositionX() - wanted.x) > 0.5f ||
                    std::abs(gem->getPositionY() - wanted.y) > 0.5f)
                    return std::to_string(x) + "," + std::to_string(y);
            }
        }
        return "";
    }

    // Seeded moves on a three-colour board until one settles with three cascades or more, so its
    // praise still shows; false when none did.
    bool playUntilAPraise() {
        for (int move = 0; move < 40; ++move) {
            CellVec2 from, to;
            if (!settle() || !findSwap(from, to))
                return false;
            LogCapture log;
            swap(from, to);
            if (!settle())
                return false;
            if (log.count(kCascadeLog) >= 3)
                return true;
        }
        return false;
    }

    // Records how far the board was when the stage-end event came.
    struct EndSeen {
        bool seen = false;
        size_t movesEnded = 0;  // the owner's onFinishAllDrop reports by then
        bool barriersIdle = false;
        double at = 0;
    };
    engine::RefPtr<engine::CustomListener> watchEnd(EndSeen& end) {
        return engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            StageMap::kGameOverEvent, [this, &end](engine::CustomEvent*) {
                if (end.seen)
                    return;
                end.seen = true;
                end.movesEnded = owner().count("finishAllDrop");
                end.barriersIdle = CellsProcessController::getInstance()->isIdle() &&
                                   GemsFallController::getInstance()->getFallingGemCount() == 0;
                end.at = now();
            });
    }
    static void unwatch(const engine::RefPtr<engine::CustomListener>& listener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
    }
};

TEST_F(StageMapRaceTest, AfterAShuffleThePlayersInputWaitsUntilTheRedrawnGemsHaveLanded) {
    // Stripes have no move: the board shuffles during set-up.
    ASSERT_NE(makeBoard(kStripes), nullptr);
    ASSERT_EQ(map()->getShuffleFailCount(), 1);
    // The turn begins while the last gems still fly in: a swap then is not taken.
    ASSERT_TRUE(runUntil([this] { return map()->isAllowMove(); }, 10));
    CellVec2 from, to;
    ASSERT_TRUE(findSwap(from, to));
    swap(from, to);
    EXPECT_EQ(owner().count("afterPlayerMove"), 0u);
    ASSERT_TRUE(settle(10));
    EXPECT_EQ(pieceOffItsCell(), "") << "input opened while this gem still flew in";

    // A swap made the moment input opens ends with every piece on its cell.
    ASSERT_TRUE(findSwap(from, to));
    swap(from, to);
    ASSERT_TRUE(settle());
    EXPECT_EQ(owner().count("afterPlayerMove"), 1u);
    EXPECT_EQ(pieceOffItsCell(), "");
    EXPECT_TRUE(cellsAgreeWithPieces());
}

TEST_F(StageMapRaceTest, AFriendPetSummonedWhileShuffledGemsFlyWaitsForThemToLand) {
    // As the stage scene does when its name banner ends during the shuffle's fly-in.
    ASSERT_NE(makeBoard(kStripes), nullptr);
    ASSERT_EQ(map()->getShuffleFailCount(), 1);
    runFor(1.1f);
    map()->addPetToFriendPetList(petOf(900));
    map()->summonFriendPets();
    EXPECT_TRUE(map()->getFriendSummonedCells().empty()) << "no gem has landed yet";

    ASSERT_TRUE(settle(10)) << "the turn waits for no gem that is gone";
    ASSERT_EQ(map()->getFriendSummonedCells().size(), 1u);
    const CellVec2 at = map()->getFriendSummonedCells()[0];
    EXPECT_TRUE(cellAt(at.x, at.y)->isPet());
    EXPECT_EQ(idAt(at.x, at.y), gem('R'));
    runFor(0.5f);  // the pet's own drop onto its cell
    EXPECT_EQ(pieceOffItsCell(), "");
    EXPECT_TRUE(cellsAgreeWithPieces());
}

TEST_F(StageMapRaceTest, APraiseOfAnEarlierMoveDoesNotEndTheStageInsideALaterMove) {
    engine::Random::seed(11);
    ASSERT_NE(makeBoard(kRandom, "ROG"), nullptr);
    map()->setAllowGlimmerRush(false);
    ASSERT_TRUE(playUntilAPraise());

    // The next move begins while the praise still shows, and reaches the end of the stage.
    runFor(2.0f);
    CellVec2 from, to;
    ASSERT_TRUE(findSwap(from, to));
    const size_t movesEnded = owner().count("finishAllDrop");
    EndSeen end;
    auto listener = watchEnd(end);
    swap(from, to);
    map()->setGameOver(true);
    ASSERT_TRUE(runUntil([this] { return owner().afterGameOverCount > 0; }, kMaxSettle));
    runFor(3);
    unwatch(listener);

    ASSERT_TRUE(end.seen);
    EXPECT_EQ(end.movesEnded, movesEnded + 1) << "the stage ends where the running move ends";
    EXPECT_TRUE(end.barriersIdle);
    EXPECT_EQ(owner().afterGameOverCount, 1);
    EXPECT_TRUE(cellsAgreeWithPieces());
}

TEST_F(StageMapRaceTest, AMoveThatEndsTheStageWithAPraiseEndsItOnceThePraiseHasLeft) {
    engine::Random::seed(11);
    ASSERT_NE(makeBoard(kRandom, "ROG"), nullptr);
    bool ending = false;
    for (int move = 0; move < 40 && !ending; ++move) {
        CellVec2 from, to;
        ASSERT_TRUE(settle());
        ASSERT_TRUE(findSwap(from, to));
        LogCapture log;
        swap(from, to);
        // The objective is reached in this move's third cascade.
        ASSERT_TRUE(
            runUntil([&] { return log.count(kCascadeLog) >= 3 || map()->isAwaitingPlayer(); }, kMaxSettle));
        if (log.count(kCascadeLog) >= 3) {
            map()->setGameOver(true);
            ending = true;
        }
    }
    ASSERT_TRUE(ending) << "no move gave three cascades";
    const size_t movesEnded = owner().count("finishAllDrop");
    ASSERT_TRUE(runUntil([&] { return owner().count("finishAllDrop") > movesEnded; }, kMaxSettle));
    const double moveEnded = now();
    EndSeen end;
    auto listener = watchEnd(end);
    ASSERT_TRUE(runUntil([this] { return owner().afterGameOverCount > 0; }, 10));
    unwatch(listener);
    ASSERT_TRUE(end.seen);
    EXPECT_GE(end.at - moveEnded, 2.4 - 1e-3) << "the bonus starts after the praise";
    EXPECT_TRUE(map()->isGlimmerRushStarted());
}

class FallBarrierTest : public PieceTest {};

TEST_F(FallBarrierTest, APieceTakenOffTheBoardBeforeItsFallIsNeitherReadNorAwaited) {
    GemsFallController* falls = GemsFallController::getInstance();
    int landed = 0;
    falls->setCallback(engine::CallFunc::create([&] { ++landed; }));
    Gem* stays = Gem::createWithGemId(3);
    Gem* taken = Gem::createWithGemId(4);
    ASSERT_TRUE(stays && taken);
    stays->setPosition(100, 300);
    taken->setPosition(135, 300);
    board()->addChild(stays, 3);
    board()->addChild(taken, 3);
    falls->addFallingGem(stays, 2, engine::Vec2(100, 200) - stays->getItemPositionOffset());
    falls->addFallingGem(taken, 3, engine::Vec2(135, 200) - taken->getItemPositionOffset());
    // As a summon does with the gem on the cell it takes: the board lets go of the piece.
    taken->removeFromParentAndCleanup(true);
    drainPool();

    falls->startFalling();
    ASSERT_TRUE(runUntil([&] { return landed > 0; }, 5));
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(falls->getFallingGemCount(), 0u);
    EXPECT_NEAR(stays->getPositionY(), 200, 1e-3);
}

TEST_F(StageMapRaceTest, ASummonDoesNotTakeAGemTheFallBarrierWaitsFor) {
    setTeam({900});
    ASSERT_NE(makeBoard(kStripes), nullptr);
    ASSERT_TRUE(settle(10));
    GemsFallController* falls = GemsFallController::getInstance();
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            GridCellNode* cell = cellAt(x, y);
            if (cell->isColorGem() && !cell->isPet() && idAt(x, y) == gem('R'))
                falls->addFallingGem(cell->getGemSprite(), static_cast<uint16_t>(x), cell->getPosition());
        }
    }
    ASSERT_GT(falls->getFallingGemCount(), 0u);
    EXPECT_FALSE(map()->summonPetByType(PetTypeRed, 1)) << "every red gem is on its way down";

    // Once they have landed, a red gem may take the pet.
    falls->startFalling();
    ASSERT_TRUE(runUntil([falls] { return falls->getFallingGemCount() == 0; }, 5));
    EXPECT_TRUE(map()->summonPetByType(PetTypeRed, 1));
}

}  // namespace
