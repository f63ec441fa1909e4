// Pieces the board makes when its cells ask: thrown obstacles, jails, burns, enemies, drops, particles.
#include <gtest/gtest.h>

#include <string>

#include "StageMapTest.h"
#include "board/Brick.h"
#include "board/ColorGem.h"
#include "board/DropGem.h"
#include "board/Ice.h"
#include "board/StageEnemy.h"
#include "engine/scene/ParticleNode.h"

namespace {

// Calls the board's creation handlers directly, as its cells would, and checks three outcomes:
// what the cell holds afterwards, which nodes hang under the map, and what the recording owner was
// told. Every test starts from this layout. No three gems line up in it, but it has a move:
// swapping (2, 3) with (2, 4) brings a red into row 4 beside the reds at x 0 and 1, so set-up has
// no need to shuffle and the colours stay where they are written. Handlers act at once, so no test
// has to run the game loop before it looks.
constexpr StageMapTest::Layout kThree = {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "RRGBROGBR",
                                         "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR"};

class StageMapPiecesTest : public StageMapTest {
protected:
    // Looks at the map's direct children only and also counts classes derived from T. The cast
    // gives null for any other node, so the comparison adds 0 or 1.
    template <class T>
    size_t countChildren() const {
        size_t n = 0;
        for (engine::Node* child : map()->getChildren())
            n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }
};

TEST_F(StageMapPiecesTest, ThrownBricksAndSnowballsCountAsTheirHitsAndAreReported) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    map()->onGridCellNodeCreateBrick(cellAt(0, 0));
    map()->onGridCellNodeCreateArmBrick(cellAt(1, 0));
    map()->onGridCellNodeCreateSnowball(cellAt(2, 0));

    EXPECT_EQ(map()->getBrickCount(), 3) << "a plain brick 1, an armoured one 2, a snowball nothing";
    EXPECT_EQ(cellAt(0, 0)->getBrickLv(), 1);
    EXPECT_EQ(cellAt(1, 0)->getBrickLv(), 2);
    EXPECT_NE(cellAt(1, 0)->getBlackBrickSprite(), nullptr);
    EXPECT_TRUE(cellAt(2, 0)->isSnow());
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(cellAt(x, 0)->getGemSprite(), nullptr) << "the gem under it went";
    // One report for each of the three calls: the snowball is reported too, although it adds
    // nothing to the brick count.
    EXPECT_EQ(owner().count("dropOnMap"), 3u);
}

// The pieces treat the gem differently. A jail puts a new gem node of the same colour on the cell,
// so a pointer taken earlier no longer names the cell's piece. Ice is a node of its own under the
// map, and the gem beneath it stays.
TEST_F(StageMapPiecesTest, JailsBurnsAndIceKeepTheGemsColour) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    Gem* old = cellAt(0, 0)->getGemSprite();
    map()->onGridCellNodeCreateJail(cellAt(0, 0));  // red
    EXPECT_EQ(idAt(0, 0), gem('R'));
    EXPECT_TRUE(cellAt(0, 0)->isJailed());
    ASSERT_NE(cellAt(0, 0)->getGemSprite(), nullptr);
    EXPECT_NE(cellAt(0, 0)->getGemSprite(), old);
    EXPECT_EQ(old->getParent(), nullptr);

    map()->onGridCellNodeCreateBurnDropGem(cellAt(1, 0));  // orange
    EXPECT_EQ(idAt(1, 0), gem('O'));
    EXPECT_TRUE(cellAt(1, 0)->isBurnt());

    map()->onGridCellNodeCreateIce(cellAt(2, 0), "green");
    ASSERT_NE(cellAt(2, 0)->getIceSprite(), nullptr);
    EXPECT_EQ(cellAt(2, 0)->getIceSprite()->getIceColor(), "green");
    EXPECT_EQ(cellAt(2, 0)->getIceSprite()->getParent(), map());
    EXPECT_NE(cellAt(2, 0)->getGemSprite(), nullptr) << "ice lies over the gem";
    EXPECT_TRUE(owner().calls.empty()) << "none of these is reported";
}

