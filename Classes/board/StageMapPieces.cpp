/*
 * Puts new pieces on a board already in play: thrown bricks, snowballs and ice, jailed or burnt
 * gems, summoned enemies, collected drops and cell particles. The handlers get the cell concerned
 * and log it before testing it for null. Obstacle handlers clear the cell's gem, mark it a gap,
 * add the obstacle and then tell the delegate, while jail and burn rebuild the gem from its saved
 * id. Brick and enemy counts are shared board state, so they change here under boardMutex_.
 * Enemies go through placeEnemy, which the initial board setup also uses.
 */
#include <algorithm>

#include "board/BlastEffect.h"
#include "board/ColorGem.h"
#include "board/DropGem.h"
#include "board/EnemySummonHelper.h"
#include "board/Gem.h"
#include "board/GridCellNode.h"
#include "board/Ice.h"
#include "board/StageAnimationCache.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "board/StageMapDelegate.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleNode.h"
#include "utils/GFAudio.h"

using namespace engine;

namespace {

// Pieces put on the board draw under their blast effects.
constexpr int kPlacedPieceZ = 4;
constexpr int kBlastEffectZ = 8;

// Accepts a null cell and logs default coordinates for it, which is why the handlers can call this
// ahead of their own null check.
void logAt(const char* handler, const GridCellNode* cell) {
    const CellVec2 pos = cell != nullptr ? cell->getGridPos() : CellVec2();
    log("StageMap::%s() at pos.x:%d, pos.y: %d", handler, pos.x, pos.y);
}

}  // namespace

// ---------------------------------------------------------------- thrown obstacles

void StageMap::onGridCellNodeCreateBrick(GridCellNode* cell) {
    logAt("onGridCellNodeCreateBrick", cell);
    if (cell == nullptr)
        return;
    cell->clearGemSprite();
    cell->setGap();
    {
        // The lock covers just the counter; the cell and delegate calls below run after it is
        // released. The sum is computed as an int, so 65535 + 1 gives 65536 and is clamped back to
        // 65535 instead of wrapping to 0.
        std::lock_guard<std::mutex> lock(boardMutex_);
        brickCount_ = static_cast<uint16_t>(std::min(0xFFFF, brickCount_ + 1));
    }
    cell->addBrick(PetTypeNone);
    StageAnimationCache::getInstance()->setupBrickBreakAnimation();
    if (delegate_ != nullptr)
        delegate_->onEnemyDropItemOnMap();
}

void StageMap::onGridCellNodeCreateArmBrick(GridCellNode* cell) {
    logAt("onGridCellNodeCreateArmBrick", cell);
    if (cell == nullptr)
        return;
    cell->clearGemSprite();
    cell->setGap();
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        // An armoured brick counts twice because two layers go on the cell below, the plain brick
        // and the black one. setupObjects uses the same weight, and the two must stay equal.
        brickCount_ = static_cast<uint16_t>(std::min(0xFFFF, brickCount_ + 2));
    }
    cell->addBrick(PetTypeNone);
    cell->addBlackBrick();
    StageAnimationCache::getInstance()->setupBrickBreakAnimation();
    StageAnimationCache::getInstance()->setupBlackBrickBreakAnimation();
    if (delegate_ != nullptr)
        delegate_->onEnemyDropItemOnMap();
}

void StageMap::onGridCellNodeCreateSnowball(GridCellNode* cell) {
    logAt("onGridCellNodeCreateSnowball", cell);
    if (cell == nullptr)
        return;
    cell->clearGemSprite();
    cell->setGap();
    // Snowballs enter neither brickCount_ nor any other counter here, so no lock is taken.
    cell->addSnowball();
    StageAnimationCache::getInstance()->setupSnowballBreakAnimation();
    if (delegate_ != nullptr)
        delegate_->onEnemyDropItemOnMap();
}

