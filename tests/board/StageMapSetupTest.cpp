// Building the board from a stage description and its tile map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "StageMapTest.h"
#include "board/Duskfang.h"
#include "board/StageBoss.h"
#include "board/StageBossComponent.h"
#include "board/StageEnemy.h"
#include "engine/scene/ParticleNode.h"
#include "testing/LogCapture.h"

namespace {

using engine::Vec2;

// Checks what set-up makes of a stage: tile codes become cells, pieces and counters, kinds missing
// from the tables are logged and passed over, and a stage that cannot be played yields no board
// but a logged reason. Two tests share the codes map through makeCodesBoard, one comparing the
// "Objects" layer with a table of expected cells, the other reading the remaining layers. The last
// two tests turn to state that outlives a single board: the process and fall controllers are
// singletons, so a new board has to take them over and an old one must not disturb them
// afterwards.
class StageMapSetupTest : public StageMapTest {
protected:
    // The fixture map with every "Objects" code, pets, enemies, a 2 x 2 boss and particles.
    StageMap* makeCodesBoard() {
        LevelZone::StageInfo info = stageWith("setup_codes.tmx");
        // The map's boss cells need a known boss kind. Without one they would stay ordinary gems,
        // and the boss checks would find nothing.
        info.bossnumber = 10803;
        info.bosslevel = true;
        return makeBoard(info);
    }
    // Collects the map's direct children of type T, derived classes included, in child order. The
    // pointers are borrowed from the map, so they are of no use after dropBoard.
    template <class T>
    std::vector<T*> childrenOf() const {
        std::vector<T*> found;
        for (engine::Node* child : map()->getChildren()) {
            if (T* typed = dynamic_cast<T*>(child))
                found.push_back(typed);
        }
        return found;
    }
};

// What one "Objects" code leaves on its cell.
constexpr int kRandomGem = -1;

// The table below fills these fields by position, so a change in their order changes the meaning
// of every row.
struct CodeCell {
    int itemId;  // kRandomGem: a random colour gem
    uint16_t sludge;
    uint16_t brick;  // brick level
    // Compared only where the cell turns out to be a brick. On the other rows PetTypeNone is just
    // a filler.
    PetType brickType;
    bool jailed;
};

// Holds the expected results as plain data, separate from the board's own decoding, so that a
// change in that decoding shows up as a mismatch. Boss cells, code 94, have no row here: the
// caller leaves them out before it asks.
CodeCell expectedFor(uint16_t code) {
    const PetType none = PetTypeNone;
    switch (code) {
        case 85:
            return {kRandomGem, 0, 0, none, true};
        case 86:
            return {7, 0, 1, none, false};
        case 87:
        case 97:
            return {kRandomGem, 1, 0, none, false};
        case 88:
            return {StageGridCell::ItemCutOut, 0, 0, none, false};
        case 89:
            return {StageGridCell::ItemGap, 0, 0, none, false};
        case 90:
            return {StageGridCell::ItemGap, 1, 0, none, false};
        case 91:
            return {StageGridCell::ItemNoItem, 0, 0, none, false};
        case 92:
            return {7, 1, 1, none, false};
        case 93:
            return {kRandomGem, 1, 0, none, true};
        case 96:
        case 105:
            return {kRandomGem, 2, 0, none, false};
        case 98:
            return {7, 2, 2, none, false};
        case 99:
            return {7, 1, 2, none, false};
        case 100:
            return {kRandomGem, 2, 0, none, true};
        case 101:
            return {11, 0, 0, none, false};
        case 102:
            return {10, 0, 0, none, false};
        case 103:
            return {12, 0, 0, none, false};
        case 104:
            return {7, 0, 2, none, false};
        case 106:
            return {7, 2, 1, none, false};
        case 107:
            return {2, 0, 0, none, false};
        case 108:
            return {1, 0, 0, none, false};
        case 109:
            return {4, 0, 0, none, false};
        case 110:
            return {3, 0, 0, none, false};
        case 111:
            return {6, 0, 0, none, false};
        case 112:
            return {5, 0, 0, none, false};
        case 113:
            return {StageGridCell::ItemUnbreakable, 0, 0, none, false};
        case 114:
            return {StageGridCell::ItemGap, 2, 0, none, false};
        case 115:
            return {115, 0, 0, none, false};
        case 116:
            return {116, 0, 0, none, false};
        case 153:
            return {StageGridCell::ItemSnow, 0, 0, none, false};
        default:
            break;
    }
    // Colour bricks on light sludge, one code per colour: 123 gives type 1 and 128 gives type 6.
    // Code 124, for example, expects a level 1 brick of type 2 on sludge level 1.
    if (code >= 123 && code <= 128)
        return {7, 1, 1, static_cast<PetType>(code - 122), false};
    // The same six colours on dark sludge, with the offset moved by six: 129 gives type 1, and 131
    // gives type 3 on sludge level 2.
    if (code >= 129 && code <= 134)
        return {7, 2, 1, static_cast<PetType>(code - 128), false};
    // Any code without a rule of its own counts as a plain cell with a random gem.
    return {kRandomGem, 0, 0, none, false};
}

TEST_F(StageMapSetupTest, EveryObjectCodeSetsUpItsCellAndTheCounters) {
    ASSERT_NE(makeCodesBoard(), nullptr);
    // Board cell (x, y) reads tile (x + 1, y + 2).
    EXPECT_EQ(map()->getObjectGid(7, 0), 85);
    EXPECT_EQ(map()->getObjectGid(0, 1), 87);
    EXPECT_EQ(map()->getObjectGid(7, 7), 94);

    int checked = 0;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const uint16_t code = map()->getObjectGid(x, y);
            // Pets and enemies come from other layers and take over the cell, so the "Objects"
            // code alone no longer tells what stands there. The boss cells are left out for the
            // same reason.
            if (code == 94 || cellAt(x, y)->isPet() || cellAt(x, y)->isEnemy())
                continue;
            const CodeCell want = expectedFor(code);
            const GridCellNode* cell = cellAt(x, y);
            // Adds the code and the cell to any failure inside the loop, which would otherwise not
            // tell which of the cells was wrong.
            SCOPED_TRACE("code " + std::to_string(code) + " at " + std::to_string(x) + "," +
                         std::to_string(y));
            if (want.itemId == kRandomGem) {
                EXPECT_TRUE(cell->isColorGem());
            } else {
                EXPECT_EQ(cell->getItemId(), want.itemId);
            }
            EXPECT_EQ(cell->getSludgeLv(), want.sludge);
            EXPECT_EQ(cell->getBrickLv(), want.brick);
            if (cell->isBrick()) {
                EXPECT_EQ(cell->getBrickType(), want.brickType);
            }
            EXPECT_EQ(cell->isJailed(), want.jailed);
            ++checked;
        }
    }
    // 81 cells less four boss cells, one pet and one enemy leaves 75. Without this total, a board
    // that wrongly filled up with pets or enemies would skip its cells and still pass.
    EXPECT_EQ(checked, 81 - 4 - 2);

    // Dark sludge counts twice, black bricks count twice, colour bricks not at all.
    EXPECT_EQ(map()->getSludgeCount(), 36);
    EXPECT_EQ(map()->getBrickCount(), 9);
    // Three codes in the table make a gap: 89 without sludge, 90 with level 1 and 114 with level
    // 2. Sludge on a gap does not keep it out of the queue.
    EXPECT_EQ(map()->getGapQueue().size(), 3u);
}

