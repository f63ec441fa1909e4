// Swaps on the board: two cells' pieces trading places (and back when the swap makes no match), and
// a pet's walk step by step with its footsteps.
#include <mutex>

#include "board/GridCellNode.h"
#include "board/PetSummonHelper.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "board/StageMapDelegate.h"
#include "board/StagePet.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/GFAudio.h"

using namespace engine;

namespace {

// Both pieces of a swap travel for this same time, so the end of one move also marks the end of
// the other.
constexpr float kSwapSeconds = 0.18f;
// A bounce off a gap goes out, pauses and returns: 0.12 + 0.02 + 0.12, or 0.26 seconds in all.
constexpr float kBounceSeconds = 0.12f;
constexpr float kBouncePause = 0.02f;
constexpr int kMovingZ = 4;
constexpr int kPieceZ = 3;

// What a swap moves: the pet, else a swappable enemy, else the gem piece.
Node* pieceOf(GridCellNode* cell) {
    // The result can be null for a missing cell or one without a piece, so callers test it before
    // running any action.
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
    // The second piece gets the same distance with both signs turned, so the two end exactly in
    // each other's places.
    const Vec2 d = screenOffset(from, to);
    first->runAction(MoveBy::create(kSwapSeconds, d));
    second->runAction(Sequence::create(MoveBy::create(kSwapSeconds, Vec2(-d.x, -d.y)), then));
}

// Used for log text alone; a missing cell reads as "gem" too.
const char* contentName(GridCellNode* cell) {
    if (cell == nullptr)
        return "gem";
    if (cell->isPet())
        return "pet";
    if (cell->isEnemy())
        return "enemy";
    return "gem";
}

}  // namespace

// ---------------------------------------------------------------- gem swap

void StageMap::afterPlayerMove() {
    logLine("StageMap::afterPlayerMove");
    GridCellNode* a = cellAt(swapFrom_);
    GridCellNode* b = cellAt(swapTo_);
    // The touch code has already switched allowMove_ off when it calls this, so a refused swap has
    // to go through checkGamePlayable to get the turn going again.
    if (a == nullptr || b == nullptr || (a->isPet() && b->isPet()) || a->isNotSwappableEnemy() ||
        b->isNotSwappableEnemy()) {
        checkGamePlayable();
        return;
    }
    if (!a->isJailed() && !b->isJailed() && !b->isGap()) {
        swapCell(false);
        return;
    }
    // What is left here without a gap is a jailed cell on either side: the swap is refused without
    // any movement.
    if (!b->isGap()) {
        checkGamePlayable();
        return;
    }
    // Towards a gap the cell node itself moves over and back, and nothing is traded. Its home is
    // read before the action starts, as the position changes while it runs.
    const Vec2 home = a->getPosition();
    a->runAction(Sequence::create(MoveTo::create(kBounceSeconds, b->getPosition()),
                                  DelayTime::create(kBouncePause), MoveTo::create(kBounceSeconds, home),
                                  CallFunc::create([this] { checkGamePlayable(); })));
}

