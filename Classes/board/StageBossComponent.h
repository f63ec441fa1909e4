#pragma once
#include <vector>

#include "board/CellVec2.h"
#include "board/StageEnemy.h"

class StageBoss;

// The invisible stand-in of a boss on one of its cells: it has no picture and forwards the record,
// the state, the actions, the blast effects and the targets to its boss, so every boss cell can be
// treated like an enemy cell and all of them share the boss's single state.
class StageBossComponent : public StageEnemy {
public:
    // Always succeeds.
    static StageBossComponent* create(StageBoss* boss);
    bool initWithBoss(StageBoss* boss);

    bool isBossComponent() const override { return true; }
    // The boss's.
    const engine::Size& getContentSize() const override;

    EnemyMember* getEnemy() override;
    State getState() override;
    void setState(State state) override;
    void enemyStopAllActions() override;
    void enemyRunAction(engine::Action* action) override;
    engine::FiniteTimeAction* getIdleAction() override;
    engine::FiniteTimeAction* getOnHitAction() override;
    engine::FiniteTimeAction* getOnAtkAction() override;
    engine::FiniteTimeAction* getOnAtkSpawnAction() override;
    bool isRepeatIdleAction() const override;
    void setBlastArr(const std::vector<BlastEffect*>& effects) override;
    std::vector<BlastEffect*> getBlastArr() override;
    std::vector<GridCellNode*> getTargetPetCells() override;
    void setTargetPetCells(const std::vector<GridCellNode*>& cells) override;
    bool isGridPosInBlastRadius(const CellVec2& cell) override;
    bool isGridPosInTarget(const CellVec2& cell) override;
    // The boss's death.
    void afterDie() override;

    void setCellPos(const CellVec2& cell) { cell_ = cell; }
    const CellVec2& getCellPos() const { return cell_; }
    StageBoss* getStageBoss() const { return boss_; }

private:
    StageBoss* boss_ = nullptr;  // not owned
    CellVec2 cell_;
};