// Ice lies over the cell's content: the gem is neither cleared nor turned into a gap, and the
// delegate is not told. An unknown colour leaves the cell as it was.
void StageMap::onGridCellNodeCreateIce(GridCellNode* cell, const std::string& colour) {
    logAt("onGridCellNodeCreateIce", cell);
    if (cell == nullptr)
        return;
    Ice* ice = Ice::createForColor(colour);
    if (ice == nullptr) {
        log("StageMap::onGridCellNodeCreateIce() no ice of colour %s", colour.c_str());
        return;
    }
    ice->setCellPosition(cell->getPosition());
    addChild(ice, 3);
    cell->setIceSprite(ice);
}

// ---------------------------------------------------------------- jailed and burnt gems

namespace {

// The cell's gem again as a new piece, jailed or burnt; null when no piece can be made.
ColorGem* redrawGem(StageMap* board, GridCellNode* cell) {
    // The id is saved before the cell is emptied and written back after setGap, even if no sprite
    // can be made, so the cell still knows its gem.
    const uint16_t gemId = cell->getItemId();
    cell->clearGemSprite();
    cell->setGap();
    Gem* gem = board->getGemSprite(gemId);
    cell->setGemId(gemId);
    if (gem == nullptr)
        return nullptr;
    gem->setCellPosition(cell->getPosition());
    board->addChild(gem, 3);
    cell->setGemSprite(gem);
    // A piece that is not a ColorGem also yields null here, although it has already been placed on
    // the cell; callers then skip only the sprite's jailed or burnt look.
    return dynamic_cast<ColorGem*>(gem);
}

}  // namespace

void StageMap::onGridCellNodeCreateJail(GridCellNode* cell) {
    logAt("onGridCellNodeCreateJail", cell);
    if (cell == nullptr)
        return;
    if (ColorGem* gem = redrawGem(this, cell))
        gem->setJailed(true);
    // The cell is flagged whether or not a sprite was made. The animation is chosen by gem type,
    // so it must come after redrawGem has restored the id.
    cell->setJailed(true);
    StageAnimationCache::getInstance()->setupUnjailAnimation(cell->getGemType());
}

void StageMap::onGridCellNodeCreateBurnDropGem(GridCellNode* cell) {
    logAt("onGridCellNodeCreateBurnDropGem", cell);
    if (cell == nullptr)
        return;
    if (ColorGem* gem = redrawGem(this, cell))
        gem->setBurnt(true);
    cell->setBurnt(true);
    StageAnimationCache::getInstance()->setupUnburntAnim();
}

// ---------------------------------------------------------------- enemies and drops

TmxEnemy StageMap::enemyRequestAt(uint16_t enemyId, CellVec2 at) const {
    TmxEnemy request;
    // Without a level zone the request carries an empty file name and stage index 0.
    request.zoneFileName = levelZone_ != nullptr ? levelZone_->getJsonFileName() : std::string();
    request.stageIndex = levelZone_ != nullptr ? static_cast<uint16_t>(levelZone_->getSelectedIdx()) : 0;
    request.enemyId = enemyId;
    request.tier = static_cast<uint16_t>(stageInfo_.tier);
    request.position = getCellPosition(static_cast<uint16_t>(at.x), static_cast<uint16_t>(at.y));
    request.cell = at;
    return request;
}

void StageMap::addBlastEffects(const std::vector<BlastEffect*>& effects) {
    for (BlastEffect* effect : effects) {
        effect->setDelegate(this);
        addChild(effect, kBlastEffectZ);
    }
}

// Both pointers must be non-null; callers check them first.
void StageMap::placeEnemy(StageEnemy* enemy, GridCellNode* cell) {
    addChild(enemy, kPlacedPieceZ);
    EnemyMember* record = enemy->getEnemy();
    const CellVec2 at = cell->getGridPos();
    log("StageMap::placeEnemy() enemy %d(%d) will appear at x:%f, y:%f, pos.x:%d, pos.y: %d",
        record->getEnemyID(), record->boardSerial, static_cast<double>(enemy->getPositionX()),
        static_cast<double>(enemy->getPositionY()), at.x, at.y);
    // Only kinds with this flag raise enemyCount_; other enemies appear on the board without
    // adding to the count.
    if (record->getEnemyMasterMember().Removefromobjectivewhendie) {
        std::lock_guard<std::mutex> lock(boardMutex_);
        enemyCount_ = static_cast<uint16_t>(std::min(0xFFFF, enemyCount_ + 1));
    }
    adoptBlastEffects(enemy, true);
    enemy->showMoveCountWithLimit(record->cooldown, false, 0);
    cell->setTmxEnemy(enemy);
}