TEST_F(StageMapSetupTest, PetsEnemiesTheBossAndParticlesComeFromTheirLayers) {
    ASSERT_NE(makeCodesBoard(), nullptr);

    // Pet 900 stands on its cell as a red gem; 799 is no pet.
    ASSERT_TRUE(cellAt(0, 0)->isPet());
    EXPECT_EQ(cellAt(0, 0)->getStagePet()->getPet()->getPetID(), 900);
    EXPECT_EQ(idAt(0, 0), gem('R'));
    EXPECT_TRUE(cellAt(0, 0)->getStagePet()->isAllowBlast());
    EXPECT_FALSE(cellAt(1, 0)->isPet());

    // Enemy 10801 stands at the stage's tier; 10799 is none and a boss kind is skipped.
    ASSERT_TRUE(cellAt(2, 0)->isEnemy());
    EXPECT_EQ(cellAt(2, 0)->getStageEnemy()->getEnemy()->getEnemyID(), 10801);
    EXPECT_FALSE(cellAt(3, 0)->isEnemy());
    EXPECT_FALSE(cellAt(4, 0)->isEnemy());

    // One boss on the first boss cell, a component on each of the four.
    StageBoss* boss = map()->getStageBoss();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(childrenOf<StageBoss>().size(), 1u);
    EXPECT_EQ(boss->getLocalZOrder(), 5);
    // The comparison includes the order, which is row by row with x running fastest. That makes
    // (7, 7) the first boss cell.
    const std::vector<CellVec2> bossCells{{7, 7}, {8, 7}, {7, 8}, {8, 8}};
    EXPECT_EQ(map()->getBossCells(), bossCells);
    for (const CellVec2& at : bossCells) {
        const GridCellNode* cell = cellAt(at.x, at.y);
        EXPECT_TRUE(cell->isBossCell());
        ASSERT_NE(cell->getStageEnemy(), nullptr);
        // A boss cell answers getStageEnemy with its own component, so code that looks for an
        // enemy on a cell finds the boss from any of the four.
        EXPECT_EQ(cell->getStageEnemy(), boss->getStageBossComponent(at));
    }
    // Five cells answer with an enemy here, four of them for the boss, yet the boss counts once: 1
    // + 1 = 2.
    EXPECT_EQ(map()->getEnemyCount(), 2) << "the boss and the counted map enemy";
    EXPECT_EQ(map()->getBossHp(), map()->getBossStartHp());
    EXPECT_GT(map()->getBossHp(), 0);

    // Tile 716 shows "716.plist" on its cell; 715 shows nothing.
    std::vector<engine::ParticleNode*> particles;
    // Filters by file name, so that particle nodes made from other files do not disturb the count.
    for (engine::ParticleNode* p : childrenOf<engine::ParticleNode>()) {
        if (p->getFile().find("716.plist") != std::string::npos)
            particles.push_back(p);
    }
    ASSERT_EQ(particles.size(), 1u);
    // The offset is half a cell, 35 / 2 and 38 / 2, so the particle sits in the middle. For column
    // 5 of row 0 that is (177.5 + 17.5, 364.5 + 19) = (195, 383.5).
    EXPECT_EQ(particles[0]->getPosition(), StageMap::getCellPosition(5, 0) + Vec2(17.5f, 19));
    EXPECT_FLOAT_EQ(particles[0]->getScale(), 0.6f);
    EXPECT_EQ(particles[0]->getLocalZOrder(), 2);
    EXPECT_NE(map()->getPetAnticParticle(), nullptr);
}

