/*
 * Runs one enemy's life on the board as a small state machine over sprite animations: idle lasts
 * until a hit, an attack or a death replaces it, and each of those ends in a closing call that
 * leads back to idle, on to death or to the enemy's removal. The setup methods build the kept
 * actions once during init, and the state methods run clones of them. Other code joins in through
 * two one-shot call-backs, one after a hit and one after the death. The blast effects and target
 * cells are separate lists that say where an attack reaches and whom it strikes.
 */
#include "board/StageEnemy.h"

#include <algorithm>

#include "board/BlastEffect.h"
#include "board/GridCellNode.h"
#include "board/StageBoss.h"
#include "board/StageBossComponent.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Create.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/GFAudio.h"

using namespace engine;

namespace {

// A null action passes through, so each caller picks its own fallback. Otherwise the clone is run
// and the kept action stays unstarted for the next time.
FiniteTimeAction* copyOf(FiniteTimeAction* action) {
    return action != nullptr ? static_cast<FiniteTimeAction*>(action->clone()) : nullptr;
}

// This name is the only link between adding a particle and removing it, so both sides must build
// it here.
std::string traitParticleName(const PetTraitPListParticle& particle) {
    return particle.plist + std::to_string(particle.serial);
}

}  // namespace

StageEnemy* StageEnemy::create(const EnemyMember& enemy) {
    return detail::createWith<StageEnemy>([&enemy](StageEnemy& e) { return e.initWithEnemyMember(enemy); });
}

// The order matters: enemy_ comes first because frame names are built from its id, and initVar()
// comes before the setups because the frame delays are fixed into the actions when they are
// created.
bool StageEnemy::initWithEnemyMember(const EnemyMember& enemy) {
    enemy_ = enemy;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(getSpriteFramesFileName());
    if (!initWithSpriteFrame(frames->getSpriteFrameByName(getFrameName("_01.png"))))
        return false;

    initVar();
    setupIdleAction();
    if (auto* boss = dynamic_cast<StageBoss*>(this))
        boss->setupDangerIdleAction();
    setupOnHitAction();
    setupOnAtkAction();
    setupOnAtkSpawnAction();

    // Only enemies that are not a StageBoss load their sounds ahead here. An empty name means the
    // enemy has no such sound.
    if (dynamic_cast<StageBoss*>(this) == nullptr) {
        const EnemyMasterMember& kind = enemy_.getEnemyMasterMember();
        for (const std::string* sound : {&kind.Fightsfx, &kind.Hurtsfx, &kind.Deathsfx, &kind.Atksfx}) {
            if (!sound->empty())
                GFAudio::preloadSound(*sound);
        }
    }
    // Works because initVar() left the state at StateNone. Had it been StateIdle already,
    // setIdle() would return at once and no animation would start.
    setIdle();
    return true;
}

StageEnemy::~StageEnemy() = default;

void StageEnemy::initVar() {
    state_ = StateNone;
    const uint16_t id = enemy_.getEnemyID();
    // These four ids idle more slowly: ten frames take 1.2 s instead of 0.83 s.
    idleFrameDelay_ = (id == 10805 || id == 10808 || id == 10809 || id == 10811) ? 0.12f : 0.083f;
    hitFrameDelay_ = 0.45f;
    atkFrameDelay_ = 0.3f;
    repeatIdle_ = true;
}

Vec2 StageEnemy::getItemPositionOffset() {
    const Size& size = getContentSize();
    return Vec2(size.width / 4, size.height / 4);
}

// After this the getters here return null, so a later setIdle() would change the state but start
// no animation, and setAtk() would go straight to afterAtk().
void StageEnemy::cleanup() {
    idleAction_.reset();
    onHitAction_.reset();
    onAtkAction_.reset();
    onAtkSpawnAction_.reset();
    WithHPGem::cleanup();
}

// An enemy taken off the board from outside therefore runs neither call-back. On a normal death
// afterDie() has already run its own before it gets here.
void StageEnemy::removeFromParentAndCleanup(bool cleanup) {
    afterHitCallback_.reset();
    afterDieCallback_.reset();
    WithHPGem::removeFromParentAndCleanup(cleanup);
}

