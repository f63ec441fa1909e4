/*
 * Runs the enemy side of a turn on the board and turns hits into damage numbers, effects, counters
 * and emptied cells. Each move lowers the enemies' cooldowns, and those standing at 0 are
 * collected in attackingEnemyCells_; the reset must come after that collection, because it is the
 * 0 that marks an attacker. Blasts enter by position, are sorted by what the cell holds and are
 * passed to the cell, while separate handlers take the cells' hurt and death reports. Positions
 * that have to be refilled go into gapQueue_. The numeric counters are changed under boardMutex_,
 * and the delegate is told after the lock is released.
 */
#include <algorithm>
#include <climits>
#include <initializer_list>
#include <mutex>
#include <string>

#include "board/CellsProcessController.h"
#include "board/Duskfang.h"
#include "board/Gem.h"
#include "board/GemFrame.h"
#include "board/GridCellNode.h"
#include "board/MinusHpSprite.h"
#include "board/StageBoss.h"
#include "board/StageBossComponent.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "board/StageMapDelegate.h"
#include "board/StagePet.h"
#include "board/Tombstone.h"
#include "data/PetLeader.h"
#include "data/PetTrait.h"
#include "engine/base/Log.h"
#include "utils/GFAudio.h"
#include "utils/PetUtils.h"

using namespace engine;

namespace {

// Damage numbers get the higher z value, so they are drawn over a tombstone on the same cell.
constexpr int kTombstoneZ = 3;
constexpr int kDamageZ = 10;
// The stageInfo_.objective value for which deductBrickCount releases duskfang_ once the last
// counted brick is gone.
constexpr int kFreeDuskfangObjective = 2;

// Compares text, not pointers, because value is a std::string; the match is exact and
// case-sensitive.
bool isOneOf(const std::string& value, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (value == name)
            return true;
    }
    return false;
}

// Attacks that land on a free colour gem rather than on a pet.
bool isGemAttack(const std::string& attackType) {
    return isOneOf(attackType, {"throwbrick", "throwarmbrick", "throwsnowball", "throwbomb", "makejail",
                                "blastradiusice", "blastradiusdropice"});
}

// A cell holding a pet can also answer true to isColorGem, so the pet test is needed as well. The
// cell must not be null.
bool isFreeColourGem(const GridCellNode* cell) {
    return cell->isColorGem() && !cell->isPet() && !cell->isObstacle();
}

// The plain enemy standing on a cell; null for a boss part or an empty cell.
StageEnemy* plainEnemyOf(const GridCellNode* cell) {
    if (cell == nullptr || !cell->isEnemy())
        return nullptr;
    StageEnemy* enemy = cell->getStageEnemy();
    return enemy != nullptr && !enemy->isBossComponent() ? enemy : nullptr;
}

// A dynamic_cast of a null pointer gives null, so a cell without an enemy and a cell with a plain
// enemy both end in the null result.
StageBoss* bossOf(const GridCellNode* cell) {
    auto* component = cell != nullptr ? dynamic_cast<StageBossComponent*>(cell->getStageEnemy()) : nullptr;
    return component != nullptr ? component->getStageBoss() : nullptr;
}

// A critical hit is worth one extra point: damage 4 gives 4 normally and 5 when critical. The
// number shown and the amount taken from bossHp_ both come from here, so they agree.
int16_t hitPoints(const PetAttackResult& result) {
    return static_cast<int16_t>(result.damage + (result.critical ? 1 : 0));
}

// A counter lowered by one in 16-bit arithmetic; true when it has just reached 0.
bool countDown(int16_t& counter) {
    // True on a single step only: 2 becomes 1 (false), 1 becomes 0 (true), 0 becomes -1 (false). A
    // counter left at 0 therefore does not report again on the next move, which is why
    // resetEnemyCooldownIfZero has to refill it in between.
    counter = static_cast<int16_t>(counter - 1);
    return counter == 0;
}

void logTraitParticles(const char* verb, const PetMember& pet, size_t count, const PetTraitMember& trait) {
    log("StageMap::doPetTraitOnFinishEnemyAttack pet %s(%d) %s %ld particles for trait %s(%d)",
        pet.getName().c_str(), pet.seqId, verb, static_cast<long>(count), trait.Name.c_str(), trait.TraitID);
}

