#pragma once
#include <map>
#include <string>
#include <vector>

#include "UnitTest.h"
#include "board/BlastEffect.h"
#include "board/EnemySummonHelper.h"
#include "board/Gem.h"
#include "board/PetSummonHelper.h"
#include "board/StageBoss.h"
#include "board/StageBossComponent.h"
#include "board/StageEnemy.h"
#include "board/StagePet.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/base/Recorder.h"

// A recording board that also plays the board's part in a blast: it hands a pet's blast to the
// cell it reaches, and an enemy's blast to a cell the attack type may affect (releasing the blast
// count itself otherwise). It keeps the arguments the plain recorder drops.
class RoundBoard : public RecordingBoard {
public:
    // Filled by cellAt. These are plain pointers, so the map keeps no cell alive.
    std::map<CellVec2, GridCellNode*> cells;
    std::vector<std::string> particles;
    std::vector<std::string> iceColours;
    std::vector<SummonEnemy> summons;
    // Holds hits on enemies and on bosses together, in the order they were reported.
    std::vector<PetAttackResult> petHits;
    std::vector<EnemyAttackResult> enemyHits;
    // A running sum of points, not a number of reports: scores of 50 and 30 leave 80 here.
    int scores = 0;

    // Uses find because operator[] would insert a null entry for an unknown position, and bossOn
    // would then take that null for an existing cell.
    GridCellNode* onRequestGridCellNodeAt(const CellVec2& pos) override {
        auto it = cells.find(pos);
        return it != cells.end() ? it->second : nullptr;
    }
    // The report is recorded before the lookup, so a blast that lands where no cell exists still
    // shows up in the records.
    void onCellGetBlastedByPet(CellVec2 pos, PetBlastInfo info) override {
        RecordingBoard::onCellGetBlastedByPet(pos, info);
        if (GridCellNode* cell = onRequestGridCellNodeAt(pos))
            cell->getBlastedByPet(info);
    }
    void onCellGetBlastedByEnemy(CellVec2 pos, EnemyBlastInfo info) override {
        RecordingBoard::onCellGetBlastedByEnemy(pos, info);
        GridCellNode* cell = onRequestGridCellNodeAt(pos);
        // A "blastradius" attack may only reach pets; every other type may only reach colour gems
        // that are neither pets nor obstacles. So "blastradius" landing on a plain gem is not
        // passed on and goes to deduceBlastCount instead, as does any blast on a position without
        // a cell.
        const std::string& type = info.enemy.getEnemyMasterMember().Attacktype;
        const bool valid =
            cell != nullptr &&
            ((cell->isPet() && type == "blastradius") ||
             (cell->isColorGem() && !cell->isPet() && !cell->isObstacle() && type != "blastradius"));
        if (valid)
            cell->getBlastedByEnemy(info);
        else
            CellsProcessController::getInstance()->deduceBlastCount();
    }
    void onGridCellNodeShowScore(int score) override {
        RecordingBoard::onGridCellNodeShowScore(score);
        scores += score;
    }
    void onGridCellNodeCreateParticle(GridCellNode* c, const std::string& file) override {
        RecordingBoard::onGridCellNodeCreateParticle(c, file);
        particles.push_back(file);
    }
    void onGridCellNodeCreateIce(GridCellNode* c, const std::string& colour) override {
        RecordingBoard::onGridCellNodeCreateIce(c, colour);
        iceColours.push_back(colour);
    }
    void onGridCellNodeCreateEnemy(GridCellNode* c, SummonEnemy enemy) override {
        RecordingBoard::onGridCellNodeCreateEnemy(c, enemy);
        summons.push_back(enemy);
    }
    void onGridCellNodeEnemyHurt(GridCellNode* c, PetAttackResult result) override {
        RecordingBoard::onGridCellNodeEnemyHurt(c, result);
        petHits.push_back(result);
    }
    void onGridCellNodeBossHurt(GridCellNode* c, PetAttackResult result) override {
        RecordingBoard::onGridCellNodeBossHurt(c, result);
        petHits.push_back(result);
    }
    void onGridCellNodePetHurt(GridCellNode* c, EnemyAttackResult result) override {
        RecordingBoard::onGridCellNodePetHurt(c, result);
        enemyHits.push_back(result);
    }
    // The board turns a cell emptied by a death into a gap, as the real one does.
    void onGridCellNodeEnemyDie(GridCellNode* c) override {
        RecordingBoard::onGridCellNodeEnemyDie(c);
        c->setGap();
    }
    void onGridCellNodeEnemyDieNeedDeductCount(GridCellNode* c) override {
        RecordingBoard::onGridCellNodeEnemyDieNeedDeductCount(c);
        c->setGap();
    }

    // Matches the whole report name; each comparison adds 0 or 1.
    size_t count(const std::string& what) const {
        size_t n = 0;
        for (const auto& r : reports)
            n += r.what == what;
        return n;
    }
};

// Cells on a board that plays its part in blasts, with pieces made as the board's set-up makes them
// and the cells barrier reporting its completions to `completions`.
class RoundTest : public UnitTest {
protected:
    // The callback captures this fixture by pointer, so it may only fire while the fixture is
    // alive.
    RoundTest() {
        cells()->setCallback(engine::CallFunc::create([this] { ++completions; }));
    }

