#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/BlastEffect.h"
#include "board/CellVec2.h"
#include "data/EnemyMember.h"
#include "engine/base/Geometry.h"

class StageBoss;
class StageBossComponent;
class StageEnemy;

// An enemy placed by the stage map (or put down during play).
struct TmxEnemy {
    std::string zoneFileName;
    uint16_t stageIndex = 0;  // the zone's selected stage
    uint16_t enemyId = 0;
    uint16_t tier = 1;
    engine::Vec2 position;  // the cell's position on the board
    CellVec2 cell;
};

// Makes the board's enemies, bosses and boss components, numbering each enemy record with the next
// board serial. The counter lives for the whole run and is never reset between stages. The caller
// adds the pieces and their effects to the board.
class EnemySummonHelper {
public:
    static EnemySummonHelper* getInstance();
    // The next getInstance() counts its serials from 1 again.
    static void resetInstance();

    // Empty for a kind without an "Attacktype".
    std::vector<BlastEffect*> createBlastEffectForEnemy(const EnemyMember& enemy);
    // Null when the piece cannot be made.
    StageEnemy* getStageEnemy(const TmxEnemy& request);
    StageBoss* getStageBoss(const TmxEnemy& request);
    // Each component uses up one serial, though its record is not kept.
    StageBossComponent* getStageBossComponent(StageBoss* boss);

private:
    EnemySummonHelper() = default;
    EnemyMember recordFor(const TmxEnemy& request);
    uint16_t nextSerial() { return serialCounter_++; }

    uint16_t serialCounter_ = 1;
};
