/*
 * Checks that a board cell keeps its item code, flags and piece pointers in step as obstacles,
 * pets and enemies come and go. Pieces made by the cell's own add methods are its children, while
 * gems, pets and enemies are children of the board that the cell merely points to, so much of the
 * checking is about who takes a picture away and when. The helpers build such board pieces, and a
 * test then hands them to a cell. State changes show at once, but hits, deaths and sludge breaks
 * play out over time, so the clock is advanced before parents and callbacks are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "UnitTest.h"
#include "board/BlastEffect.h"
#include "board/Brick.h"
#include "board/ColorGem.h"
#include "board/EnemySummonHelper.h"
#include "board/Ice.h"
#include "board/Monster.h"
#include "board/PetSummonHelper.h"
#include "board/Sludge.h"
#include "board/Snow.h"
#include "board/StageBoss.h"
#include "board/StageBossComponent.h"
#include "board/StageEnemy.h"
#include "board/StagePet.h"
#include "board/Tombstone.h"
#include "engine/actions/ActionsInstant.h"
#include "testing/LogCapture.h"
#include "utils/GFAudio.h"

using engine::CallFunc;
using engine::RefPtr;
using engine::Vec2;

namespace {

class GridCellNodeTest : public UnitTest {
protected:
    // A map pet on the board, as the board's set-up makes it.
    StagePet* mapPet(uint16_t id, GridCellNode* cell) {
        // The pet gets the cell's position and grid position but is not tied to the cell; a test
        // does that with setTmxPet(), setStagePet() or setNextPet().
        StagePet* pet =
            PetSummonHelper::getInstance()->getStagePet(TmxPet{id, cell->getPosition(), cell->getGridPos()});
        if (pet == nullptr)
            return nullptr;
        board()->addChild(pet, 4);
        // The blast effects are separate children of the board at a higher z than the pet, not
        // children of the pet. They report to the recorder, which lets a test assert that nothing
        // was reported.
        for (BlastEffect* effect : pet->getBlastArr()) {
            effect->setDelegate(&recorder());
            board()->addChild(effect, 8);
        }
        return pet;
    }

    // The enemy counterpart of mapPet(). Its blast effects get no delegate, and the caller still
    // has to put the enemy on the cell.
    StageEnemy* mapEnemy(uint16_t id, GridCellNode* cell) {
        StageEnemy* enemy = EnemySummonHelper::getInstance()->getStageEnemy(
            TmxEnemy{"red1.json", 0, id, 1, cell->getPosition(), cell->getGridPos()});
        if (enemy == nullptr)
            return nullptr;
        board()->addChild(enemy, 4);
        for (BlastEffect* effect : enemy->getBlastArr())
            board()->addChild(effect, 8);
        return enemy;
    }

    // Gives the cell both halves of a gem: the id it reports and the piece it points to. The
    // picture belongs to the board, so it has to be placed by the cell's position. gemId must be
    // one that Gem::createWithGemId() can make, because the result is used at once.
    Gem* gemOn(GridCellNode* cell, uint16_t gemId) {
        cell->setGemId(gemId);
        Gem* gem = Gem::createWithGemId(gemId);
        gem->setCellPosition(cell->getPosition());
        board()->addChild(gem, 3);
        cell->setGemSprite(gem);
        return gem;
    }

    static bool preloaded(const std::string& sound) {
        const auto& sounds = GFAudio::preloadedSounds();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }
};

}  // namespace

TEST_F(GridCellNodeTest, ANewCellIsACutOutWithoutPieces) {
    GridCellNode* cell = GridCellNode::create();
    ASSERT_NE(cell, nullptr);
    // A cell belongs to no grid square until it is given one, and (-1, -1) marks that.
    EXPECT_EQ(cell->getGridPos(), CellVec2(-1, -1));
    EXPECT_EQ(cell->getContentSize(), engine::Size(35, 38));
    EXPECT_TRUE(cell->isCutOut());
    EXPECT_EQ(cell->getDelegate(), nullptr);
    EXPECT_EQ(cell->getGemSprite(), nullptr);
    EXPECT_EQ(cell->getStagePet(), nullptr);
    EXPECT_EQ(cell->getStageEnemy(), nullptr);
    EXPECT_EQ(cell->getNextPet(), nullptr);
    EXPECT_EQ(cell->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(cell->getProcessDelay(), 0);
    EXPECT_FALSE(cell->getIsScoreSet());
}

TEST_F(GridCellNodeTest, ObstaclesSetTheirCodesAndLevelsAndPutTheirPiecesOnTheCell) {
    const struct {
        const char* name;
        std::function<void(GridCellNode*)> add;
        // The bricks share code 7, so level and type tell them apart. Sludge leaves the code at 0
        // and shows in its own level, which lets it lie beneath something else.
        uint16_t code;
        uint16_t brickLv;
        // Kept exactly as passed in. Type 9 has no brick of its own, so the cell falls back to a
        // plain Brick but still reports 9.
        PetType brickType;
        uint16_t sludgeLv;
        // The cell keeps a separate pointer for each kind of obstacle, so a row brings the getter
        // that finds its piece.
        std::function<engine::Node*(GridCellNode*)> piece;
        const std::type_info& kind;
        // The spider is drawn at 6, above the other obstacles at 0.
        int z;
    } cases[] = {
        {"yellow brick", [](GridCellNode* c) { c->addBrick(PetTypeYellow); }, 7, 1, PetTypeYellow, 0,
         [](GridCellNode* c) { return c->getBrickSprite(); }, typeid(YellowBrick), 0},
        {"plain brick", [](GridCellNode* c) { c->addBrick(PetTypeNone); }, 7, 1, PetTypeNone, 0,
         [](GridCellNode* c) { return c->getBrickSprite(); }, typeid(Brick), 0},
        {"brick of type 9", [](GridCellNode* c) { c->addBrick(static_cast<PetType>(9)); }, 7, 1,
         static_cast<PetType>(9), 0, [](GridCellNode* c) { return c->getBrickSprite(); }, typeid(Brick), 0},
        {"black brick", [](GridCellNode* c) { c->addBlackBrick(); }, 7, 2, PetTypeNone, 0,
         [](GridCellNode* c) { return c->getBlackBrickSprite(); }, typeid(BlackBrick), 0},
        {"snowball", [](GridCellNode* c) { c->addSnowball(); }, 153, 0, PetTypeNone, 0,
         [](GridCellNode* c) { return c->getSnowballSprite(); }, typeid(Snow), 0},
        {"sludge", [](GridCellNode* c) { c->addSludge(); }, 0, 0, PetTypeNone, 1,
         [](GridCellNode* c) { return c->getSludgeSprite(); }, typeid(Sludge), 0},
        {"dark sludge", [](GridCellNode* c) { c->addDarkSludge(); }, 0, 0, PetTypeNone, 2,
         [](GridCellNode* c) { return c->getDarkSludgeSprite(); }, typeid(DarkSludge), 0},
        {"mini spider", [](GridCellNode* c) { c->addSpider(); }, 15, 0, PetTypeNone, 0,
         [](GridCellNode* c) { return c->getSpiderSprite(); }, typeid(Spider), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh cell for each row, so that codes and levels from one obstacle cannot leak into
        // the next.
        GridCellNode* cell = addCell(CellVec2(2, 2));
        c.add(cell);
        EXPECT_EQ(cell->getItemId(), c.code);
        EXPECT_EQ(cell->getBrickLv(), c.brickLv);
        EXPECT_EQ(cell->getBrickType(), c.brickType);
        EXPECT_EQ(cell->getSludgeLv(), c.sludgeLv);
        auto* piece = dynamic_cast<GridItem*>(c.piece(cell));
        ASSERT_NE(piece, nullptr);
        // Compares the exact dynamic type, so a base or derived class in place of the expected one
        // fails.
        EXPECT_EQ(typeid(*piece), c.kind);
        EXPECT_EQ(piece->getParent(), cell);
        EXPECT_EQ(piece->getLocalZOrder(), c.z);
        // The piece is a child of the cell, so its position is its offset alone, without the
        // cell's own position.
        EXPECT_EQ(piece->getPosition(), piece->getItemPositionOffset());
    }
    GridCellNode* snow = addCell(CellVec2(3, 3));
    snow->addSnowball();
    EXPECT_EQ(snow->getSnowLv(), 1);
}

TEST_F(GridCellNodeTest, APieceThatCannotBeMadeLeavesItsPointerNullAndTheStateAsSet) {
    // The sheet is loaded first so that there is a frame to remove; the snowball then finds no
    // picture to build from.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gems.plist");
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("snowball.png");
    engine::testing::LogCapture logs;
    GridCellNode* cell = addCell(CellVec2(2, 2));
    cell->addSnowball();
    // Code and level are set although no piece was made, so code that sees a snowball here must
    // still allow for a null sprite.
    EXPECT_EQ(cell->getItemId(), 153);
    EXPECT_EQ(cell->getSnowLv(), 1);
    EXPECT_EQ(cell->getSnowballSprite(), nullptr);
    EXPECT_EQ(cell->getChildrenCount(), 0u);
    EXPECT_TRUE(logs.contains("a piece could not be made"));
}

TEST_F(GridCellNodeTest, DarkSludgeBreaksFirstThenThePlainSludgeBeneath) {
    GridCellNode* cell = addCell(CellVec2(2, 2));
    cell->addSludge();
    cell->addDarkSludge();
    EXPECT_TRUE(cell->hasDarkSludge());
    // The cell lets go of both pieces as they break. These references keep them readable for the
    // parent checks.
    RefPtr<Sludge> plain = cell->getSludgeSprite();
    RefPtr<DarkSludge> dark = cell->getDarkSludgeSprite();
    // Each break lowers the level by one, from 2 to 1 to 0. The level changes immediately, while
    // the broken piece stays until its animation has run.
    cell->breakSludge();
    EXPECT_EQ(cell->getSludgeLv(), 1);
    EXPECT_TRUE(cell->hasSludge());
    EXPECT_FALSE(cell->hasDarkSludge());
    runFor(1);
    EXPECT_EQ(dark->getParent(), nullptr);
    EXPECT_EQ(plain->getParent(), cell);
    cell->breakSludge();
    EXPECT_FALSE(cell->hasSludge());
    runFor(1);
    EXPECT_EQ(plain->getParent(), nullptr);
}

TEST_F(GridCellNodeTest, TombstoneAndIceCodesCarryTheSludgeBeneathAndAreSetOnce) {
    const struct {
        int sludge;
        uint16_t tombstone;
        // Both codes are a base plus a step per sludge level: tombstones are 154 + level and green
        // ice is 138 + 6 x level. With level 2 that gives 156 and 150.
        uint16_t greenIce;
    } cases[] = {{0, 154, 138}, {1, 155, 144}, {2, 156, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sludge);
        GridCellNode* grave = addCell(CellVec2(1, 1));
        grave->setSludgeLv(static_cast<uint16_t>(c.sludge));
        Tombstone* first = Tombstone::create();
        grave->setTombstoneSprite(first);
        EXPECT_EQ(grave->getItemId(), c.tombstone);
        EXPECT_TRUE(grave->isTombstone());
        // A cell that already has a tombstone ignores another one, and the first piece stays.
        grave->setTombstoneSprite(Tombstone::create());
        EXPECT_EQ(grave->getTombstoneSprite(), first);

        GridCellNode* frozen = addCell(CellVec2(1, 2));
        frozen->setGemId(3);
        frozen->setSludgeLv(static_cast<uint16_t>(c.sludge));
        Ice* ice = Ice::createForColor("green");
        frozen->setIceSprite(ice);
        EXPECT_EQ(frozen->getItemId(), c.greenIce);
        EXPECT_TRUE(frozen->isIce());
        // Ice of another colour is ignored as well. The code must stay that of green ice, or it
        // would no longer match the piece shown.
        frozen->setIceSprite(Ice::createForColor("red"));
        EXPECT_EQ(frozen->getIceSprite(), ice);
        EXPECT_EQ(frozen->getItemId(), c.greenIce);
    }
    GridCellNode* cell = addCell(CellVec2(1, 3));
    cell->setGemId(2);
    cell->setIce(true);
    // A null sprite takes back the ice flag set on the line above and leaves the gem id as it was.
    cell->setIceSprite(nullptr);
    EXPECT_FALSE(cell->isIce());
    EXPECT_EQ(cell->getItemId(), 2);
}

TEST_F(GridCellNodeTest, APetsLifeOnItsCellPlacedHitKilledAndRemoved) {
    GridCellNode* cell = addCell(CellVec2(0, 4));
    // Held because setTmxPet() takes the gem off the board, and its parent is read afterwards.
    RefPtr<Gem> gem = gemOn(cell, 2);
    StagePet* pet = mapPet(836, cell);  // purple, eight effects around it
    ASSERT_NE(pet, nullptr);
    cell->setNextPet(mapPet(900, cell));

    // Placed: the cell takes the pet's colour and lays its blast pattern around itself.
    cell->setTmxPet(pet);
    // A pet cell carries the gem id of the pet's colour instead of a code of its own. That is why
    // isPet() and isColorGem() are both true below.
    EXPECT_EQ(cell->getItemId(), 5);
    EXPECT_TRUE(cell->isPet());
    EXPECT_TRUE(cell->isColorGem());
    EXPECT_EQ(cell->getStagePet(), pet);
    EXPECT_EQ(cell->getNextPet(), nullptr);
    EXPECT_EQ(cell->getGemSprite(), nullptr);
    EXPECT_EQ(gem->getParent(), nullptr);
    for (BlastEffect* effect : pet->getBlastArr()) {
        // Adds the pattern's step to the cell's square, column 0 and row 4. A step of (1, -1)
        // lands on column 1, row 3.
        const CellVec2 expected(effect->getBlast().X, 4 + effect->getBlast().Y);
        EXPECT_EQ(effect->getGridPosition(), expected);
        if (expected.x >= 0) {
            // A square is 35 wide and 38 high, and rows count downwards while y grows upwards,
            // hence the minus. The step (1, -1) means 35 to the right and 38 up. The column can be
            // used as a distance because the cell itself stands in column 0.
            const Vec2 at = cell->getPosition() + Vec2(expected.x * 35.0f, -effect->getBlast().Y * 38.0f);
            EXPECT_EQ(effect->getPosition(), at + effect->getItemPositionOffset());
        } else {
            EXPECT_GT(effect->getPositionX(), 320 * 100);  // the board's unsigned columns: far off it
        }
    }

    // Hit and survives, then hit and killed: the pet's own chain, with the cell's handler.
    int handled = 0;
    pet->setCallback(CallFunc::create([&] { ++handled; }));
    // deductHp() changes the number alone; setHit() then plays the reaction, which depends on
    // whether life is left.
    pet->getPet()->deductHp(10);
    pet->setHit();
    runFor(0.5f);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(pet->getParent(), board());
    // Takes exactly the life that remains, so the next hit kills. The same callback has to run
    // again, and this time the pet leaves the board.
    pet->getPet()->deductHp(pet->getPet()->currentHp);
    pet->setHit();
    runFor(1);
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(pet->getParent(), nullptr);
    EXPECT_EQ(cell->getStagePet(), pet);  // still safe to read until the board clears the cell
    EXPECT_TRUE(cell->isPet());

    // Removed.
    cell->setGap();
    EXPECT_TRUE(cell->isGap());
    EXPECT_FALSE(cell->isPet());
    EXPECT_EQ(cell->getStagePet(), nullptr);
    EXPECT_TRUE(recorder().reports.empty());  // the cell itself reports nothing of this
}

TEST_F(GridCellNodeTest, AnEnemysLifeOnItsCellPlacedHitKilledAndRemoved) {
    // One enemy of each sort: 10801 cannot be swapped and has four blast effects, while 10812 can
    // be swapped and has none.
    const struct {
        uint16_t id;
        bool swappable;
        const char* sound;
        size_t effects;
    } cases[] = {{10801, false, "slimeatk.mp3", 4}, {10812, true, "rollerfight.mp3", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        GridCellNode* cell = addCell(CellVec2(4, 4));
        RefPtr<Gem> gem = gemOn(cell, 3);
        StageEnemy* enemy = mapEnemy(c.id, cell);
        ASSERT_NE(enemy, nullptr);
        // The killed enemy leaves the board, and its parent is read after that.
        RefPtr<StageEnemy> keep(enemy);

        cell->setTmxEnemy(enemy);
        // Enemies share code 20 whether they can be swapped or not, so the swap checks below must
        // draw on the enemy itself.
        EXPECT_EQ(cell->getItemId(), 20);
        EXPECT_TRUE(cell->isEnemy());
        EXPECT_EQ(cell->isSwappableEnemy(), c.swappable);
        EXPECT_EQ(cell->isNotSwappableEnemy(), !c.swappable);
        EXPECT_EQ(gem->getParent(), nullptr);
        EXPECT_TRUE(preloaded(c.sound));
        ASSERT_EQ(enemy->getBlastArr().size(), c.effects);
        for (BlastEffect* effect : enemy->getBlastArr()) {
            // The pattern is laid around (4, 4): a step of (1, 0) belongs on (5, 4). The enemy's
            // own radius test has to agree with where the effects were put.
            EXPECT_EQ(effect->getGridPosition(),
                      CellVec2(4 + effect->getBlast().X, 4 + effect->getBlast().Y));
            EXPECT_TRUE(enemy->isGridPosInBlastRadius(effect->getGridPosition()));
        }

        int hits = 0, deaths = 0;
        enemy->setAfterHitCallback(CallFunc::create([&] { ++hits; }));
        enemy->getEnemy()->deductHp(1);
        enemy->setHit();
        runFor(0.5f);
        EXPECT_EQ(hits, 1);
        // A killing hit runs both callbacks, so hits ends at 2 and deaths at 1. The first hit,
        // which left life over, ran the hit callback alone.
        enemy->setAfterDieCallback(CallFunc::create([&] { ++deaths; }));
        enemy->setAfterHitCallback(CallFunc::create([&] { ++hits; }));
        enemy->getEnemy()->deductHp(enemy->getEnemy()->getCurrentHp());
        enemy->setHit();
        runFor(1);
        EXPECT_EQ(hits, 2);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(enemy->getParent(), nullptr);

        cell->setGap();
        EXPECT_TRUE(cell->isGap());
        EXPECT_FALSE(cell->isEnemy());
        EXPECT_FALSE(cell->isSwappableEnemy());
        EXPECT_EQ(cell->getStageEnemy(), nullptr);
    }
    EXPECT_TRUE(recorder().reports.empty());
}

TEST_F(GridCellNodeTest, SetGapOnACellWithAPetAndAnEnemyClearsOnlyThePetAndWarns) {
    GridCellNode* cell = addCell(CellVec2(5, 5));
    StagePet* pet = mapPet(836, cell);
    StageEnemy* enemy = mapEnemy(10801, cell);
    // The enemy is attached through the plain setter and the pet through the full placement, which
    // leaves one cell holding both.
    cell->setStageEnemy(enemy);
    cell->setTmxPet(pet);
    cell->setTombstone(true);
    cell->setIce(true);
    // Capture starts here so that messages from the set-up are not mistaken for the warning.
    engine::testing::LogCapture logs;
    cell->setGap();
    EXPECT_EQ(cell->getItemId(), 9);
    EXPECT_FALSE(cell->isPet());
    EXPECT_EQ(cell->getStagePet(), nullptr);
    // The pet is cleared and the code becomes 9, yet the enemy stays attached and isEnemy() stays
    // true. On such a cell the gap code does not mean that the cell is empty.
    EXPECT_TRUE(cell->isEnemy());
    EXPECT_EQ(cell->getStageEnemy(), enemy);
    EXPECT_FALSE(cell->isTombstone());
    EXPECT_FALSE(cell->isIce());
    EXPECT_TRUE(logs.contains("GridCellNode::setGap() WARN: x:5, y:5 holds a pet and an enemy"));

    // A gem cell forgets its piece; the caller takes the picture away.
    GridCellNode* gemCell = addCell(CellVec2(6, 5));
    Gem* gem = gemOn(gemCell, 4);
    gemCell->setNextPet(mapPet(900, gemCell));
    gemCell->setGap();
    EXPECT_TRUE(gemCell->isGap());
    EXPECT_EQ(gemCell->getGemSprite(), nullptr);
    EXPECT_EQ(gemCell->getNextPet(), nullptr);
    // setGap() drops the pointer but leaves the picture on the board, unlike setTmxPet(), which
    // takes the gem off itself.
    EXPECT_EQ(gem->getParent(), board());
}

TEST_F(GridCellNodeTest, TheCursorStandsOnTheCellsUnitAndPressingScalesOnlyAUnit) {
    GridCellNode* jailed = addCell(CellVec2(1, 1));
    Gem* gem = gemOn(jailed, 1);
    jailed->setJailed(true);
    // The jail is kept in two places, as a flag on the cell and as the gem's picture, so both have
    // to be set.
    static_cast<ColorGem*>(gem)->setJailed(true);
    jailed->highlight();
    EXPECT_TRUE(jailed->isHighlighted());
    ASSERT_NE(jailed->getCursor(), nullptr);
    // The cursor hangs on the gem and not on the cell, so it sits at the gem's centre in the gem's
    // own coordinates.
    EXPECT_EQ(jailed->getCursor()->getParent(), gem);
    EXPECT_EQ(jailed->getCursor()->getPosition(),
              Vec2(gem->getContentSize().width / 2, gem->getContentSize().height / 2));
    EXPECT_EQ(jailed->getCursor()->getNumberOfRunningActions(), 1u);
    // Highlighting must keep the jailed picture instead of bringing back the normal one.
    EXPECT_TRUE(shows(gem, "earthjail.png"));
    jailed->highlight();  // one cursor only
    EXPECT_EQ(gem->getChildrenCount(), 1u);
    jailed->setPetPressed(true);  // no pet: nothing
    EXPECT_FLOAT_EQ(gem->getScale(), 1.0f);
    // Keeps the cursor alive past unhighlight(), which clears the cell's pointer, so its parent
    // can still be read.
    RefPtr<engine::Sprite> cursor = jailed->getCursor();
    jailed->unhighlight();
    EXPECT_FALSE(jailed->isHighlighted());
    EXPECT_EQ(jailed->getCursor(), nullptr);
    EXPECT_EQ(cursor->getParent(), nullptr);

    GridCellNode* petCell = addCell(CellVec2(2, 1));
    gemOn(petCell, 2);
    StagePet* pet = mapPet(900, petCell);
    petCell->setTmxPet(pet);
    petCell->highlight();
    ASSERT_NE(petCell->getCursor(), nullptr);
    EXPECT_EQ(petCell->getCursor()->getParent(), pet);
    petCell->setPetPressed(true);
    EXPECT_FLOAT_EQ(pet->getScale(), 1.2f);
    // The cursor is a child of the pet and inherits its scale. The factor 0.8333333 cancels the
    // pet's 1.2, so the cursor keeps its size on screen.
    EXPECT_FLOAT_EQ(petCell->getCursor()->getScale(), 0.8333333f);
    petCell->setPetPressed(false);
    EXPECT_FLOAT_EQ(pet->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(petCell->getCursor()->getScale(), 1.0f);

    GridCellNode* empty = addCell(CellVec2(3, 1));
    // With gap code 9 there is no unit for a cursor to stand on; the cell still counts as
    // highlighted.
    empty->setGemId(9);
    empty->highlight();
    EXPECT_TRUE(empty->isHighlighted());
    EXPECT_EQ(empty->getCursor(), nullptr);

    GridCellNode* flashing = addCell(CellVec2(4, 1));
    Gem* hint = gemOn(flashing, 6);
    flashing->startFlash();
    EXPECT_NE(hint->getActionByTag(Gem::kFlashTag), nullptr);
    flashing->stopFlash();
    EXPECT_EQ(hint->getActionByTag(Gem::kFlashTag), nullptr);
    EXPECT_FALSE(flashing->isFlashing());
}

TEST_F(GridCellNodeTest, BlastHintsOfPetsEnemiesAndBossesExceptTheSilentBosses) {
    auto hintsShown = [](const std::vector<BlastEffect*>& effects) {
        int shown = 0;
        for (BlastEffect* e : effects)
            shown += e->getHint()->getOpacity() == 255;
        return shown;
    };
    GridCellNode* petCell = addCell(CellVec2(4, 4));
    StagePet* pet = mapPet(836, petCell);
    petCell->setTmxPet(pet);
    petCell->showBlastHint();
    runFor(0.1f);
    EXPECT_EQ(hintsShown(pet->getBlastArr()), 8);
    petCell->hideBlastHint();
    EXPECT_EQ(hintsShown(pet->getBlastArr()), 0);

    const struct {
        uint16_t boss;
        bool shows;
    } bosses[] = {{10806, false}, {10803, false}, {10850, true}};
    for (const auto& c : bosses) {
        SCOPED_TRACE(c.boss);
        GridCellNode* cell = addCell(CellVec2(2, 0));
        StageBoss* boss = EnemySummonHelper::getInstance()->getStageBoss(
            TmxEnemy{"red1.json", 0, c.boss, 1, cell->getPosition(), cell->getGridPos()});
        ASSERT_NE(boss, nullptr);
        board()->addChild(boss, 5);
        for (BlastEffect* effect : boss->getBlastArr()) {
            // The boss is not placed through setTmxEnemy() here, so its pattern is laid by hand
            // around column 2, row 0.
            effect->setGridPosition(CellVec2(2 + effect->getBlast().X, effect->getBlast().Y));
            board()->addChild(effect, 8);
        }
        // The cell holds a component and not the boss itself. Hints asked of the cell have to
        // reach the boss through it.
        StageBossComponent* component = EnemySummonHelper::getInstance()->getStageBossComponent(boss);
        boss->addStageBossComponent(cell->getGridPos(), component);
        cell->setBoss();
        cell->setStageEnemy(component);
        EXPECT_TRUE(cell->isEnemy());
        cell->showBlastHint();
        runFor(0.1f);
        // Without this check a boss with no effects would pass the comparison below, as zero hints
        // would be both shown and expected.
        ASSERT_FALSE(boss->getBlastArr().empty());
        EXPECT_EQ(hintsShown(boss->getBlastArr()),
                  c.shows ? static_cast<int>(boss->getBlastArr().size()) : 0);
        // Asks the boss directly, so that hiding through the cell is also tried for bosses whose
        // cell shows nothing.
        boss->showBlastHint();
        runFor(0.1f);
        cell->hideBlastHint();
        EXPECT_EQ(hintsShown(boss->getBlastArr()), 0);
    }
}

TEST_F(GridCellNodeTest, RemovingACellTakesItsGemPetEnemyAndNextPetWithIt) {
    GridCellNode* cell = addCell(CellVec2(7, 7));
    RefPtr<Gem> gem = gemOn(cell, 1);
    // The pieces are the board's children, so removing the cell does not detach them by itself;
    // the cell has to do it. These references keep them alive for the parent checks.
    RefPtr<StagePet> pet = mapPet(836, cell);
    RefPtr<StagePet> next = mapPet(900, cell);
    RefPtr<StageEnemy> enemy = mapEnemy(10801, cell);
    // The plain setters are used because setTmxPet() would already take away the gem and the next
    // pet, leaving too little for the removal to clear.
    cell->setStagePet(pet.get());
    cell->setNextPet(next.get());
    cell->setStageEnemy(enemy.get());
    RefPtr<GridCellNode> keep(cell);
    // Passing false shows that the pieces are detached even when no cleanup is asked for.
    cell->removeFromParentAndCleanup(false);
    EXPECT_EQ(cell->getParent(), nullptr);
    for (engine::Node* piece :
         {static_cast<engine::Node*>(gem.get()), static_cast<engine::Node*>(pet.get()),
          static_cast<engine::Node*>(next.get()), static_cast<engine::Node*>(enemy.get())})
        EXPECT_EQ(piece->getParent(), nullptr);
}
