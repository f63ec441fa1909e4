/*
 * Finds and flashes a hint move, shuffles the free gems, and takes a finished stage through its
 * bonus to the final report. A search stores its move in hintCells_; the delayed flash copies it
 * under the mutex and lights the cells after releasing it. A shuffle deals out new gem ids, sends
 * the old pieces away, draws new ones and hands play back through checkGamePlayable. With a bonus,
 * gameOver takes effect twice: one call starts the bonus, and a later one, once it is running,
 * tells the owner. In between, pets are placed one at a time, queued in allPetCells_ and sent into
 * the player round together.
 */
#include <algorithm>

#include "board/CellsProcessController.h"
#include "board/Gem.h"
#include "board/GridCellNode.h"
#include "board/MoveFinder.h"
#include "board/StageMap.h"
#include "board/StageMapDelegate.h"
#include "board/StagePet.h"
#include "data/PetBox.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"
#include "utils/PetUtils.h"

using namespace engine;

namespace {

// stopHintFlash cancels by this key, so the flash has to be scheduled under the same one.
constexpr const char* kHintTimer = "startHintFlash";

// The old gems gather here and the shuffle picture stands here: a window of 320 by 480 gives (160,
// 320).
Vec2 shufflePoint() {
    const Size win = Director::getInstance()->getWinSize();
    return Vec2(win.width / 2, win.height * 2 / 3);
}

}  // namespace

// ---------------------------------------------------------------- hints

bool StageMap::hasPossibleMove() {
    logLine("StageMap::hasPossibleMove");
    // Has to come before the lock below, because it takes boardMutex_ itself and a std::mutex
    // cannot be locked twice by one thread. It also clears hintPending_, so a flash of the new
    // move needs that flag set again afterwards.
    stopHintFlash();
    MoveFinder finder;
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            if (const GridCellNode* cell = getGridCell(x, y))
                finder.setGridCell(x, y, static_cast<const StageGridCell&>(*cell));
        }
    }
    finder.findPossibleMove();
    const bool found = finder.hasPossibleMove();
    const MoveFinder::Move move = found ? finder.getPossibleMove() : MoveFinder::Move();
    std::lock_guard<std::mutex> lock(boardMutex_);
    hintCells_ = move;
    return found;
}

void StageMap::startHintFlash(float) {
    std::vector<CellVec2> cells;
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        logLine("StageMap::startHintFlash");
        // The timer can fire after the hint was withdrawn or the stage ended; it then leaves the
        // board alone.
        if (isGameOver_ || !hintPending_ || hintCells_.empty())
            return;
        hintFlashing_ = true;
        // Copied so that the cells are called with the mutex released.
        cells = hintCells_;
    }
    for (const CellVec2& at : cells) {
        GridCellNode* cell = cellAt(at);
        if (cell != nullptr && cell->isColorGem())
            cell->startFlash();
    }
}

void StageMap::stopHintFlash() {
    // A hint is either flashing, with cells to stop, or still waiting, with a timer to cancel. The
    // lock covers only that decision; the calls follow it. Without hint cells only hintPending_ is
    // cleared, which already makes a late timer return early.
    std::vector<CellVec2> flashing;
    bool cancelTimer = false;
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        logLine("StageMap::stopHintFlash");
        hintPending_ = false;
        if (!hintCells_.empty()) {
            if (hintFlashing_) {
                flashing = hintCells_;
                hintFlashing_ = false;
            } else {
                cancelTimer = true;
            }
            hintCells_.clear();
        }
    }
    for (const CellVec2& at : flashing) {
        if (GridCellNode* cell = cellAt(at))
            cell->stopFlash();
    }
    if (cancelTimer)
        unschedule(kHintTimer);
}

// ---------------------------------------------------------------- shuffles

void StageMap::shuffleGems() {
    std::vector<uint16_t> ids;
    // Collected before drawGems makes the new pieces, so that the old ones can still be sent away
    // below.
    std::vector<Gem*> oldGems;
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = getGridCell(x, y);
            if (cell == nullptr || !cell->isColorGem() || cell->isJailed() || cell->isPet())
                continue;
            ids.push_back(cell->getItemId());
            if (Gem* gem = cell->getGemSprite())
                oldGems.push_back(gem);
        }
    }
    // Each position swaps with a random one from itself to the end. With four ids, i = 0 draws
    // from 0 to 3, i = 1 from 1 to 3 and i = 2 from 2 to 3. Writing i + 1 < size keeps an empty
    // list from wrapping below zero.
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        const int j = Random::randomInt(static_cast<int>(i), static_cast<int>(ids.size()) - 1);
        std::swap(ids[i], ids[static_cast<size_t>(j)]);
    }
    size_t next = 0;
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = getGridCell(x, y);
            // This filter and scan order must stay the same as in the collecting pass, or next
            // could run past the end of ids.
            if (cell == nullptr || !cell->isColorGem() || cell->isJailed() || cell->isPet())
                continue;
            cell->setItemId(ids[next++]);
        }
    }
    // Recolouring comes after the deal and before the drawing, so the new pieces show the final
    // ids. The colours on the board may therefore differ in number from those before the shuffle.
    replaceMatchedGems(true);
    shuffleFlights_.clear();
    playRandomizingAnimation();
    for (Gem* gem : oldGems) {
        // A leftover action could otherwise pull the gem elsewhere while it flies to the shuffle
        // point.
        gem->stopAllActions();
        gem->runAction(
            Sequence::create(EaseBackIn::create(MoveTo::create(0.3f, shufflePoint())), RemoveSelf::create()));
    }
    drawGems(true);
    removeRandomizeSprite();
}

