#pragma once
#include <vector>

#include "board/BlastInfo.h"
#include "board/CellVec2.h"
#include "board/GridCellNodeDelegate.h"
#include "board/StageGridCell.h"
#include "data/PetType.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class BlackBrick;
class BlastEffect;
class Brick;
class DarkSludge;
class Gem;
class Ice;
class ScoreSprite;
class Sludge;
class Snow;
class Spider;
class StageEnemy;
class StagePet;
class Tombstone;

namespace engine {
class SkeletonNode;
}

// One board cell's logical state and the pieces standing on it; GridCellNode adds what the rounds
// do to them. Obstacles the cell makes (sludge, bricks, snowballs, the mini spider) are its
// children; the gem, pet, enemy, tombstone and ice pieces are made and shown by the board and only
// pointed to here. The cell keeps a reference to every piece it points to, so a piece that has left
// its parent stays valid until the cell forgets it. A piece that could not be made leaves its
// pointer null while the code and levels stay as set.
class GridCellPieces : public engine::Node, public StageGridCell {
public:
    static constexpr float kWidth = 35;
    static constexpr float kHeight = 38;

    ~GridCellPieces() override;
    // Removes the gem, pet, enemy and next-pet pieces from their parents, then the cell itself, with
    // clean-up whatever the argument.
    void removeFromParentAndCleanup(bool cleanup) override;
    bool init() override;
    void initVars() {}

    void setGridPosition(const CellVec2& pos) { gridPos_ = pos; }
    const CellVec2& getGridPos() const { return gridPos_; }
    void setDelegate(GridCellNodeDelegate* delegate) { delegate_ = delegate; }
    GridCellNodeDelegate* getDelegate() const { return delegate_; }
    // The wait the next player-round processing observes.
    void setProcessDelay(float seconds) { processDelay_ = seconds; }
    float getProcessDelay() const { return processDelay_; }

    // ---- obstacles the cell makes
    void addSludge();
    void addDarkSludge();
    // Types 1..6 give the colour bricks, any other a plain brick; the cell keeps the given type.
    void addBrick(PetType type);
    void addBlackBrick();
    void addSnowball();
    void addSpider();
    void setBoss();
    void addBossSprite(engine::Sprite* boss);
    Sludge* getSludgeSprite() const { return sludge_.get(); }
    DarkSludge* getDarkSludgeSprite() const { return darkSludge_.get(); }
    Brick* getBrickSprite() const { return brick_.get(); }
    BlackBrick* getBlackBrickSprite() const { return blackBrick_.get(); }
    Snow* getSnowballSprite() const { return snowball_.get(); }
    Spider* getSpiderSprite() const { return spider_.get(); }

    // ---- pieces the board makes
    // Nothing when the cell already carries a tombstone code.
    void setTombstoneSprite(Tombstone* tombstone);
    Tombstone* getTombstoneSprite() const { return tombstone_.get(); }
    // Nothing when the cell already carries a frozen code; null clears the ice flag.
    void setIceSprite(Ice* ice);
    Ice* getIceSprite() const { return ice_.get(); }
    void setCutOut() { setItemId(ItemCutOut); }
    void setNoItemCell() { setItemId(ItemNoItem); }
    void setUnbreakable() { setItemId(ItemUnbreakable); }
    void setGemId(uint16_t code) { setItemId(code); }
    void setGemSprite(Gem* gem);
    Gem* getGemSprite() const { return gem_.get(); }
    // Removes the gem piece from its parent and forgets it.
    void clearGemSprite();
    // Places the pet's blast effects around this cell.
    void setStagePet(StagePet* pet);
    StagePet* getStagePet() const { return pet_.get(); }
    // A pet from the stage map: the cell takes its colour's gem and loses its gem piece.
    void setTmxPet(StagePet* pet);
    // A boss component keeps its boss's effects where they are.
    void setStageEnemy(StageEnemy* enemy);
    StageEnemy* getStageEnemy() const { return enemy_.get(); }
    // An enemy from the stage map or thrown onto the cell: code 20, the gem piece goes.
    void setTmxEnemy(StageEnemy* enemy);
    void setNextPet(StagePet* pet);
    StagePet* getNextPet() const { return nextPet_.get(); }
    // Turns the cell into a gap: a pet, else an enemy, else the gem piece is forgotten (the caller
    // removes the picture). On a cell holding both a pet and an enemy only the pet goes and the
    // enemy flag stays (logged).
    void setGap();

    // ---- presentation
    void highlight();
    void unhighlight();
    bool isHighlighted() const { return highlighted_; }
    engine::Sprite* getCursor() const { return cursor_.get(); }
    void setPetPressed(bool pressed);
    void setEnemyPressed(bool pressed);
    void startFlash();
    void stopFlash();
    bool isFlashing() const { return flashing_; }
    // Bosses 10803, 10806 and 10810 show no hint.
    void showBlastHint();
    void hideBlastHint();
    void setScoreSprite(ScoreSprite* score);
    ScoreSprite* getScoreSprite() const { return scoreSprite_; }
    void resetScoreFlag() { scoreSet_ = false; }
    bool getIsScoreSet() const { return scoreSet_; }

    // ---- sludge
    bool hasSludge() const { return getSludgeLv() != 0; }
    bool hasDarkSludge() const { return getSludgeLv() == 2; }
    // The piece of the current level breaks at once; then one level less.
    void breakSludge();

    // Where a cell lies on the board, relative to this cell's own position. Coordinates count as the
    // board's unsigned cell coordinates, so a cell left of or above the board lies far off it.
    engine::Vec2 getBoardPositionOf(const CellVec2& cell) const;

    bool isBlastedNow() const { return blastedNow_; }
    engine::SkeletonNode* getPetAnimation() const { return petAnimation_; }

protected:
    // Adds an obstacle piece at the cell's origin.
    template <class Piece>
    Piece* placeObstacle(Piece* piece, int z);
    void placeBlastEffects(const std::vector<BlastEffect*>& effects);
    void preloadStageEnemySound();
    // The piece the cursor stands on: the enemy, else the pet, else the gem; null when none.
    engine::Sprite* getCursorUnit() const;
    bool showsGemFrames() const;

    engine::SkeletonNode* petAnimation_ = nullptr;  // child while the pet's match effect runs
    CellVec2 gridPos_;
    GridCellNodeDelegate* delegate_ = nullptr;  // not owned
    engine::RefPtr<Sludge> sludge_;
    engine::RefPtr<DarkSludge> darkSludge_;
    engine::RefPtr<Brick> brick_;
    engine::RefPtr<BlackBrick> blackBrick_;
    engine::RefPtr<Tombstone> tombstone_;
    engine::RefPtr<Ice> ice_;
    engine::RefPtr<Snow> snowball_;
    engine::RefPtr<Gem> gem_;
    engine::RefPtr<StagePet> pet_;
    engine::RefPtr<StagePet> nextPet_;
    engine::RefPtr<Spider> spider_;
    engine::RefPtr<StageEnemy> enemy_;
    bool highlighted_ = false;
    engine::RefPtr<engine::Sprite> cursor_;
    ScoreSprite* scoreSprite_ = nullptr;  // not owned
    bool scoreSet_ = false;
    bool blastedNow_ = false;
    bool flashing_ = false;
    float processDelay_ = 0;
};
