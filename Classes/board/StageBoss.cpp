/*
 * Extends an enemy with boss file names, a hit reaction of shake and flash, a second idle for low
 * hit points and a map from cells to components. initVar sets the timings, colour and threshold
 * that the action setups and getIdleAction read, so it has to run before them. The map owns the
 * components, while they point back without owning, and removal empties it before the boss leaves
 * its parent.
 */
#include "board/StageBoss.h"

#include "board/StageBossComponent.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/scene/Create.h"
#include "ui/Shake.h"

using namespace engine;

StageBoss* StageBoss::create(const EnemyMember& enemy) {
    return detail::createWith<StageBoss>([&enemy](StageBoss& b) { return b.initWithEnemyMember(enemy); });
}

std::string StageBoss::getSpriteFramesFileName() const {
    return "Enemies/" + enemy_.getEnemyMasterMember().Bossfilename + ".plist";
}

std::string StageBoss::getFrameName(const std::string& suffix) const {
    return enemy_.getEnemyMasterMember().Bossfilename + suffix;
}

Vec2 StageBoss::getItemPositionOffset() {
    const Size& size = getContentSize();
    const EnemyMasterMember& kind = enemy_.getEnemyMasterMember();
    // A size of 300 x 240 with a left padding of 20 and a y offset of 30 gives (102, 77). A larger
    // Bossyoffset makes y smaller.
    return Vec2(size.width / 3 + kind.Bossleftspadding / 10, size.height / 3 - kind.Bossyoffset / 10);
}

void StageBoss::initVar() {
    StageEnemy::initVar();
    shakeDuration_ = 0.4f;
    shakeStrength_ = Vec2(10, 0);
    shakeCount_ = 6;
    tintDuration_ = 0.2f;
    tintColor_ = Color3B(255, 125, 125);
    // Needs the enemy record to be filled in already. The fraction is cut off: a tier HP of 1234
    // gives 246, and one of 4 gives 0.
    dangerThreshold_ = static_cast<int>(enemy_.getTierHP() * 0.2);
}

FiniteTimeAction* StageBoss::getIdleAction() {
    // The test runs on each call, so the idle changes only when it is next asked for. The danger
    // idle is null until setupDangerIdleAction has run.
    if (enemy_.getCurrentHp() <= dangerThreshold_)
        return dangerIdleAction_.get();
    return StageEnemy::getIdleAction();
}

void StageBoss::setupOnHitAction() {
    // The three parts run together. The two tints take 0.2 s each, so the flash ends with the 0.4
    // s shake and leaves the sprite white again.
    onHitAction_ = Spawn::create(frameAnimation(getOnHitAnimationFrames(), hitFrameDelay_),
                                 Shake::create(shakeDuration_, shakeStrength_, true, shakeCount_),
                                 Sequence::create(TintTo::create(tintDuration_, tintColor_),
                                                  TintTo::create(tintDuration_, Color3B::WHITE)));
}

void StageBoss::setupDangerIdleAction() {
    // The tints take twice as long as on a hit, 0.8 s for a full blink, and end at white, so a
    // repeat starts without a jump in colour.
    dangerIdleAction_ = Spawn::create(frameAnimation(getIdleAnimationFrames(), idleFrameDelay_),
                                      Sequence::create(TintTo::create(tintDuration_ * 2, tintColor_),
                                                       TintTo::create(tintDuration_ * 2, Color3B::WHITE)));
}

void StageBoss::cleanup() {
    dangerIdleAction_.reset();
    StageEnemy::cleanup();
}

void StageBoss::removeFromParentAndCleanup(bool cleanup) {
    // Must come first: the base call may let go of the last reference to this boss, after which
    // its members cannot be touched.
    components_.clear();
    StageEnemy::removeFromParentAndCleanup(cleanup);
}

void StageBoss::addStageBossComponent(const CellVec2& cell, StageBossComponent* component) {
    if (component == nullptr)
        return;
    component->setCellPos(cell);
    // emplace does not replace an entry. A component refused for a taken cell is not retained,
    // though its cell position has already been set.
    components_.emplace(cell, component);
}

std::vector<CellVec2> StageBoss::getComponentCells() const {
    std::vector<CellVec2> cells;
    cells.reserve(components_.size());
    for (const auto& entry : components_)
        cells.push_back(entry.first);
    return cells;
}

StageBossComponent* StageBoss::getStageBossComponent(const CellVec2& cell) const {
    // find leaves the map unchanged, where operator[] would add an empty entry that
    // getComponentCells then reports as a covered cell.
    const auto it = components_.find(cell);
    return it != components_.end() ? it->second.get() : nullptr;
}
