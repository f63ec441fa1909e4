/*
 * Runs passes of the player's round over single cells and checks when a pass counts as complete. A
 * pass changes the cell's state, score and sounds inside the call, while completion waits for the
 * match effects, breaks, pet blasts and hit animations it started. Tests therefore look at the
 * cell right after the pass and then step virtual time until the completion count moves. Blast
 * tests hold a pass open by hand with addBlastCount() and must balance it with deduceBlastCount().
 * Counters and reports live in the fixture and grow through a test unless it clears them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RoundTest.h"
#include "board/Brick.h"
#include "board/ColorGem.h"
#include "board/Ice.h"
#include "board/Monster.h"
#include "board/ScoreSprite.h"
#include "board/Sludge.h"
#include "board/CollectibleGems.h"
#include "board/Tombstone.h"
#include "engine/base/Random.h"
#include "engine/scene/SpriteFrameCache.h"

using engine::CallFunc;
using engine::RefPtr;

namespace {

class PlayerRoundTest : public RoundTest {
protected:
    // A pass whose cells are all done is complete; the blasts and hits of a pass hold it open.
    bool completesWithin(float seconds, int expected = 1) {
        // The expected value is the running total of the test, not the passes since the last call.
        // It is compared for equality, so a pass that completes twice before the check makes the
        // wait time out.
        return runUntil([&] { return completions == expected; }, seconds);
    }
};

}  // namespace

TEST_F(PlayerRoundTest, AMatchedGemBreaksCountsItsScoreAndReportsWhenItsEffectEnds) {
    const struct {
        const char* name;
        uint16_t code;
        std::function<Gem*()> piece;
        const char* particle;
        // Layers under the gem: 0 none, 1 sludge, 2 dark sludge laid on top of sludge.
        uint16_t sludge;
    } cases[] = {
        {"fire gem", 2, [] { return Gem::createWithGemId(2); }, "firegembreak.plist", 0},
        {"water gem on dark sludge", 6, [] { return Gem::createWithGemId(6); }, "watergembreak.plist", 2},
        {"a colour code with another frame", 3, [] { return GemGem::create(); }, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all cases, so whatever the previous one recorded has to go
        // before exact lists are compared.
        completions = 0;
        grid.reports.clear();
        grid.particles.clear();
        GridCellNode* cell = cellAt(CellVec2(2, 2));
        if (c.sludge >= 1)
            cell->addSludge();
        if (c.sludge == 2)
            cell->addDarkSludge();
        RefPtr<Gem> gem = c.piece();
        gem->setCellPosition(cell->getPosition());
        board()->addChild(gem.get(), 3);
        cell->setGemId(c.code);
        cell->setGemSprite(gem.get());
        ScoreSprite* score = ScoreSprite::create(c.code, 30);
        // Starts hidden so that the check below proves that the pass reveals it.
        score->setVisible(false);
        board()->addChild(score, 10);
        cell->setScoreSprite(score);

        playerPass({cell});
        EXPECT_EQ(grid.scores, 30);
        EXPECT_TRUE(score->isVisible());
        EXPECT_EQ(cell->getScoreSprite(), nullptr);
        EXPECT_TRUE(cell->isGap());
        EXPECT_EQ(cell->getGemSprite(), nullptr);
        EXPECT_EQ(grid.particles, std::vector<std::string>{c.particle});
        // A match takes one layer: dark sludge at 2 goes to 1, and plain sludge at 1 goes to 0.
        EXPECT_EQ(cell->getSludgeLv(), c.sludge == 0 ? 0 : c.sludge - 1);
        EXPECT_EQ(grid.count("sludgeRemove"), c.sludge == 0 ? 0u : 1u);
        EXPECT_EQ(completions, 0);  // the match effect still plays
        ASSERT_TRUE(completesWithin(2));
        // Completion need not be the moment the piece leaves, so time runs on before its parent is
        // checked.
        runFor(1);
        EXPECT_EQ(gem->getParent(), nullptr);
        // Scores add up across passes. Without this the next case would read 60 instead of 30.
        grid.scores = 0;
    }
}

TEST_F(PlayerRoundTest, ObstaclesNextToAMatchTakeOneHitAndReportWhenTheirBreakEnds) {
    const struct {
        const char* name;
        std::function<void(GridCellNode*)> make;
        uint16_t codeAfter;
        std::vector<std::string> reports;
        // True for cells with no break to wait for: the completion is then already counted when
        // playerPass() returns.
        bool atOnce;  // done inside the pass's walk
        uint16_t sludgeAfter;
    } cases[] = {
        {"brick on sludge",
         [](GridCellNode* c) {
             // The brick takes the hit for the cell, so the sludge below it is expected to stay at
             // level 1.
             c->addSludge();
             c->addBrick(PetTypeNone);
         },
         9,
         {},
         false,
         1},
        {"black brick",
         [](GridCellNode* c) {
             // A plain brick comes first and is then raised to a black one. One hit takes it back
             // to a brick, which is why the code stays 7.
             c->addBrick(PetTypeNone);
             c->addBlackBrick();
         },
         7,
         {},
         false,
         0},
        {"snowball", [](GridCellNode* c) { c->addSnowball(); }, 9, {}, false, 0},
        {"green ice",
         [this](GridCellNode* c) {
             // The gem is placed first and the ice laid over it. After the hit its code 3 must
             // show again, unharmed by the break.
             gemOn(c, 3);
             Ice* ice = Ice::createForColor("green");
             board()->addChild(ice, 3);
             c->setIceSprite(ice);
         },
         3,
         {"iceBreak"},
         false,
         0},
        {"jailed gem",
         [this](GridCellNode* c) {
             // The jail is marked on the piece and on the cell separately, so both are set to keep
             // them in agreement.
             static_cast<ColorGem*>(gemOn(c, 1))->setJailed(true);
             c->setJailed(true);
         },
         1,
         {},
         true,
         0},
        {"burnt gem",
         [this](GridCellNode* c) {
             static_cast<ColorGem*>(gemOn(c, 4))->setBurnt(true);
             c->setBurnt(true);
         },
         4,
         {"particle"},
         true,
         0},
        {"enemy on sludge",
         [this](GridCellNode* c) {
             // Unlike the brick, an enemy does not shield the sludge: the same hit hurts it and
             // removes the layer, reported in that order, while the enemy keeps the cell.
             c->addSludge();
             enemyOn(c, 10801);
         },
         20,
         {"enemyHurt", "sludgeRemove"},
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        completions = 0;
        grid.reports.clear();
        GridCellNode* cell = cellAt(CellVec2(4, 4));
        c.make(cell);
        playerPass({cell});
        EXPECT_EQ(cell->getItemId(), c.codeAfter);
        EXPECT_FALSE(cell->isJailed());
        EXPECT_FALSE(cell->isBurnt());
        EXPECT_FALSE(cell->isIce());
        EXPECT_EQ(cell->getSludgeLv(), c.sludgeAfter);
        EXPECT_EQ(completions, c.atOnce ? 1 : 0);
        ASSERT_TRUE(completesWithin(2));
        std::vector<std::string> reports;
        for (const auto& r : grid.reports)
            reports.push_back(r.what);
        // Compared as an ordered list, so a report that is extra, missing or out of turn fails the
        // row.
        EXPECT_EQ(reports, c.reports);
    }
    // These checks cover the whole table, as sounds, particles and pet hits are not cleared
    // between rows. They depend on row order: the burnt gem is the last row with a particle and
    // the enemy the last with a hit.
    EXPECT_EQ(played("jailbreak.mp3"), 1u);
    EXPECT_EQ(grid.particles.back(), "burntgembreak.plist");
    ASSERT_FALSE(grid.petHits.empty());
    EXPECT_EQ(grid.petHits.back().damage, 1);
    EXPECT_FALSE(grid.petHits.back().critical);
}

TEST_F(PlayerRoundTest, ABlackBrickTakesTwoHitsAndAnObstacleWithoutItsPieceStillReports) {
    GridCellNode* black = cellAt(CellVec2(1, 1));
    black->addBrick(PetTypeNone);
    black->addBlackBrick();
    // The loop counter doubles as the expected completion total: the first hit takes the brick
    // from level 2 to 1, the second from 1 to a gap.
    for (int hit = 1; hit <= 2; ++hit) {
        playerPass({black});
        ASSERT_TRUE(completesWithin(2, hit));
    }
    EXPECT_TRUE(black->isGap());
    EXPECT_EQ(black->getBrickLv(), 0);

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The atlas is loaded first so that there are frames to take out. With them gone, the cells
    // get their brick and snowball codes but no sprite, as the assertions below confirm.
    frames->addSpriteFramesWithFile("gems.plist");
    for (const char* frame : {"brick.png", "snowball.png"})
        frames->removeSpriteFrameByName(frame);
    GridCellNode* brick = cellAt(CellVec2(2, 2));
    brick->addBrick(PetTypeNone);
    GridCellNode* snow = cellAt(CellVec2(3, 2));
    snow->addSnowball();
    GridCellNode* ice = cellAt(CellVec2(4, 2));
    ice->setGemId(138);  // frozen green gem whose ice piece is missing
    ice->setIce(true);
    ASSERT_EQ(brick->getBrickSprite(), nullptr);
    ASSERT_EQ(snow->getSnowballSprite(), nullptr);
    playerPass({brick, snow, ice});
    // Two passes over the black brick were counted before, so this is one more pass for three
    // cells, not one per cell. It is complete at once because no piece has a break to play.
    EXPECT_EQ(completions, 3);
    EXPECT_TRUE(brick->isGap());
    EXPECT_TRUE(snow->isGap());
    EXPECT_EQ(ice->getItemId(), 3);
    EXPECT_EQ(grid.count("iceBreak"), 1u);
}

TEST_F(PlayerRoundTest, OnlyABlastBreaksATombstone) {
    GridCellNode* grave = cellAt(CellVec2(3, 3));
    grave->setGemId(9);
    // The reference keeps the stone readable after the blast has taken it off the board.
    RefPtr<Tombstone> stone = Tombstone::create();
    board()->addChild(stone.get(), 3);
    grave->setTombstoneSprite(stone.get());

    playerPass({grave});  // a match next to it
    // The grave reports at once even though nothing happens to it. A cell that kept silent would
    // leave the pass open for ever.
    EXPECT_EQ(completions, 1);
    runFor(0.5f);
    EXPECT_EQ(stone->getParent(), board());
    EXPECT_TRUE(grave->isTombstone());
    EXPECT_EQ(grid.count("tombstoneDie"), 0u);

    StagePet* pet = makePet(900, cellAt(CellVec2(3, 4)));
    // Called on the cell directly, outside any pass, so no completion is expected from it.
    grave->getBlastedByPet(blastFrom(pet, CellVec2(3, 4)));
    EXPECT_EQ(grid.count("tombstoneDie"), 1u);
    runFor(0.5f);
    EXPECT_EQ(stone->getParent(), nullptr);
}

TEST_F(PlayerRoundTest, APetBlastsOncePerPassAsksToBlastAgainAndLeavesAfterItsLastBlast) {
    GridCellNode* cell = cellAt(CellVec2(4, 4));
    RefPtr<StagePet> pet = petOn(cell, 836);  // purple, eight cells around it
    ASSERT_NE(pet, nullptr);
    // Two blasts, both unused, so that the first pass leaves one over and the second uses the
    // last.
    pet->getPet()->blastTotal = 2;
    pet->getPet()->currentBlast = 2;
    GridCellNode* wall = cellAt(CellVec2(4, 3));
    // Lies right above the pet, inside the eight cells around it, so the blast must break it.
    wall->addBrick(PetTypeNone);

    playerPass({cell});
    EXPECT_EQ(played("blastmagic.mp3"), 1u);
    // One count for each of the eight blast effects still running. They hold the pass open, and
    // the count is back at 0 by the time it completes.
    EXPECT_EQ(cells()->getBlastCount(), 8);
    EXPECT_EQ(pet->getPet()->currentBlast, 1);
    EXPECT_FALSE(pet->isAllowBlast());
    // Asked for because a blast is left. The pet has also barred itself from blasting, which keeps
    // it to one blast in this pass.
    EXPECT_EQ(grid.count("autoBlast"), 1u);
    EXPECT_TRUE(cell->isPet());
    ASSERT_TRUE(completesWithin(3));
    EXPECT_EQ(cells()->getBlastCount(), 0);
    EXPECT_EQ(grid.count("pet"), 8u);  // each effect handed its blast to the board
    EXPECT_TRUE(wall->isGap());

    // Lifts the bar set by the first blast. Left in place, the second pass would just play the
    // match effect, as for the newcomer at the end.
    pet->setAllowBlast(true);
    playerPass({cell});
    EXPECT_EQ(pet->getPet()->currentBlast, 0);
    EXPECT_EQ(grid.count("petRemove"), 1u);
    // The cell is freed inside the pass, while the pet's piece stays until its exit has played.
    EXPECT_TRUE(cell->isGap());
    EXPECT_FALSE(cell->isPet());
    ASSERT_TRUE(completesWithin(3, 2));
    EXPECT_EQ(pet->getParent(), nullptr);

    // A pet that may not blast yet only plays the match effect.
    GridCellNode* waiting = cellAt(CellVec2(6, 6));
    StagePet* newcomer = petOn(waiting, 900);
    newcomer->setAllowBlast(false);
    playerPass({waiting});
    ASSERT_TRUE(completesWithin(1, 3));
    EXPECT_EQ(newcomer->getPet()->currentBlast, 1);
    EXPECT_TRUE(waiting->isPet());
}

TEST_F(PlayerRoundTest, AWaitingPetTakesAMatchedGemsCellOrWaitsBehindAPetThatStillBlasts) {
    const float top = engine::Director::getInstance()->getWinSize().height;
    GridCellNode* gemCell = cellAt(CellVec2(1, 1));
    RefPtr<Gem> gem = gemOn(gemCell, 2);
    StagePet* summoned = makePet(900, gemCell);
    // Queued on the cell before the pass. It is the pass that puts the pet into the cell once the
    // gem is matched.
    gemCell->setNextPet(summoned);
    playerPass({gemCell});
    EXPECT_EQ(gem->getParent(), nullptr);  // at once
    EXPECT_EQ(gemCell->getStagePet(), summoned);
    EXPECT_TRUE(gemCell->isPet());
    EXPECT_EQ(gemCell->getNextPet(), nullptr);
    // The pet enters from the top edge of the window and must have reached its own place when the
    // pass completes.
    EXPECT_FLOAT_EQ(summoned->getPositionY(), top);
    ASSERT_TRUE(completesWithin(2));
    EXPECT_EQ(summoned->getPosition(), summoned->getSummonPosition());

    GridCellNode* petCell = cellAt(CellVec2(6, 6));
    RefPtr<StagePet> host = petOn(petCell, 836);
    // One blast will be left after the first pass, so the host keeps the cell and the guest has to
    // wait.
    host->getPet()->blastTotal = 2;
    host->getPet()->currentBlast = 2;
    RefPtr<StagePet> guest = makePet(909, petCell);
    petCell->setNextPet(guest.get());
    playerPass({petCell});
    // The waiting pet moves from the cell's queue to the host's, so it stays with the host until
    // the last blast.
    EXPECT_EQ(host->getNextPet(), guest.get());
    EXPECT_EQ(petCell->getNextPet(), nullptr);
    ASSERT_TRUE(completesWithin(3, 2));
    EXPECT_EQ(guest->getParent(), host.get());

    host->setAllowBlast(true);
    playerPass({petCell});
    // The host's last blast hands the cell over during the pass. The guest may not blast yet, so
    // it does not fire in the pass that brought it in.
    EXPECT_EQ(petCell->getStagePet(), guest.get());
    EXPECT_TRUE(petCell->isPet());
    EXPECT_FALSE(guest->isAllowBlast());
    // The guest must go back to the board, at the host's position, before the host leaves. As a
    // child it would be taken off the board along with it.
    EXPECT_EQ(guest->getParent(), board());
    EXPECT_EQ(guest->getPosition(), host->getPosition());
    ASSERT_TRUE(completesWithin(3, 3));
    EXPECT_EQ(host->getParent(), nullptr);
    EXPECT_EQ(guest->getParent(), board());
}

TEST_F(PlayerRoundTest, APetsHitCostsItsDamageAndACriticalOneMore) {
    GridCellNode* source = cellAt(CellVec2(4, 5));
    StagePet* pet = makePet(900, source);
    for (const bool critical : {true, false}) {
        SCOPED_TRACE(critical);
        // A seed whose critical roll comes out as wanted.
        uint32_t seed = 1;
        PetAttackResult expected;
        GridCellNode* cell = cellAt(CellVec2(4, 4));
        StageEnemy* enemy = enemyOn(cell, 10802);
        // Each attempt rolls on copies, so the real pet and enemy stay untouched. Seeding again
        // with the seed found makes the real blast repeat that roll, provided nothing else draws a
        // random number before the attack.
        for (; seed < 1000; ++seed) {
            PetMember attacker = *pet->getPet();
            EnemyMember target = *enemy->getEnemy();
            engine::Random::seed(seed);
            expected = attacker.calcAttack(&target);
            if (expected.critical == critical)
                break;
        }
        ASSERT_LT(seed, 1000u);
        const int16_t before = enemy->getEnemy()->getCurrentHp();
        grid.petHits.clear();
        engine::Random::seed(seed);
        cell->getBlastedByPet(blastFrom(pet, source->getGridPos()));
        // A critical hit costs one point beyond the rolled damage, but the report below carries
        // the roll itself: with a roll of 12 the enemy loses 13 and the board hears 12.
        EXPECT_EQ(enemy->getEnemy()->getCurrentHp(), before - expected.damage - (critical ? 1 : 0));
        ASSERT_EQ(grid.petHits.size(), 1u);
        EXPECT_EQ(grid.petHits[0].damage, expected.damage);
        EXPECT_EQ(grid.petHits[0].critical, critical);
        EXPECT_EQ(cells()->getBlastedCellAnimCount(), 1);
        // Lets the hit animation end before the next round, which expects a count of exactly 1
        // again.
        ASSERT_TRUE(runUntil([] { return cells()->getBlastedCellAnimCount() == 0; }, 2));
    }
}

TEST_F(PlayerRoundTest, TwoBlastsOnOneEnemyInOnePassKeepThePassOpenUntilItsDeathHasPlayed) {
    GridCellNode* source = cellAt(CellVec2(4, 5));
    StagePet* pet = makePet(900, source);
    GridCellNode* cell = cellAt(CellVec2(4, 4));
    StageEnemy* enemy = enemyOn(cell, 10802);
    bool deathSeenAtCompletion = false;
    // Replaces the fixture's call-back in order to note, at the moment of completion, whether the
    // death had already been reported. Checking later could not tell the order.
    cells()->setCallback(CallFunc::create([&] {
        ++completions;
        deathSeenAtCompletion = grid.count("enemyDieCount") == 1;
    }));
    // Two effects of the pass are running; the pass has no listed cell.
    cells()->addBlastCount();
    cells()->addBlastCount();
    cells()->startProcessingCellsInPlayerRound();

    // Health is set before each blast to fix its outcome: 1000 survives the first, 1 cannot
    // survive the second.
    enemy->getEnemy()->setCurrentHp(1000);
    cell->getBlastedByPet(blastFrom(pet, source->getGridPos()));
    enemy->getEnemy()->setCurrentHp(1);
    cell->getBlastedByPet(blastFrom(pet, source->getGridPos()));  // kills, while the first hit plays
    // Ends both effects while the hit animations still play. The pass must stay open, now held by
    // those animations alone.
    cells()->deduceBlastCount();
    cells()->deduceBlastCount();
    EXPECT_EQ(completions, 0);
    ASSERT_TRUE(completesWithin(3));
    EXPECT_TRUE(deathSeenAtCompletion);
    // The killing blow counts as a hit as well, so both are reported as hurt.
    EXPECT_EQ(grid.count("enemyHurt"), 2u);
    EXPECT_TRUE(cell->isGap());
    EXPECT_EQ(cells()->getBlastedCellAnimCount(), 0);
}

TEST_F(PlayerRoundTest, AKillingBlowOnTwoCellsOfOneBossReportsItsDeathOnce) {
    StageBoss* boss = bossOn(CellVec2(2, 2), 10850);
    ASSERT_NE(boss, nullptr);
    GridCellNode* source = cellAt(CellVec2(2, 4));
    StagePet* pet = makePet(900, source);
    bool deathSeenAtCompletion = false;
    cells()->setCallback(CallFunc::create([&] {
        ++completions;
        deathSeenAtCompletion = grid.count("bossDie") == 1;
    }));
    cells()->addBlastCount();
    cells()->addBlastCount();
    cells()->startProcessingCellsInPlayerRound();

    // With one point left the first blast already kills, and the second lands on a boss that is
    // dying.
    boss->getEnemy()->setCurrentHp(1);
    // Two different cells of the same boss, so both hits reach one shared enemy. Each is reported
    // as hurt, but the death must be reported once.
    grid.cells[CellVec2(2, 3)]->getBlastedByPet(blastFrom(pet, source->getGridPos()));
    grid.cells[CellVec2(3, 3)]->getBlastedByPet(blastFrom(pet, source->getGridPos()));
    EXPECT_TRUE(boss->isAfterDieCallbackSet());
    EXPECT_EQ(grid.count("bossHurt"), 2u);
    cells()->deduceBlastCount();
    cells()->deduceBlastCount();
    ASSERT_TRUE(completesWithin(3));
    EXPECT_TRUE(deathSeenAtCompletion);
    // Gives a second death report or a second completion time to turn up before the final counts.
    runFor(1);
    EXPECT_EQ(grid.count("bossDie"), 1u);
    EXPECT_EQ(completions, 1);
}

TEST_F(PlayerRoundTest, ABlastReachesItemsJailsSpidersAndPetsWithoutReportingForThem) {
    GridCellNode* source = cellAt(CellVec2(0, 8));
    StagePet* pet = makePet(900, source);
    const PetBlastInfo blast = blastFrom(pet, source->getGridPos());

    GridCellNode* egg = cellAt(CellVec2(1, 1));
    RefPtr<Gem> eggPiece = gemOn(egg, 11);
    egg->addSludge();
    GridCellNode* jail = cellAt(CellVec2(2, 1));
    static_cast<ColorGem*>(gemOn(jail, 5))->setJailed(true);
    jail->setJailed(true);
    GridCellNode* spider = cellAt(CellVec2(3, 1));
    spider->addSpider();
    RefPtr<Spider> spiderPiece = spider->getSpiderSprite();

    // A single count stands for the effects of all three blasts. It is the one thing keeping this
    // pass open, since no cell is listed.
    cells()->addBlastCount();  // the blasts' effects hold the pass
    cells()->startProcessingCellsInPlayerRound();
    for (GridCellNode* cell : {egg, jail, spider})
        cell->getBlastedByPet(blast);
    // What is left differs by content: the egg goes together with the sludge under it, the jail
    // opens but keeps gem 5, and the spider leaves a gap.
    EXPECT_TRUE(egg->isGap());
    EXPECT_EQ(egg->getSludgeLv(), 0);
    EXPECT_EQ(grid.count("sludgeRemove"), 1u);
    EXPECT_FALSE(jail->isJailed());
    EXPECT_EQ(jail->getItemId(), 5);
    EXPECT_TRUE(spider->isGap());
    EXPECT_FALSE(egg->isBlastedNow());
    runFor(1);
    // A second has passed and the pieces are gone, yet the pass is still open: none of these three
    // cells closed it.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(eggPiece->getParent(), nullptr);
    EXPECT_EQ(spiderPiece->getParent(), nullptr);
    // Dropping the last count completes the pass inside this call, without another step.
    cells()->deduceBlastCount();
    EXPECT_EQ(completions, 1);
}
