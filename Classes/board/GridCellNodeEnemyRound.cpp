// The enemies' round on one cell: the attacking cell starts its attack by its kind's "Attacktype";
// a cell the attack reaches takes it (a pet is hurt, a colour gem is asked to change) and releases
// the blast count once the attack's animation has played out.
#include <algorithm>
#include <string>
#include <vector>

#include "board/BlastEffect.h"
#include "board/CellsProcessController.h"
#include "board/Gem.h"
#include "board/GridCellNode.h"
#include "board/StageAnimationCache.h"
#include "board/StageEnemy.h"
#include "board/StagePet.h"
#include "data/PetTrait.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "utils/GFAudio.h"
#include "utils/PetUtils.h"

using namespace engine;

namespace {

// One fixed key per cell, so a new hit can find the release that an earlier hit left pending.
const char* const kBlastReleaseKey = "GridCellNode::deduceBlastCount";

using EffectPlay = void (BlastEffect::*)(const EnemyBlastInfo&);

CellsProcessController* barrier() {
    return CellsProcessController::getInstance();
}

const std::string& attackTypeOf(const EnemyMember& enemy) {
    return enemy.getEnemyMasterMember().Attacktype;
}

// The attack goes ahead only with targets; the count is read as the 16-bit value it is.
bool hasTargets(StageEnemy* enemy) {
    return static_cast<int16_t>(enemy->getTargetPetCells().size()) > 0;
}

void playAttackSound(StageEnemy* enemy) {
    const std::string& sound = enemy->getEnemy()->getEnemyMasterMember().Atksfx;
    if (!sound.empty())
        GFAudio::playSound(sound);
}

EnemyBlastInfo attackOf(GridCellNode* cell, StageEnemy* enemy) {
    return EnemyBlastInfo(*enemy->getEnemy(), enemy->getContentSize(), cell->getGridPos(), cell);
}

// Every effect on a target (every effect on the board with "Showblastanyway") plays.
void radiusAttack(GridCellNode* cell, EffectPlay play) {
    // Holds the piece through the whole attack, whatever the effects and call-backs do to the
    // cell's own reference.
    RefPtr<StageEnemy> enemy = cell->getStageEnemy();
    if (!enemy)
        return;
    playAttackSound(enemy.get());
    if (!hasTargets(enemy.get()))
        return;
    EnemyMember* record = enemy->getEnemy();
    const EnemyMasterMember& kind = record->getEnemyMasterMember();
    for (BlastEffect* effect : enemy->getBlastArr()) {
        const CellVec2 at = effect->getGridPosition();
        if (!at.isValid() || !(kind.Showblastanyway || enemy->isGridPosInTarget(at)))
            continue;
        // Counted before the effect plays, so the count already covers a blast by the time it can
        // report. deduceBlastCount() on a cell that was hit gives one back.
        barrier()->addBlastCount();
        (effect->*play)(attackOf(cell, enemy.get()));
    }
    // An enemy that outlives its attack just plays it; the rest of the function is for a kind that
    // dies by attacking.
    if (!kind.Dieafterblast) {
        enemy->setAtk();
        return;
    }
    // Keeps the barrier waiting for the death animation; afterEnemyDie() releases this count.
    barrier()->addBlastedCellAnimCount();
    record->deductHp(record->getCurrentHp());
    // Example: an earlier lethal hit added 1 and this attack adds 1, making 2. Its call-back is
    // about to be replaced, so 1 is released here and the new call-back releases the other.
    if (enemy->isAfterDieCallbackSet())
        barrier()->deduceBlastedCellAnimCount();  // the replaced call-back never runs
    enemy->setAfterDieCallback(CallFunc::create([cell] { cell->afterEnemyDie(); }));
    enemy->setAtkButUsingAfterHit();
}

// One target, drawn with a generator seeded for this attack; only the effect on it plays.
void singleTargetAttack(GridCellNode* cell, EffectPlay play) {
    RefPtr<StageEnemy> enemy = cell->getStageEnemy();
    if (!enemy)
        return;
    playAttackSound(enemy.get());
    if (!hasTargets(enemy.get()))
        return;
    // A copy, because the shuffle reorders it and the enemy's own list should keep its order.
    std::vector<GridCellNode*> targets = enemy->getTargetPetCells();
    RandomStream generator(RandomDevice::get().next());
    generator.shuffle(targets);
    // front() needs a non-empty list, which the hasTargets() test above ensures.
    GridCellNode* target = targets.front();
    for (BlastEffect* effect : enemy->getBlastArr()) {
        const CellVec2 at = effect->getGridPosition();
        if (!at.isValid() || target == nullptr || at != target->getGridPos())
            continue;
        // Counted for an effect that really plays. If no effect stands on the drawn cell, nothing
        // is added, and the enemy still shows its attack below.
        barrier()->addBlastCount();
        (effect->*play)(attackOf(cell, enemy.get()));
    }
    enemy->setAtk();
}

// The colour gem a thrown or cast attack may change: no obstacle, a colour gem, and a real attacker.
bool mayChange(const GridCellNode* cell, const EnemyBlastInfo& info) {
    return !cell->isObstacle() && cell->isColorGem() && info.sourceCell.isValid();
}

// The trait's start and stop particles shown on the pet.
void showTriggerParticles(StagePet* pet) {
    const PetTraitPListResult particles = pet->getPet()->getTriggerPetTraitPlist(true);
    // Stopped particles go first, so one that is both stopped and running ends up shown.
    for (const PetTraitPListParticle& particle : particles.toStop)
        pet->removePetTraitParticle(particle);
    if (particles.started && !particles.running.empty()) {
        for (const PetTraitPListParticle& particle : particles.running)
            pet->addPetTraitParticle(particle);
    }
}

std::string traitEventOf(const PetMember& pet) {
    // The name is returned as a copy, so it does not depend on how long the trait record lives. An
    // unknown trait id gives an empty name.
    const std::shared_ptr<PetTraitMember> trait = PetTrait::Instance()->getPetTraitMemberPtrById(pet.TraitID);
    return trait ? trait->EventName : std::string();
}

}  // namespace

