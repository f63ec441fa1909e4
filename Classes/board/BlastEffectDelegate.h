#pragma once
#include "board/BlastInfo.h"
#include "board/CellVec2.h"

class GridCellNode;

// How a blast effect reaches the board.
class BlastEffectDelegate {
public:
    virtual ~BlastEffectDelegate() = default;

    // The board's main cell at that position.
    virtual GridCellNode* onRequestGridCellNodeAt(const CellVec2& pos) = 0;
    virtual void onCellGetBlastedByPet(CellVec2 pos, PetBlastInfo info) = 0;
    virtual void onCellGetBlastedByEnemy(CellVec2 pos, EnemyBlastInfo info) = 0;
};
