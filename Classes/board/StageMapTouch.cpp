#include <cstdlib>
#include <mutex>

#include "board/BlastEffect.h"
#include "board/GridCellNode.h"
#include "board/PetSummonHelper.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "board/StageMapDelegate.h"
#include "board/StagePet.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/GFAudio.h"
#include "utils/PetUtils.h"

using namespace engine;

namespace {

// A second touch start this soon after the previous one is a double tap.
constexpr int64_t kDoubleTapMs = 299;
constexpr float kHoldSeconds = 0.05f;
constexpr const char* kHoldKey = "detectLongPressed";
constexpr float kSwapSeconds = 0.18f;
constexpr float kBounceSeconds = 0.12f;
constexpr float kBouncePause = 0.02f;
constexpr int kMovingZ = 4;
constexpr int kPieceZ = 3;
constexpr int kFootstepZ = 6;
constexpr int kShadowZ = 4;
constexpr int kBlastEffectZ = 8;

// What a swap moves: the pet, else a swappable enemy, else the gem piece.
Node* pieceOf(GridCellNode* cell) {
    if (cell == nullptr)
        return nullptr;
    if (cell->isPet())
        return cell->getStagePet();
    if (cell->isSwappableEnemy())
        return cell->getStageEnemy();
    return cell->getGemSprite();
}

// One cell's step on screen: 35 across, 38 up or down (y grows downwards on the board).
Vec2 screenOffset(const CellVec2& from, const CellVec2& to) {
    return Vec2(StageMap::kCellWidth * (to.x - from.x), -StageMap::kCellHeight * (to.y - from.y));
}

// Both pieces move towards each other's cells; the second one's move ends in `then`.
void movePieces(Node* first, Node* second, const CellVec2& from, const CellVec2& to, CallFunc* then) {
    const Vec2 d = screenOffset(from, to);
    first->runAction(MoveBy::create(kSwapSeconds, d));
    second->runAction(Sequence::create(MoveBy::create(kSwapSeconds, Vec2(-d.x, -d.y)), then));
}

const char* contentName(GridCellNode* cell) {
    if (cell == nullptr)
        return "gem";
    if (cell->isPet())
        return "pet";
    if (cell->isEnemy())
        return "enemy";
    return "gem";
}

// The footstep of a step between two cells, placed on the board's coordinates, and where a shadow
// stands inside it; null for a step in place or when its frame is missing.
Sprite* makeFootstep(const Move& move, Vec2& shadowOffset) {
    if (move.to == move.from)
        return nullptr;
    const bool across = move.to.y == move.from.y;
    Sprite* step = Sprite::createWithSpriteFrameName(across ? "step_x.png" : "step_y.png");
    if (step == nullptr)
        return nullptr;
    const float w = step->getContentSize().width;
    const float h = step->getContentSize().height;
    Vec2 position;
    if (across && move.to.x > move.from.x) {
        position = StageMap::getCellPosition(move.from) + Vec2(w / 2, h / 2);
        shadowOffset = Vec2(0, 0);
    } else if (across) {
        position = StageMap::getCellPosition(move.to) + Vec2(w / 2, h / 2);
        shadowOffset = Vec2(w / 2, 0);
    } else if (move.to.y > move.from.y) {
        position = StageMap::getCellPosition(CellVec2(move.to.x, move.from.y)) + Vec2(w / 2, 0);
        shadowOffset = Vec2(0, h / 2);
    } else {
        position = StageMap::getCellPosition(move.to) + Vec2(w / 2, 0);
        shadowOffset = Vec2(0, 0);
    }
    step->setPosition(position);
    return step;
}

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

    if (cursorCell_.isValid() && (!pos.isValid() || pos != cursorCell_))
        removeCursor();

    const int64_t now = Clock::get().monotonicMillis();
    const int64_t elapsed = now - lastTouchTimeMs_;
    GridCellNode* cell = cellAt(pos);
    if (cell == nullptr) {
        lastTouchTimeMs_ = now;
        return false;
    }

    if (pos != touchFrom_) {
        touchFrom_ = pos;
        cursorCell_ = pos;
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
        if (elapsed <= kDoubleTapMs) {
            lastTouchTimeMs_ = now;
            logLine("StageMap::onTouchBegan double tap");
            cell->hideBlastHint();
            petMove_ = Move();
            petMove_.from = touchFrom_;
            petMove_.to = pos;
            petMove_.pet = pet;
            addPetMove(petMove_);
            petMoving_ = true;
            allowMove_ = false;
            allowPetMove_ = false;
            if (GridCellNode* from = cellAt(touchFrom_))
                from->unhighlight();
            afterSwapPetCell();
        }
    }