void StageMap::playRandomizingAnimation() {
    GFAudio::playSound("randomizing.mp3");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gems.plist");
    randomizeSprite_ = Sprite::createWithSpriteFrameName("randomizing.png");
    if (randomizeSprite_ == nullptr)
        return;
    randomizeSprite_->setPosition(shufflePoint());
    randomizeSprite_->setOpacity(0);
    addChild(randomizeSprite_, 8);
    randomizeSprite_->runAction(FadeIn::create(0.2f));
}

void StageMap::removeRandomizeSprite() {
    CallFunc* next = CallFunc::create([this] { checkGamePlayable(); });
    if (randomizeSprite_ == nullptr) {
        // Without the picture the turn still comes back after the same wait.
        runAction(Sequence::create(DelayTime::create(1.2f), next));
        return;
    }
    // Runs alongside the 0.2 second fade-in, which ends well within the first second. The pointer
    // is cleared just before the sprite removes itself, so it does not outlive the child.
    randomizeSprite_->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(0.2f), next,
                                                 CallFunc::create([this] { randomizeSprite_ = nullptr; }),
                                                 RemoveSelf::create()));
}

bool StageMap::isShuffleGemInFlight(const Gem* gem) const {
    // Being listed is not enough: the list keeps a gem alive after it has left the board, so its
    // parent is checked too.
    return gem != nullptr && gem->getParent() == this &&
           std::any_of(shuffleFlights_.begin(), shuffleFlights_.end(),
                       [gem](const RefPtr<Gem>& flying) { return flying.get() == gem; });
}

bool StageMap::shuffleGemsInFlight() const {
    return std::any_of(shuffleFlights_.begin(), shuffleFlights_.end(),
                       [this](const RefPtr<Gem>& gem) { return gem->getParent() == this; });
}

void StageMap::onShuffleGemLanded(Gem* gem) {
    const RefPtr<Gem> keep(gem);
    shuffleFlights_.erase(std::remove(shuffleFlights_.begin(), shuffleFlights_.end(), keep),
                          shuffleFlights_.end());
    // If two gems were flying and one was taken off the board, the landing of the other is enough
    // to release the deferred summon. The flag drops first, so one request is served once.
    if (friendSummonDeferred_ && !shuffleGemsInFlight()) {
        friendSummonDeferred_ = false;
        summonFriendPets();
    }
}

// ---------------------------------------------------------------- end of the stage

void StageMap::gameOver() {
    if (afterGameOverTold_) {
        logLine("StageMap::gameOver() the stage has ended already");
        return;
    }
    // Set before the event goes out, so listeners already see the stage as over.
    isGameOver_ = true;
    // Listeners may still change allowGlimmerRush in answer.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kGameOverEvent, this);
    logLine("StageMap::gameOver");
    cascadeCount_ = 0;
    // Reached when no bonus is allowed, or when the bonus has begun and the board reports the end
    // again.
    if (glimmerRushStarted_ || !allowGlimmerRush_) {
        afterGameOverTold_ = true;
        allowMove_ = false;
        stopHintFlash();
        if (delegate_ != nullptr)
            delegate_->afterGameOver();
        return;
    }
    if (glimmerRushPending_) {
        logLine("StageMap::gameOver() the bonus waits for the owner");
        return;
    }
    // Cell rounds finished from now on lead to allPetBlast. The counter read next, moves or
    // seconds left, is the upper limit for the bonus pets.
    CellsProcessController::getInstance()->setCallback(CallFunc::create([this] { allPetBlast(); }));
    glimmerRush(delegate_ != nullptr ? delegate_->getCounter() : 0);
}

// ---------------------------------------------------------------- the bonus

void StageMap::glimmerRush(uint16_t count) {
    glimmerRushCount_ = count;
    removeCursor();
    allowMove_ = false;
    stopHintFlash();
    notifyGlimmerRush();
}

void StageMap::notifyGlimmerRush() {
    logLine("StageMap::notifyGlimmerRush");
    // Set before the owner is asked, so another gameOver meanwhile stops at its pending check. If
    // the owner declines for now, the bonus waits until preGlimmerRush is called.
    glimmerRushPending_ = true;
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kObjectiveReachedEvent);
    if (delegate_ != nullptr && delegate_->onGlimmerrushShouldStart())
        preGlimmerRush();
}

void StageMap::preGlimmerRush() {
    logLine("StageMap::preGlimmerRush");
    glimmerRushPending_ = false;
    // From here the next gameOver takes the branch that tells the owner.
    glimmerRushStarted_ = true;
    cascadeCount_ = 0;
    GFAudio::playSound("vo_glimmerrush.mp3");
    runGlimmerRushAnimation();
    runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([this] { doGlimmerRush(); })));
}

