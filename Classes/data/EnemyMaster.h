#pragma once
#include <cstdint>
#include <map>

#include "data/EnemyMasterMember.h"
#include "data/EnemyMember.h"

// The enemy table "enemy.json", read once, and the factory of enemies ready for a board.
class EnemyMaster {
public:
    static EnemyMaster* getInstance();
    // Tests: the next getInstance() reads the table again.
    static void resetInstance();

    // The empty kind (id 0) for an unknown id.
    EnemyMasterMember getEnemyMasterMemberById(uint16_t id) const;
    // Full hit points and cooldown at that tier; the default enemy (no enemy) for 0 or an unknown id.
    EnemyMember getEnemyByIdAndTier(uint16_t id, uint16_t tier) const;
    size_t size() const { return kinds_.size(); }

private:
    EnemyMaster();

    std::map<uint16_t, EnemyMasterMember> kinds_;
};