// The first argument is the cell that asks, here (0, 0), while the landing cell is given by the
// last two numbers of the request. Keeping the two apart shows which of them the board uses.
TEST_F(StageMapPiecesTest, AThrownEnemyStandsOnItsCellAndIsCountedOnlyWhenItsKindCounts) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    const uint16_t before = map()->getEnemyCount();
    map()->onGridCellNodeCreateEnemy(cellAt(0, 0), SummonEnemy{"", 10809, 3, 3});  // a bomb: not counted
    ASSERT_TRUE(cellAt(3, 3)->isEnemy()) << "on the request's cell";
    EXPECT_EQ(cellAt(3, 3)->getStageEnemy()->getEnemy()->getEnemyID(), 10809);
    EXPECT_EQ(map()->getEnemyCount(), before);
    map()->onGridCellNodeCreateEnemy(cellAt(0, 0), SummonEnemy{"", 10801, 4, 3});
    EXPECT_EQ(map()->getEnemyCount(), before + 1);
    EXPECT_EQ(owner().count("enemyCount"), 2u) << "reported either way";
    EXPECT_EQ(owner().count("dropOnMap"), 2u);
}

// The plain and the critical call share one particle slot per cell: the second call takes the
// first node out of the map and puts its own in, on layer 6 instead of 4.
TEST_F(StageMapPiecesTest, ACellShowsOneParticleAtATime) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    GridCellNode* cell = cellAt(4, 4);
    map()->onGridCellNodeCreateParticle(cell, "dust.plist");
    engine::ParticleNode* first = map()->getCellParticle(4, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getLocalZOrder(), 4);
    // 17.5 is half of the 35 units between columns, which centres the particle across the cell.
    EXPECT_EQ(first->getPosition(), cell->getPosition() + engine::Vec2(17.5f, 28.5f));
    EXPECT_FLOAT_EQ(first->getScale(), 0.6f);

    map()->onGridCellNodeCreateCritialParticle(cell, "dust.plist");
    engine::ParticleNode* critical = map()->getCellParticle(4, 4);
    ASSERT_NE(critical, nullptr);
    EXPECT_NE(critical, first);
    EXPECT_EQ(critical->getLocalZOrder(), 6);
    EXPECT_EQ(countChildren<engine::ParticleNode>(), 1u) << "the first one went";

    map()->onGridCellNodeCreateParticle(cell, "");
    EXPECT_EQ(map()->getCellParticle(4, 4), nullptr);
}

TEST_F(StageMapPiecesTest, ADropFliesToWhereTheOwnerSays) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    map()->onGridCellNodeCreateDropItem(cellAt(4, 4), ItemOrPetDropInfo("item", 20001));
    // The loop below keeps the last match it finds, so this check is what makes drop the only one
    // and not null.
    ASSERT_EQ(countChildren<DropGem>(), 1u);
    EXPECT_EQ(owner().count("drop"), 1u);
    DropGem* drop = nullptr;
    for (engine::Node* child : map()->getChildren())
        if (auto* d = dynamic_cast<DropGem*>(child))
            drop = d;
    EXPECT_EQ(drop->getPositionAfterCollected(), owner().getRefGemCollectedPosition());
    EXPECT_EQ(drop->getLocalZOrder(), 4);
}

// An owner that lent its friend's leader for this play.
class LendingOwner : public RecordingOwner {
public:
    // Returns friendData by value as it is at that moment, so a test has to fill it in before the
    // board asks.
    FriendData getPetPanelFriendData() const override { return friendData; }
    FriendData friendData;
};