// Stops what the result lists and, when it says to show, starts its effects with the sound.
void applyTraitParticles(StagePet* pet, const PetTraitPListResult& result, const std::string& sound) {
    // Used without a null check, so the caller must pass a pet that has a record.
    PetMember* record = pet->getPet();
    logTraitParticles("remove", *record, result.toStop.size(), result.trait);
    // Stopping comes before starting, so a particle named in both lists ends up running. It also
    // happens when started is false, which lets a trait that no longer holds lose its effects.
    for (const PetTraitPListParticle& particle : result.toStop)
        pet->removePetTraitParticle(particle);
    if (!result.started)
        return;
    logTraitParticles("add", *record, result.running.size(), result.trait);
    for (const PetTraitPListParticle& particle : result.running)
        pet->addPetTraitParticle(particle);
    if (!sound.empty())
        GFAudio::playSound(sound, false);
}

}  // namespace

// ---------------------------------------------------------------- countdown

void StageMap::updateMoveCount() {
    log("StageMap::updateMoveCount() from %d to %d", moveCount_, moveCount_ + 1);
    stopHintFlash();
    {
        // The lock covers just the increment and is released before updateEnemyCooldown walks the
        // board and updates the labels.
        std::lock_guard<std::mutex> lock(boardMutex_);
        ++moveCount_;
    }
    updateEnemyCooldown();
}

void StageMap::updateEnemyCooldown() {
    logLine("StageMap::updateEnemyCooldown");
    // The list is rebuilt on each call, so attackers from an earlier move do not carry over.
    attackingEnemyCells_.clear();
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = gridCells_[index(x, y)];
            StageEnemy* enemy = plainEnemyOf(cell);
            EnemyMember* record = enemy != nullptr ? enemy->getEnemy() : nullptr;
            if (record == nullptr)
                continue;
            if (countDown(record->cooldownCounter)) {
                log("StageMap::updateEnemyCooldown() enemy %d(%d) cooldown = 0", record->getEnemyID(),
                    record->boardSerial);
                attackingEnemyCells_.push_back(cell);
            }
            // The label is refreshed for each plain enemy with a record, not only for those that
            // reached 0, since every one of these counters has just changed.
            enemy->showMoveCountWithLimit(record->cooldownCounter, false, 0);
        }
    }
    // The boss is counted once, outside the loop. plainEnemyOf leaves its parts out above; if a
    // boss covering three cells were lowered once per cell, a counter of 3 would reach 0 in a
    // single move.
    GridCellNode* cell = firstBossCell();
    EnemyMember* record = cell != nullptr ? cell->getStageEnemy()->getEnemy() : nullptr;
    if (record == nullptr)
        return;
    if (countDown(record->cooldownCounter))
        attackingEnemyCells_.push_back(cell);
    if (StageBoss* boss = bossOf(cell))
        boss->showMoveCountWithLimit(record->cooldownCounter, false, 0);
}

// Builds the attacker list again from the counters without lowering them, so it can be repeated
// with no effect on the cooldowns. It picks up the cells where enemies at 0 stand at this moment,
// which may differ from those found when the counters were lowered.
void StageMap::updateEnemyTargetPetCells() {
    logLine("StageMap::updateEnemyTargetPetCells");
    attackingEnemyCells_.clear();
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = gridCells_[index(x, y)];
            StageEnemy* enemy = plainEnemyOf(cell);
            EnemyMember* record = enemy != nullptr ? enemy->getEnemy() : nullptr;
            if (record == nullptr || record->cooldownCounter != 0)
                continue;
            log("StageMap::updateEnemyTargetPetCells() enemy %d(%d) is going to attack", record->getEnemyID(),
                record->boardSerial);
            attackingEnemyCells_.push_back(cell);
        }
    }
    GridCellNode* cell = firstBossCell();
    EnemyMember* record = cell != nullptr ? cell->getStageEnemy()->getEnemy() : nullptr;
    if (record != nullptr && record->cooldownCounter == 0) {
        log("StageMap::updateEnemyTargetPetCells() enemy %d(%d) is going to attack", record->getEnemyID(),
            record->boardSerial);
        attackingEnemyCells_.push_back(cell);
    }
}

