/*
 * Sets up the board of a zone's selected stage, guards access to its ordinary and shadow cells,
 * and tells when the player may act. Setup happens in init(), which gives up early when the stage
 * cannot be played. Waiting for the player depends on the board's own flags and on two shared
 * controllers, one for cell processing and one for falling gems. These outlive a single board, so
 * a static owner pointer settles which board may reset them on leaving.
 */
#include "board/StageMap.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "board/CellsProcessController.h"
#include "board/Gem.h"
#include "board/GemsFallController.h"
#include "board/GridCellNode.h"
#include "board/StageAnimationCache.h"
#include "board/StageEnemy.h"
#include "board/StageMapDelegate.h"
#include "board/StagePet.h"
#include "data/BlastCache.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;

const StageMap* StageMap::barrierOwner_ = nullptr;

StageMap::StageMap() = default;

StageMap::~StageMap() {
    releaseBarriers();
}

// Does nothing for a board that is not the owner. The owner gives up its claim on the first call,
// so the destructor's call after a scene exit has no further effect.
void StageMap::releaseBarriers() {
    if (barrierOwner_ != this)
        return;
    barrierOwner_ = nullptr;
    CellsProcessController::getInstance()->reset();
    GemsFallController::getInstance()->reset();
}

StageMap* StageMap::create(LevelZone* zone) {
    StageMap* board = new (std::nothrow) StageMap();
    if (board == nullptr)
        return nullptr;
    if (!board->init(zone)) {
        // The new object starts with one reference, so this destroys it. On success that reference
        // goes to the autorelease pool instead, and the caller must retain the board or add it to
        // a parent to keep it.
        board->release();
        return nullptr;
    }
    board->autorelease();
    return board;
}

bool StageMap::init(LevelZone* zone) {
    if (!Node::init())
        return false;
    if (zone == nullptr) {
        logLine("StageMap::init() Error: no zone");
        return false;
    }
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("score.plist");
    levelZone_ = zone;
    stageInfo_ = zone->getSelectedStageInfo();

    // A stage left mid-move must not leave the barriers waiting for cells of the old board.
    CellsProcessController::getInstance()->reset();
    GemsFallController::getInstance()->reset();

    initVars();
    if (!parseStageInfo()) {
        log("StageMap::init() Error: stage \"%s\" allows no gem colour", stageInfo_.levelname.c_str());
        return false;
    }
    if (stageInfo_.isTimeMode() && stageInfo_.timeseconds <= 0) {
        // The clock would never run, so the stage would never end.
        log("StageMap::init() Error: stage \"%s\" is played against the clock but has %d seconds",
            stageInfo_.levelname.c_str(), stageInfo_.timeseconds);
        return false;
    }
    if (!drawMap(stageInfo_.tmx))
        return false;
    preloadSound();
    setupGems();
    setupObjects();
    setupPets();
    setupEnemies();
    drawGems(false);
    if (stageInfo_.bossnumber != 0)
        setupBossHp();
    if (stageInfo_.tmx == "gc03.tmx")
        drawDuskfang();
    setupAnimation();
    setupController();
    setupOnTouchListener();
    // Comes last so that it sees the board with its gems, objects, pets and enemies in place.
    checkGamePlayable();
    return true;
}

void StageMap::initVars() {
    // boardMutex_ is only ever held around a field change, so it is unlocked here.
    setupGrid();
}

void StageMap::pauseGame() {
    paused_ = true;
}

void StageMap::resumeGame() {
    paused_ = false;
}

// Enabling while a pet is being moved also allows pet moves again, and it empties the match list.
// Disabling leaves both alone and only stops the hint. The touch start is reset either way, so a
// drag begun before the switch is not carried on.
void StageMap::setEnabled(bool enabled) {
    allowMove_ = enabled;
    if (enabled) {
        if (petMoving_) {
            logLine("StageMap::setEnabled() allowPetMove = true");
            allowMove_ = true;
            allowPetMove_ = true;
        }
        matchList_.clear();
    } else {
        stopHintFlash();
    }
    touchFrom_ = CellVec2();
    dumpGridCell();
}

