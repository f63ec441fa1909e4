/*
 * Drives the board from one turn to the next: it picks the side to play, processes the queued
 * cells in rounds and lets pieces fall until the board is quiet. A player's move circles through
 * afterGemsProcess, finishGemsProcess, animateGemsFall and afterGemsFall, and each match after a
 * fall sends it round again. checkGamePlayable then starts the next turn and sets the cell
 * controller's callback for the side that plays, so a change of turn has to pass through it.
 * fallRunning_ and turnSerial_ keep late callbacks from acting on a board that has moved on.
 */
#include <algorithm>
#include <cstdio>

#include "board/CellsProcessController.h"
#include "board/GemsFallController.h"
#include "board/GridCellNode.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "board/StageMapDelegate.h"
#include "board/StagePet.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"

using namespace engine;

namespace {

// About 0.13 seconds between pets that blast in the same round.
constexpr float kPetPassStagger = 2.0f / 15.0f;

void postEvent(const std::string& name, void* userData = nullptr) {
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, userData);
}

// The praise word and voice of a move with this many cascades; empty below 3.
struct Praise {
    const char* word;
    const char* voice;
};

Praise praiseFor(uint16_t cascades) {
    // Tested from the top down, so 9 falls to "Epic!" and 5 to "Amazing!". The last return serves
    // 3, as chainFeedback deals with 0 to 2 before asking.
    if (cascades >= 11)
        return {"Almighty!", "vo_almighty.mp3"};
    if (cascades == 10)
        return {"Legendary!", "vo_legendary.mp3"};
    if (cascades >= 8)
        return {"Epic!", "vo_epic.mp3"};
    if (cascades >= 6)
        return {"Incredible!", "vo_incredible.mp3"};
    if (cascades >= 4)
        return {"Amazing!", "vo_amazing.mp3"};
    return {"Cool!", "vo_cool.mp3"};
}

FiniteTimeAction* praiseLeave() {
    // Built anew for each label, since two labels cannot share one running action. The fade is
    // over after 1.6 seconds, but the whole lasts 2.4, and what follows it in a sequence waits
    // that long.
    return Spawn::create(EaseBackOut::create(MoveBy::create(2.4f, Vec2(0, 20))), FadeOut::create(1.6f));
}

}  // namespace

void StageMap::setupController() {
    barrierOwner_ = this;
    CellsProcessController::getInstance()->setCallback(CallFunc::create([this] { afterGemsProcess(); }));
    GemsFallController::getInstance()->setCallback(CallFunc::create([this] {
        // A landing outside our own fall belongs to pieces of a board that was left mid-fall.
        if (!fallRunning_) {
            logLine("StageMap::afterGemsFall() WARN: a landing without a running fall is ignored");
            return;
        }
        // Cleared before afterGemsFall runs, because that may start the next fall and set it
        // again.
        fallRunning_ = false;
        afterGemsFall();
    }));
}

void StageMap::checkGamePlayable() {
    logLine("StageMap::checkGamePlayable()");
    if (afterGameOverTold_) {
        logLine("StageMap::checkGamePlayable() the stage has ended");
        return;
    }
    if (glimmerRushStarted_) {
        // The bonus holds the barriers until the stage ends; a turn now would take them over.
        logLine("StageMap::checkGamePlayable() the bonus runs");
        return;
    }
    dumpGridCell();
    if (glimmerRushPending_) {
        // The stage has ended: it waits in this state until the owner lets the bonus start.
        if (delegate_ != nullptr && delegate_->onGlimmerrushShouldStart())
            preGlimmerRush();
        return;
    }
    // A new turn: checks left behind by the moves before it are stale from here on.
    ++turnSerial_;
    CellsProcessController* cells = CellsProcessController::getInstance();
    // Listed enemies play before the player. Their callback is set before their turn starts, as
    // the processing reports to it; the list is empty when control returns here, and the player's
    // turn follows.
    if (!attackingEnemyCells_.empty()) {
        cells->setCallback(CallFunc::create([this] { afterEnemiesProcess(); }));
        enemyTurnToPlay();
        return;
    }
    // Put back for the player, since an enemy turn has pointed the controller at
    // afterEnemiesProcess.
    cells->setCallback(CallFunc::create([this] { afterGemsProcess(); }));
    playerTurnToPlay();
}