// ------------------------------------------------------------------ both roles

void GridCellNode::processInEnemyRound(EnemyBlastInfo info) {
    // The barrier hands the attacker an empty record; a cell an attack reaches gets the attacker's.
    if (isEnemy() && !info.sourceCell.isValid()) {
        // Attacker's side. The piece and its record are both checked, since the cell's kind alone
        // does not prove that a piece is there.
        StageEnemy* enemy = enemy_.get();
        EnemyMember* record = enemy != nullptr ? enemy->getEnemy() : nullptr;
        if (record != nullptr && hasTargets(enemy)) {
            // A type not listed here starts no attack, but the cell still goes on to the removal
            // below, so the barrier does not wait for it.
            const std::string& type = attackTypeOf(*record);
            if (type == "blastradius")
                enemyBlast();
            else if (type == "blastradiusdropice")
                enemyBurnDropGem();
            else if (type == "blastradiusice")
                enemyIceBlast();
            else if (type == "makejail")
                enemyMakeJail();
            else if (type == "throwbomb")
                enemyThrowObject();
            else if (type == "throwbrick")
                enemyThrowBrick();
            else if (type == "throwarmbrick")
                enemyThrowArmBrick();
            else if (type == "throwsnowball")
                enemyThrowSnowball();
        }
        // The barrier still waits for the attack's blasts and hit animations.
        if (!blastedNow_)
            barrier()->removeProcessCell(this);
        return;
    }

    // Target's side from here on. A pet is tested first because it takes damage, while a colour
    // gem can only be changed into something else.
    if (isPet() && info.sourceCell.isValid()) {
        hurtPet(info);
        return;
    }
    // Other contents ignore the attack; the blast count is still released, because
    // getBlastedByEnemy() schedules that whatever happens here.
    if (isObstacle() || !isColorGem())
        return;
    // This is the attacker's type, carried in the info. Plain "blastradius" has no entry, so such
    // a blast hurts pets and leaves colour gems as they are.
    const std::string& type = attackTypeOf(info.enemy);
    if (type == "throwbomb")
        createEnemy(info);
    else if (type == "throwbrick")
        createBrick(info);
    else if (type == "throwarmbrick")
        createArmBrick(info);
    else if (type == "throwsnowball")
        createSnowball(info);
    else if (type == "blastradiusice")
        createIce(info);
    else if (type == "makejail")
        createJail(info);
    else if (type == "blastradiusdropice")
        createBurnDropGem(info);
}

