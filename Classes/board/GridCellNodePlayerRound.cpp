// The player's round on one cell: what a match or a pet's blast does to each kind of content, and
// how the cell reports to the cells barrier that its work is done.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "board/BlastEffect.h"
#include "board/Brick.h"
#include "board/CellsProcessController.h"
#include "board/ColorGem.h"
#include "board/Gem.h"
#include "board/GridCellNode.h"
#include "board/Ice.h"
#include "board/Monster.h"
#include "board/ScoreSprite.h"
#include "board/Snow.h"
#include "board/StageAnimationCache.h"
#include "board/StageBoss.h"
#include "board/StageBossComponent.h"
#include "board/StageEnemy.h"
#include "board/StagePet.h"
#include "board/Tombstone.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/skeleton/SkeletonNode.h"
#include "utils/GFAudio.h"
#include "utils/PetUtils.h"

using namespace engine;

namespace {

CellsProcessController* barrier() {
    return CellsProcessController::getInstance();
}

// What a hit costs: a critical hit one point more.
int16_t hitPointsLost(int16_t damage, bool critical) {
    // The sum is made as an int, so 32767 plus 1 does not overflow before the cap: damage 5 with a
    // critical hit gives 6, and 32767 stays 32767.
    return static_cast<int16_t>(std::min(32767, damage + (critical ? 1 : 0)));
}

// "<element>gembreak.plist" for a colour gem's frame; empty for any other.
std::string matchParticleOf(const std::string& frame) {
    // Walks the colour types by number, so the types from red to purple must stay consecutive and
    // have a gem frame and an element name.
    for (int i = PetTypeRed; i <= PetTypePurple; ++i) {
        const auto type = static_cast<PetType>(i);
        if (frame == PetUtils::getPetTypeGemFrame(type))
            return std::string(PetUtils::getPetTypeElementName(type)) + "gembreak.plist";
    }
    return std::string();
}

// Breaks a cover piece, which then calls after. With no piece to animate the hit still counts and
// the cell still reports.
template <class Piece>
void breakCover(Piece* piece, void (Piece::*breakNow)(float), std::function<void()> after, const CellVec2& at,
                const char* caller, const char* what) {
    // One action serves both paths, so the cell's follow-up is the same whether a piece breaks or
    // is missing.
    CallFunc* done = CallFunc::create(std::move(after));
    if (piece == nullptr) {
        log("GridCellNode::%s() x:%d, y:%d has no %s piece", caller, at.x, at.y, what);
        done->execute();
        return;
    }
    // The call-back must be set before the break starts, or a break that ends at once would have
    // nothing to report to.
    piece->setCallback(done);
    (piece->*breakNow)(0);
}

// A cell the barrier lists whose content will never report reports itself done, so that a stray
// listing cannot stall the pass.
void reportIfListed(GridCellNode* cell) {
    // A blast can also reach a cell the barrier does not list; such a cell is left alone here.
    if (barrier()->isProcessCell(cell))
        barrier()->removeProcessCell(cell);
}

// A hit replaces the after-hit call-back it finds; the replaced one never runs, so its count is
// released here.
void replaceAfterHit(StageEnemy* unit, CallFunc* callback) {
    // Example: two hits land before the first animation ends, adding 2. One is released here for
    // the replaced call-back and one by the new call-back when it runs, which brings the count
    // back to 0.
    if (unit->isAfterHitCallbackSet())
        barrier()->deduceBlastedCellAnimCount();
    unit->setAfterHitCallback(callback);
}

}  // namespace

// ------------------------------------------------------------------ entry points

void GridCellNode::processInPlayerRound(PetBlastInfo info) {
    if (processDelay_ > 0) {
        // The info is copied into the action because the parameter is gone when the delay ends.
        // The delay is cleared last, so the next round on this cell starts at once unless a new
        // delay is set.
        runAction(Sequence::create(DelayTime::create(processDelay_),
                                   CallFunc::create([this, info] { processInPlayerRoundDelayed(info); }),
                                   CallFunc::create([this] { setProcessDelay(0); })));
        return;
    }
    processInPlayerRoundDelayed(std::move(info));
}