TEST_F(StageMapSetupTest, KindsTheTablesDoNotKnowGetNoPieceAndTheReasonIsLogged) {
    const Layout objects = {".........", ".........", ".........", ".........", "....@....",
                            ".........", ".........", ".........", "........."};
    Gids pets{}, enemies{};
    // Both entries lie on the diagonal, where x and y are equal, so the index is the same whether
    // columns or rows come first.
    pets[1 * 9 + 1] = 850;
    enemies[2 * 9 + 2] = 10900;
    writeMap("unknown.tmx", tmxText({{"Objects", gidsOf(objects)}, {"Pets", pets}, {"Enemies", enemies}}));
    // Runs once with boss number 0 and once with a number the tables lack. Both must end the same
    // way: the board is still built, only without a boss.
    for (const int32_t bossKind : {0, 10999}) {
        SCOPED_TRACE(bossKind);
        LevelZone::StageInfo info = stageWith("unknown.tmx");
        info.bossnumber = bossKind;
        // Has to exist before makeBoard, because the messages are written during set-up. A new one
        // each round keeps the first round's lines from satisfying the second.
        engine::testing::LogCapture log;
        ASSERT_NE(makeBoard(info), nullptr);
        for (const CellVec2& at : {CellVec2(1, 1), CellVec2(2, 2), CellVec2(4, 4)}) {
            const GridCellNode* cell = cellAt(at.x, at.y);
            EXPECT_FALSE(cell->isPet() || cell->isEnemy() || cell->isBossCell()) << at.x << "," << at.y;
            EXPECT_TRUE(cell->isColorGem()) << "the cell keeps the gem the map gave it";
        }
        EXPECT_EQ(map()->getStageBoss(), nullptr);
        EXPECT_TRUE(map()->getBossCells().empty());
        EXPECT_EQ(map()->getEnemyCount(), 0) << "nothing to defeat was placed";
        EXPECT_TRUE(cellsAgreeWithPieces());
        EXPECT_TRUE(log.contains("maps/unknown.tmx x:1, y:1: no pet kind 850")) << log.text();
        EXPECT_TRUE(log.contains("maps/unknown.tmx x:2, y:2: no enemy kind 10900")) << log.text();
        EXPECT_TRUE(log.contains("maps/unknown.tmx x:4, y:4: a boss cell, but no boss kind " +
                                 std::to_string(bossKind)))
            << log.text();
        dropBoard();
    }
}