// ------------------------------------------------------------------ frames and actions

std::string StageEnemy::getFrameName(const std::string& suffix) const {
    return std::to_string(enemy_.getEnemyID()) + suffix;
}

// A frame missing from the cache is skipped and shortens the animation: four idle suffixes with
// "_03.png" missing give three frames. The result can be empty.
Vector<SpriteFrame*> StageEnemy::framesOf(const std::vector<std::string>& suffixes) const {
    Vector<SpriteFrame*> frames;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const std::string& suffix : suffixes) {
        if (SpriteFrame* frame = cache->findSpriteFrame(getFrameName(suffix)))
            frames.pushBack(frame);
    }
    return frames;
}

// Plays the frames through once, so three attack frames at 0.3 s last 0.9 s. Looping is added by
// setIdle() alone.
FiniteTimeAction* StageEnemy::frameAnimation(const Vector<SpriteFrame*>& frames, float delay) {
    return Animate::create(Animation::createWithSpriteFrames(frames, delay, 1));
}

Vector<SpriteFrame*> StageEnemy::getIdleAnimationFrames() {
    std::vector<std::string> suffixes;
    // Holds even the largest int: an underscore, ten digits, ".png" and the closing zero make
    // exactly 16 characters.
    char buffer[16];
    for (int i = 1; i <= enemy_.getEnemyMasterMember().Numidleframes; ++i) {
        snprintf(buffer, sizeof buffer, "_%02d.png", i);
        suffixes.emplace_back(buffer);
    }
    return framesOf(suffixes);
}

Vector<SpriteFrame*> StageEnemy::getOnHitAnimationFrames() {
    return framesOf({"_hurt.png"});
}

// Attack frames count without a leading zero, "_atk1.png", unlike the idle frames with "_01.png".
// The names in the sprite sheet must follow each form.
Vector<SpriteFrame*> StageEnemy::getOnAtkAnimationFrames() {
    std::vector<std::string> suffixes;
    for (int i = 1; i <= enemy_.getEnemyMasterMember().Numatkframes; ++i)
        suffixes.push_back("_atk" + std::to_string(i) + ".png");
    return framesOf(suffixes);
}

void StageEnemy::setupIdleAction() {
    idleAction_ = frameAnimation(getIdleAnimationFrames(), idleFrameDelay_);
}

void StageEnemy::setupOnHitAction() {
    onHitAction_ = frameAnimation(getOnHitAnimationFrames(), hitFrameDelay_);
}

void StageEnemy::setupOnAtkAction() {
    onAtkAction_ = frameAnimation(getOnAtkAnimationFrames(), atkFrameDelay_);
}

// For every other attack type the spawn action stays null, and the attack then consists of its
// frames alone.
void StageEnemy::setupOnAtkSpawnAction() {
    if (enemy_.getEnemyMasterMember().Attacktype == "throwbomb")
        onAtkSpawnAction_ = CallFunc::create([this] { onAtkSpawnActionByThrowBombEnemy(); });
}

FiniteTimeAction* StageEnemy::getIdleAction() {
    return idleAction_.get();
}

FiniteTimeAction* StageEnemy::getOnHitAction() {
    return onHitAction_.get();
}

FiniteTimeAction* StageEnemy::getOnAtkAction() {
    return onAtkAction_.get();
}

FiniteTimeAction* StageEnemy::getOnAtkSpawnAction() {
    return onAtkSpawnAction_.get();
}

// ------------------------------------------------------------------ state

StageEnemy::State StageEnemy::getState() {
    // The lock lasts for this one read only. The mutex is not recursive, so code that already
    // holds it must not call getState() or setState().
    std::lock_guard<std::mutex> lock(stateMutex_);
    return state_;
}

void StageEnemy::setState(State state) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    state_ = state;
}

// The state methods stop and start animations only through this method and enemyRunAction(), so
// that an override can send both to another node. A direct runAction() in one of them would bypass
// that.
void StageEnemy::enemyStopAllActions() {
    stopAllActions();
}