    if (cell->isEnemy() || cell->isBossCell()) {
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
    if (paused_ || !(allowMove_ || (petMoving_ && allowPetMove_)))
        return;
    const Vec2 location = touch->getLocation();
    CellVec2 target = detectCellByTouchPosition(convertToNodeSpace(location));
    log("StageMap::onTouchMoved touch at x:%f, y:%f, pos.x:%d, pos.y:%d", static_cast<double>(location.x),
        static_cast<double>(location.y), target.x, target.y);
    log("StageMap::onTouchMoved touchFrom pos.x:%d, pos.y:%d", touchFrom_.x, touchFrom_.y);

    if (target.isValid() && delegate_ != nullptr && !delegate_->isValidTouch(location))
        return;
    if (!target.isValid())
        return;
    if (!gameStarted_) {
        gameStarted_ = true;
        if (delegate_ != nullptr)
            delegate_->onGameStart();
    }
    if (!touchFrom_.isValid() || touchFrom_ == target)
        return;

    stopHintFlash();
    GridCellNode* from = cellAt(touchFrom_);
    if (enemyPressed_) {
        enemyPressed_ = false;
        if (from != nullptr)
            from->setEnemyPressed(false);
    }

    // Only a straight neighbour: a longer drag is cut to the first cell, a diagonal is ignored.
    if (target.x == touchFrom_.x) {
        if (std::abs(target.y - touchFrom_.y) > 1)
            target.y = static_cast<int16_t>(touchFrom_.y + (target.y > touchFrom_.y ? 1 : -1));
    } else {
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
    const bool undo = isPetUndoMove(step);
    PetMember* record = pet != nullptr ? pet->getPet() : nullptr;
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

    petMove_ = step;
    if (!validPetMove())
        return;
    addPetMove(petMove_);
    petMoving_ = true;
    allowMove_ = allowPetMove_ = false;
    from->unhighlight();
    afterPetMove();
}

void StageMap::removeBlastHint() {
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
    if (!petMoving_)
        return;
    petMoving_ = false;
    if (allowPetMove_)
        finishSwapPetCell(false);
    else
        pendingPetMoveFinish_ = true;
}

// ---------------------------------------------------------------- gem swap

void StageMap::afterPlayerMove() {
    logLine("StageMap::afterPlayerMove");
    GridCellNode* a = cellAt(swapFrom_);
    GridCellNode* b = cellAt(swapTo_);
    if (a == nullptr || b == nullptr || (a->isPet() && b->isPet()) || a->isNotSwappableEnemy() ||
        b->isNotSwappableEnemy()) {
        checkGamePlayable();
        return;
    }
    if (!a->isJailed() && !b->isJailed() && !b->isGap()) {
        swapCell(false);
        return;
    }
    if (!b->isGap()) {
        checkGamePlayable();
        return;
    }
    const Vec2 home = a->getPosition();
    a->runAction(Sequence::create(MoveTo::create(kBounceSeconds, b->getPosition()),
                                  DelayTime::create(kBouncePause), MoveTo::create(kBounceSeconds, home),
                                  CallFunc::create([this] { checkGamePlayable(); })));
}

void StageMap::swapCell(bool back) {
    logLine("StageMap::swapCell");
    GridCellNode* a = cellAt(swapFrom_);
    GridCellNode* b = cellAt(swapTo_);
    Node* pa = pieceOf(a);
    Node* pb = pieceOf(b);
    if (pa == nullptr || pb == nullptr) {
        checkGamePlayable();
        return;
    }
    CallFunc* done = nullptr;
    if (!back) {
        done = CallFunc::create([this] {
            GridCellNode* from = cellAt(swapFrom_);
            GridCellNode* to = cellAt(swapTo_);
            swapGemCellProperties(from, to);
            if (Node* piece = pieceOf(to))
                piece->setLocalZOrder(kPieceZ);
            afterSwapCell();
        });
        pa->setLocalZOrder(kMovingZ);
        movedGemsList_.push_back(swapFrom_);
        movedGemsList_.push_back(swapTo_);
    } else {
        done = CallFunc::create([this] {
            GridCellNode* from = cellAt(swapFrom_);
            swapGemCellProperties(from, cellAt(swapTo_));
            if (Node* piece = pieceOf(from))
                piece->setLocalZOrder(kPieceZ);
            checkGamePlayable();
        });
        pb->setLocalZOrder(kMovingZ);
    }
    GFAudio::playSound("gemswipe.mp3", false);
    if (swapFrom_ == swapTo_)
        return;
    movePieces(pa, pb, swapFrom_, swapTo_, done);
}

void StageMap::afterSwapCell() {
    if (!detectMatch()) {
        swapCell(true);
        return;
    }
    logLine("StageMap::afterSwapCell() detectMatch");
    updateMoveCount();
    if (delegate_ != nullptr)
        delegate_->afterPlayerMove();
    processMatches();
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kAfterSwapCellEvent);
}

void StageMap::swapGemCellProperties(GridCellNode* a, GridCellNode* b) {
    if (a == nullptr || b == nullptr)
        return;
    // Keep every piece alive while the cells trade their references.
    const uint16_t idA = a->getItemId();
    RefPtr<Gem> gemA;
    RefPtr<StagePet> petA;
    RefPtr<StageEnemy> enemyA;
    bool burntA = false;
    if (!a->isPet() && !a->isEnemy() && a->getGemSprite() != nullptr) {
        gemA = a->getGemSprite();
        burntA = a->isBurnt();
    } else if (a->isPet() && a->getGemSprite() == nullptr) {
        petA = a->getStagePet();
    } else if (a->isSwappableEnemy() && a->getGemSprite() == nullptr) {
        enemyA = a->getStageEnemy();
    }
    const RefPtr<Gem> gemB = b->getGemSprite();
    const RefPtr<StagePet> petB = b->getStagePet();
    const RefPtr<StageEnemy> enemyB = b->getStageEnemy();

    auto occupy = [](GridCellNode* cell, StagePet* pet, StageEnemy* enemy, Gem* gem) {
        cell->setStagePet(pet);
        cell->setStageEnemy(enemy);
        cell->setGemSprite(gem);
    };

    a->setItemId(b->getItemId());
    a->setBurnt(b->isBurnt());
    if (b->isPet())
        occupy(a, petB.get(), nullptr, nullptr);
    else if (b->isSwappableEnemy())
        occupy(a, nullptr, enemyB.get(), nullptr);
    else
        occupy(a, nullptr, nullptr, gemB.get());

    b->setItemId(idA);
    b->setBurnt(burntA);
    if (petA)
        occupy(b, petA.get(), nullptr, nullptr);
    else if (enemyA)
        occupy(b, nullptr, enemyA.get(), nullptr);
    else
        occupy(b, nullptr, nullptr, gemA.get());
}

// ---------------------------------------------------------------- pet walk

bool StageMap::isPetUndoMove(const Move& move) {
    return !moveList_.empty() && moveList_.back().from == move.to && moveList_.back().to == move.from;
}

bool StageMap::validPetMove() {
    logLine("StageMap::validPetMove");
    GridCellNode* to = cellAt(petMove_.to);
    if (to == nullptr)
        return false;
    return !(to->isNotSwappableEnemy() || to->isBrick() || to->isJailed() || to->isGap());
}

void StageMap::addPetMove(Move move) {
    logLine("StageMap::addPetMove");
    if (isPetUndoMove(move)) {
        const Move last = moveList_.back();
        moveList_.pop_back();
        if (last.stepSprite != nullptr)
            last.stepSprite->removeFromParentAndCleanup(true);
        updatePetMove(move, +1);
        return;
    }
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gems.plist");
    Vec2 shadowOffset;
    move.stepSprite = makeFootstep(move, shadowOffset);
    move.shadowPet = nullptr;
    if (move.stepSprite != nullptr)
        addChild(move.stepSprite, kFootstepZ);
    PetMember* record = move.pet != nullptr ? move.pet->getPet() : nullptr;
    if (record != nullptr && move.pet->getSummonLevel() == 3) {
        log("StageMap::addPetMove pet:%d(%d) will create shadow", record->getPetID(), record->seqId);
        StagePet* shadow = PetSummonHelper::getInstance()->getStagePet(
            ShadowPet{record->getPetID(), shadowOffset, move.from});
        // A step in place has no footstep to carry a shadow, so none is kept for it.
        if (shadow != nullptr && move.stepSprite != nullptr) {
            move.stepSprite->addChild(shadow, kShadowZ);
            gainLeaderPetTrait(shadow->getPet());
            move.shadowPet = shadow;
        }
    }
    moveList_.push_back(move);
    updatePetMove(move, -1);
}

void StageMap::updatePetMove(const Move& move, short diff) {
    StagePet* pet = move.pet;
    PetMember* record = pet != nullptr ? pet->getPet() : nullptr;
    if (record == nullptr)
        return;
    log("StageMap::updatePetMove %s(%d) currentMove:%d, diff:%d", record->getName().c_str(), record->seqId,
        record->currentMove, diff);
    record->currentMove = static_cast<int16_t>(record->currentMove + diff);
    pet->showMoveCountWithLimit(record->currentMove, false, 1);
    if (delegate_ != nullptr) {
        GridCellNode* to = cellAt(move.to);
        const float halfWidth = to != nullptr ? to->getContentSize().width / 2 : kCellWidth / 2;
        delegate_->onPetMoveCounterUpdate(
            getCellPosition(move.to) + Vec2(halfWidth, pet->getContentSize().height), record->currentMove);
    }
    if (petAnticParticle_ && petAnticParticle_->getParent() == nullptr) {
        petAnticParticle_->setPosition(
            Vec2(pet->getContentSize().width / 2, pet->getContentSize().height / 2));
        pet->addChild(petAnticParticle_.get(), -1);
    }
}

void StageMap::afterPetMove() {
    logLine("StageMap::afterPetMove");
    if (validPetMove())
        swapPetCell(false);
}

void StageMap::swapPetCell(bool) {
    log("StageMap::swapPetCell from [%d][%d] to [%d][%d]", petMove_.from.x, petMove_.from.y, petMove_.to.x,
        petMove_.to.y);
    Node* pa = pieceOf(cellAt(petMove_.from));
    Node* pb = pieceOf(cellAt(petMove_.to));
    if (pa == nullptr || pb == nullptr) {
        checkGamePlayable();
        return;
    }
    pa->setLocalZOrder(kMovingZ);
    movedGemsList_.push_back(petMove_.from);
    movedGemsList_.push_back(petMove_.to);
    GFAudio::playSound("petmove.mp3", false);
    if (petMove_.from == petMove_.to)
        return;
    movePieces(pa, pb, petMove_.from, petMove_.to, CallFunc::create([this] {
                   GridCellNode* to = cellAt(petMove_.to);
                   swapGemCellProperties(cellAt(petMove_.from), to);
                   if (Node* piece = pieceOf(to))
                       piece->setLocalZOrder(kPieceZ);
                   afterSwapPetCell();
               }));
}

void StageMap::afterSwapPetCell() {
    log("StageMap::afterSwapPetCell from [%d][%d] is %s", petMove_.from.x, petMove_.from.y,
        contentName(cellAt(petMove_.from)));
    log("StageMap::afterSwapPetCell to [%d][%d] is %s", petMove_.to.x, petMove_.to.y,
        contentName(cellAt(petMove_.to)));
    allowPetMove_ = true;
    touchFrom_ = petMove_.to;
    if (pendingPetMoveFinish_)
        finishSwapPetCell(false);
}

void StageMap::finishSwapPetCell(bool) {
    log("StageMap::finishSwapPetCell petMoving:%d", petMoving_ ? 1 : 0);
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        pendingPetMoveFinish_ = false;
    }
    if (!moveList_.empty()) {
        StagePet* pet = moveList_.back().pet;
        PetMember* record = pet != nullptr ? pet->getPet() : nullptr;
        if (record != nullptr) {
            if (GridCellNode* cell = findGridCellNodeByPetSeqId(static_cast<short>(record->seqId))) {
                std::lock_guard<std::mutex> lock(boardMutex_);
                lastMovedPetCell_ = cell;
            }
        }
    } else if (!detectMatch()) {
        logLine("StageMap::finishSwapPetCell() no match");
        logLine("StageMap::finishSwapPetCell() moveList.clear()");
        clearPetMove();
        checkGamePlayable();
        return;
    }
    logLine("StageMap::finishSwapPetCell() detectMatch");
    cloneMoveListToShadowPetPath();
    logLine("StageMap::finishSwapPetCell() moveList.clear()");
    clearPetMove();
    updateMoveCount();
    if (delegate_ != nullptr)
        delegate_->afterPlayerMove();
    processMatches();
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kAfterSwapPetCellEvent);
}

