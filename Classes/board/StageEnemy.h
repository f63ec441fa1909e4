#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "board/BlastEffect.h"
#include "board/CellVec2.h"
#include "board/WithHPGem.h"
#include "data/EnemyMember.h"
#include "data/PetTrait.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/scene/SpriteFrame.h"

class GridCellNode;

// One enemy standing on a board cell: a frame-animated sprite with its own copy of the enemy's
// record, the pet cells it strikes this enemy round and the cells its blast covers.
//
// States: 0 before the first idle, 1 idle, 2 hit, 3 attacking, 4 dying (final: the enemy removes
// itself after its death animation). A hit that arrives while the enemy is not idle changes
// nothing but still runs the after-hit call-back, so the board's count of hit animations drops.
class StageEnemy : public WithHPGem {
public:
    enum State { StateNone = 0, StateIdle = 1, StateHit = 2, StateAttacking = 3, StateDying = 4 };

    // Null when the enemy's first frame is missing.
    static StageEnemy* create(const EnemyMember& enemy);
    bool initWithEnemyMember(const EnemyMember& enemy);
    ~StageEnemy() override;

    PetMember* getPet() override { return nullptr; }
    EnemyMember* getEnemy() override { return &enemy_; }
    std::string getSpriteFrameName() const override { return ""; }
    std::string getSpriteFramesFileName() const override { return "Enemies/enemyanims.plist"; }
    // (w / 4, h / 4).
    engine::Vec2 getItemPositionOffset() override;
    // Lets go of the four actions.
    void cleanup() override;
    // Lets go of both call-backs first.
    void removeFromParentAndCleanup(bool cleanup) override;

    virtual State getState();
    virtual void setState(State state);
    // On a boss component these act on the boss.
    virtual void enemyStopAllActions();
    virtual void enemyRunAction(engine::Action* action);
    virtual void setIdle();
    virtual void setDie();
    virtual void setHit();
    // The attack, ending in the hit handling instead of idle (an enemy that dies by attacking).
    virtual void setAtkButUsingAfterHit();
    virtual void setAtk();
    virtual void executeCallback() {}
    // The kept actions; they are run as copies.
    virtual engine::FiniteTimeAction* getIdleAction();
    virtual engine::FiniteTimeAction* getOnHitAction();
    virtual engine::FiniteTimeAction* getOnAtkAction();
    virtual engine::FiniteTimeAction* getOnAtkSpawnAction();
    virtual bool isBossComponent() const { return false; }
    virtual bool isRepeatIdleAction() const { return repeatIdle_; }
    // The effects are kept alive by the enemy; the board adds them to itself.
    virtual void setBlastArr(const std::vector<BlastEffect*>& effects);
    virtual std::vector<BlastEffect*> getBlastArr();
    virtual std::vector<GridCellNode*> getTargetPetCells();
    // All of them with "Showblastanyway"; otherwise "Attackcount" of them drawn at random.
    virtual void setTargetPetCells(const std::vector<GridCellNode*>& cells);
    virtual bool isGridPosInBlastRadius(const CellVec2& cell);
    virtual bool isGridPosInTarget(const CellVec2& cell);
    // Retained until run once.
    virtual void setAfterHitCallback(engine::CallFunc* callback);
    virtual bool isAfterHitCallbackSet() const { return afterHitCallback_ != nullptr; }
    virtual void setAfterDieCallback(engine::CallFunc* callback);
    virtual bool isAfterDieCallbackSet() const { return afterDieCallback_ != nullptr; }
    virtual void initVar();
    virtual engine::Vector<engine::SpriteFrame*> getIdleAnimationFrames();
    virtual void setupIdleAction();
    virtual engine::Vector<engine::SpriteFrame*> getOnHitAnimationFrames();
    virtual void setupOnHitAction();
    virtual engine::Vector<engine::SpriteFrame*> getOnAtkAnimationFrames();
    virtual void setupOnAtkAction();
    virtual void setupOnAtkSpawnAction();
    virtual void setupThrowBombEnemyAnimNode();
    virtual void showThrowBombEnemyAnimNode();
    virtual void cleanupThrowBombEnemyAnimNode();
    // The bomb of a "throwbomb" attack flies up off the screen.
    virtual void onAtkSpawnActionByThrowBombEnemy();
    virtual void afterHit();
    virtual void afterDie();
    virtual void afterAtk();

    void setAllowBlast(bool allow) { allowBlast_ = allow; }
    bool isAllowBlast() const { return allowBlast_; }
    void showBlastHint();
    void hideBlastHint();
    // Removes every effect from its parent; the list keeps them.
    void clearBlastEffect();

    // A pet trait's effect on this enemy, named "<plist><serial>".
    void addPetTraitParticle(const PetTraitPListParticle& particle);
    void removePetTraitParticle(const PetTraitPListParticle& particle);

    engine::Sprite* getThrowBombEnemyAnimNode() const { return throwBombNode_; }
    float getIdleFrameDelay() const { return idleFrameDelay_; }

protected:
    // Frame names: the enemy id (a boss: its "Bossfilename") followed by the suffix.
    virtual std::string getFrameName(const std::string& suffix) const;
    engine::Vector<engine::SpriteFrame*> framesOf(const std::vector<std::string>& suffixes) const;
    static engine::FiniteTimeAction* frameAnimation(const engine::Vector<engine::SpriteFrame*>& frames,
                                                    float delay);
    // "isBossComponent at x:%d, y:%d", "isBoss" or "isEnemy", after the operation's name.
    void logWho(const char* operation);
    void playSound(const std::string& file) const;
    // Runs the kept call-back once and forgets it.
    static void runOnce(engine::RefPtr<engine::CallFunc>& callback);

    State state_ = StateNone;
    float idleFrameDelay_ = 0;
    float hitFrameDelay_ = 0;
    float atkFrameDelay_ = 0;
    engine::RefPtr<engine::FiniteTimeAction> idleAction_;
    engine::RefPtr<engine::FiniteTimeAction> onHitAction_;
    engine::RefPtr<engine::FiniteTimeAction> onAtkAction_;
    engine::RefPtr<engine::FiniteTimeAction> onAtkSpawnAction_;
    bool repeatIdle_ = false;
    EnemyMember enemy_;
    bool allowBlast_ = false;
    std::vector<engine::RefPtr<BlastEffect>> blastArr_;
    std::vector<GridCellNode*> targetPetCells_;
    engine::RefPtr<engine::CallFunc> afterHitCallback_;
    engine::RefPtr<engine::CallFunc> afterDieCallback_;
    engine::Sprite* throwBombNode_ = nullptr;  // child
    std::mutex stateMutex_;
};