void StageMap::onGridCellNodeCreateEnemy(GridCellNode* cell, SummonEnemy request) {
    logAt("onGridCellNodeCreateEnemy", cell);
    // The request's coordinates choose the cell; the cell argument is only logged. With no such
    // cell, nothing is placed and the delegate hears nothing.
    GridCellNode* target = getGridCell(request.x, request.y);
    if (target == nullptr)
        return;
    StageEnemy* enemy = EnemySummonHelper::getInstance()->getStageEnemy(
        enemyRequestAt(static_cast<uint16_t>(request.enemyId), CellVec2(request.x, request.y)));
    if (enemy != nullptr) {
        placeEnemy(enemy, target);
    } else {
        log("StageMap::onGridCellNodeCreateEnemy() enemy %d cannot be made", request.enemyId);
    }
    // Both notices go out even when the enemy could not be made. The pointer is read again for the
    // second call, so a delegate cleared during the first is not used.
    if (delegate_ != nullptr)
        delegate_->onEnemyCountUpdate();
    if (delegate_ != nullptr)
        delegate_->onEnemyDropItemOnMap();
}

void StageMap::onGridCellNodeCreateDropItem(GridCellNode* cell, ItemOrPetDropInfo drop) {
    logAt("onGridCellNodeCreateDropItem", cell);
    if (cell == nullptr)
        return;
    DropGem* gem = DropGem::create(drop);
    if (gem == nullptr) {
        log("StageMap::onGridCellNodeCreateDropItem() no piece for a drop of kind %s", drop.kind.c_str());
        return;
    }
    gem->setCellPosition(cell->getPosition());
    // The landing point comes from the delegate and has to be set before collect() below; without
    // a delegate the gem gets no landing point from here.
    if (delegate_ != nullptr)
        gem->setPositionAfterCollected(delegate_->onDropGemCollected(gem));
    addChild(gem, 4);
    gem->collect();
    GFAudio::playSound(drop.kind == "egg" ? "collectegg.mp3" : "collectgem.mp3");
}

// ---------------------------------------------------------------- particles

namespace {

// Replaces the cell's one particle effect; an empty file only removes it.
void showCellParticle(StageMap* board, ParticleNode*& slot, GridCellNode* cell, const std::string& file,
                      int z) {
    if (slot != nullptr) {
        slot->removeFromParentAndCleanup(true);
        slot = nullptr;
    }
    if (file.empty())
        return;
    ParticleNode* particle = ParticleNode::create(file);
    if (particle == nullptr)
        return;
    particle->setPositionType(ParticleNode::PositionType::FREE);
    particle->setPosition(cell->getPosition() +
                          Vec2(StageMap::kCellWidth * 0.5f, StageMap::kCellHeight * 0.75f));
    particle->setScale(0.6f);
    board->addChild(particle, z);
    slot = particle;
}

}  // namespace

void StageMap::onGridCellNodeCreateParticle(GridCellNode* cell, const std::string& particleFile) {
    logAt("onGridCellNodeCreateParticle", cell);
    // The validity test guards the array lookup below, since index() is fed straight from the grid
    // position.
    if (cell == nullptr || !cell->getGridPos().isValid())
        return;
    showCellParticle(this, cellParticles_[index(cell->getGridPos().x, cell->getGridPos().y)], cell,
                     particleFile, 4);
}

void StageMap::onGridCellNodeCreateCritialParticle(GridCellNode* cell, const std::string& particleFile) {
    logAt("onGridCellNodeCreateParticle", cell);
    if (cell == nullptr || !cell->getGridPos().isValid())
        return;
    // This uses the same slot as the ordinary particle, so each replaces the other on a cell; only
    // the drawing order differs, 6 against 4.
    showCellParticle(this, cellParticles_[index(cell->getGridPos().x, cell->getGridPos().y)], cell,
                     particleFile, 6);
}