void StageMap::clearPetMove() {
    logLine("StageMap::clearPetMove");
    for (const Move& move : moveList_) {
        if (move.stepSprite != nullptr)
            move.stepSprite->removeFromParentAndCleanup(true);
    }
    moveList_.clear();
}

// ---------------------------------------------------------------- shadow path

void StageMap::cloneMoveListToShadowPetPath() {
    logLine("StageMap::cloneMoveListToShadowPetPath");
    clearShadowPetPath();
    for (const Move& move : moveList_) {
        if (move.pet == nullptr || move.stepSprite == nullptr || move.shadowPet == nullptr)
            continue;
        PetMember* record = move.pet->getPet();
        if (record == nullptr || move.pet->getSummonLevel() != 3)
            continue;
        Vec2 shadowOffset;
        Sprite* step = makeFootstep(move, shadowOffset);
        if (step == nullptr)
            continue;
        StagePet* shadow = PetSummonHelper::getInstance()->getStagePet(
            ShadowPet{record->getPetID(), shadowOffset, move.from});
        if (shadow == nullptr)
            continue;
        addChild(step, kFootstepZ);
        step->addChild(shadow, kShadowZ);
        gainLeaderPetTrait(shadow->getPet());
        Move copy = move;
        copy.shadowPet = shadow;
        copy.stepSprite = step;
        shadowPetPath_.moves.push_back(copy);
    }
    log("StageMap::cloneMoveListToShadowPetPath shadowPetPath.moves.count:%ld",
        static_cast<long>(shadowPetPath_.moves.size()));
}