void GridCellNode::processInPlayerRoundDelayed(PetBlastInfo info) {
    // A blast names the cell it came from; a match leaves the source invalid. This one test picks
    // the blast or the match variant below.
    const bool byBlast = info.sourceCell.isValid();
    // Set by an enemy, a gap, a special gem and a normal match. Covers, bosses, tombstones, jails
    // and burnt gems take the hit themselves and leave the sludge in place.
    bool sludgeBreaks = false;
    if (!isGem()) {
        if (isBrick()) {
            deductBrick();
        } else if (isSnow()) {
            deductSnow();
        } else if (isMiniSpider()) {
            if (spider_)
                spider_->getKilled();
            // The cell turns into a gap at once and no later call-back reports for it, so it
            // reports itself here.
            setGap();
            reportIfListed(this);
        } else if (isBossCell()) {
            // Boss cells are tested before enemy cells because hurtBoss() also requires isEnemy();
            // in the other order a boss would be treated as a plain enemy.
            if (byBlast)
                hurtBoss(info);
            else
                hurtBossByMatching();
        } else if (isEnemy()) {
            // The blast variant only holds an animation count, while the match variant also takes
            // the cell off the barrier's list when its animation ends.
            if (byBlast)
                hurtEnemy(info);
            else
                hurtEnemyByMatching();
            sludgeBreaks = true;
        } else if (isTombstone()) {
            // Only a blast breaks a tombstone; a match leaves it standing.
            if (byBlast) {
                if (tombstone_)
                    tombstone_->remove();
                if (delegate_)
                    delegate_->onGridCellNodeTombstoneDie(this);
            }
            reportIfListed(this);
        } else if (isIce()) {
            deductIce();
        } else {
            // Among the contents left over, only a gap lets the hit through to the sludge.
            sludgeBreaks = isGap();
            reportIfListed(this);
        }
    } else if (isSpecialGem()) {
        // A special gem plays no match effect, so there is nothing to wait for and the cell
        // reports right after the removal.
        if (gem_)
            gem_->remove();
        setGap();
        sludgeBreaks = true;
        reportIfListed(this);
    } else if (isJailed()) {
        // The hit is spent on the jail and the gem stays for a later match. The piece and the cell
        // each keep a flag, and both must be cleared.
        if (auto* colour = dynamic_cast<ColorGem*>(gem_.get()))
            colour->setJailed(false);
        setJailed(false);
        GFAudio::playSound("jailbreak.mp3");
        if (!blastedNow_)
            barrier()->removeProcessCell(this);
    } else if (isBurnt()) {
        // As with a jail, the first hit only takes the burnt state away. A second hit then finds a
        // normal gem and matches it.
        if (auto* colour = dynamic_cast<ColorGem*>(gem_.get()))
            colour->setBurnt(false);
        setBurnt(false);
        if (!blastedNow_) {
            runBurntGemMatchAnim();
            barrier()->removeProcessCell(this);
        }
    } else {
        sludgeBreaks = true;
        // The normal match.
        if (scoreSprite_ != nullptr) {
            // The member is cleared first, so a score is counted and shown once even if the cell
            // is processed again.
            ScoreSprite* score = scoreSprite_;
            scoreSprite_ = nullptr;
            if (delegate_)
                delegate_->onGridCellNodeShowScore(score->getScore());
            score->setVisible(true);
            score->fadeOut();
        }
        // Must run before the piece is removed or blasts: it reads the frame name and offset of
        // the gem, or the id of the pet, and its effect later reports the cell to the barrier.
        runGemMatchAnim();
        if (!isPet()) {
            if (gem_)
                gem_->remove();
            // A pet waiting to be summoned takes the matched gem's place; without one the cell
            // becomes a gap.
            if (nextPet_)
                summonPet(true);
            else
                setGap();
        } else if (pet_ && pet_->isAllowBlast()) {
            // Keeps the blasting pet alive to the end of this branch, although summonPet() or
            // setStagePet() may drop the cell's reference to it.
            RefPtr<StagePet> blaster = pet_;
            petBlast();
            // Comes after the blast, because summonPet() looks at the blasts left. With 2 blasts
            // the count is now 1 and the new pet waits behind; with 1 it is now 0 and the new pet
            // takes the cell.
            if (nextPet_)
                summonPet(false);
            // Read again, since summonPet() may have put another pet on the cell.
            StagePet* pet = pet_.get();
            if (pet != nullptr && pet->getPet()->currentBlast == 0) {
                if (RefPtr<StagePet> successor = pet->getNextPet()) {
                    // The successor must not blast in the pass that put it on the cell.
                    successor->setAllowBlast(false);
                    setStagePet(successor.get());
                    // Cleared after the cell has taken the successor, so the old pet no longer
                    // holds it when it leaves.
                    pet->setNextPet(nullptr);  // handed on
                } else {
                    setGap();
                }
            }
        }
    }

    if (sludgeBreaks && hasSludge()) {
        // Done last, after the content has been dealt with, so the board hears of the sludge with
        // the cell in its new state.
        breakSludge();
        if (delegate_)
            delegate_->onGridCellNodeSludgeRemove(this);
    }
}