// Columns are 35 apart and rows 38, with y falling as the row number grows. Cell (0, 0) is at
// (2.5, 364.5); eight steps on, cell (8, 8) is at (2.5 + 280, 364.5 - 304) = (282.5, 60.5).
TEST_F(StageMapSetupTest, BoardGeometryFollowsTheWindow) {
    EXPECT_EQ(StageMap::getCellPosition(0, 0), Vec2(2.5f, 480 - 87 - 28.5f));
    EXPECT_EQ(StageMap::getCellPosition(8, 8), Vec2(20 + 35 * 8 - 17.5f, 480 - (38 * 8 + 87) - 28.5f));
    EXPECT_EQ(StageMap::getBoardTopLeftPosition(), StageMap::getCellPosition(0, 0) + Vec2(0, 45));
}

TEST_F(StageMapSetupTest, RunsAreRemovedUnlessTheMapFixesAColour) {
    // Fixes the random draws, so that a failure can be repeated with the same gems.
    engine::Random::seed(3);
    // Specials alone do not keep the random gems as drawn.
    StageMap* board = makeBoard({"e........", ".........", ".........", ".........", ".........", ".........",
                                 ".........", ".........", "........h"});
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(anyRunLeft());
    dropBoard();

    // A fixed run stays: nothing is recoloured.
    board = makeBoard({"RRR......", ".........", ".........", ".........", ".........", ".........",
                       ".........", ".........", "........."});
    ASSERT_NE(board, nullptr);
    // At least 3 rather than exactly 3: the gem at (3, 0) is random and may be red as well, which
    // makes the run longer.
    EXPECT_GE(board->numOfHorizontalMatch(0, 0), 3);
}

// With green as the only colour, every redraw gives green again and no run can ever be broken up.
// Set-up has to notice this and finish with the runs in place, or it would go on recolouring
// without end.
TEST_F(StageMapSetupTest, AStageOfOneColourSetsUpWithoutRecolouring) {
    StageMap* board = makeBoard({".........", ".........", ".........", ".........", ".........", ".........",
                                 ".........", ".........", "........."},
                                "G");
    ASSERT_NE(board, nullptr);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(idAt(x, y), gem('G'));
}

TEST_F(StageMapSetupTest, OnlyTheVillainsOwnMapShowsTheVillain) {
    ASSERT_NE(makeBoard(stageWith("gc03.tmx")), nullptr);
    ASSERT_NE(map()->getDuskfang(), nullptr);
    EXPECT_EQ(map()->getDuskfang()->getLocalZOrder(), 4);
    dropBoard();

    const std::string other =
        tmxText({{"Objects", gidsOf({".........", ".........", ".........", ".........", ".........",
                                     ".........", ".........", ".........", "........."})}});
    // This name equals the villain's map only if upper and lower case are treated alike, and that
    // is not enough to bring him in.
    writeMap("GC03.tmx", other);
    ASSERT_NE(makeBoard(stageWith("GC03.tmx")), nullptr);
    EXPECT_EQ(map()->getDuskfang(), nullptr);
}