void StageMap::playerTurnToPlay() {
    logLine("StageMap::playerTurnToPlay()");
    if (hasPossibleMove()) {
        logLine("StageMap::playerTurnToPlay() hasPossibleMove");
        processingGems_ = false;
        // A playable board clears the count, so only shuffles that fail in a row add up.
        shuffleFailCount_ = 0;
        {
            std::lock_guard<std::mutex> lock(boardMutex_);
            hintPending_ = true;
        }
        scheduleOnce([this](float dt) { startHintFlash(dt); }, kHintDelay, "startHintFlash");
        setEnabled(true);
        return;
    }
    logLine("StageMap::playerTurnToPlay() no more move");
    setEnabled(false);
    // After kMaxShuffles shuffles without a possible move the stage ends. Otherwise a shuffle
    // follows after a short pause, with touches disabled.
    if (shuffleFailCount_ == kMaxShuffles) {
        gameOver();
        return;
    }
    ++shuffleFailCount_;
    runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([this] { shuffleGems(); })));
}

void StageMap::enemyTurnToPlay() {
    logLine("StageMap::enemyTurnToPlay()");
    summonFriendPets();
    allowMove_ = false;
    // The first enemy is started by the direct call below; the later ones are started by the
    // controller's callback.
    updateEnemyTargetPetCells();
    afterEnemiesProcess();
}

void StageMap::afterEnemiesProcess() {
    // One attacker is started per call, and the loop only skips those that cannot attack. With
    // three listed and the second gone, the first call starts the first, the next call skips to
    // the third, and the last finds the list empty and finishes.
    for (;;) {
        logLine("StageMap::afterEnemiesProcess()");
        if (attackingEnemyCells_.empty()) {
            finishEnemiesProcess();
            return;
        }
        GridCellNode* cell = attackingEnemyCells_.front();
        // Taken off the list before anything else, so each path out of the loop body leaves the
        // remaining enemies for the next pass.
        attackingEnemyCells_.erase(attackingEnemyCells_.begin());
        StageEnemy* enemy = cell->getStageEnemy();
        if (!(cell->isEnemy() || cell->isBossCell()) || enemy == nullptr || enemy->getEnemy() == nullptr) {
            // It died or left since it was listed; it has nothing to attack with.
            log("StageMap::afterEnemiesProcess() x:%d, y:%d holds no enemy any more", cell->getGridPos().x,
                cell->getGridPos().y);
            continue;
        }
        if (enemy->getEnemy()->cooldownCounter != 0)
            continue;  // a pet trait raised its counter after the turn began
        // Targets are looked up just before this enemy's own attack, when the attacks before it
        // have been processed.
        enemy->setTargetPetCells(findTargetForEnemy(enemy));
        CellsProcessController* cells = CellsProcessController::getInstance();
        cells->addProcessCell(cell);
        cells->startProcessingCellsInEnemyRound();
        return;
    }
}

void StageMap::finishEnemiesProcess() {
    logLine("StageMap::finishEnemiesProcess()");
    resetEnemyCooldownIfZero();
    doPetTraitOnFinishEnemyAttack();
    // From here the enemy round settles like a player's: pieces fall, and a quiet board leads to
    // checkGamePlayable.
    finishGemsProcess();
    friendSummonedCells_.clear();
}

bool StageMap::addPlayablePlayerCell(GridCellNode* cell) {
    if (cell == nullptr)
        return false;
    // A cell is queued once at most, so two sources naming the same cell do not make it process
    // twice. The return value tells whether it was added.
    if (std::find(playablePlayerCells_.begin(), playablePlayerCells_.end(), cell) !=
        playablePlayerCells_.end())
        return false;
    playablePlayerCells_.push_back(cell);
    log("StageMap::addPlayablePlayerCell x: %d, y: %d", cell->getGridPos().x, cell->getGridPos().y);
    return true;
}