void GridCellNode::getBlastedByPet(PetBlastInfo info) {
    // While the flag is set, the jailed and burnt branches leave the barrier's list alone, since
    // the cell was reached by a blast and not taken from that list.
    blastedNow_ = true;
    processInPlayerRound(std::move(info));
    blastedNow_ = false;
}

void GridCellNode::getBlastedByPetNoProcess(PetBlastInfo info) {
    // Only writes a log line; the cell stays as it is. The number is the pet's id, else the gem's
    // item id, else 0 for an empty cell.
    const int unit = pet_ ? pet_->getPet()->getPetID() : (gem_ ? getItemId() : 0);
    log("GridCellNode::getBlastedByPetNoProcess() x:%d, y:%d %s:%d blasted by pet %d(%d)", gridPos_.x,
        gridPos_.y, pet_ ? "pet" : "gem", unit, info.pet.getPetID(), info.pet.seqId);
}

// ------------------------------------------------------------------ pets

void GridCellNode::petBlast() {
    RefPtr<StagePet> pet = pet_;
    if (!pet)
        return;
    PetMember* record = pet->getPet();
    if (isShadowGrid() && delegate_)
        delegate_->onGridCellNodeShadowPetBlast(this);
    const std::string sound = StagePet::getBlastSound(record->getType());
    if (!sound.empty())
        GFAudio::playSound(sound);
    // Taken off before the effects play, so the record they receive and the tests further down
    // both see the number of blasts still left.
    --record->currentBlast;

    for (BlastEffect* effect : pet->getBlastArr()) {
        if (!effect->getGridPosition().isValid())
            continue;
        // One count for an effect on the board, added before it plays; effects outside the board
        // add none.
        barrier()->addBlastCount();
        effect->petBlast(PetBlastInfo(*record, pet->getContentSize(), gridPos_, this));
    }

    if (record->currentBlast != 0) {
        if (delegate_) {
            // With blasts left the pet stays and the board is asked to let it blast again later.
            // It may not blast until it is allowed to, so another match in the meantime does not
            // set it off.
            delegate_->onGridCellNodeShouldAddToAutoBlast(this);
            pet->setAllowBlast(false);
        }
        return;
    }

    // The pet leaves; a pet waiting behind it stays on the board where it stood.
    if (StagePet* next = pet->getNextPet()) {
        // Leaving the parent gives up the parent's reference, so this one holds the pet until it
        // has been added again.
        RefPtr<StagePet> keep(next);
        next->removeFromParentAndCleanup(false);
        // summonPet() passed this pet as the waiting pet's parent, so its position was relative to
        // it. It now takes this pet's own place and drawing order under the same parent.
        next->setPosition(pet->getPosition());
        if (Node* parent = pet->getParent())
            parent->addChild(next, pet->getLocalZOrder());
    }
    if (delegate_)
        delegate_->onGridCellNodePetRemove(this);
    // Comes after the waiting pet has moved out, as the shrinking pet would otherwise take its
    // children along. The cell's reference is replaced later by the caller.
    pet->remove();
}