void GridCellNode::getBlastedByEnemy(EnemyBlastInfo info) {
    // While the flag is set, the attacker branch of processInEnemyRound() does not take this cell
    // off the barrier's list.
    blastedNow_ = true;
    processInEnemyRound(info);
    blastedNow_ = false;
    const float delay = StageAnimationCache::getInstance()->getEnemyBlastAnimationDuration(info);
    // A release still pending from an earlier hit is not lost.
    if (isScheduled(kBlastReleaseKey)) {
        // Example: two hits arrive before the first delay ends, so two releases are owed. The
        // first is paid here at once and the second by the timer set below; one key holds just one
        // timer.
        unschedule(kBlastReleaseKey);
        deduceBlastCount(0);
    }
    scheduleOnce([this](float elapsed) { deduceBlastCount(elapsed); }, delay, kBlastReleaseKey);
}

void GridCellNode::deduceBlastCount(float) {
    if (pet_)
        log("GridCellNode::deduceBlastCount() x:%d, y:%d pet %d(%d)", gridPos_.x, gridPos_.y,
            pet_->getPet()->getPetID(), pet_->getPet()->seqId);
    else
        log("GridCellNode::deduceBlastCount() x:%d, y:%d gem %d", gridPos_.x, gridPos_.y, getItemId());
    barrier()->deduceBlastCount();
}

// ------------------------------------------------------------------ attacks

void GridCellNode::enemyBlast() {
    // The three radius attacks differ only in the effect method passed on; target checks, counting
    // and the attacker's possible death are shared in radiusAttack().
    radiusAttack(this, &BlastEffect::enemyBlast);
}

void GridCellNode::enemyBurnDropGem() {
    radiusAttack(this, &BlastEffect::enemyBurnDropGem);
}

void GridCellNode::enemyIceBlast() {
    radiusAttack(this, &BlastEffect::enemyIceBlast);
}

void GridCellNode::enemyMakeJail() {
    // From here the attacks pick one target. The effect leads to the matching create method on the
    // hit cell, which asks the board for the change.
    singleTargetAttack(this, &BlastEffect::enemyMakeJail);
}

void GridCellNode::enemyThrowObject() {
    // The "throwbomb" type ends up here: what lands is an enemy, whose id createEnemy() reads from
    // Throwobject.
    singleTargetAttack(this, &BlastEffect::enemyCreateEnemy);
}

void GridCellNode::enemyThrowBrick() {
    singleTargetAttack(this, &BlastEffect::enemyCreateBrick);
}

void GridCellNode::enemyThrowArmBrick() {
    singleTargetAttack(this, &BlastEffect::enemyCreateArmBrick);
}

void GridCellNode::enemyThrowSnowball() {
    singleTargetAttack(this, &BlastEffect::enemyCreateSnowball);
}

// ------------------------------------------------------------------ pets hit