// Starts a new cycle for the enemies whose counter is 0. With a cooldown of 3 the counter goes
// from 0 to 3, and the enemy is due again after three more moves (2, 1, 0). Call it after the
// attackers have been collected, because afterwards updateEnemyTargetPetCells no longer finds
// them. Counters other than 0 are left as they are, but their labels are still redrawn.
void StageMap::resetEnemyCooldownIfZero() {
    logLine("StageMap::resetEnemyCooldownIfZero");
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            StageEnemy* enemy = plainEnemyOf(gridCells_[index(x, y)]);
            EnemyMember* record = enemy != nullptr ? enemy->getEnemy() : nullptr;
            if (record == nullptr)
                continue;
            if (record->cooldownCounter == 0) {
                log("StageMap::updateEnemyCooldown() enemy %d(%d) is going to reset cooldown",
                    record->getEnemyID(), record->boardSerial);
                record->cooldownCounter = record->cooldown;
            }
            enemy->showMoveCountWithLimit(record->cooldownCounter, false, 0);
        }
    }
    GridCellNode* cell = firstBossCell();
    EnemyMember* record = cell != nullptr ? cell->getStageEnemy()->getEnemy() : nullptr;
    if (record == nullptr)
        return;
    if (record->cooldownCounter == 0) {
        log("StageMap::updateEnemyCooldown() enemy %d(%d) is going to reset cooldown", record->getEnemyID(),
            record->boardSerial);
        record->cooldownCounter = record->cooldown;
    }
    if (StageBoss* boss = bossOf(cell))
        boss->showMoveCountWithLimit(record->cooldownCounter, false, 0);
}

// The boss shares one counter over all its cells; its first cell with a piece stands for it.
GridCellNode* StageMap::firstBossCell() const {
    // Scans row by row, so the result is the cell with the lowest y and, within that row, the
    // lowest x. Cells whose piece is gone are passed over, which lets callers use getStageEnemy()
    // on the result without a null check.
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = gridCells_[index(x, y)];
            if (cell->isBossCell() && cell->getStageEnemy() != nullptr)
                return cell;
        }
    }
    return nullptr;
}

// Collects every cell this enemy could hit, in row order, leaving the choice among them to the
// caller. The attack type decides what counts: "blastradius" wants living pets, the gem attacks
// want free colour gems, and any other type gives an empty list, as does an enemy without a
// record.
std::vector<GridCellNode*> StageMap::findTargetForEnemy(StageEnemy* enemy) {
    std::vector<GridCellNode*> targets;
    EnemyMember* record = enemy != nullptr ? enemy->getEnemy() : nullptr;
    if (record == nullptr)
        return targets;
    const std::string& attackType = record->getEnemyMasterMember().Attacktype;
    const bool blastRadius = attackType == "blastradius";
    const bool gemAttack = isGemAttack(attackType);
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = gridCells_[index(x, y)];
            const CellVec2 pos(x, y);
            // Cells listed in friendSummonedCells_ are ruled out before anything else, whatever
            // they hold.
            if (std::find(friendSummonedCells_.begin(), friendSummonedCells_.end(), pos) !=
                friendSummonedCells_.end())
                continue;
            bool eligible = false;
            if (blastRadius) {
                StagePet* pet = cell->isPet() ? cell->getStagePet() : nullptr;
                // A pet at 0 hit points may still be standing on its cell; the check keeps it from
                // being chosen.
                eligible = pet != nullptr && pet->getPet() != nullptr && pet->getPet()->currentHp > 0;
            } else if (gemAttack) {
                eligible = isFreeColourGem(cell);
            }
            // The reach is decided by the enemy itself and is asked only for cells whose content
            // already fits.
            if (eligible && enemy->isGridPosInBlastRadius(pos))
                targets.push_back(cell);
        }
    }
    if (blastRadius)
        log("StageMap::findTargetForEnemy() enemy %d(%d) can %s %ld pets", record->getEnemyID(),
            record->boardSerial, attackType.c_str(), static_cast<long>(targets.size()));
    else
        log("StageMap::findTargetForEnemy() enemy %d(%d) can %s to %ld locations", record->getEnemyID(),
            record->boardSerial, attackType.c_str(), static_cast<long>(targets.size()));
    return targets;
}

// ---------------------------------------------------------------- blasts reaching cells