void GridCellNode::summonPet(bool removeGem) {
    RefPtr<StagePet> next = nextPet_;
    if (!next)
        return;
    if (removeGem && gem_)
        clearGemSprite();
    const float top = Director::getInstance()->getWinSize().height;
    // Emptied before the pet is placed, so one pet cannot be summoned twice; the local reference
    // keeps it alive.
    nextPet_.reset();
    // A pet with blasts left keeps the cell, and the new one waits behind it until
    // processInPlayerRoundDelayed() hands the cell over.
    if (isPet() && pet_ && pet_->getPet()->currentBlast != 0) {
        pet_->setNextPet(next.get());
        next->setPositionY(top);
        next->summonAndChangeParent(pet_.get());
        return;
    }
    setStagePet(next.get());
    // Starts at the height of the window, so the pet comes in from the top while the cell already
    // holds it.
    next->setPositionY(top);
    next->summon();
}

// ------------------------------------------------------------------ enemies and the boss

void GridCellNode::hurtEnemy(PetBlastInfo info) {
    if (!isEnemy() || !info.sourceCell.isValid())
        return;
    RefPtr<StageEnemy> enemy = enemy_;
    if (!enemy) {
        log("GridCellNode::hurtEnemy() x:%d, y:%d has no enemy piece", gridPos_.x, gridPos_.y);
        return;
    }
    EnemyMember* record = enemy->getEnemy();
    // Released by whichever call-back is set below. The early returns come before it, so they owe
    // nothing.
    barrier()->addBlastedCellAnimCount();
    const PetAttackResult result = info.pet.calcAttack(record);
    record->deductHp(hitPointsLost(result.damage, result.critical));

    // Asked for after the damage is taken off, so the trait sees the enemy's remaining hit points.
    const PetTraitPListResult particles = info.pet.getAfterAttackPetTraitPlist(true, record);
    for (const PetTraitPListParticle& particle : particles.toStop)
        enemy->removePetTraitParticle(particle);
    if (particles.started) {
        for (const PetTraitPListParticle& particle : particles.running)
            enemy->addPetTraitParticle(particle);
    }

    if (delegate_)
        delegate_->onGridCellNodeEnemyHurt(this, result);
    // Example: an enemy with 3 points takes 5 and then 2. The first hit sets the death call-back;
    // the second finds it set and uses an after-hit one, so the enemy dies once and both counts
    // are released.
    if (record->getCurrentHp() < 1 && !enemy->isAfterDieCallbackSet())
        enemy->setAfterDieCallback(CallFunc::create([this] { afterEnemyDie(); }));
    else
        replaceAfterHit(enemy.get(), CallFunc::create([this] { afterEnemyHurt(); }));
    enemy->setHit();
    enemy->showHP(record->getCurrentHp());
    enemy->showMoveCountWithLimit(record->cooldownCounter, false, 0);
}