// Going forward, the pieces move, the cells trade contents and afterSwapCell looks for a match.
// Without one it calls this again with back set, which trades the contents a second time and ends
// in checkGamePlayable, so the pair of swaps cannot loop.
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
        // The cells are looked up again when the move ends, so swapFrom_ and swapTo_ must keep
        // their values during the animation. Touches are held off meanwhile by allowMove_.
        done = CallFunc::create([this] {
            GridCellNode* from = cellAt(swapFrom_);
            GridCellNode* to = cellAt(swapTo_);
            swapGemCellProperties(from, to);
            // The trade has already happened, so the piece that was raised is now found in the
            // target cell.
            if (Node* piece = pieceOf(to))
                piece->setLocalZOrder(kPieceZ);
            afterSwapCell();
        });
        pa->setLocalZOrder(kMovingZ);
        // Recorded on the way out only; a swap that goes back adds no second pair.
        movedGemsList_.push_back(swapFrom_);
        movedGemsList_.push_back(swapTo_);
    } else {
        done = CallFunc::create([this] {
            GridCellNode* from = cellAt(swapFrom_);
            swapGemCellProperties(from, cellAt(swapTo_));
            // On the way back the raised piece is the one that started from swapFrom_, and after
            // the second trade it is there again.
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
    // A swap without a match turns back here, before updateMoveCount and before the delegate hears
    // of a player move.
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
    // The first cell's content is saved as one of three kinds. The burnt flag is saved only along
    // with a gem, so a pet or an enemy leaves burntA false for the other cell.
    if (!a->isPet() && !a->isEnemy() && a->getGemSprite() != nullptr) {
        gemA = a->getGemSprite();
        burntA = a->isBurnt();
    } else if (a->isPet() && a->getGemSprite() == nullptr) {
        petA = a->getStagePet();
    } else if (a->isSwappableEnemy() && a->getGemSprite() == nullptr) {
        enemyA = a->getStageEnemy();
    }
    // The second cell's pieces are held as well, since filling either cell replaces the references
    // it had.
    const RefPtr<Gem> gemB = b->getGemSprite();
    const RefPtr<StagePet> petB = b->getStagePet();
    const RefPtr<StageEnemy> enemyB = b->getStageEnemy();

    // Sets all three slots at once, so a cell that held a pet and now gets a gem does not keep the
    // pet too.
    auto occupy = [](GridCellNode* cell, StagePet* pet, StageEnemy* enemy, Gem* gem) {
        cell->setStagePet(pet);
        cell->setStageEnemy(enemy);
        cell->setGemSprite(gem);
    };

    // The first cell is filled while the second is still unchanged, because the second cell's own
    // isPet and isSwappableEnemy decide what is handed over.
    a->setItemId(b->getItemId());
    a->setBurnt(b->isBurnt());
    if (b->isPet())
        occupy(a, petB.get(), nullptr, nullptr);
    else if (b->isSwappableEnemy())
        occupy(a, nullptr, enemyB.get(), nullptr);
    else
        occupy(a, nullptr, nullptr, gemB.get());

    // The saved id is needed here, as the first cell already carries the second one's id.
    b->setItemId(idA);
    b->setBurnt(burntA);
    // The first cell can no longer be asked what it held, so the saved reference that is set tells
    // the kind. With none set, the gem slot is filled, possibly with null.
    if (petA)
        occupy(b, petA.get(), nullptr, nullptr);
    else if (enemyA)
        occupy(b, nullptr, enemyA.get(), nullptr);
    else
        occupy(b, nullptr, nullptr, gemA.get());
}

// ---------------------------------------------------------------- pet walk

bool StageMap::isPetUndoMove(const Move& move) {
    // True when the new step reverses the last one: after (2,3) to (3,3), the step (3,3) to (2,3)
    // is an undo. Older steps are not compared.
    return !moveList_.empty() && moveList_.back().from == move.to && moveList_.back().to == move.from;
}

bool StageMap::validPetMove() {
    logLine("StageMap::validPetMove");
    // Reads petMove_, so the step has to be stored there before this is called. The target cell
    // alone is checked.
    GridCellNode* to = cellAt(petMove_.to);
    if (to == nullptr)
        return false;
    return !(to->isNotSwappableEnemy() || to->isBrick() || to->isJailed() || to->isGap());
}

void StageMap::addPetMove(Move move) {
    logLine("StageMap::addPetMove");
    // A step back is not stored; it removes the last step and returns its cost. A pet with 3 moves
    // that takes two steps has 1 left, and stepping back gives it 2 with one step in the list.
    if (isPetUndoMove(move)) {
        // Copied before pop_back, because the footstep is still needed after the entry is gone.
        const Move last = moveList_.back();
        moveList_.pop_back();
        if (last.stepSprite != nullptr)
            last.stepSprite->removeFromParentAndCleanup(true);
        updatePetMove(move, +1);
        return;
    }
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gems.plist");
    Vec2 shadowOffset;
    // makeFootstep also fills shadowOffset, so it must run before the shadow is requested. It
    // returns null for a step in place.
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
    // Stored after the footstep and shadow are set, since the list gets a copy. The caller's
    // petMove_ was passed by value and does not receive them.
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
    // The sum is computed as int, hence the cast back to the field's 16 bits. The counters on the
    // pet and in the delegate are then given the new value.
    record->currentMove = static_cast<int16_t>(record->currentMove + diff);
    pet->showMoveCountWithLimit(record->currentMove, false, 1);
    if (delegate_ != nullptr) {
        GridCellNode* to = cellAt(move.to);
        const float halfWidth = to != nullptr ? to->getContentSize().width / 2 : kCellWidth / 2;
        // The counter is placed over the cell the pet is heading for, because the pet itself has
        // not moved yet.
        delegate_->onPetMoveCounterUpdate(
            getCellPosition(move.to) + Vec2(halfWidth, pet->getContentSize().height), record->currentMove);
    }
    // One particle serves the whole board. It is attached only while it has no parent, and
    // onTouchEnded detaches it for the next pet.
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
    // Works like the forward half of swapCell, but a step that makes no match is not taken back: a
    // walk is judged as a whole when it finishes.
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
    // The step has landed: onTouchMoved may accept the next one, and it is measured from the cell
    // the pet now stands on.
    allowPetMove_ = true;
    touchFrom_ = petMove_.to;
    // The finger was lifted while the step was still moving. endPetWalk left the finish to this
    // point, where the cells have traded contents.
    if (pendingPetMoveFinish_)
        finishSwapPetCell(false);
}

void StageMap::finishSwapPetCell(bool) {
    log("StageMap::finishSwapPetCell petMoving:%d", petMoving_ ? 1 : 0);
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        pendingPetMoveFinish_ = false;
    }
    // Any step left in the list is enough to finish as a move, match or not: the pet's cell is
    // remembered and afterGemsProcess makes it blast. A walk undone completely has an empty list
    // and needs a match; without one the turn goes on uncounted.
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
    // The shadows are copied from moveList_, so this has to come before clearPetMove empties it.
    cloneMoveListToShadowPetPath();
    logLine("StageMap::finishSwapPetCell() moveList.clear()");
    clearPetMove();
    // Called once for the whole walk, however many steps it had.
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

Sprite* StageMap::makeFootstep(const Move& move, Vec2& shadowOffset) {
    // A step in place has no direction to show. shadowOffset is left as the caller set it.
    if (move.to == move.from)
        return nullptr;
    const bool across = move.to.y == move.from.y;
    Sprite* step = Sprite::createWithSpriteFrameName(across ? "step_x.png" : "step_y.png");
    if (step == nullptr)
        return nullptr;
    const float w = step->getContentSize().width;
    const float h = step->getContentSize().height;
    Vec2 position;
    // Both directions between two cells put the footstep in the same place, based on the left or
    // upper cell. Only the shadow differs, as it belongs on the cell being left: from (2,3) to
    // (3,3) it gets offset 0, from (3,3) to (2,3) it gets half the width.
    if (across && move.to.x > move.from.x) {
        position = getCellPosition(move.from) + Vec2(w / 2, h / 2);
        shadowOffset = Vec2(0, 0);
    } else if (across) {
        position = getCellPosition(move.to) + Vec2(w / 2, h / 2);
        shadowOffset = Vec2(w / 2, 0);
    } else if (move.to.y > move.from.y) {
        // Going down, the cell being left is the upper one, so the shadow is raised by half the
        // footstep's height; going up, it stays at the bottom.
        position = getCellPosition(CellVec2(move.to.x, move.from.y)) + Vec2(w / 2, 0);
        shadowOffset = Vec2(0, h / 2);
    } else {
        position = getCellPosition(move.to) + Vec2(w / 2, 0);
        shadowOffset = Vec2(0, 0);
    }
    step->setPosition(position);
    return step;
}