// Builds the board by hand instead of with makeBoard, because the lending owner has to be the
// delegate before the board enters the scene. Nothing runs after addChild, so the gift must exist
// by the time that call returns.
TEST_F(StageMapPiecesTest, ABorrowedFriendPetGivesOneGiftWhenTheSceneHasEntered) {
    writeMap("test.tmx", kThree);
    engine::RefPtr<FixtureZone> zone = FixtureZone::create(stageWith("test.tmx"));
    engine::RefPtr<StageMap> board = StageMap::create(zone.get());
    ASSERT_TRUE(board);
    LendingOwner lender;
    lender.friendData.getPlayerStatus()->UserID = "friend-7";
    lender.friendData.getPlayerStatus()->TeamLeader->SetLeader(petOf(909), false);
    board->setDelegate(&lender);
    // The local variable board hides the fixture's method of the same name, hence this->.
    this->board()->addChild(board.get());

    std::vector<DropGem*> drops;
    for (engine::Node* child : board->getChildren())
        if (auto* d = dynamic_cast<DropGem*>(child))
            drops.push_back(d);
    ASSERT_EQ(drops.size(), 1u);
    const ItemOrPetDropInfo gift = drops[0]->getItemOrPetDropInfo();
    EXPECT_EQ(gift.kind, "gift");
    EXPECT_EQ(gift.id, 20808);
    EXPECT_EQ(gift.friendUserId, "friend-7");
    EXPECT_EQ(gift.friendLeaderPetId, 909);
    EXPECT_EQ(lender.count("drop"), 1u);
    // The lender ends with the test body, while the fixture's node would still hold the board as a
    // child. Taking the board out first keeps it from calling an owner that is gone.
    board->removeFromParentAndCleanup(true);
}

TEST_F(StageMapPiecesTest, FriendPetsLandOnFreeGemsOfTheirColourAndAreNotTargets) {
    // A blasting enemy on (4, 4) with a map pet above it; its blast reaches the four cells around.
    Gids pets{}, enemies{};
    // Layer data is indexed by column first, x * 9 + y: 4 * 9 + 3 = 39 is cell (4, 3), and 4 * 9 +
    // 4 = 40 is the enemy's cell (4, 4).
    pets[4 * 9 + 3] = 900;
    enemies[4 * 9 + 4] = 10801;
    writeMap("friend.tmx", tmxText({{"Objects", gidsOf(kThree)}, {"Pets", pets}, {"Enemies", enemies}}));
    ASSERT_NE(makeBoard(stageWith("friend.tmx")), nullptr);
    StageEnemy* enemy = cellAt(4, 4)->getStageEnemy();
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->getEnemy()->getEnemyMasterMember().Attacktype, "blastradius");
    // The one red gem left free is in the enemy's reach, so the friend pet lands there.
    const CellVec2 reach(5, 4);
    ASSERT_TRUE(enemy->isGridPosInBlastRadius(reach));
    // Leaves (5, 4) as the only free red. The map pet's cell is passed over because its gem colour
    // belongs to the pet. The long orange runs this makes are harmless here, as the test never
    // runs the loop that would match them.
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            GridCellNode* cell = cellAt(x, y);
            if (cell->isColorGem() && !cell->isPet())
                cell->setGemId(CellVec2(x, y) == reach ? gem('R') : gem('O'));
        }
    }
    // The baseline: (5, 4) is in reach but holds a plain gem, so only the map pet is a target. The
    // same answer after the summon shows that the friend pet landing there adds none.
    ASSERT_EQ(map()->findTargetForEnemy(enemy), std::vector<GridCellNode*>{cellAt(4, 3)});

    map()->addPetToFriendPetList(petOf(900));
    map()->summonFriendPets();
    ASSERT_EQ(map()->getFriendSummonedCells().size(), 1u);
    const CellVec2 at = map()->getFriendSummonedCells()[0];
    ASSERT_EQ(at, reach);
    ASSERT_TRUE(cellAt(at.x, at.y)->isPet());
    EXPECT_EQ(idAt(at.x, at.y), gem('R'));
    EXPECT_EQ(cellAt(at.x, at.y)->getStagePet()->getPet()->getPetID(), 900);
    EXPECT_TRUE(map()->isAllowMove());
    EXPECT_EQ(map()->findTargetForEnemy(enemy), std::vector<GridCellNode*>{cellAt(4, 3)})
        << "the map pet is a target, the friend pet beside it is not";

    // The queue is empty now; a pet of a colour the stage lacks is not summoned.
    map()->addPetToFriendPetList(petOf(836));  // purple
    map()->summonFriendPets();
    // Still 1, which is the first summon's cell: a summon that places nothing leaves the list as
    // it was.
    EXPECT_EQ(map()->getFriendSummonedCells().size(), 1u);
}

}  // namespace
