// Touches on the board: which cell a finger is on, taps, holds, drags into a swap or a pet walk,
// and the blast hint.
#include <cstdlib>

#include "board/GridCellNode.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "board/StageMapDelegate.h"
#include "board/StagePet.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/ParticleNode.h"

using namespace engine;

namespace {

// A second touch start this soon after the previous one is a double tap.
constexpr int64_t kDoubleTapMs = 299;
// How long an enemy must be held before its blast hint shows. A pet shows its hint at once.
constexpr float kHoldSeconds = 0.05f;
// The same key schedules and cancels the hold, which lets a second tap call off the hint.
constexpr const char* kHoldKey = "detectLongPressed";

}  // namespace

// ---------------------------------------------------------------- touches

void StageMap::setupOnTouchListener() {
    TouchListener* listener = TouchListener::create();
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    // The engine takes every finger away at a scene change: the touch ends where it is.
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

CellVec2 StageMap::detectCellByTouchPosition(const Vec2& point) {
    // The point must already be in the map's own space. The first cell with content whose box
    // contains it decides the result; a cut-out cell ends the search too, with an invalid
    // position.
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = gridCells_[index(x, y)];
            if (cell == nullptr)
                continue;
            if (!cell->isGem() && !cell->isPet() && !cell->isEnemy() && !cell->isBossCell())
                continue;
            if (cell->getBoundingBox().containsPoint(point))
                return cell->isCutOut() ? CellVec2() : CellVec2(x, y);
        }
    }
    return CellVec2();
}

void StageMap::removeCursor() {
    // Only the highlight goes; cursorCell_ keeps its value, and onTouchBegan sets it when another
    // cell is touched.
    GridCellNode* cell = cellAt(cursorCell_);
    if (cell == nullptr)
        return;
    if ((cell->isGem() || cell->isPet() || cell->isEnemy()) && cell->isHighlighted())
        cell->unhighlight();
}

bool StageMap::onTouchBegan(Touch* touch, Event*) {
    // A gem still flying in after a shuffle is not where its cell is yet.
    if (paused_ || !allowMove_ || shuffleGemsInFlight())
        return false;
    const Vec2 location = touch->getLocation();
    const CellVec2 pos = detectCellByTouchPosition(convertToNodeSpace(location));
    log("StageMap::onTouchBegan touch at x:%f, y:%f, pos.x:%d, pos.y:%d", static_cast<double>(location.x),
        static_cast<double>(location.y), pos.x, pos.y);
    log("StageMap::onTouchBegan touchFrom pos.x:%d, pos.y:%d", touchFrom_.x, touchFrom_.y);

    // Done before the check for a missing cell, so touching outside the cells also clears the old
    // highlight.
    if (cursorCell_.isValid() && (!pos.isValid() || pos != cursorCell_))
        removeCursor();

    const int64_t now = Clock::get().monotonicMillis();
    // Measured between touch starts, not from the last lift. Starts at 1000 and 1250 ms are 250
    // apart and make a double tap; 1000 and 1300 are 300 apart and count as two single taps.
    const int64_t elapsed = now - lastTouchTimeMs_;
    GridCellNode* cell = cellAt(pos);
    // The time is stored for a miss as well, and false declines the touch.
    if (cell == nullptr) {
        lastTouchTimeMs_ = now;
        return false;
    }

    if (pos != touchFrom_) {
        touchFrom_ = pos;
        cursorCell_ = pos;
        // Touching a new cell moves both the drag's start and the cursor there. On the same cell
        // only a lost highlight is put back.
        cell->highlight();
    } else if (!cell->isHighlighted()) {
        cell->highlight();
    }

    if (cell->isPet()) {
        StagePet* pet = cell->getStagePet();
        cell->showBlastHint();
        PetMember* record = pet != nullptr ? pet->getPet() : nullptr;
        if (delegate_ != nullptr && record != nullptr) {
            delegate_->onPetBlastHintShown(record);
            delegate_->onPetMoveCounterUpdate(
                getCellPosition(pos) + Vec2(cell->getContentSize().width / 2, pet->getContentSize().height),
                record->currentMove);
        }
        if (pet != nullptr && petAnticParticle_ && petAnticParticle_->getParent() == nullptr) {
            petAnticParticle_->setPosition(
                Vec2(pet->getContentSize().width / 2, pet->getContentSize().height / 2));
            pet->addChild(petAnticParticle_.get(), -1);
        }
        // A double tap makes the pet blast where it stands. It is entered as a walk of one step
        // from the cell to itself, so the usual finish in finishSwapPetCell applies once the
        // finger lifts.
        if (elapsed <= kDoubleTapMs) {
            lastTouchTimeMs_ = now;
            logLine("StageMap::onTouchBegan double tap");
            cell->hideBlastHint();
            // Starts from an empty move so that nothing of an earlier step is carried over.
            petMove_ = Move();
            petMove_.from = touchFrom_;
            petMove_.to = pos;
            petMove_.pet = pet;
            addPetMove(petMove_);
            // These flags come before afterSwapPetCell, which turns allowPetMove_ on again. Set
            // afterwards, they would leave it off, and endPetWalk would wait for a landing that
            // has already happened.
            petMoving_ = true;
            allowMove_ = false;
            allowPetMove_ = false;
            if (GridCellNode* from = cellAt(touchFrom_))
                from->unhighlight();
            afterSwapPetCell();
        }
    }

    if (cell->isEnemy() || cell->isBossCell()) {
        // The second tap calls off the pending hold, so a quick double tap on an enemy shows no
        // hint through it.
        if (elapsed <= kDoubleTapMs) {
            enemyPressed_ = false;
            cell->setEnemyPressed(false);
            unschedule(kHoldKey);
        } else {
            enemyPressed_ = true;
            cell->setEnemyPressed(true);
            scheduleOnce([this](float dt) { detectLongPressed(dt); }, kHoldSeconds, kHoldKey);
        }
    }

    lastTouchTimeMs_ = now;
    return true;
}