void StageMap::afterGemsProcess() {
    logLine("StageMap::afterGemsProcess()");
    processingGems_ = true;

    bool scoredPetMove = false;
    // The pet of a finished walk joins the queue in the first round after it. The pointer is
    // cleared so that later rounds do not add it again.
    if (lastMovedPetCell_ != nullptr) {
        if (StagePet* pet = lastMovedPetCell_->getStagePet()) {
            pet->setInstantBlast();
            // Must be read before the shadows are inserted, since that empties shadowPetPath_.
            scoredPetMove = pet->getSummonLevel() == 3 && !shadowPetPath_.moves.empty();
        }
        addPlayablePlayerCell(lastMovedPetCell_);
        lastMovedPetCell_ = nullptr;
    }
    insertShadowPetPathToPlayerablePlayerCell();

    if (playablePlayerCells_.empty()) {
        clearShadowPetPath();
        finishGemsProcess();
        return;
    }
    log("StageMap::afterGemsProcess() begin playablePlayerCells size:%ld",
        static_cast<long>(playablePlayerCells_.size()));
    processedCells_.clear();
    CellsProcessController* cells = CellsProcessController::getInstance();

    // Gems, breakable obstacles and burnt cells go first, all in one round; pets wait until none
    // of these is queued. A queue of gem, gem, pet1, pet2 takes one round for the gems and then
    // normally one for each pet, if nothing is added.
    for (GridCellNode* cell : playablePlayerCells_) {
        if ((cell->isColorGem() && !cell->isPet()) || cell->isBreakableObstacle() || cell->isBurnt()) {
            cells->addProcessCell(cell);
            processedCells_.push_back(cell);
        }
    }
    if (processedCells_.empty()) {
        // In the bonus, and after a level 3 walk with shadows, all queued pets go in a single
        // round. Their delays are 0, 2/15, 4/15 and so on, so they still blast one after another.
        const bool allPets = glimmerRushStarted_ || scoredPetMove;
        float delay = 0;
        for (GridCellNode* cell : playablePlayerCells_) {
            if (!cell->isPet())
                continue;
            cells->addProcessCell(cell);
            processedCells_.push_back(cell);
            postEvent(kPetBlastedEvent);
            // The pet is already listed at this point, so a normal round takes exactly one.
            if (!allPets)
                break;
            StagePet* pet = cell->getStagePet();
            giveScoreLabel(cell, getMatchScore(MatchPet), pet != nullptr ? pet->getPosition() : Vec2::ZERO);
            cell->setProcessDelay(delay);
            delay += kPetPassStagger;
        }
    }
    if (processedCells_.empty()) {
        // Nothing here has a rule that would report back: drop the cells and settle.
        log("StageMap::afterGemsProcess() WARN: %ld listed cells have nothing to process",
            static_cast<long>(playablePlayerCells_.size()));
        playablePlayerCells_.clear();
        clearShadowPetPath();
        finishGemsProcess();
        return;
    }
    // Removed after the loops above, which walk this same list. The search cannot fail, as
    // processedCells_ was filled from it in this round.
    for (GridCellNode* taken : processedCells_)
        playablePlayerCells_.erase(
            std::find(playablePlayerCells_.begin(), playablePlayerCells_.end(), taken));
    log("StageMap::afterGemsProcess() end playablePlayerCells size:%ld",
        static_cast<long>(playablePlayerCells_.size()));
    // Comes last: the callback leads back into this method, which must find the queue without the
    // cells just taken.
    cells->startProcessingCellsInPlayerRound();
}

void StageMap::finishGemsProcess() {
    logLine("StageMap::finishGemsProcess()");
    allowPetsBlast();
    sortGapQueue();
    // Straight falls go first, and sideways ones are tried only if no column fell. Each sideways
    // move may open a space below, so the straight pass runs again until nothing moves sideways.
    bool moved = detectSameColumnFall();
    if (!moved) {
        while (detectSiblingColumnFall()) {
            moved = true;
            detectSameColumnFall();
        }
    }
    if (!moved) {
        if (isGameOver_) {
            logLine("StageMap::finishGemsProcess() isGameOver");
            gameOver();
        } else {
            logLine("StageMap::finishGemsProcess() no move found");
            checkGamePlayable();
        }
        return;
    }
    logLine("StageMap::finishGemsProcess() haveGemsFall");
    if (fallDelay_ > 0) {
        // Copied and reset before use, so the delay applies to this fall and not to the next.
        const float delay = fallDelay_;
        fallDelay_ = 0;
        runAction(
            Sequence::create(DelayTime::create(delay), CallFunc::create([this] { animateGemsFall(); })));
    } else {
        animateGemsFall();
    }
}

void StageMap::animateGemsFall() {
    logLine("StageMap::animateGemsFall()");
    GemsFallController* falls = GemsFallController::getInstance();
    // Set before either branch, because the landing callback ignores any report that comes while
    // this is false.
    fallRunning_ = true;
    if (falls->getFallingGemCount() == 0) {
        // Pieces that could not be made cannot land; the cells have moved all the same.
        logLine("StageMap::animateGemsFall() WARN: no piece to animate");
        falls->afterFalling();
        return;
    }
    falls->startFalling();
}