void GridCellNode::hurtPet(EnemyBlastInfo info) {
    if (!isPet() || !info.sourceCell.isValid())
        return;
    RefPtr<StagePet> pet = pet_;
    if (!pet) {
        log("GridCellNode::hurtPet() x:%d, y:%d has no pet piece", gridPos_.x, gridPos_.y);
        return;
    }
    PetMember* record = pet->getPet();
    // Added after the early returns, so a hit that does nothing leaves no count behind;
    // afterPetHurt() releases it.
    barrier()->addBlastedCellAnimCount();
    const EnemyAttackResult result = info.enemy.calcAttack(record);
    // A critical hit costs one point more: 12 becomes 13. The sum is made as an int and capped at
    // 32767, because 32768 does not fit a short and would come out negative.
    record->deductHp(static_cast<short>(std::min(32767, result.damage + (result.critical ? 1 : 0))));

    // An "ondeath" trait is left out here, since its particles belong to the case below where it
    // brings the pet back.
    if (record->calcPetTraitTest() && traitEventOf(*record) != "ondeath")
        showTriggerParticles(pet.get());
    if (record->currentHp < 1) {
        // The trait may raise the hit points again. If it does, the pet lives on, and
        // afterPetHurt() sees more than 0 and reports no death.
        record->doPetTraitOnDeathWithPetTraitDict();
        if (record->currentHp > 0)
            showTriggerParticles(pet.get());
    }

    if (delegate_)
        delegate_->onGridCellNodePetHurt(this, result);
    // Set before setHit(), so the call-back is in place when the hit animation starts.
    pet->setCallback(CallFunc::create([this] { afterPetHurt(); }));
    pet->setHit();
    pet->showHP(record->currentHp);
}

void GridCellNode::afterPetHurt() {
    // The hit points are read again when the animation ends, so the state at that moment decides.
    // The death is reported before the count below is released, so the board knows of it before
    // the barrier can go on.
    if (isPet() && pet_ && pet_->getPet()->currentHp < 1 && delegate_)
        delegate_->onGridCellNodePetDie(this);
    barrier()->deduceBlastedCellAnimCount();
}

// ------------------------------------------------------------------ colour gems changed

void GridCellNode::createBurnDropGem(EnemyBlastInfo info) {
    // The cell does not change its own gem: it passes the request to the board, which is why
    // nothing happens without a delegate. The other create methods work the same way.
    if (mayChange(this, info) && delegate_)
        delegate_->onGridCellNodeCreateBurnDropGem(this);
}

void GridCellNode::createIce(EnemyBlastInfo info) {
    if (!mayChange(this, info) || !delegate_)
        return;
    // A colour gem always has a colour; blue is only a fallback.
    const char* colour = PetUtils::getPetTypeColourName(getGemType());
    delegate_->onGridCellNodeCreateIce(this, colour != nullptr ? colour : "blue");
}

void GridCellNode::createJail(EnemyBlastInfo info) {
    if (mayChange(this, info) && delegate_)
        delegate_->onGridCellNodeCreateJail(this);
}

void GridCellNode::createEnemy(EnemyBlastInfo info) {
    if (!mayChange(this, info) || !delegate_)
        return;
    // The name stays empty, so the board has the enemy's id and this cell's position to go by.
    SummonEnemy enemy;
    enemy.enemyId = static_cast<int16_t>(info.enemy.getEnemyMasterMember().Throwobject);
    enemy.x = static_cast<uint16_t>(gridPos_.x);
    enemy.y = static_cast<uint16_t>(gridPos_.y);
    delegate_->onGridCellNodeCreateEnemy(this, enemy);
}

void GridCellNode::createBrick(EnemyBlastInfo info) {
    if (mayChange(this, info) && delegate_)
        delegate_->onGridCellNodeCreateBrick(this);
}

void GridCellNode::createArmBrick(EnemyBlastInfo info) {
    if (mayChange(this, info) && delegate_)
        delegate_->onGridCellNodeCreateArmBrick(this);
}

void GridCellNode::createSnowball(EnemyBlastInfo info) {
    if (mayChange(this, info) && delegate_)
        delegate_->onGridCellNodeCreateSnowball(this);
}
