#pragma once
#include <memory>

#include "stage/StageBattleStats.h"

class EnemyMember;

// The battle statistics of an enemy on the board, shown while the board shows its blast area.
class StageEnemyBattleStats : public StageBattleStats {
public:
    // Empty when the layout is missing or set-up fails.
    static std::shared_ptr<StageEnemyBattleStats> Create(EnemyMember* enemy);
    bool setUp(EnemyMember* enemy);

    EnemyMember* getEnemy() const { return enemy_; }

private:
    EnemyMember* enemy_ = nullptr;  // not owned
};