void StageMap::onCellGetBlastedByPet(CellVec2 pos, PetBlastInfo info) {
    // Sorts a pet's blast by what the cell holds. Pieces that break at once are queued as gaps
    // here, pieces with a life of their own only receive the hit, and a pet that is reached is
    // lined up to act instead of being removed.
    log("StageMap::onCellGetBlastedByPet() pet %d(%d) at pos.x:%d, pos.y: %d", info.pet.getPetID(),
        info.pet.seqId, pos.x, pos.y);
    GridCellNode* cell = cellAt(pos);
    auto notValid = [&] {
        log("StageMap::onCellGetBlastedByPet() pet %d(%d) at pos.x:%d, pos.y: %d not valid blast",
            info.pet.getPetID(), info.pet.seqId, pos.x, pos.y);
    };
    if (cell == nullptr) {
        notValid();
        return;
    }

    // Bricks, snow, special gems and mini spiders leave on the first hit, so their positions are
    // queued right away. Enemies, boss parts and tombstones may survive the hit; their gaps are
    // queued by the death handlers further down. Queueing them here would refill a cell that is
    // still occupied.
    if (!cell->isColorGem()) {
        if (cell->isBrick()) {
            // A colour brick breaks only under a pet of its colour, and never counts.
            if (cell->isColorBrick() && cell->getBrickType() != info.pet.getType()) {
                notValid();
                return;
            }
            // Plain bricks break under a pet of any colour and lower brickCount_, which can
            // release duskfang_ before the cell itself has received the hit.
            if (!cell->isColorBrick())
                deductBrickCount();
            gapQueue_.push_back(pos);
        } else if (cell->isSnow()) {
            deductSnowCount();
            gapQueue_.push_back(pos);
        } else if (cell->isSpecialGem()) {
            collectSpecialGem(cell);
            gapQueue_.push_back(pos);
            if (delegate_ != nullptr) {
                if (cell->isEggGem())
                    delegate_->onEggGemCollected();
                else if (cell->isGemGem())
                    delegate_->onGemGemCollected();
                else if (cell->isHeartGem())
                    delegate_->onHeartGemCollected();
                else if (cell->isGoldCoinGem())
                    delegate_->onGoldCoinCollected();
                else if (cell->isSilverCoinGem())
                    delegate_->onSilverCoinCollected();
            }
        } else if (cell->isMiniSpider()) {
            gapQueue_.push_back(pos);
        } else if (!cell->isBossCell() && !cell->isEnemy() && !cell->isTombstone() && !cell->isIce() &&
                   !cell->hasSludge()) {
            notValid();
            return;
        }
        // Reached by each kind accepted above, so counters and delegate calls have been dealt with
        // before the cell is told about the blast.
        cell->getBlastedByPet(info);
        return;
    }

    // A jailed gem takes the hit but is neither scored, collected nor queued as a gap, because
    // this blast does not remove it from the board.
    if (cell->isJailed()) {
        cell->getBlastedByPet(info);
        return;
    }

    StagePet* pet = cell->isPet() ? cell->getStagePet() : nullptr;
    // The score follows the cell's flag, while the branch below follows the pet pointer. A cell
    // marked as a pet but without a StagePet is scored with MatchPet and then handled as a plain
    // gem.
    const uint16_t score = getMatchScore(cell->isPet() ? MatchPet : MatchBlast);
    // Reported before the pet checks, so the colour is counted even when the pet turns out to be
    // processed, waiting or already blasted.
    if (delegate_ != nullptr)
        delegate_->onGemCollected(PetUtils::getPetTypeFromGemId(cell->getItemId()));
    auto giveLabel = [&](const Vec2& at) { giveScoreLabel(cell, score, at); };

    if (pet == nullptr) {
        Gem* gem = cell->getGemSprite();
        // Without a gem sprite, the label is placed where an item on this cell would be: the cell
        // position plus the frame's item offset.
        giveLabel(gem != nullptr ? gem->getPosition()
                                 : cell->getPosition() + GemFrame::getInstance()->getItemPositionOffset());
        gapQueue_.push_back(pos);
        cell->getBlastedByPet(info);
        return;
    }
    PetMember* record = pet->getPet();
    // A pet whose cell is in processedCells_ still earns its label but is not lined up a second
    // time.
    if (std::find(processedCells_.begin(), processedCells_.end(), cell) != processedCells_.end()) {
        giveLabel(pet->getPosition());
        notValid();
        return;
    }
    if (!pet->isAllowBlast()) {
        // The pet cannot act yet, so it is parked instead of becoming playable. The RefPtr keeps
        // it alive while it waits in the list.
        petsAwaitingBlast_.push_back(RefPtr<StagePet>(pet));
        giveLabel(pet->getPosition());
        notValid();
        return;
    }
    // A pet that is already blasted returns before giveLabel, so a second blast reaching it here
    // adds no score.
    if (record != nullptr && record->isBlasted()) {
        log("StageMap::onCellGetBlastedByPet() pet %d(%d) at pos.x:%d, pos.y: %d is processed",
            info.pet.getPetID(), info.pet.seqId, pos.x, pos.y);
        return;
    }
    giveLabel(pet->getPosition());
    // The pet keeps its cell, so no gap is queued; the cell joins the playable ones. Its gap is
    // queued later, when onGridCellNodePetRemove is called.
    addPlayablePlayerCell(cell);
    cell->getBlastedByPetNoProcess(info);
}

