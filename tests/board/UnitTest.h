#pragma once
#include <string>
#include <vector>

#include "PieceTest.h"
#include "board/BlastEffectDelegate.h"
#include "board/CellsProcessController.h"
#include "board/GridCellNode.h"
#include "board/GridCellNodeDelegate.h"
#include "data/BlastCache.h"
#include "data/EnemyMaster.h"
#include "data/PetCardLevel.h"
#include "data/PetMaster.h"
#include "data/PetTrait.h"
#include "data/TypeFactorMap.h"
#include "engine/base/Random.h"

// Stands in for the board: answers cell requests and records every report in order.
class RecordingBoard : public BlastEffectDelegate, public GridCellNodeDelegate {
public:
    // One callback: a short name, the cell it was about and the virtual time. The cell keeps its
    // invalid default when the callback names none.
    struct Report {
        std::string what;
        CellVec2 cell;
        double time = 0;
    };

    std::vector<Report> reports;
    // The answer to each cell request, whatever position is asked for. It is null until a test
    // sets it, and the recorder does not own it.
    GridCellNode* cellToGive = nullptr;

    GridCellNode* onRequestGridCellNodeAt(const CellVec2&) override { return cellToGive; }
    void onCellGetBlastedByPet(CellVec2 pos, PetBlastInfo) override { add("pet", pos); }
    void onCellGetBlastedByEnemy(CellVec2 pos, EnemyBlastInfo) override { add("enemy", pos); }

    // The score is dropped, as are the other extra arguments of the callbacks; a test sees only
    // that the call came, when and for which cell.
    void onGridCellNodeShowScore(int) override { add("showScore"); }
    void onGridCellNodeCreateParticle(GridCellNode* c, const std::string&) override { add("particle", c); }
    void onGridCellNodeShouldAddToAutoBlast(GridCellNode* c) override { add("autoBlast", c); }
    void onGridCellNodeSludgeRemove(GridCellNode* c) override { add("sludgeRemove", c); }
    void onGridCellNodePetRemove(GridCellNode* c) override { add("petRemove", c); }
    void onGridCellNodeShadowPetBlast(GridCellNode* c) override { add("shadowPetBlast", c); }
    void onGridCellNodeCreateBurnDropGem(GridCellNode* c) override { add("burnDropGem", c); }
    void onGridCellNodeCreateJail(GridCellNode* c) override { add("jail", c); }
    void onGridCellNodeCreateSnowball(GridCellNode* c) override { add("snowball", c); }
    void onGridCellNodeCreateBrick(GridCellNode* c) override { add("brick", c); }
    void onGridCellNodeCreateArmBrick(GridCellNode* c) override { add("armBrick", c); }
    void onGridCellNodeCreateIce(GridCellNode* c, const std::string&) override { add("ice", c); }
    void onGridCellNodeCreateEnemy(GridCellNode* c, SummonEnemy) override { add("enemyCreate", c); }
    void onGridCellNodeBossDie(GridCellNode* c) override { add("bossDie", c); }
    void onGridCellNodeBossHurt(GridCellNode* c, PetAttackResult) override { add("bossHurt", c); }
    void onGridCellNodeEnemyDie(GridCellNode* c) override { add("enemyDie", c); }
    // Has a name of its own, so a test can tell it from the plain enemy death.
    void onGridCellNodeEnemyDieNeedDeductCount(GridCellNode* c) override { add("enemyDieCount", c); }
    void onGridCellNodeEnemyHurt(GridCellNode* c, PetAttackResult) override { add("enemyHurt", c); }
    void onGridCellNodePetDie(GridCellNode* c) override { add("petDie", c); }
    void onGridCellNodePetHurt(GridCellNode* c, EnemyAttackResult) override { add("petHurt", c); }
    void onGridCellNodeTombstoneDie(GridCellNode* c) override { add("tombstoneDie", c); }
    void onGridCellNodeIceBreak(GridCellNode* c) override { add("iceBreak", c); }
    void onGridCellNodeCreateDropItem(GridCellNode* c, ItemOrPetDropInfo) override { add("dropItem", c); }

private:
    void add(const std::string& what, const CellVec2& cell = CellVec2()) {
        // Appending keeps the order of arrival, and the virtual time makes delays between reports
        // measurable.
        reports.push_back({what, cell, engine::Director::getInstance()->getVirtualTime()});
    }
    // Stores the node's grid position and not the node, so an entry stays readable after the node
    // is gone. A null node is recorded with the invalid default cell.
    void add(const std::string& what, GridCellNode* cell) {
        add(what, cell ? cell->getGridPos() : CellVec2());
    }
};

