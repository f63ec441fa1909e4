#pragma once
#include <string>

#include "board/BlastEffectDelegate.h"
#include "board/BlastInfo.h"
#include "board/CellVec2.h"
#include "board/GridItem.h"
#include "data/Blast.h"
#include "engine/base/Color.h"

// One cell of a pet's or an enemy's blast pattern, standing on the cell its offset points to: it
// shows the coloured hint underlay and plays the blast, throw or attack on that cell, handing the
// blast to the board through its delegate at the right moment of the animation.
//
// A pet's blast releases the blast count its cell added once its animation has ended; an enemy's
// blast is released by the board when its report has been handled. Effects off the board play and
// report nothing; without a delegate they play but report nothing.
class BlastEffect : public GridItem {
public:
    // The underlay colour.
    enum BlastHintType : int {
        BlastHintDefault = 0,
        BlastHintConvert = 1,  // a pet that converts gems to its target colour
        BlastHintRed = 2,      // also every enemy
        BlastHintOrange = 3,
        BlastHintYellow = 4,
        BlastHintGreen = 5,
        BlastHintBlue = 6,
        BlastHintPurple = 7,
    };

    static BlastEffect* create(const Blast& blast, BlastHintType hintType);
    using GridItem::init;  // the plain init() stays visible beside this one
    bool init(const Blast& blast, BlastHintType hintType);
    ~BlastEffect() override;

    static engine::Color3B getHintColor(BlastHintType hintType);

    // No frame of its own: its picture is the underlay.
    std::string getSpriteFrameName() const override { return ""; }
    // The GridItem offset plus (1, 7).
    engine::Vec2 getItemPositionOffset() override;

    const Blast& getBlast() const { return blast_; }
    void setDelegate(BlastEffectDelegate* delegate) { delegate_ = delegate; }
    BlastEffectDelegate* getDelegate() const { return delegate_; }
    // May lie off the board.
    void setGridPosition(const CellVec2& pos) { gridPos_ = pos; }
    const CellVec2& getGridPosition() const { return gridPos_; }

    void setupHint(BlastHintType hintType);
    engine::Sprite* getHint() const { return hint_; }
    // Fully visible Delay / 6 s later.
    void showHint();
    void hideHint();

    void petBlast(const PetBlastInfo& info);

    // Blast-radius attacks: the main animation after Delay + 0.3 s.
    void enemyBlast(const EnemyBlastInfo& info);
    void enemyBurnDropGem(const EnemyBlastInfo& info);
    void enemyMakeJail(const EnemyBlastInfo& info);
    void enemyIceBlast(const EnemyBlastInfo& info);
    // Throws: the piece flies from the thrower's cell to this one.
    void enemyCreateEnemy(const EnemyBlastInfo& info);
    void enemyCreateBrick(const EnemyBlastInfo& info);
    void enemyCreateArmBrick(const EnemyBlastInfo& info);
    void enemyCreateSnowball(const EnemyBlastInfo& info);

    void setupAnimNode();
    void setupAnimIceBlastNode();
    void setupAnimMakeJailNode();
    void setupAnimBurnDropGemNode();
    void setupCreateEnemyAnimNode(const EnemyBlastInfo& info);
    void setupCreateBrickAnimNode(const EnemyBlastInfo& info);
    void setupCreateArmBrickAnimNode(const EnemyBlastInfo& info);
    void setupCreateSnowballAnimNode(const EnemyBlastInfo& info);

    // Releases one blast count, then removes the animation node; nothing without the node.
    void cleanupAnimNode();
    void cleanupEnemyAnimNode();
    void cleanupAnimIceBlastNode();
    void cleanupAnimMakeJailNode();
    void cleanupAnimBurnDropGemNode();
    // Dust where the piece landed, then the piece goes.
    void cleanupCreateEnemyAnimNode();
    void cleanupCreateBrickAnimNode();
    void cleanupCreateArmBrickAnimNode();
    void cleanupCreateSnowballAnimNode();

    engine::Sprite* getAnimNode() const { return animNode_; }
    engine::Sprite* getCreateEnemyAnimNode() const { return createEnemyNode_; }
    engine::Sprite* getAnimIceBlastNode() const { return iceBlastNode_; }
    engine::Sprite* getCreateBrickAnimNode() const { return createBrickNode_; }
    engine::Sprite* getCreateArmBrickAnimNode() const { return createArmBrickNode_; }
    engine::Sprite* getCreateSnowballAnimNode() const { return createSnowballNode_; }
    engine::Sprite* getAnimMakeJailNode() const { return makeJailNode_; }
    engine::Sprite* getAnimBurnDropGemNode() const { return burnDropGemNode_; }

private:
    // Which extra node of the blast-radius family delivers the report.
    enum class RadiusKind { Blast, BurnDrop, MakeJail, Ice };
    // Which piece a throw flies.
    enum class ThrowKind { Brick, ArmBrick, Snowball };

    engine::Sprite* makeChildNode(engine::Sprite*& slot);
    void removeChildNode(engine::Sprite*& slot);
    void playRadiusAttack(const EnemyBlastInfo& info, RadiusKind kind);
    void throwPiece(const EnemyBlastInfo& info, ThrowKind kind);
    engine::Sprite*& throwSlot(ThrowKind kind);
    void reportPet(const PetBlastInfo& info);
    void reportEnemy(const EnemyBlastInfo& info);
    // The colour gem at this effect's cell when it is free to be jailed or frozen; 0 otherwise.
    PetType freeGemTypeAtCell() const;

    Blast blast_;
    engine::Sprite* hint_ = nullptr;
    engine::Sprite* animNode_ = nullptr;
    engine::Sprite* createEnemyNode_ = nullptr;
    engine::Sprite* iceBlastNode_ = nullptr;
    engine::Sprite* createBrickNode_ = nullptr;
    engine::Sprite* createArmBrickNode_ = nullptr;
    engine::Sprite* createSnowballNode_ = nullptr;
    engine::Sprite* makeJailNode_ = nullptr;
    engine::Sprite* burnDropGemNode_ = nullptr;
    CellVec2 gridPos_;
    BlastEffectDelegate* delegate_ = nullptr;
};