void GridCellNode::hurtEnemyByMatching() {
    if (!isEnemy())
        return;
    RefPtr<StageEnemy> enemy = enemy_;
    if (!enemy) {
        log("GridCellNode::hurtEnemyByMatching() x:%d, y:%d has no enemy piece", gridPos_.x, gridPos_.y);
        // Without a piece no animation will report for this cell, so it must report itself or the
        // pass would wait for it.
        reportIfListed(this);
        return;
    }
    EnemyMember* record = enemy->getEnemy();
    barrier()->addBlastedCellAnimCount();
    const PetAttackResult result;  // 1, not critical
    // A match costs the enemy one point whatever its length, so the cap for critical hits is not
    // needed.
    record->deductHp(result.damage);
    if (delegate_)
        delegate_->onGridCellNodeEnemyHurt(this, result);
    // Same choice as in hurtEnemy(), but these call-backs also take the cell off the barrier's
    // list, because a match works on listed cells.
    if (record->getCurrentHp() < 1 && !enemy->isAfterDieCallbackSet())
        enemy->setAfterDieCallback(CallFunc::create([this] { afterEnemyDieByMatching(); }));
    else
        replaceAfterHit(enemy.get(), CallFunc::create([this] { afterEnemyHurtByMatching(); }));
    enemy->setHit();
    enemy->showHP(record->getCurrentHp());
    enemy->showMoveCountWithLimit(record->cooldownCounter, false, 0);
}

namespace {

// The boss a boss cell's piece stands for; null when the piece is no boss component.
StageBoss* bossOf(StageEnemy* piece, StageBossComponent*& component) {
    // The component is handed back as well because the hit plays on it. A boss is returned only
    // when the component exists, so callers need to test just the boss.
    component = dynamic_cast<StageBossComponent*>(piece);
    return component != nullptr ? component->getStageBoss() : nullptr;
}

}  // namespace

void GridCellNode::hurtBoss(PetBlastInfo info) {
    if (!isEnemy() || !info.sourceCell.isValid())
        return;
    RefPtr<StageEnemy> piece = enemy_;
    StageBossComponent* component = nullptr;
    RefPtr<StageBoss> boss = bossOf(piece.get(), component);
    if (!boss) {
        log("GridCellNode::hurtBoss() x:%d, y:%d has no boss", gridPos_.x, gridPos_.y);
        return;
    }
    // The hit points belong to the boss and not to the cell. Two cells struck for 4 each take a
    // boss from 10 to 6 and then to 2.
    EnemyMember* record = boss->getEnemy();
    barrier()->addBlastedCellAnimCount();
    const PetAttackResult result = info.pet.calcAttack(record);
    record->deductHp(hitPointsLost(result.damage, result.critical));
    if (delegate_)
        delegate_->onGridCellNodeBossHurt(this, result);
    // The boss dies once, through the cell that struck first; the other cells only count their hit.
    if (record->getCurrentHp() < 1 && !boss->isAfterDieCallbackSet())
        boss->setAfterDieCallback(CallFunc::create([this] { afterBossDie(); }));
    else
        replaceAfterHit(component, CallFunc::create([this] { afterBossHurt(); }));
    // The struck part shows the hit, while the boss shows the hit points it shares with its other
    // parts.
    component->setHit();
    boss->showHP(record->getCurrentHp());
}

void GridCellNode::hurtBossByMatching() {
    if (!isEnemy()) {
        // Reports here and in the missing-boss case below, since neither starts an animation that
        // would do it later.
        reportIfListed(this);
        return;
    }
    RefPtr<StageEnemy> piece = enemy_;
    StageBossComponent* component = nullptr;
    RefPtr<StageBoss> boss = bossOf(piece.get(), component);
    if (!boss) {
        log("GridCellNode::hurtBossByMatching() x:%d, y:%d has no boss", gridPos_.x, gridPos_.y);
        reportIfListed(this);
        return;
    }
    EnemyMember* record = boss->getEnemy();
    barrier()->addBlastedCellAnimCount();
    const PetAttackResult result;  // 1, not critical
    record->deductHp(result.damage);
    if (delegate_)
        delegate_->onGridCellNodeBossHurt(this, result);
    // The death call-back sits on the boss and the after-hit one on the part, so a cell struck
    // after the lethal hit still releases its own count.
    if (record->getCurrentHp() < 1 && !boss->isAfterDieCallbackSet())
        boss->setAfterDieCallback(CallFunc::create([this] { afterBossDieByMatching(); }));
    else
        replaceAfterHit(component, CallFunc::create([this] { afterBossHurtByMatching(); }));
    component->setHit();
    boss->showHP(record->getCurrentHp());
}

