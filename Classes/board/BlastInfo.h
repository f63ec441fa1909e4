#pragma once
#include "board/CellVec2.h"
#include "data/EnemyMember.h"
#include "data/PetMember.h"
#include "engine/base/Geometry.h"

class GridCellNode;

// A pet's blast on its way from the pet's blast effect through the board to the cell it reaches.
// An empty record (source cell (-1, -1), no node) stands for a hit by matching.
struct PetBlastInfo {
    PetBlastInfo() = default;
    PetBlastInfo(const PetMember& attacker, const engine::Size& pieceSize, const CellVec2& cell,
                 GridCellNode* node)
        : pet(attacker), size(pieceSize), sourceCell(cell), sourceNode(node) {}

    PetMember pet;
    engine::Size size;  // content size of the attacking pet's piece
    CellVec2 sourceCell;
    GridCellNode* sourceNode = nullptr;
};

// The same for an enemy's blast, throw or attack.
struct EnemyBlastInfo {
    EnemyBlastInfo() = default;
    EnemyBlastInfo(const EnemyMember& attacker, const engine::Size& pieceSize, const CellVec2& cell,
                   GridCellNode* node)
        : enemy(attacker), size(pieceSize), sourceCell(cell), sourceNode(node) {}

    EnemyMember enemy;
    engine::Size size;
    CellVec2 sourceCell;
    GridCellNode* sourceNode = nullptr;
};