void StageMap::detectLongPressed(float) {
    logLine("StageMap::detectLongPressed");
    // Runs after the delay, so the state is read afresh: a drag that began in the meantime has
    // cleared enemyPressed_, and then no hint appears.
    GridCellNode* cell = cellAt(touchFrom_);
    if (!enemyPressed_ || cell == nullptr)
        return;
    cell->showBlastHint();
    StageEnemy* enemy = cell->getStageEnemy();
    EnemyMember* record = enemy != nullptr ? enemy->getEnemy() : nullptr;
    if (delegate_ != nullptr && record != nullptr)
        delegate_->onEnemyBlastHintShown(record);
}

void StageMap::onTouchMoved(Touch* touch, Event* event) {
    // Drags count in two states: before a move has begun, or in a walk whose last step has landed.
    // While a step is moving both permissions are off and the finger is ignored.
    if (paused_ || !(allowMove_ || (petMoving_ && allowPetMove_)))
        return;
    const Vec2 location = touch->getLocation();
    CellVec2 target = detectCellByTouchPosition(convertToNodeSpace(location));
    log("StageMap::onTouchMoved touch at x:%f, y:%f, pos.x:%d, pos.y:%d", static_cast<double>(location.x),
        static_cast<double>(location.y), target.x, target.y);
    log("StageMap::onTouchMoved touchFrom pos.x:%d, pos.y:%d", touchFrom_.x, touchFrom_.y);

    // The delegate is asked with the touch's own location, not the point converted to the map's
    // space.
    if (target.isValid() && delegate_ != nullptr && !delegate_->isValidTouch(location))
        return;
    if (!target.isValid())
        return;
    // The first drag over a valid cell starts the game, even if the finger has not left the cell
    // it began on.
    if (!gameStarted_) {
        gameStarted_ = true;
        if (delegate_ != nullptr)
            delegate_->onGameStart();
    }
    if (!touchFrom_.isValid() || touchFrom_ == target)
        return;

    stopHintFlash();
    GridCellNode* from = cellAt(touchFrom_);
    // A finger that moves to another cell is no longer holding the enemy.
    if (enemyPressed_) {
        enemyPressed_ = false;
        if (from != nullptr)
            from->setEnemyPressed(false);
    }

    // Only a straight neighbour: a longer drag is cut to the first cell, a diagonal is ignored.
    if (target.x == touchFrom_.x) {
        // From row 2 a drag to row 5 becomes row 3. A fast finger can skip cells between two
        // events, and the step still has to be a single one.
        if (std::abs(target.y - touchFrom_.y) > 1)
            target.y = static_cast<int16_t>(touchFrom_.y + (target.y > touchFrom_.y ? 1 : -1));
    } else {
        // Both coordinates differ, so the drag is diagonal.
        if (target.y != touchFrom_.y)
            return;
        if (std::abs(target.x - touchFrom_.x) > 1)
            target.x = static_cast<int16_t>(touchFrom_.x + (target.x > touchFrom_.x ? 1 : -1));
    }

    GridCellNode* to = cellAt(target);
    if (from == nullptr || to == nullptr)
        return;
    if (!to->isGem() && !to->isPet() && !to->isSwappableEnemy()) {
        logLine("StageMap::onTouchMoved not allowed to swap with non-gem items");
        return;
    }

    if (!from->isPet()) {
        swapFrom_ = touchFrom_;
        swapTo_ = target;
        // All three flags go off before onTouchEnded is called: with petMoving_ false, endPetWalk
        // returns at once and the swap alone continues. The same finger cannot begin another move
        // either.
        petMoving_ = allowMove_ = allowPetMove_ = false;
        from->unhighlight();
        onTouchEnded(touch, event);
        afterPlayerMove();
        return;
    }

    StagePet* pet = from->getStagePet();
    Move step;
    step.from = touchFrom_;
    step.to = target;
    step.pet = pet;
    // Worked out before the move limit is tested, so that a pet with no moves left can still step
    // back and regain one.
    const bool undo = isPetUndoMove(step);
    PetMember* record = pet != nullptr ? pet->getPet() : nullptr;
    // Without moves left, a pet in the middle of a walk stays where it is. One that has not begun
    // a walk is swapped like a gem, under the match rule of swapCell.
    if (record != nullptr && record->currentMove < 1 && !undo) {
        if (petMoving_) {
            logLine(
                "StageMap::onTouchMoved fromCell->getStagePet()->getPet()->currentMove <= 0 petMoving:true");
            return;
        }
        logLine("StageMap::onTouchMoved fromCell->getStagePet()->getPet()->currentMove <= 0 petMoving:false");
        swapFrom_ = touchFrom_;
        swapTo_ = target;
        petMoving_ = allowMove_ = allowPetMove_ = false;
        from->unhighlight();
        afterPlayerMove();
        return;
    }

    // validPetMove, afterPetMove and the landing callback all read petMove_, so it is set before
    // any of them run.
    petMove_ = step;
    if (!validPetMove())
        return;
    addPetMove(petMove_);
    petMoving_ = true;
    // Blocks further drags until the pieces have landed and afterSwapPetCell turns allowPetMove_
    // on.
    allowMove_ = allowPetMove_ = false;
    from->unhighlight();
    afterPetMove();
}