void StageMap::onCellGetBlastedByEnemy(CellVec2 pos, EnemyBlastInfo info) {
    log("StageMap::onCellGetBlastedByEnemy() enemy %d(%d) at pos.x:%d, pos.y: %d", info.enemy.getEnemyID(),
        info.enemy.boardSerial, pos.x, pos.y);
    GridCellNode* cell = cellAt(pos);
    const std::string& attackType = info.enemy.getEnemyMasterMember().Attacktype;
    // Uses the same pairing as findTargetForEnemy: "blastradius" needs a pet, a gem attack needs a
    // free colour gem. It is tested again because the position may hold something else by the time
    // the blast arrives. The null check must stay first, as the other tests use the cell.
    const bool valid = cell != nullptr && ((cell->isPet() && attackType == "blastradius") ||
                                           (isFreeColourGem(cell) && isGemAttack(attackType)));
    if (valid) {
        cell->getBlastedByEnemy(info);
        return;
    }
    log("StageMap::onCellGetBlastedByEnemy() enemy %d(%d) at pos.x:%d, pos.y: %d not valid blast",
        info.enemy.getEnemyID(), info.enemy.boardSerial, pos.x, pos.y);
    // No hit animation will release the count this blast added.
    CellsProcessController::getInstance()->deduceBlastCount();
}

// ---------------------------------------------------------------- hurt reports

void StageMap::onGridCellNodePetHurt(GridCellNode* cell, EnemyAttackResult result) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodePetHurt() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    if (delegate_ != nullptr)
        delegate_->onPetGetHurt();
    // Follows the same rule as hitPoints: damage 3 shows 3, or 4 when critical.
    minusHp(static_cast<short>(result.damage + (result.critical ? 1 : 0)), cell, result.critical);
    GFAudio::playSound("pethurt.mp3", false);
}

// Only presents the hit, through particles and a number; the enemy's own hit points are not
// changed here. A critical hit is also passed on to the delegate.
void StageMap::onGridCellNodeEnemyHurt(GridCellNode* cell, PetAttackResult result) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodeEnemyHurt() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    if (result.critical) {
        if (delegate_ != nullptr)
            delegate_->onEnemyHitCritical();
        onGridCellNodeCreateCritialParticle(cell, "critical.plist");
    } else {
        onGridCellNodeCreateCritialParticle(cell, "noncritical.plist");
    }
    minusHp(hitPoints(result), cell, result.critical);
}

// Takes the hit off the one pool shared by all boss cells. Starting from 5, a hit of 3 leaves 2
// and plays the hurt sound; a further hit of 4 leaves -2 and plays the defeat sound. From then on
// the value is below 0 and later hits are dropped without number, particles, sound or delegate
// call.
void StageMap::onGridCellNodeBossHurt(GridCellNode* cell, PetAttackResult result) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodeBossHurt() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    int16_t hpLeft = 0;
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        if (bossHp_ < 0)
            return;
        // The subtraction runs in int and is held at SHRT_MIN before it is narrowed, so it cannot
        // wrap round to a positive value.
        bossHp_ = static_cast<int16_t>(std::max<int>(SHRT_MIN, bossHp_ - hitPoints(result)));
        // The copy lets the sound be chosen after the lock is released without reading bossHp_
        // again.
        hpLeft = bossHp_;
    }
    onGridCellNodeCreateCritialParticle(cell, result.critical ? "critical.plist" : "noncritical.plist");
    minusHp(hitPoints(result), cell, result.critical);
    GFAudio::playSound(hpLeft > 0 ? "bosshurt.mp3" : "bossdefeat.mp3", false);
    if (delegate_ != nullptr)
        delegate_->onBossGetHit();
}