void StageEnemy::enemyRunAction(Action* action) {
    runAction(action);
}

void StageEnemy::logWho(const char* operation) {
    // The cast below is unchecked, so isBossComponent() may return true only for a real
    // StageBossComponent.
    if (isBossComponent()) {
        const CellVec2 cell = static_cast<StageBossComponent*>(this)->getCellPos();
        log("StageEnemy::%s isBossComponent at x:%d, y:%d", operation, cell.x, cell.y);
    } else if (dynamic_cast<StageBoss*>(this) != nullptr) {
        log("StageEnemy::%s isBoss", operation);
    } else {
        log("StageEnemy::%s isEnemy", operation);
    }
}

void StageEnemy::playSound(const std::string& file) const {
    if (!file.empty())
        GFAudio::playSound(file);
}

// The field is emptied before the call, so the call-back may set a new one in the same field
// without losing it, and a nested call cannot run the old one twice. The local reference keeps it
// alive while it executes.
void StageEnemy::runOnce(RefPtr<CallFunc>& callback) {
    RefPtr<CallFunc> run = callback;
    callback.reset();
    if (run)
        run->execute();
}

// Returning early when already idle keeps the running loop from jumping back to its first frame.
void StageEnemy::setIdle() {
    if (getState() == StateIdle)
        return;
    enemyStopAllActions();
    setState(StateIdle);
    FiniteTimeAction* idle = copyOf(getIdleAction());
    if (idle == nullptr)
        return;
    enemyRunAction(isRepeatIdleAction() ? static_cast<Action*>(RepeatForever::create(idle)) : idle);
}

void StageEnemy::setHit() {
    logWho("setHit");
    // A second hit 0.2 s into the 0.45 s hit animation ends up here: its call-back runs at once
    // and the first animation plays on. When that one finishes, afterHit() finds the field empty
    // unless a new call-back was set meanwhile.
    if (getState() != StateIdle) {
        log("StageEnemy::setHit state not idle");
        runOnce(afterHitCallback_);
        return;
    }
    enemyStopAllActions();
    setState(StateHit);
    playSound(getEnemy()->getEnemyMasterMember().Hurtsfx);
    FiniteTimeAction* hit = copyOf(getOnHitAction());
    // Without an animation the closing step is called directly, since the call-back and the check
    // for death must still happen.
    if (hit == nullptr) {
        log("StageEnemy::setHit no getOnHitAction");
        afterHit();
        return;
    }
    log("StageEnemy::setHit getOnHitAction");
    enemyRunAction(Sequence::create(hit, CallFunc::create([this] { afterHit(); })));
}

// The call-back runs before the hit points are read, so a change it makes to them still decides
// between death and idle.
void StageEnemy::afterHit() {
    logWho("afterHit");
    runOnce(afterHitCallback_);
    if (getEnemy()->getCurrentHp() <= 0)
        setDie();
    else
        setIdle();
}

void StageEnemy::setDie() {
    logWho("setDie");
    // A second call must not restart the death animation, or afterDie() would come later than the
    // first call promised.
    if (getState() == StateDying)
        return;
    enemyStopAllActions();
    setState(StateDying);
    playSound(getEnemy()->getEnemyMasterMember().Deathsfx);
    // The enemy swells to 1.4, pauses briefly, then is squashed flat to 1.3 wide and 0.01 high. In
    // all 0.353 s pass before afterDie().
    enemyRunAction(Sequence::create(ScaleTo::create(0.2f, 1.4f), DelayTime::create(0.003f),
                                    ScaleTo::create(0.15f, 1.3f, 0.01f),
                                    CallFunc::create([this] { afterDie(); })));
}

void StageEnemy::afterDie() {
    logWho("afterDie");
    // The call-back or the parent may hold the last reference.
    RefPtr<StageEnemy> keep(this);
    // Must come before the removal, which would drop the call-back without running it. The enemy
    // is still attached to its parent while it runs.
    runOnce(afterDieCallback_);
    removeFromParentAndCleanup(true);
}