// ------------------------------------------------------------------ obstacles

void GridCellNode::deductBrick() {
    if (!isBrick())
        return;
    // Picked before the level goes down, as the choice depends on it: level 1 breaks brick_, level
    // 2 or more breaks blackBrick_.
    Brick* piece = getBrickLv() < 2 ? brick_.get() : blackBrick_.get();
    // The class name is needed: it calls the base version that changes the cell's state, where a
    // plain call would come back to this method.
    StageGridCell::deductBrick();
    breakCover(
        piece, &Brick::breakBrick, [this] { afterBrickBreak(); }, gridPos_, "deductBrick", "brick");
}

void GridCellNode::deductSnow() {
    if (!isSnow())
        return;
    // Read before the base class changes the cell, so the break plays on the piece that was hit;
    // deductIce() keeps the same order.
    Snow* piece = snowball_.get();
    StageGridCell::deductSnow();
    breakCover(
        piece, &Snow::breakSnow, [this] { afterSnowBreak(); }, gridPos_, "deductSnow", "snowball");
}

void GridCellNode::deductIce() {
    if (!isIce())
        return;
    Ice* piece = ice_.get();
    StageGridCell::deductIce();
    breakCover(
        piece, &Ice::breakIce, [this] { afterIceBreak(); }, gridPos_, "deductIce", "ice");
}

// ------------------------------------------------------------------ match effects

void GridCellNode::runGemMatchAnim() {
    const bool petCell = isPet();
    // The sprite has no picture of its own. It carries the match animation and the report to the
    // barrier, so it is made even when the cell has no piece.
    Sprite* effect = Sprite::create();
    std::string particle;
    if (petCell) {
        particle = "petblastparticle.plist";
        if (pet_) {
            effect->setPosition(pet_->getItemPositionOffset());
            const std::string id = std::to_string(pet_->getPet()->getPetID());
            // The files are named after the pet's id, so id 7 loads "spinepet/7.json" and
            // "spinepet/7.atlas". If that gives no skeleton, the match goes on without the pet's
            // animation.
            SkeletonNode* skeleton =
                SkeletonNode::createWithFiles("spinepet/" + id + ".json", "spinepet/" + id + ".atlas", 0.6f);
            if (skeleton != nullptr) {
                skeleton->setAnchorPoint(Vec2(0, 0));
                skeleton->setPosition(18, 18);
                skeleton->setScale(0.42f);
                skeleton->setAnimation(0, "pet", true);
                addChild(skeleton, 5);
                petAnimation_ = skeleton;
                // Runs 0.7 + 0.15 + 0.15 = 1 s. The member is cleared just before the skeleton
                // removes itself, and only if it still points to this one, so a newer animation is
                // not forgotten.
                skeleton->runAction(Sequence::create(ScaleTo::create(0.7f, 0.44f), DelayTime::create(0.15f),
                                                     ScaleTo::create(0.15f, 0.08f),
                                                     CallFunc::create([this, skeleton] {
                                                         if (petAnimation_ == skeleton)
                                                             petAnimation_ = nullptr;
                                                     }),
                                                     RemoveSelf::create()));
            }
        }
    } else if (gem_) {
        effect->setPosition(gem_->getItemPositionOffset());
        // Stays empty for a frame that is not a colour gem's, and the delegate accepts an empty
        // name.
        particle = matchParticleOf(gem_->getSpriteFrameName());
    }
    addChild(effect, 3);

    // The report waits for the match animation, so the barrier holds the pass until it has played.
    // A pet cell has no such animation and reports as the first step of its action.
    CallFunc* done = CallFunc::create([this] { barrier()->removeProcessCell(this); });
    Animation* match = petCell ? nullptr : StageAnimationCache::getInstance()->getGemMatchAnimation();
    if (match != nullptr)
        effect->runAction(Sequence::create(Animate::create(match), done, RemoveSelf::create()));
    else
        effect->runAction(Sequence::create(done, RemoveSelf::create()));

    if (delegate_)
        delegate_->onGridCellNodeCreateParticle(this, particle);
}