namespace {

// One cell's entry, written at `out`; its length.
int dumpEntry(GridCellNode* cell, char* out, size_t room) {
    if (cell == nullptr)
        return snprintf(out, room, "[ gem.%05d:0000] ", 0);
    // The order of the tests decides the label: a jailed cell with a pet is shown as a pet, not as
    // jailed.
    if (cell->isPet()) {
        StagePet* pet = cell->getStagePet();
        PetMember* record = pet ? pet->getPet() : nullptr;
        return snprintf(out, room, "[*PET.%05d:%04d] ", record ? record->getPetID() : 0,
                        record ? record->seqId : 0);
    }
    if (cell->isEnemy()) {
        StageEnemy* enemy = cell->getStageEnemy();
        EnemyMember* record = enemy ? enemy->getEnemy() : nullptr;
        return snprintf(out, room, "[xENM.%05d:%04d] ", record ? record->getEnemyID() : 0,
                        record ? record->boardSerial : 0);
    }
    if (cell->isJailed())
        return snprintf(out, room, "[ jai.%05d:0000] ", cell->getItemId());
    return snprintf(out, room, "[ gem.%05d:0000] ", cell->getItemId());
}

// A row is built in place and logged as it stands: the dump runs several times a move.
void dumpCells(const std::array<GridCellNode*, StageMap::kCellCount>& cells) {
    // An entry with five-digit and four-digit numbers takes 18 characters, so 40 per cell leaves
    // room for longer ones.
    char line[StageMap::kBoardSize * 40];
    for (int y = 0; y < StageMap::kBoardSize; ++y) {
        size_t length = 0;
        for (int x = 0; x < StageMap::kBoardSize; ++x) {
            // Cells are stored column by column, so one row of the log takes every kBoardSize-th
            // entry, starting at y.
            const int n = dumpEntry(cells[x * StageMap::kBoardSize + y], line + length, sizeof line - length);
            // snprintf returns the length it wanted, not what it wrote, and a negative number on
            // failure. The limits keep the length inside the buffer and the remaining room at 1 or
            // more.
            length = std::min(sizeof line - 1, length + static_cast<size_t>(std::max(n, 0)));
        }
        logLine(std::string_view(line, length));
    }
}

}  // namespace

void StageMap::dumpGridCell() {
    // Leaves before any row is formatted, as the text would be thrown away.
    if (engine::isLogDiscarded())
        return;
    logLine("StageMap::dumpGridCell()");
    dumpCells(gridCells_);
    logLine("StageMap::dumpShadowGridCell()");
    dumpCells(shadowGridCells_);
}

// Every condition must hold at once: a single gem still falling is enough to keep the player
// waiting.
bool StageMap::isAwaitingPlayer() const {
    return allowMove_ && !processingGems_ && !shuffleGemsInFlight() &&
           CellsProcessController::getInstance()->isIdle() &&
           GemsFallController::getInstance()->getFallingGemCount() == 0;
}

GridCellNode* StageMap::onRequestGridCellNodeAt(const CellVec2& pos) {
    log("StageMap::onRequestGridCellNodeAt() at pos.x:%d, pos.y: %d", pos.x, pos.y);
    return getGridCell(pos.x, pos.y);
}

// Positions off the board give null, so a caller can ask for the neighbours of an edge cell
// without checking first, but must test the result.
GridCellNode* StageMap::getGridCell(int x, int y) const {
    if (x < 0 || x >= kBoardSize || y < 0 || y >= kBoardSize)
        return nullptr;
    return gridCells_[index(x, y)];
}

GridCellNode* StageMap::getShadowGridCell(int x, int y) const {
    if (x < 0 || x >= kBoardSize || y < 0 || y >= kBoardSize)
        return nullptr;
    return shadowGridCells_[index(x, y)];
}

void StageMap::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    // The friend's gift needs the delegate to be set before the transition ends, and a valid
    // leader pet. Without either, the board simply starts with no gift.
    if (delegate_ == nullptr)
        return;
    const FriendData friendData = delegate_->getPetPanelFriendData();
    const std::shared_ptr<PetMember> pet = friendData.getLeaderPet();
    if (!pet || !pet->isValid())
        return;
    ItemOrPetDropInfo gift("gift", 20808);
    const std::shared_ptr<PlayerStatus> status = friendData.getPlayerStatus();
    gift.friendUserId = status ? status->UserID : std::string();
    gift.friendLeaderPetId = pet->getPetID();
    // Only a position: the drop starts where the owner shows collected things.
    RefPtr<GridCellNode> carrier = GridCellNode::create();
    if (!carrier)
        return;
    const Size half(carrier->getContentSize().width / 2, carrier->getContentSize().height / 2);
    // Moves from the centre of the collecting point to the carrier's corner: a carrier of 80 by 80
    // and a point at (300, 500) give (260, 460).
    carrier->setPosition(delegate_->getRefGemCollectedPosition() - Vec2(half.width, half.height));
    onGridCellNodeCreateDropItem(carrier.get(), gift);
}

// Both caches are shared instances that would otherwise stay filled after this board's scene has
// gone.
void StageMap::onExitTransitionDidStart() {
    petAnticParticle_.reset();
    PetBlastCache::getInstance()->clear();
    StageAnimationCache::getInstance()->clearStageAction();
    // The board goes with its scene; nothing may report to it any more. A board set up for the next
    // scene already owns the barriers and keeps them.
    releaseBarriers();
    Node::onExitTransitionDidStart();
}