// ---------------------------------------------------------------- deaths and removals

void StageMap::onGridCellNodePetDie(GridCellNode* cell) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodePetDie() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    // The cell is emptied before the tombstone is attached, so the tombstone becomes its new
    // content.
    cell->setGap();
    // The tombstone holds the cell, so it is not queued to be filled.
    if (Tombstone* tombstone = Tombstone::create()) {
        tombstone->setCellPosition(cell->getPosition());
        addChild(tombstone, kTombstoneZ);
        tombstone->showUp();
        cell->setTombstoneSprite(tombstone);
    }
    GFAudio::playSound("tombspawn.mp3", false);
}

// Clears the cell and leaves enemyCount_ alone. Use onGridCellNodeEnemyDieNeedDeductCount for an
// enemy that is part of that count; mixing them up leaves the remaining number wrong.
void StageMap::onGridCellNodeEnemyDie(GridCellNode* cell) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodeEnemyDie() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    cell->setGap();
    gapQueue_.push_back(pos);
}

void StageMap::onGridCellNodeEnemyDieNeedDeductCount(GridCellNode* cell) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodeEnemyDieNeedDeductCount() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    // Lowers the count first, so the delegate hears of the new number while the enemy's cell is
    // not yet cleared.
    deductEnemyCount();
    cell->setGap();
    gapQueue_.push_back(pos);
}

void StageMap::onGridCellNodeBossDie(GridCellNode* cell) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodeBossDie() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    // The boss counts as one enemy, however many cells it covers.
    deductEnemyCount();
    StageBoss* boss = bossOf(cell);
    // The reporting cell may no longer lead to its boss, so the stage's own boss stands in for it.
    if (boss == nullptr)
        boss = stageBoss_;
    if (boss != nullptr) {
        // The boss leaves the board after its death animation; stageBoss_ must stay readable.
        if (boss == stageBoss_)
            defeatedBoss_ = static_cast<Node*>(boss);
        // All parts are emptied together, not just the reporting cell; otherwise the others would
        // stay blocked. Positions for which cellAt gives no cell are skipped.
        for (const CellVec2& part : boss->getComponentCells()) {
            if (GridCellNode* partCell = cellAt(part)) {
                partCell->setGap();
                gapQueue_.push_back(part);
            }
        }
    }
    if (delegate_ != nullptr)
        delegate_->onBossGetKilled();
}

void StageMap::onGridCellNodeTombstoneDie(GridCellNode* cell) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodeTombstoneDie() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    cell->setGap();
    gapQueue_.push_back(pos);
}

// Only queues the position. Unlike the death handlers it does not call setGap on the cell.
void StageMap::onGridCellNodePetRemove(GridCellNode* cell) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodePetRemove() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    gapQueue_.push_back(pos);
}

void StageMap::onGridCellNodeShadowPetBlast(GridCellNode* cell) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodeShadowPetBlast() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    // Only the reporting cell itself: a shadow cell carries its shadow, so nothing happens there. The
    // board's gem at the same place is left to the blasts, which score it and count its colour.
    if (!isFreeColourGem(cell))
        return;
    // The blast info is default-built, so it carries no real pet's data.
    cell->getBlastedByPet(PetBlastInfo());
    gapQueue_.push_back(pos);
}

// Lowers the sludge count without queueing a gap, since the cell is not emptied here.
void StageMap::onGridCellNodeSludgeRemove(GridCellNode* cell) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodeSludgeRemove() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    deductSludgeCount();
}

void StageMap::onGridCellNodeIceBreak(GridCellNode* cell) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodeIceBreak() at pos.x:%d, pos.y: %d", pos.x, pos.y);
}