void StageMap::afterGemsFall() {
    logLine("StageMap::afterGemsFall()");
    columnSpawnCount_.fill(0);
    sortGapQueue();
    detectItemCollect();
    // After a landing the board is settled in a fixed order: sideways falls, pets that blast by
    // themselves, then matches. Each of them returns, and the fall that follows brings control
    // back here, so the lines below run only on a quiet board.
    if (detectSiblingColumnFall()) {
        do {
            detectSameColumnFall();
        } while (detectSiblingColumnFall());
        logLine("StageMap::afterGemsFall() detectSiblingColumnFall");
        animateGemsFall();
        return;
    }
    if (!autoBlastPets_.empty()) {
        moveAutoBlastPetsToPlayablePlayerCells();
        afterGemsProcess();
        return;
    }
    if (detectMatch()) {
        logLine("StageMap::afterGemsFall() detectMatch");
        // Only matches found after a fall count; the swap's own match is processed by
        // afterSwapCell. A swap followed by three matching falls gives 3, the lowest number that
        // earns praise.
        ++cascadeCount_;
        processMatches();
        return;
    }
    if (delegate_ != nullptr)
        delegate_->onFinishAllDrop();
    char event[64];
    snprintf(event, sizeof event, kValidMoveEventFormat, static_cast<int>(moveCount_));
    postEvent(event);
    if (!isGameOver_) {
        logLine("StageMap::afterGemsFall() finished");
        // Called before checkGamePlayable, which raises turnSerial_. The praise then holds the old
        // number, and its check does nothing once the new turn has begun.
        chainFeedback();
        checkGamePlayable();
    } else if (glimmerRushStarted_ || !allowGlimmerRush_) {
        // Pets still on the board blast before the end; gameOver is called only when none is
        // found.
        findAllPetInMap();
        if (allPetCells_.empty())
            gameOver();
        else
            allPetBlast();
    } else {
        chainFeedback();
    }
}

void StageMap::chainFeedback() {
    // The praise outlives its move; once a later turn has begun, that turn ends the stage itself.
    const uint32_t turn = turnSerial_;
    CallFunc* check = CallFunc::create([this, turn] {
        if (turn != turnSerial_) {
            logLine("StageMap::chainFeedback() a later turn has begun; its own end decides");
            return;
        }
        if (isGameOver_)
            gameOver();
    });
    // Taken and reset at once, so the next move counts from zero even while this praise is on
    // screen.
    const uint16_t cascades = cascadeCount_;
    cascadeCount_ = 0;
    if (cascades <= 2) {
        // Too few cascades for praise, so the check for the end of the stage runs immediately
        // instead of after an animation.
        check->execute();
        return;
    }
    const Praise praise = praiseFor(cascades);
    const Size win = Director::getInstance()->getWinSize();
    LangDict* texts = LangDict::Instance();
    Label* label =
        Label::createWithBMFont(GFFONT("font_scorefeedback.fnt"), texts->getLocalizedString(praise.word));
    Label* second = nullptr;
    if (label != nullptr && cascades >= 11)
        second = Label::createWithBMFont(GFFONT("font_scorefeedback.fnt"),
                                         texts->getLocalizedString("Gem Mover!"));
    if (label == nullptr) {
        // Without the font there is no praise to wait for.
        check->execute();
    } else {
        // Dividing by 1.6 puts the word at 62.5 percent of the height: 600 on a screen 960 high.
        label->setPosition(win.width / 2, win.height / 1.6f);
        addChild(label, 9);
        if (second != nullptr) {
            second->setPosition(win.width / 2,
                                label->getPositionY() - second->getContentSize().height / 1.2f);
            addChild(second, 9);
            label->runAction(Sequence::create(praiseLeave(), RemoveSelf::create()));
            // With two labels the check hangs on the second one alone, so it runs once. It stands
            // before RemoveSelf, while the label is still on the map.
            second->runAction(Sequence::create(praiseLeave(), check, RemoveSelf::create()));
        } else {
            label->runAction(Sequence::create(praiseLeave(), check, RemoveSelf::create()));
        }
    }
    GFAudio::playSound(praise.voice, false);
}

void StageMap::allowPetsBlast() {
    // Pets held back from blasting are released when a round settles, before the falls. The list
    // keeps references, so a pet that has left its cell meanwhile is still valid here.
    for (const RefPtr<StagePet>& pet : petsAwaitingBlast_)
        pet->setAllowBlast(true);
    petsAwaitingBlast_.clear();
}

void StageMap::setGameOver(bool over) {
    // Setting it to true only records the end; the running round acts on it when the board
    // settles, in finishGemsProcess or afterGemsFall.
    isGameOver_ = over;
    if (over)
        return;
    // Bought moves or seconds reopen a lost stage; a won one has had its bonus.
    if (!glimmerRushStarted_ && !glimmerRushPending_)
        afterGameOverTold_ = false;
    // Takes play up again after a reopening. afterGameOverTold_ has to be cleared before this
    // call, as checkGamePlayable returns at once while it is set.
    checkGamePlayable();
}