TEST_F(StageMapSetupTest, BadStageDataFailsTheSetUpWithItsReason) {
    struct Case {
        LevelZone::StageInfo info;
        const char* reason;
    };
    // A stage against the clock with no seconds would never end by it.
    auto timed = [](int32_t objective, int32_t seconds) {
        // Starts from a map that loads without trouble, so the clock setting is the only thing
        // left that can make set-up fail.
        LevelZone::StageInfo info = stageWith("setup_codes.tmx");
        info.objective = objective;
        info.timeseconds = seconds;
        return info;
    };
    // Each row breaks one thing. The size rule fits the tile offset: cell (8, 8) reads tile (9,
    // 10), so a map with fewer than 11 rows would be read past its end.
    const Case cases[] = {
        {stageWith("no_objects.tmx"), "has no \"Objects\" layer"},
        {stageWith("small_map.tmx"), "the board needs 11 x 11"},
        {stageWith("setup_codes.tmx", ""), "allows no gem colour"},
        {stageWith("missing.tmx"), "cannot be loaded"},
        {timed(9, 0), "is played against the clock but has 0 seconds"},
        {timed(10, -5), "is played against the clock but has -5 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Captures the log afresh for each case, so a reason logged by an earlier case cannot pass
        // for this one.
        engine::testing::LogCapture log;
        EXPECT_EQ(makeBoard(c.info), nullptr);
        EXPECT_TRUE(log.contains(c.reason)) << log.text();
    }
}

TEST_F(StageMapSetupTest, TheBoardStartsThePlayersTurnAndOwnsTheBarriers) {
    // Row 4 starts with two reds and (2, 3) holds a third, so the board has a move. It can
    // therefore open the player's turn at once, with no shuffle to wait for.
    ASSERT_NE(makeBoard({"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "RRGBROGBR", "GBROGBROG",
                         "ROGBROGBR", "GBROGBROG", "ROGBROGBR"}),
              nullptr);
    EXPECT_TRUE(map()->isAwaitingPlayer());
    EXPECT_TRUE(map()->isAllowMove());
    EXPECT_FALSE(map()->isProcessingGems());
    EXPECT_TRUE(cellsAgreeWithPieces());

    // Leaving the scene drops what the barriers hold for this board.
    CellsProcessController::getInstance()->addProcessCell(cellAt(0, 0));
    map()->onExitTransitionDidStart();
    EXPECT_TRUE(CellsProcessController::getInstance()->isIdle());
}

TEST_F(StageMapSetupTest, ABoardLeftMidMoveCannotDisturbTheNextOne) {
    const Layout three = {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "RRGBROGBR",
                          "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR"};
    StageMap* left = makeBoard(three);
    ASSERT_NE(left, nullptr);
    // Moves the red from (2, 3) down to (2, 4), where it completes a row with the reds at x 0 and
    // 1.
    swap({2, 3}, {2, 4});
    // Stops while gems are still falling, so the old board has landings outstanding in the shared
    // fall controller when the next one is set up.
    ASSERT_TRUE(runUntil([] { return GemsFallController::getInstance()->getFallingGemCount() > 0; }, 5));

    // The next stage's board is set up while the old one still moves.
    writeMap("next.tmx", three);
    engine::RefPtr<FixtureZone> zone = FixtureZone::create(stageWith("next.tmx"));
    engine::RefPtr<StageMap> next = StageMap::create(zone.get());
    ASSERT_TRUE(next);
    RecordingOwner nextOwner;
    next->setDelegate(&nextOwner);
    board()->addChild(next.get());
    EXPECT_TRUE(next->isAwaitingPlayer());

    // Gives the old board time in which its falls and follow-up steps would come through, if they
    // still could. Both boards hang under the same node and run together.
    runFor(3);
    EXPECT_TRUE(next->isAwaitingPlayer());
    EXPECT_TRUE(nextOwner.calls.empty()) << "the old board's landings and passes never reach it";
    // The reverse of the earlier exit test: there the leaving board owned the controllers and
    // cleared them, here they have already passed to the next board.
    left->onExitTransitionDidStart();
    EXPECT_TRUE(next->isAwaitingPlayer()) << "the old board leaving keeps the barriers of the new one";
    // The second board was never handed to the fixture, and its owner is a local of this test, so
    // it has to leave the scene before that owner is destroyed.
    next->removeFromParentAndCleanup(true);
}

}  // namespace