// The pet is stored rather than its cell, and the RefPtr keeps it alive until
// moveAutoBlastPetsToPlayablePlayerCells takes over the list.
void StageMap::onGridCellNodeShouldAddToAutoBlast(GridCellNode* cell) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::onGridCellNodeShouldAddToAutoBlast() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    if (StagePet* pet = cell->getStagePet())
        autoBlastPets_.push_back(RefPtr<StagePet>(pet));
}

// Shows the floating number and changes no hit points, despite the name. The callers do any
// subtraction themselves. If the sprite cannot be created, the hit simply goes without a number.
void StageMap::minusHp(short amount, GridCellNode* cell, bool critical) {
    const CellVec2 pos = cell->getGridPos();
    log("StageMap::minusHp hp:%d x:%d y:%d isCritical:%d", amount, pos.x, pos.y, critical ? 1 : 0);
    MinusHpSprite* number = MinusHpSprite::create(amount, critical);
    if (number == nullptr)
        return;
    number->setPosition(cell->getPosition() + number->getItemPositionOffset());
    addChild(number, kDamageZ);
    number->start();
}

// ---------------------------------------------------------------- counters

void StageMap::deductSludgeCount() {
    GFAudio::playSound("sludgeclear.mp3", false);
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        log("StageMap::deductSludgeCount() before sludgeCount:%d", sludgeCount_);
        if (sludgeCount_ > 0)
            --sludgeCount_;
        log("StageMap::deductSludgeCount() after sludgeCount:%d", sludgeCount_);
    }
    // Called outside the lock: std::mutex is not recursive, so a delegate that came back into a
    // method taking boardMutex_ would otherwise hang. It is also called when the count was already
    // 0 and stayed there.
    if (delegate_ != nullptr)
        delegate_->onSludgeCountUpdate();
}

void StageMap::deductEnemyCount() {
    GFAudio::playSound("sludgeclear.mp3", false);
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        // Stops at 0, so an extra death report cannot make the count negative. The delegate is
        // notified either way.
        if (enemyCount_ > 0)
            --enemyCount_;
    }
    if (delegate_ != nullptr)
        delegate_->onEnemyCountUpdate();
}

void StageMap::deductBrickCount() {
    GFAudio::playSound("brickbreak.mp3", false);
    bool lastBrick = false;
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        if (brickCount_ > 0) {
            --brickCount_;
            // Set only by the call that takes the count from 1 to 0. A later call finds 0, skips
            // the block and leaves lastBrick false, so the release below is not repeated.
            lastBrick = brickCount_ == 0;
        }
    }
    // onAllBricksBroke depends on more than the bricks: the objective must match and duskfang_
    // must still be there.
    if (!lastBrick || stageInfo_.objective != kFreeDuskfangObjective || duskfang_ == nullptr)
        return;
    freeDuskfang();
    if (delegate_ != nullptr)
        delegate_->onAllBricksBroke();
}

void StageMap::deductSnowCount() {
    GFAudio::playSound("brickbreak.mp3", false);
}

void StageMap::freeDuskfang() {
    if (duskfang_ == nullptr)
        return;
    logLine("StageMap::freeDuskfang");
    Duskfang* villain = duskfang_;
    // The member is cleared before remove() runs, so a second or nested call finds null and
    // returns at once.
    duskfang_ = nullptr;
    villain->remove();
}

// Fills the shared pool from the boss's maximum. It needs stageBoss_ to be set and must run before
// the first hit, because onGridCellNodeBossHurt subtracts from this value. Without a boss record
// bossHp_ keeps what it had.
void StageMap::setupBossHp() {
    EnemyMember* record = stageBoss_ != nullptr ? stageBoss_->getEnemy() : nullptr;
    if (record == nullptr)
        return;
    std::lock_guard<std::mutex> lock(boardMutex_);
    bossHp_ = record->maxHp;
}

// Gives the full value from the boss record, not what is left in bossHp_, so no lock is taken. The
// result is 0 when there is no boss.
int16_t StageMap::getBossStartHp() const {
    EnemyMember* record = stageBoss_ != nullptr ? stageBoss_->getEnemy() : nullptr;
    return record != nullptr ? record->maxHp : 0;
}

// ---------------------------------------------------------------- traits