// Unlike setHit(), this does not check the current state. Stopping a hit or death sequence also
// drops its closing call, so the caller has to choose a moment when none is still needed.
void StageEnemy::setAtk() {
    enemyStopAllActions();
    setState(StateAttacking);
    playSound(getEnemy()->getEnemyMasterMember().Fightsfx);
    FiniteTimeAction* attack = copyOf(getOnAtkAction());
    if (attack == nullptr) {
        afterAtk();
        return;
    }
    // Both parts start together and the longer one sets the length. The throw-bomb part is an
    // instant call, so the attack frames alone decide when afterAtk() comes.
    if (FiniteTimeAction* spawn = copyOf(getOnAtkSpawnAction()))
        attack = Spawn::create(attack, spawn);
    enemyRunAction(Sequence::create(attack, CallFunc::create([this] { afterAtk(); })));
}

// Differs from setAtk() in two ways: it plays no sound, and its closing step runs the after-hit
// call-back before checking for death.
void StageEnemy::setAtkButUsingAfterHit() {
    enemyStopAllActions();
    setState(StateAttacking);
    FiniteTimeAction* attack = copyOf(getOnAtkAction());
    if (attack == nullptr) {
        afterHit();
        return;
    }
    if (FiniteTimeAction* spawn = copyOf(getOnAtkSpawnAction()))
        attack = Spawn::create(attack, spawn);
    enemyRunAction(Sequence::create(attack, CallFunc::create([this] { afterHit(); })));
}

void StageEnemy::afterAtk() {
    // A hit that killed it mid-attack could not play; the board waits for the death.
    if (getEnemy() != nullptr && getEnemy()->getCurrentHp() <= 0)
        setDie();
    else
        setIdle();
}

// There is one slot: a new call-back replaces an earlier one that has not run, and null clears it.
void StageEnemy::setAfterHitCallback(CallFunc* callback) {
    afterHitCallback_ = callback;
}

void StageEnemy::setAfterDieCallback(CallFunc* callback) {
    afterDieCallback_ = callback;
}

// ------------------------------------------------------------------ throw bomb

void StageEnemy::onAtkSpawnActionByThrowBombEnemy() {
    setupThrowBombEnemyAnimNode();
    if (throwBombNode_ == nullptr)
        return;
    const float winHeight = Director::getInstance()->getWinSize().height;
    // The bomb waits 0.3 s unseen, then rises by one window height in 0.25 s and is removed after
    // 0.55 s. The sequence runs on the bomb's own node, so going back to idle, which stops the
    // enemy's actions, does not cut the flight short.
    throwBombNode_->runAction(
        Sequence::create(DelayTime::create(0.3f), CallFunc::create([this] { showThrowBombEnemyAnimNode(); }),
                         MoveBy::create(0.25f, Vec2(0, winHeight)),
                         CallFunc::create([this] { cleanupThrowBombEnemyAnimNode(); })));
}

void StageEnemy::setupThrowBombEnemyAnimNode() {
    // A pointer that is not null means the bomb is still a child, so at most one exists at a time.
    if (throwBombNode_ != nullptr)
        return;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(getSpriteFramesFileName());
    const std::string frame = std::to_string(enemy_.getEnemyMasterMember().Throwobject) + "_01.png";
    throwBombNode_ = Sprite::createWithSpriteFrameName(frame);
    if (throwBombNode_ == nullptr)
        return;
    const Size& size = throwBombNode_->getContentSize();
    throwBombNode_->setPosition(size.width / 2, size.height / 2);
    throwBombNode_->setScale(0.2f);
    // Hidden and small until showThrowBombEnemyAnimNode() brings it to full size after the delay.
    throwBombNode_->setVisible(false);
    addChild(throwBombNode_);
}

void StageEnemy::showThrowBombEnemyAnimNode() {
    if (throwBombNode_ == nullptr)
        return;
    throwBombNode_->setScale(1.0f);
    throwBombNode_->setVisible(true);
}