    // Both steps matter: the delegate lets the cell report to the board, and the map entry lets
    // the board find the cell. A second call for the same position replaces the entry.
    GridCellNode* cellAt(const CellVec2& pos) {
        GridCellNode* cell = addCell(pos);
        cell->setDelegate(&grid);
        grid.cells[pos] = cell;
        return cell;
    }
    // The id is set on the cell as well as used for the sprite, so the two agree.
    Gem* gemOn(GridCellNode* cell, uint16_t gemId) {
        cell->setGemId(gemId);
        Gem* gem = Gem::createWithGemId(gemId);
        gem->setCellPosition(cell->getPosition());
        board()->addChild(gem, 3);
        cell->setGemSprite(gem);
        return gem;
    }
    // Gives null, with the cell unchanged, when the helper makes no pet for the id.
    StagePet* petOn(GridCellNode* cell, uint16_t id) {
        StagePet* pet = makePet(id, cell);
        if (pet != nullptr)
            cell->setTmxPet(pet);
        return pet;
    }
    // A pet on the board, not yet on a cell.
    StagePet* makePet(uint16_t id, GridCellNode* cell) {
        // The cell only supplies the two positions here; attaching the pet is left to petOn.
        StagePet* pet =
            PetSummonHelper::getInstance()->getStagePet(TmxPet{id, cell->getPosition(), cell->getGridPos()});
        if (pet == nullptr)
            return nullptr;
        board()->addChild(pet, 4);
        // Effects are children of the board, not of the pet, and sit at order 8, above gems (3),
        // pets and enemies (4) and bosses (5).
        for (BlastEffect* effect : pet->getBlastArr()) {
            effect->setDelegate(&grid);
            board()->addChild(effect, 8);
        }
        pet->setAllowBlast(true);
        return pet;
    }
    StageEnemy* enemyOn(GridCellNode* cell, uint16_t id) {
        StageEnemy* enemy = EnemySummonHelper::getInstance()->getStageEnemy(
            TmxEnemy{"red1.json", 0, id, 1, cell->getPosition(), cell->getGridPos()});
        if (enemy == nullptr)
            return nullptr;
        board()->addChild(enemy, 4);
        for (BlastEffect* effect : enemy->getBlastArr()) {
            effect->setDelegate(&grid);
            board()->addChild(effect, 8);
        }
        cell->setTmxEnemy(enemy);
        return enemy;
    }
    // A 2 x 2 boss whose top-left cell is `topLeft`; returns the boss.
    StageBoss* bossOn(const CellVec2& topLeft, uint16_t id) {
        // Placed before the boss is requested, so this cell stays on the grid even when null is
        // returned.
        GridCellNode* first = cellAt(topLeft);
        StageBoss* boss = EnemySummonHelper::getInstance()->getStageBoss(
            TmxEnemy{"red1.json", 0, id, 1, first->getPosition(), topLeft});
        if (boss == nullptr)
            return nullptr;
        board()->addChild(boss, 5);
        for (BlastEffect* effect : boss->getBlastArr()) {
            effect->setDelegate(&grid);
            // Blast offsets count from the top-left cell: with topLeft (2, 3), an offset of (1, 0)
            // puts the effect at (3, 3).
            effect->setGridPosition(topLeft + CellVec2(effect->getBlast().X, effect->getBlast().Y));
            board()->addChild(effect, 8);
        }
        for (int dx = 0; dx < 2; ++dx) {
            for (int dy = 0; dy < 2; ++dy) {
                const CellVec2 pos = topLeft + CellVec2(dx, dy);
                // Reuses cells a test has already placed, and the first one made above, so
                // pointers held by the test stay the ones on the grid.
                GridCellNode* cell = grid.cells.count(pos) ? grid.cells[pos] : cellAt(pos);
                // Each of the four cells gets its own component, all made from the one boss.
                StageBossComponent* component = EnemySummonHelper::getInstance()->getStageBossComponent(boss);
                boss->addStageBossComponent(pos, component);
                cell->setBoss();
                cell->setStageEnemy(component);
            }
        }
        return boss;
    }

    // Lists the cells and starts a pass of the round.
    void playerPass(const std::vector<GridCellNode*>& list) {
        for (GridCellNode* cell : list)
            cells()->addProcessCell(cell);
        cells()->startProcessingCellsInPlayerRound();
    }
    void enemyPass(GridCellNode* attacker) {
        cells()->addProcessCell(attacker);
        cells()->startProcessingCellsInEnemyRound();
    }
    // Waits for the controller to become idle rather than for a completion, so completions can be
    // checked separately afterwards.
    bool settles(float seconds = 5) {
        return runUntil([] { return cells()->isIdle(); }, seconds);
    }

    // Lets a test deliver a blast straight to a cell without starting a pass. The pet must not be
    // null.
    static PetBlastInfo blastFrom(StagePet* pet, const CellVec2& source) {
        return PetBlastInfo(*pet->getPet(), pet->getContentSize(), source, nullptr);
    }
    // Compares the first recorded argument of each playEffect call, so the file name must match
    // exactly.
    static size_t played(const std::string& file) {
        size_t n = 0;
        for (const auto& call : engine::Recorder::get().calls("audio", "playEffect"))
            n += call.args.at(0).asString() == file;
        return n;
    }

    // Cells and effects keep this object's address as their delegate.
    RoundBoard grid;
    int completions = 0;
};
