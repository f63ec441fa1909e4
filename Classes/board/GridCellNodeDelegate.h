#pragma once
#include <cstdint>
#include <string>

#include "data/EnemyMember.h"
#include "data/ItemOrPetDropInfo.h"
#include "data/PetMember.h"

class GridCellNode;

// An enemy to put on a cell (a thrown enemy landing on a gem).
struct SummonEnemy {
    std::string name;  // empty when a cell asks for it
    int16_t enemyId = 0;
    uint16_t x = 0;
    uint16_t y = 0;
};

// How a board cell reaches the board; the cell skips every call while it has no delegate.
class GridCellNodeDelegate {
public:
    virtual ~GridCellNodeDelegate() = default;

    virtual void onGridCellNodeShowScore(int score) = 0;
    // The name may be empty.
    virtual void onGridCellNodeCreateParticle(GridCellNode* cell, const std::string& particleFile) = 0;
    // The cell's pet has blasted and still has blasts left.
    virtual void onGridCellNodeShouldAddToAutoBlast(GridCellNode* cell) = 0;
    virtual void onGridCellNodeSludgeRemove(GridCellNode* cell) = 0;
    // A pet without blasts left and without a successor leaves the cell.
    virtual void onGridCellNodePetRemove(GridCellNode* cell) = 0;
    // A pet on a shadow cell blasts.
    virtual void onGridCellNodeShadowPetBlast(GridCellNode* cell) = 0;
    virtual void onGridCellNodeCreateBurnDropGem(GridCellNode* cell) = 0;
    virtual void onGridCellNodeCreateJail(GridCellNode* cell) = 0;
    virtual void onGridCellNodeCreateSnowball(GridCellNode* cell) = 0;
    virtual void onGridCellNodeCreateBrick(GridCellNode* cell) = 0;
    virtual void onGridCellNodeCreateArmBrick(GridCellNode* cell) = 0;
    // Colour name: "red", "orange", "yellow", "green", "blue" or "purple".
    virtual void onGridCellNodeCreateIce(GridCellNode* cell, const std::string& colour) = 0;
    virtual void onGridCellNodeCreateEnemy(GridCellNode* cell, SummonEnemy enemy) = 0;
    // The boss's death animation has ended.
    virtual void onGridCellNodeBossDie(GridCellNode* cell) = 0;
    virtual void onGridCellNodeBossHurt(GridCellNode* cell, PetAttackResult result) = 0;
    // An enemy whose kind does not count for the objective has died.
    virtual void onGridCellNodeEnemyDie(GridCellNode* cell) = 0;
    // An enemy whose kind counts for the objective has died.
    virtual void onGridCellNodeEnemyDieNeedDeductCount(GridCellNode* cell) = 0;
    virtual void onGridCellNodeEnemyHurt(GridCellNode* cell, PetAttackResult result) = 0;
    // The pet's hit points reached 0 and its hit animation has ended.
    virtual void onGridCellNodePetDie(GridCellNode* cell) = 0;
    virtual void onGridCellNodePetHurt(GridCellNode* cell, EnemyAttackResult result) = 0;
    virtual void onGridCellNodeTombstoneDie(GridCellNode* cell) = 0;
    // The ice has finished breaking.
    virtual void onGridCellNodeIceBreak(GridCellNode* cell) = 0;
    // A killed enemy rolled a drop other than "null".
    virtual void onGridCellNodeCreateDropItem(GridCellNode* cell, ItemOrPetDropInfo drop) = 0;
};