void StageMap::removeBlastHint() {
    // Goes over all cells rather than tracking which one showed a hint. The delegate is told as
    // well, whether or not one was visible.
    for (GridCellNode* cell : gridCells_) {
        if (cell == nullptr)
            continue;
        cell->hideBlastHint();
        cell->setEnemyPressed(false);
    }
    if (delegate_ != nullptr) {
        delegate_->afterPetBlastHintShown();
        delegate_->afterEnemyBlastHintShown();
    }
}

void StageMap::onTouchEnded(Touch* touch, Event*) {
    if (delegate_ != nullptr)
        delegate_->onPetMoveCounterUpdateShouldHide();
    // Detached without cleanup so that the same particle can be attached to the next pet;
    // petAnticParticle_ keeps it alive.
    if (petAnticParticle_ && petAnticParticle_->getParent() != nullptr)
        petAnticParticle_->removeFromParentAndCleanup(false);
    if (paused_) {
        // A walk the finger leaves on a paused board still ends: no touch could ever end it later.
        if (!moveList_.empty())
            endPetWalk();
        return;
    }
    const Vec2 location = touch->getLocation();
    const CellVec2 pos = detectCellByTouchPosition(convertToNodeSpace(location));
    log("StageMap::onTouchEnded touch at x:%f, y:%f, pos.x:%d, pos.y:%d", static_cast<double>(location.x),
        static_cast<double>(location.y), pos.x, pos.y);
    log("StageMap::onTouchEnded touchFrom pos.x:%d, pos.y:%d", touchFrom_.x, touchFrom_.y);
    removeBlastHint();
    endPetWalk();
}

void StageMap::endPetWalk() {
    // A touch that was no walk ends here without any effect.
    if (!petMoving_)
        return;
    petMoving_ = false;
    // allowPetMove_ tells whether the last step has landed. If it has, the walk finishes now; if
    // not, afterSwapPetCell sees the pending flag and finishes it, since the cells have not traded
    // contents yet.
    if (allowPetMove_)
        finishSwapPetCell(false);
    else
        pendingPetMoveFinish_ = true;
}