void StageMap::clearShadowPetPath() {
    logLine("StageMap::clearShadowPetPath");
    for (const Move& move : shadowPetPath_.moves) {
        if (move.stepSprite != nullptr)
            move.stepSprite->removeFromParentAndCleanup(true);
    }
    shadowPetPath_.moves.clear();
}

void StageMap::insertShadowPetPathToPlayerablePlayerCell() {
    if (shadowPetPath_.moves.empty())
        return;
    for (GridCellNode* shadowCell : shadowGridCells_) {
        if (shadowCell == nullptr)
            continue;
        shadowCell->setItemId(0);
        shadowCell->setStagePet(nullptr);
    }
    GridCellNode* standing = cellAt(shadowPetPath_.moves.back().to);
    bool found = false;
    for (GridCellNode* cell : playablePlayerCells_)
        found = found || cell == standing;
    if (!found) {
        // Nothing to blast with: take the footsteps away rather than leave them on the board.
        clearShadowPetPath();
        return;
    }

    std::vector<GridCellNode*> cells;
    for (GridCellNode* cell : playablePlayerCells_) {
        if (cell != standing) {
            cells.push_back(cell);
            continue;
        }
        for (const Move& move : shadowPetPath_.moves) {
            StagePet* shadow = move.shadowPet;
            GridCellNode* shadowCell = getShadowGridCell(move.from.x, move.from.y);
            if (shadow == nullptr || move.stepSprite == nullptr || shadowCell == nullptr)
                continue;
            const RefPtr<StagePet> keep = shadow;
            const std::vector<BlastEffect*> effects = shadow->getBlastArr();
            for (BlastEffect* effect : effects) {
                effect->setDelegate(this);
                if (effect->getParent() == nullptr)
                    addChild(effect, kBlastEffectZ);
            }
            shadow->setBlastArr(effects);
            shadow->setAllowBlast(true);
            Sprite* step = move.stepSprite;
            const Vec2 point = shadow->getPosition() + step->getPosition() -
                               Vec2(step->getContentSize().width / 2, step->getContentSize().height / 2);
            log("StageMap::insertShadowPetPathToPlayerablePlayerCell() pet %d(%d) will appear at x:%f, y:%f, "
                "pos.x:%d, pos.y: %d",
                shadow->getPet()->getPetID(), shadow->getPet()->seqId, static_cast<double>(point.x),
                static_cast<double>(point.y), move.from.x, move.from.y);
            shadow->removeFromParentAndCleanup(false);
            addChild(shadow, kShadowZ);
            shadow->setPosition(point);
            step->removeFromParentAndCleanup(true);
            shadowCell->setGemId(PetUtils::getGemIdFromPetType(shadow->getPet()->getType()));
            shadowCell->setStagePet(shadow);
            cells.push_back(shadowCell);
        }
        cells.push_back(cell);
    }
    shadowPetPath_.moves.clear();
    playablePlayerCells_ = cells;
}

bool StageMap::isMatchesInShadowPath() {
    logLine("StageMap::isMatchesInShadowPath");
    if (!shadowPetPath_.moves.empty()) {
        GridCellNode* standing = cellAt(shadowPetPath_.moves.back().to);
        for (GridCellNode* cell : playablePlayerCells_) {
            if (cell != nullptr && cell == standing)
                return true;
        }
    }
    return lastMovedPetCell_ != nullptr;
}

GridCellNode* StageMap::findGridCellNodeByPetSeqId(short seqId) {
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = gridCells_[index(x, y)];
            if (cell == nullptr || !cell->isColorGem() || !cell->isPet() || cell->isObstacle())
                continue;
            StagePet* pet = cell->getStagePet();
            PetMember* record = pet != nullptr ? pet->getPet() : nullptr;
            if (record != nullptr && record->seqId == static_cast<uint16_t>(seqId))
                return cell;
        }
    }
    return nullptr;
}