void GridCellNode::runBurntGemMatchAnim() {
    if (gem_ && delegate_)
        delegate_->onGridCellNodeCreateParticle(this, "burntgembreak.plist");
}

// ------------------------------------------------------------------ call-backs of the pieces

void GridCellNode::afterBrickBreak() {
    barrier()->removeProcessCell(this);
}

void GridCellNode::afterSnowBreak() {
    barrier()->removeProcessCell(this);
}

void GridCellNode::afterIceBreak() {
    // The board hears of the broken ice before the barrier is told that the cell is done, since
    // that report may let the round go on.
    if (delegate_)
        delegate_->onGridCellNodeIceBreak(this);
    barrier()->removeProcessCell(this);
}

void GridCellNode::afterEnemyHurt() {
    barrier()->deduceBlastedCellAnimCount();
}

void GridCellNode::afterEnemyHurtByMatching() {
    // A matched cell owes two things, its place on the barrier's list and one animation count, and
    // both are settled here. The blast variant owes just the count.
    barrier()->removeProcessCell(this);
    barrier()->deduceBlastedCellAnimCount();
}

namespace {

// The dying enemy's drop, then its death report; nothing when the cell no longer holds it.
void reportEnemyDeath(GridCellNode* cell) {
    // Held because the delegate's calls below may take the enemy off the cell while its record is
    // still being read.
    RefPtr<StageEnemy> enemy = cell->getStageEnemy();
    EnemyMember* record = enemy ? enemy->getEnemy() : nullptr;
    if (record == nullptr)
        return;
    const ItemOrPetDropInfo drop = record->getItemDropByZone(record->zoneFileName, record->stageIndex);
    GridCellNodeDelegate* delegate = cell->getDelegate();
    if (drop.kind != "null" && delegate != nullptr)
        delegate->onGridCellNodeCreateDropItem(cell, drop);
    // Looked up again, since creating the drop may have changed the cell; an enemy no longer there
    // is not reported as dead.
    if (delegate == nullptr || cell->getStageEnemy() == nullptr)
        return;
    // Exactly one of the two reports is sent, so a death is not counted twice towards the
    // objective.
    if (record->getEnemyMasterMember().Removefromobjectivewhendie)
        delegate->onGridCellNodeEnemyDieNeedDeductCount(cell);
    else
        delegate->onGridCellNodeEnemyDie(cell);
}

}  // namespace

void GridCellNode::afterEnemyDie() {
    // The report reads the enemy from the cell, so the reference is dropped only afterwards, and
    // the barrier is told last, when the cell is in its final state.
    reportEnemyDeath(this);
    enemy_.reset();
    barrier()->deduceBlastedCellAnimCount();
}

void GridCellNode::afterEnemyDieByMatching() {
    reportEnemyDeath(this);
    enemy_.reset();
    barrier()->removeProcessCell(this);
    barrier()->deduceBlastedCellAnimCount();
}

void GridCellNode::afterBossHurt() {
    barrier()->deduceBlastedCellAnimCount();
}

void GridCellNode::afterBossHurtByMatching() {
    barrier()->removeProcessCell(this);
    barrier()->deduceBlastedCellAnimCount();
}

void GridCellNode::afterBossDie() {
    if (delegate_)
        delegate_->onGridCellNodeBossDie(this);
    // Clears the piece of the one cell whose call-back ran; the boss's other cells keep theirs,
    // and the board learns of the death through the delegate.
    enemy_.reset();
    barrier()->deduceBlastedCellAnimCount();
}

void GridCellNode::afterBossDieByMatching() {
    if (delegate_)
        delegate_->onGridCellNodeBossDie(this);
    enemy_.reset();
    // The match variant also ends the cell's place on the barrier's list, after the death report
    // and the cleared piece.
    barrier()->removeProcessCell(this);
    barrier()->deduceBlastedCellAnimCount();
}