void StageEnemy::cleanupThrowBombEnemyAnimNode() {
    if (throwBombNode_ == nullptr)
        return;
    Sprite* bomb = throwBombNode_;
    // Cleared before the removal, because the parent's reference may be the last one and the plain
    // pointer would then dangle.
    throwBombNode_ = nullptr;
    bomb->removeFromParentAndCleanup(true);
}

// ------------------------------------------------------------------ blasts and targets

void StageEnemy::setBlastArr(const std::vector<BlastEffect*>& effects) {
    blastArr_.assign(effects.begin(), effects.end());
}

// The list holds plain pointers, valid only as long as blastArr_ or another owner keeps the
// effects.
std::vector<BlastEffect*> StageEnemy::getBlastArr() {
    std::vector<BlastEffect*> effects;
    effects.reserve(blastArr_.size());
    for (const auto& effect : blastArr_)
        effects.push_back(effect.get());
    return effects;
}

void StageEnemy::showBlastHint() {
    for (BlastEffect* effect : getBlastArr())
        effect->showHint();
}

void StageEnemy::hideBlastHint() {
    for (BlastEffect* effect : getBlastArr())
        effect->hideHint();
}

// Since the effects stay in the list, isGridPosInBlastRadius() gives the same answers after this
// call.
void StageEnemy::clearBlastEffect() {
    for (BlastEffect* effect : getBlastArr())
        effect->removeFromParentAndCleanup(true);
}

std::vector<GridCellNode*> StageEnemy::getTargetPetCells() {
    return targetPetCells_;
}

void StageEnemy::setTargetPetCells(const std::vector<GridCellNode*>& cells) {
    // The full list is stored first and stands unless a draw is needed. With "Attackcount" 2 and
    // five cells, a copy is shuffled and its first two are kept; with 5 or more, all five stay in
    // their given order. The cells are not owned.
    targetPetCells_ = cells;
    const EnemyMasterMember& kind = enemy_.getEnemyMasterMember();
    if (kind.Showblastanyway)
        return;
    // A count below 0 strikes nobody, like 0.
    const size_t count = static_cast<size_t>(std::max<int>(0, kind.Attackcount));
    if (count >= cells.size())
        return;
    RandomStream generator(RandomDevice::get().next());
    std::vector<GridCellNode*> shuffled = cells;
    generator.shuffle(shuffled);
    shuffled.resize(count);
    targetPetCells_ = shuffled;
}

bool StageEnemy::isGridPosInBlastRadius(const CellVec2& cell) {
    const std::vector<BlastEffect*> effects = getBlastArr();
    return std::any_of(effects.begin(), effects.end(),
                       [&cell](BlastEffect* effect) { return effect->getGridPosition() == cell; });
}

// Looks at the cells left after the draw, so a cell inside the blast can still give false. Null
// entries are skipped.
bool StageEnemy::isGridPosInTarget(const CellVec2& cell) {
    const std::vector<GridCellNode*> targets = getTargetPetCells();
    return std::any_of(targets.begin(), targets.end(),
                       [&cell](GridCellNode* node) { return node != nullptr && node->getGridPos() == cell; });
}

// ------------------------------------------------------------------ trait particles

void StageEnemy::addPetTraitParticle(const PetTraitPListParticle& particle) {
    ParticleNode* node = ParticleNode::create(particle.plist);
    if (node == nullptr)
        return;
    const Size& size = getContentSize();
    // With free positioning, particles already emitted stay where they are when the enemy moves,
    // instead of moving along with it.
    node->setPositionType(ParticleNode::PositionType::FREE);
    node->setPosition(size.width / 2, size.height / 2);
    node->setScale(0.6f);
    addChild(node, 2, traitParticleName(particle));
}

void StageEnemy::removePetTraitParticle(const PetTraitPListParticle& particle) {
    Node* node = getChildByName(traitParticleName(particle));
    // Nothing is found when the particle could not be created or is already gone, and the call
    // then does nothing.
    if (node != nullptr)
        node->removeFromParentAndCleanup(true);
}