void StageMap::gainLeaderPetTrait(PetMember* pet) {
    // Passes the leader's trait on to one pet through its battle bonuses. Attack and defence
    // bonuses add up, so each call counts: with a StatValue of 3, battleAddAttack goes from 0 to 3
    // and a second call makes it 6. The critical bonus is assigned and stays the same when
    // repeated. Other combinations of name, operation and type change nothing.
    if (pet == nullptr)
        return;
    const std::shared_ptr<PetMember> leader = PetLeader::Instance()->GetLeader();
    if (!leader || !leader->isValid())
        return;
    const std::shared_ptr<PetTraitMember> trait =
        PetTrait::Instance()->getPetTraitMemberPtrById(leader->TraitID);
    // The trait must be aimed at "leader" and the pet must share the leader's group; otherwise it
    // gets no bonus.
    if (!trait || trait->TraitTarget != "leader" || leader->master.Group != pet->master.Group)
        return;
    if (trait->StatName == "statattack" && trait->StatOp == "add" && trait->StatType == "value")
        pet->battleAddAttack = static_cast<int16_t>(pet->battleAddAttack + trait->StatValue);
    else if (trait->StatName == "statdef" && trait->StatOp == "add" && trait->StatType == "value")
        pet->battleAddDef = static_cast<int16_t>(pet->battleAddDef + trait->StatValue);
    else if (trait->StatName == "statcritical" && trait->StatOp == "eq" && trait->StatType == "value")
        pet->battleAddCrit = trait->StatValue;
}

void StageMap::doPetTraitOnFinishEnemyAttack() {
    logLine("StageMap::doPetTraitOnFinishEnemyAttack");
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = gridCells_[index(x, y)];
            StagePet* pet = cell->isPet() ? cell->getStagePet() : nullptr;
            PetMember* record = pet != nullptr ? pet->getPet() : nullptr;
            if (record == nullptr || record->currentHp <= 0)
                continue;
            // Taken before the trait runs and used after it, so the choice of valid effects rests
            // on the pet's state before this change. Moving it below the next call could alter the
            // result.
            const bool test = record->calcPetTraitTest();
            const PetTraitResult result = record->doPetTraitOnFinishEnemyAttackWithPetTraitDict();
            if (result.triggered) {
                const PetTraitPListResult trigger = record->getTriggerPetTraitPlist(true);
                applyTraitParticles(pet, trigger, trigger.trait.OnTriggerSfx);
            }
            // Done for every living pet, even when nothing was triggered, so that effects whose
            // condition has ended are stopped.
            const PetTraitPListResult valid = record->getValidPetTraitPlist(test, stageBoss_ != nullptr);
            applyTraitParticles(pet, valid, valid.trait.OnValidSfx);
            if (!result.triggered)
                continue;
            // Only the label belonging to the changed stat is redrawn; other stats have no label
            // to update here.
            if (result.StatName == "currentmove" || result.StatName == "statmove")
                pet->showMoveCountWithLimit(record->currentMove, false, 1);
            else if (result.StatName == "currenthp")
                pet->showHP(record->currentHp);
        }
    }
}

void StageMap::moveAutoBlastPetsToPlayablePlayerCells() {
    logLine("StageMap::moveAutoBlastPetsToPlayablePlayerCells");
    // Works on a copy with the member already cleared, so pets added during the loop wait for the
    // next call and cannot disturb the iteration. The copied RefPtrs keep the pets alive
    // meanwhile.
    const std::vector<RefPtr<StagePet>> pets = autoBlastPets_;
    autoBlastPets_.clear();
    for (const RefPtr<StagePet>& pet : pets) {
        PetMember* record = pet ? pet->getPet() : nullptr;
        if (record == nullptr)
            continue;
        // The cell is looked up now by the pet's seqId, because the pet may have moved since it
        // was listed. A pet no longer found on the board is dropped.
        GridCellNode* cell = findGridCellNodeByPetSeqId(static_cast<short>(record->seqId));
        if (cell == nullptr)
            continue;
        // Lifts the block that makes onCellGetBlastedByPet park a pet, and only once its cell is
        // known.
        pet->setAllowBlast(true);
        if (cell->isPet() && cell->getStagePet() != nullptr)
            giveScoreLabel(cell, getMatchScore(MatchPet), cell->getStagePet()->getPosition());
        playablePlayerCells_.push_back(cell);
    }
}

void StageMap::collectSpecialGem(GridCellNode*) {}
