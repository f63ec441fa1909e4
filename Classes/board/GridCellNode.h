#pragma once
#include "board/BlastInfo.h"
#include "board/GridCellPieces.h"

// A board cell with its round rules: what a match, a pet's blast and an enemy's attack do to the
// pieces on it, and how it reports to the barriers and to the board. It reports only through its
// delegate, and skips every report without one.
class GridCellNode : public GridCellPieces {
public:
    static GridCellNode* create();
    ~GridCellNode() override;

    // ---- the player round (GridCellNodePlayerRound.cpp)
    void processInPlayerRound(PetBlastInfo info);
    void processInPlayerRoundDelayed(PetBlastInfo info);
    void getBlastedByPet(PetBlastInfo info);
    void getBlastedByPetNoProcess(PetBlastInfo info);
    void petBlast();
    void summonPet(bool removeGem);
    void hurtEnemy(PetBlastInfo info);
    void hurtEnemyByMatching();
    void hurtBoss(PetBlastInfo info);
    void hurtBossByMatching();
    void deductBrick();
    void deductSnow();
    void deductIce();
    void runGemMatchAnim();
    void runBurntGemMatchAnim();
    void afterBrickBreak();
    void afterSnowBreak();
    void afterIceBreak();
    void afterEnemyHurt();
    void afterEnemyHurtByMatching();
    void afterEnemyDie();
    void afterEnemyDieByMatching();
    void afterBossHurt();
    void afterBossHurtByMatching();
    void afterBossDie();
    void afterBossDieByMatching();

    // ---- the enemy round (GridCellNodeEnemyRound.cpp)
    void processInEnemyRound(EnemyBlastInfo info);
    void getBlastedByEnemy(EnemyBlastInfo info);
    void deduceBlastCount(float elapsed);
    void enemyBlast();
    void enemyBurnDropGem();
    void enemyIceBlast();
    void enemyMakeJail();
    void enemyThrowObject();
    void enemyThrowBrick();
    void enemyThrowArmBrick();
    void enemyThrowSnowball();
    void hurtPet(EnemyBlastInfo info);
    void afterPetHurt();
    void createBurnDropGem(EnemyBlastInfo info);
    void createIce(EnemyBlastInfo info);
    void createJail(EnemyBlastInfo info);
    void createEnemy(EnemyBlastInfo info);
    void createBrick(EnemyBlastInfo info);
    void createArmBrick(EnemyBlastInfo info);
    void createSnowball(EnemyBlastInfo info);
};