void StageMap::runGlimmerRushAnimation() {
    logLine("StageMap::runGlimmerRushAnimation");
    const Size win = Director::getInstance()->getWinSize();
    LangDict* texts = LangDict::Instance();
    Label* first =
        Label::createWithBMFont(GFFONT("font_scorefeedback.fnt"), texts->getLocalizedString("Glimmer"));
    Label* second =
        Label::createWithBMFont(GFFONT("font_scorefeedback.fnt"), texts->getLocalizedString("Rush"));
    // At a window height of 480 the first word stands at 300; a second word 60 high goes 50 lower,
    // at 250.
    const float firstY = win.height / 1.6f;
    if (first != nullptr) {
        first->setPosition(win.width / 2, firstY);
        addChild(first, 9);
    }
    if (second != nullptr) {
        second->setPosition(win.width / 2, firstY - second->getContentSize().height / 1.2f);
        addChild(second, 9);
    }
    for (Label* label : {first, second}) {
        if (label == nullptr)
            continue;
        // The spawn lasts as long as its longer part, so a label is removed after 2.4 seconds,
        // already invisible since 2.1. The first pets arrive while the words are still showing.
        label->runAction(Sequence::create(
            Spawn::create(EaseBackOut::create(MoveBy::create(2.4f, Vec2(0, 20))), FadeOut::create(2.1f)),
            RemoveSelf::create()));
    }
}

void StageMap::doGlimmerRush() {
    logLine("StageMap::doGlimmerRush");
    // The owner charges each bonus pet (a move, or three seconds against the clock): once what was
    // left is spent, no more come.
    if (delegate_ != nullptr && delegate_->getCounter() == 0)
        glimmerRushCount_ = 0;
    // With 30 seconds left the count starts at 30, but at three seconds a pet the counter is spent
    // after ten, and the check above drops the other 20.
    if (glimmerRushCount_ > 0) {
        --glimmerRushCount_;
        // Each round schedules the next through an action, so pets come 0.2 seconds apart and the
        // calls do not nest.
        runAction(Sequence::create(CallFunc::create([this] { placeGlimmerRushPet(); }),
                                   DelayTime::create(0.2f), CallFunc::create([this] { findAllPetInMap(); }),
                                   CallFunc::create([this] { doGlimmerRush(); })));
        return;
    }
    // The barrier needs this callback before the direct call below, which may start a round.
    CellsProcessController::getInstance()->setCallback(CallFunc::create([this] { allPetBlast(); }));
    allPetBlast();
}

void StageMap::placeGlimmerRushPet() {
    // Only colours with a team pet qualify; each has the same chance.
    std::vector<uint16_t> qualifying;
    PetBox* box = PetBox::getInstance();
    for (uint16_t gemId : allowedGemIds_) {
        if (box->hasTypeInTeam(PetUtils::getPetTypeFromGemId(gemId)))
            qualifying.push_back(gemId);
    }
    if (qualifying.empty()) {
        logLine("StageMap::placeGlimmerRushPet() no allowed colour has a team pet");
    } else {
        const int pick = Random::randomInt(0, static_cast<int>(qualifying.size()) - 1);
        summonPetByType(PetUtils::getPetTypeFromGemId(qualifying[static_cast<size_t>(pick)]), 1);
    }
    // Told even when no colour qualified, and whatever the summon returned, so the owner hears of
    // every attempt.
    if (delegate_ != nullptr)
        delegate_->onGlimmerFlushPetSpawned();
}

void StageMap::findAllPetInMap() {
    // Appends without clearing, and it runs after each placed pet, so an earlier pet is queued
    // again. addPlayablePlayerCell later ignores the repeats.
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            const GridCellNode* cell = getGridCell(x, y);
            if (cell != nullptr && cell->isColorGem() && cell->isPet())
                allPetCells_.push_back(CellVec2(x, y));
        }
    }
}

void StageMap::allPetBlast() {
    logLine("StageMap::allPetBlast()");
    bool added = false;
    while (!allPetCells_.empty()) {
        const CellVec2 at = allPetCells_.front();
        allPetCells_.pop_front();
        GridCellNode* cell = cellAt(at);
        StagePet* pet = cell != nullptr ? cell->getStagePet() : nullptr;
        // The queue holds positions, not pets, so what stands there now is checked again; a pet
        // not yet allowed to blast is dropped from the queue.
        if (cell == nullptr || !cell->isColorGem() || !cell->isPet() || pet == nullptr ||
            !pet->isAllowBlast())
            continue;
        log("StageMap::allPetBlast() x:%d, y:%d", at.x, at.y);
        addPlayablePlayerCell(cell);
        added = true;
    }
    logLine(added ? "StageMap::allPetBlast() hvPet" : "StageMap::allPetBlast() no pet");
    // Called even when no pet was added: with nothing left to process, it goes on to the settle
    // step, which can lead to the end of the stage.
    afterGemsProcess();
}