// Board units on the running scene of PieceTest, with the sample pet and enemy tables and their
// blast patterns, and the board's fixture art (pets 836, 900, 909 and 1075 have pictures and
// skeletons; "blastanims.plist" is loaded as the stage scene loads it).
class UnitTest : public PieceTest {
protected:
    UnitTest() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({writablePath(), GF_BUILT_ASSETS_DIR "/databases",
                               GF_BUILT_ASSETS_DIR "/BlastsJSON", GF_BUILT_ASSETS_DIR "/BlastsJSONEnemy"});
        // Purged after the paths change, so that names resolved under the earlier paths are looked
        // up again.
        files->purgeCachedEntries();
        // Tables left by an earlier test may come from other directories. Dropping them makes the
        // next access load from the paths just set.
        forgetTables();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("blastanims.plist");
        // A fixed seed gives each test the same random sequence, whichever tests ran before.
        engine::Random::seed(7);
    }
    // Dropped again at the end, so that later tests with other fixtures do not meet the sample
    // tables.
    ~UnitTest() override { forgetTables(); }

    // The summon helpers are not reset here, which is why tests of their ids and serials count
    // from the first one they get.
    static void forgetTables() {
        PetMaster::resetInstance();
        PetTrait::resetInstance();
        PetCardLevel::resetInstance();
        TypeFactorMap::resetInstance();
        EnemyMaster::resetInstance();
        PetBlastCache::resetInstance();
        EnemyBlastCache::resetInstance();
        CellsProcessController::resetInstance();
    }

    static CellsProcessController* cells() { return CellsProcessController::getInstance(); }
    // Returns a copy, so a test may change its pet without touching the table.
    static PetMember petOf(uint16_t id) { return PetMaster::Instance()->getPetById(id); }
    static EnemyMember enemyOf(uint16_t id, uint16_t tier = 1) {
        return EnemyMaster::getInstance()->getEnemyByIdAndTier(id, tier);
    }

    // A cell node on the board at a cell's board position (cells 35 × 38 apart).
    GridCellNode* addCell(const CellVec2& pos) {
        GridCellNode* node = GridCellNode::create();
        node->setGridPosition(pos);
        // Columns run to the right and rows downwards from the top of a 480 high screen. Cell (2,
        // 3) lands at x = 20 + 70 - 17.5 = 72.5 and y = 480 - (114 + 87) - 28.5 = 250.5.
        node->setPosition(20 + pos.x * 35 - 17.5f, 480 - (pos.y * 38 + 87) - 28.5f);
        // The node gets the address of a fixture member, so it must not report once the fixture is
        // destroyed.
        node->setDelegate(&recorder_);
        board()->addChild(node, 3);
        return node;
    }

    // The writable form lets a test set the cell to give or clear the reports between two steps.
    RecordingBoard& recorder() { return recorder_; }
    const RecordingBoard& recorder() const { return recorder_; }
    // Reduces the reports to their names, so that a whole sequence can be compared in one
    // expectation, without cells and times.
    std::vector<std::string> reportNames() const {
        std::vector<std::string> names;
        for (const auto& r : recorder_.reports)
            names.push_back(r.what);
        return names;
    }

private:
    RecordingBoard recorder_;
};
