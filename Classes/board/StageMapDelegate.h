#pragma once
#include <cstdint>

#include "data/PetType.h"
#include "engine/base/Geometry.h"
#include "social/FriendData.h"

class DropGem;
class EnemyMember;
class PetMember;

// How the board reports to its owner, the stage scene. The owner answers every slot; the board never
// asks isAllowMove.
class StageMapDelegate {
public:
    // The first touch movement over a board cell in this play.
    virtual void onGameStart() = 0;
    // A valid swap or a finished pet walk has been counted as a move.
    virtual void afterPlayerMove() = 0;
    virtual void onSludgeCountUpdate() = 0;
    // After the enemy count fell, and after an enemy was created during play.
    virtual void onEnemyCountUpdate() = 0;
    virtual void onGemCollected(PetType type) = 0;
    virtual void onScoreUpdate(unsigned short score) = 0;
    // Where collected things fly to on the owner's display.
    virtual engine::Vec2 getRefGemCollectedPosition() const = 0;
    // The friend whose leader pet was borrowed for this play.
    virtual FriendData getPetPanelFriendData() const = 0;
    // A drop piece was made; the answer is the point it flies to.
    virtual engine::Vec2 onDropGemCollected(DropGem* drop) = 0;
    virtual void onGemGemCollected() = 0;
    virtual void onEggGemCollected() = 0;
    virtual void onHeartGemCollected() = 0;
    virtual void onSilverCoinCollected() = 0;
    virtual void onGoldCoinCollected() = 0;
    // The board has finished the stage (after the bonus, or at once without it); told once.
    virtual void afterGameOver() = 0;
    virtual void onEnemyHitCritical() = 0;
    // An enemy's attack put a brick, an armoured brick, a snowball or an enemy on the board.
    virtual void onEnemyDropItemOnMap() = 0;
    virtual void onPetGetHurt() = 0;
    virtual void onBossGetHit() = 0;
    virtual void onBossGetKilled() = 0;
    // The objective was reached: may the end-of-stage bonus start now?
    virtual bool onGlimmerrushShouldStart() = 0;
    // A bonus pet was placed.
    virtual void onGlimmerFlushPetSpawned() = 0;
    virtual void onPetBlastHintShown(PetMember* pet) = 0;
    virtual void afterPetBlastHintShown() = 0;
    virtual void onEnemyBlastHintShown(EnemyMember* enemy) = 0;
    virtual void afterEnemyBlastHintShown() = 0;
    // The last brick broke on a "Free Duskfang" stage and the villain was freed.
    virtual void onAllBricksBroke() = 0;
    virtual bool isAllowMove() = 0;
    // False makes the board ignore a touch movement at that location.
    virtual bool isValidTouch(const engine::Vec2& location) = 0;
    // Moves or seconds left.
    virtual unsigned short getCounter() const = 0;
    // The board settled after a move: no fall, no auto-blast, no cascade left.
    virtual void onFinishAllDrop() = 0;
    // Show a pet's remaining moves at a board point.
    virtual void onPetMoveCounterUpdate(const engine::Vec2& point, int moves) = 0;
    virtual void onPetMoveCounterUpdateShouldHide() = 0;

protected:
    ~StageMapDelegate() = default;
};
