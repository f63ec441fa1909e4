/*
 * Passes enemy calls made on one cell to the boss, so a state, action or target set through one
 * component is seen through all the others. Without a boss, the size, record, state and repeat
 * flag come from the base class, action getters give null, lists are empty, tests are false and
 * the remaining setters do nothing.
 */
#include "board/StageBossComponent.h"

#include "board/StageBoss.h"
#include "engine/scene/Create.h"

using namespace engine;

StageBossComponent* StageBossComponent::create(StageBoss* boss) {
    return detail::createWith<StageBossComponent>(
        [boss](StageBossComponent& c) { return c.initWithBoss(boss); });
}

bool StageBossComponent::initWithBoss(StageBoss* boss) {
    // Kept as a plain pointer because the boss's map already retains its components; a reference
    // back would keep both alive for good. The boss must therefore outlive the calls made here.
    boss_ = boss;
    // Calls the plain sprite init and skips the enemy set-up, so no record is stored here and no
    // frames are loaded.
    return Sprite::init();
}

const Size& StageBossComponent::getContentSize() const {
    return boss_ != nullptr ? boss_->getContentSize() : StageEnemy::getContentSize();
}

EnemyMember* StageBossComponent::getEnemy() {
    return boss_ != nullptr ? boss_->getEnemy() : StageEnemy::getEnemy();
}

StageEnemy::State StageBossComponent::getState() {
    return boss_ != nullptr ? boss_->getState() : StageEnemy::getState();
}

void StageBossComponent::setState(State state) {
    // The state is written to one place only; this component's own state stays untouched while it
    // has a boss.
    if (boss_ != nullptr)
        boss_->setState(state);
    else
        StageEnemy::setState(state);
}

void StageBossComponent::enemyStopAllActions() {
    if (boss_ != nullptr)
        boss_->enemyStopAllActions();
}

void StageBossComponent::enemyRunAction(Action* action) {
    // The action runs on the boss's sprite, since this node has nothing to show. Without a boss it
    // is dropped.
    if (boss_ != nullptr)
        boss_->enemyRunAction(action);
}

FiniteTimeAction* StageBossComponent::getIdleAction() {
    return boss_ != nullptr ? boss_->getIdleAction() : nullptr;
}

FiniteTimeAction* StageBossComponent::getOnHitAction() {
    return boss_ != nullptr ? boss_->getOnHitAction() : nullptr;
}

FiniteTimeAction* StageBossComponent::getOnAtkAction() {
    return boss_ != nullptr ? boss_->getOnAtkAction() : nullptr;
}

FiniteTimeAction* StageBossComponent::getOnAtkSpawnAction() {
    return boss_ != nullptr ? boss_->getOnAtkSpawnAction() : nullptr;
}

bool StageBossComponent::isRepeatIdleAction() const {
    return boss_ != nullptr ? boss_->isRepeatIdleAction() : StageEnemy::isRepeatIdleAction();
}

void StageBossComponent::setBlastArr(const std::vector<BlastEffect*>& effects) {
    if (boss_ != nullptr)
        boss_->setBlastArr(effects);
}

std::vector<BlastEffect*> StageBossComponent::getBlastArr() {
    return boss_ != nullptr ? boss_->getBlastArr() : std::vector<BlastEffect*>();
}

std::vector<GridCellNode*> StageBossComponent::getTargetPetCells() {
    return boss_ != nullptr ? boss_->getTargetPetCells() : std::vector<GridCellNode*>();
}

void StageBossComponent::setTargetPetCells(const std::vector<GridCellNode*>& cells) {
    if (boss_ != nullptr)
        boss_->setTargetPetCells(cells);
}

bool StageBossComponent::isGridPosInBlastRadius(const CellVec2& cell) {
    // The boss tests the cell against its own blast area, so the answer does not depend on which
    // component was asked.
    return boss_ != nullptr && boss_->isGridPosInBlastRadius(cell);
}

bool StageBossComponent::isGridPosInTarget(const CellVec2& cell) {
    return boss_ != nullptr && boss_->isGridPosInTarget(cell);
}

void StageBossComponent::afterDie() {
    logWho("afterDie");
    // Removing the boss lets go of its components, this one included.
    RefPtr<StageBossComponent> keep(this);
    if (boss_ != nullptr)
        boss_->afterDie();
}
