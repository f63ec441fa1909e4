/*
 * Keeps a board cell's item code, levels and flags in step with the pieces that stand on it.
 * Placing a piece usually writes the inherited grid state and stores a counted pointer together,
 * and later steps such as highlighting, pressing, flashing and blast hints read the flags first,
 * then the pointer they lead to. Obstacles become children of the cell, while gems, pets and
 * enemies are only referenced, so forgetting one and removing it from its parent are separate
 * acts. Grid and node positions must be set before a pet or enemy is placed, because blast effects
 * are laid out from them.
 */
#include "board/GridCellPieces.h"

#include "board/BlastEffect.h"
#include "board/Brick.h"
#include "board/ColorGem.h"
#include "board/Gem.h"
#include "board/GridCellNode.h"
#include "board/Ice.h"
#include "board/Monster.h"
#include "board/Sludge.h"
#include "board/Snow.h"
#include "board/StageAnimationCache.h"
#include "board/StageBoss.h"
#include "board/StageBossComponent.h"
#include "board/StageEnemy.h"
#include "board/StagePet.h"
#include "board/Tombstone.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "utils/GFAudio.h"
#include "utils/PetUtils.h"

using namespace engine;

namespace {

// Tombstone codes are the base plus the sludge level, 0 to 2, as setTombstoneSprite() writes them.
bool isTombstoneCode(uint16_t code) {
    return code >= StageGridCell::ItemTombstoneBase && code <= StageGridCell::ItemTombstoneBase + 2;
}

bool isIceCode(uint16_t code) {
    return code >= StageGridCell::ItemIceBase && code <= StageGridCell::ItemIceLast;
}

// Boss kinds whose blast area is never shown.
bool hidesBlastHint(uint16_t bossId) {
    return bossId == 10803 || bossId == 10806 || bossId == 10810;
}

// The member is emptied before the piece is detached, so code running during the removal already
// sees no piece here. The local reference keeps the piece alive until the call ends.
template <class Piece>
void removePiece(RefPtr<Piece>& piece) {
    if (!piece)
        return;
    RefPtr<Piece> gone = piece;
    piece.reset();
    gone->removeFromParentAndCleanup(true);
}

}  // namespace

// Made and destroyed here, where every piece type is complete.
GridCellNode* GridCellNode::create() {
    return makeRef<GridCellNode>();
}

GridCellNode::~GridCellNode() = default;

GridCellPieces::~GridCellPieces() = default;

bool GridCellPieces::init() {
    if (!Node::init())
        return false;
    setContentSize(Size(kWidth, kHeight));
    return true;
}

// The gem, pet, enemy and next pet are not children of the cell, so removing the cell alone would
// leave them on the board. The pointers themselves stay set.
void GridCellPieces::removeFromParentAndCleanup(bool) {
    if (gem_)
        gem_->removeFromParentAndCleanup(true);
    if (pet_)
        pet_->removeFromParentAndCleanup(true);
    if (enemy_)
        enemy_->removeFromParentAndCleanup(true);
    if (nextPet_)
        nextPet_->removeFromParentAndCleanup(true);
    Node::removeFromParentAndCleanup(true);
}

// ------------------------------------------------------------------ obstacles

template <class Piece>
Piece* GridCellPieces::placeObstacle(Piece* piece, int z) {
    if (piece == nullptr) {
        log("GridCellNode::placeObstacle() x:%d, y:%d a piece could not be made", gridPos_.x, gridPos_.y);
        return nullptr;
    }
    piece->setCellPosition(Vec2::ZERO);
    addChild(piece, z);
    return piece;
}

// Sludge changes only the level, not the item code, so it can lie beneath whatever else the cell
// carries.
void GridCellPieces::addSludge() {
    setSludgeLv(1);
    sludge_ = placeObstacle(Sludge::create(), 0);
}

void GridCellPieces::addDarkSludge() {
    setSludgeLv(2);
    darkSludge_ = placeObstacle(DarkSludge::create(), 0);
}

void GridCellPieces::addBrick(PetType type) {
    setItemId(ItemBrick);
    setBrickLv(1);
    setBrickType(type);
    Brick* piece = nullptr;
    switch (type) {
        case PetTypeRed:
            piece = RedBrick::create();
            break;
        case PetTypeOrange:
            piece = OrangeBrick::create();
            break;
        case PetTypeYellow:
            piece = YellowBrick::create();
            break;
        case PetTypeGreen:
            piece = GreenBrick::create();
            break;
        case PetTypeBlue:
            piece = BlueBrick::create();
            break;
        case PetTypePurple:
            piece = PurpleBrick::create();
            break;
        default:
            piece = Brick::create();
            break;
    }
    brick_ = placeObstacle(piece, 0);
}

// Shares ItemBrick with the colour bricks; level 2 and PetTypeNone tell it apart.
void GridCellPieces::addBlackBrick() {
    setItemId(ItemBrick);
    setBrickLv(2);
    setBrickType(PetTypeNone);
    blackBrick_ = placeObstacle(BlackBrick::create(), 0);
}

void GridCellPieces::addSnowball() {
    setItemId(ItemSnow);
    setSnowLv(1);
    snowball_ = placeObstacle(Snow::create(), 0);
}

// Drawn at z 6, above the sludge, bricks and snowballs at z 0.
void GridCellPieces::addSpider() {
    setItemId(ItemMiniSpider);
    spider_ = placeObstacle(Spider::create(), 6);
}

void GridCellPieces::setBoss() {
    setItemId(ItemBoss);
}

// The sprite is held only as a child; no member points to it, and the item code is left to
// setBoss().
void GridCellPieces::addBossSprite(Sprite* boss) {
    if (boss == nullptr)
        return;
    boss->setPosition(Vec2::ZERO);
    addChild(boss, 6);
}

// ------------------------------------------------------------------ pieces of the board

void GridCellPieces::setTombstoneSprite(Tombstone* tombstone) {
    if (isTombstoneCode(getItemId()))
        return;
    // The code also records the sludge beneath: level 1 gives ItemTombstoneBase + 1.
    if (getSludgeLv() <= 2)
        setItemId(static_cast<uint16_t>(ItemTombstoneBase + getSludgeLv()));
    tombstone_ = tombstone;
    setTombstone(tombstone != nullptr);
}

void GridCellPieces::setIceSprite(Ice* ice) {
    if (isIceCode(getItemId()))
        return;
    ice_ = ice;
    if (ice == nullptr) {
        setIce(false);
        return;
    }
    // The ice's colour and the sludge level together select the code, in blocks of six colours. A
    // colour two places after red on sludge level 1 gives ItemIceBase + 2 + 6, that is base + 8.
    const PetType colour = PetUtils::getPetTypeFromColourName(ice->getIceColor());
    if (colour == PetTypeNone)
        return;
    // Frozen codes run in colour order.
    if (getSludgeLv() <= 2)
        setItemId(static_cast<uint16_t>(ItemIceBase + (colour - PetTypeRed) + 6 * getSludgeLv()));
    setIce(true);
}

void GridCellPieces::setGemSprite(Gem* gem) {
    gem_ = gem;
}

void GridCellPieces::clearGemSprite() {
    removePiece(gem_);
}

// Rows count downwards while node y grows upwards, hence the minus. From cell (2, 4), cell (3, 5)
// lies 35 right and 38 down. An x of -1 is read as 65535, so dx becomes 65533 instead of -3.
Vec2 GridCellPieces::getBoardPositionOf(const CellVec2& cell) const {
    const int dx = static_cast<uint16_t>(cell.x) - static_cast<uint16_t>(gridPos_.x);
    const int dy = static_cast<uint16_t>(cell.y) - static_cast<uint16_t>(gridPos_.y);
    return getPosition() + Vec2(dx * kWidth, -dy * kHeight);
}

// Each effect's blast offset is added to this cell's grid position. The effect receives both the
// resulting grid cell and its position in the coordinates of this cell's parent.
void GridCellPieces::placeBlastEffects(const std::vector<BlastEffect*>& effects) {
    for (BlastEffect* effect : effects) {
        const CellVec2 cell(gridPos_.x + effect->getBlast().X, gridPos_.y + effect->getBlast().Y);
        effect->setCellPosition(getBoardPositionOf(cell));
        effect->setGridPosition(cell);
    }
}

// Only the reference and the pet flag change here: a pet replaced or cleared stays under its
// parent, and the item code is untouched.
void GridCellPieces::setStagePet(StagePet* pet) {
    pet_ = pet;
    if (pet == nullptr) {
        setPet(false);
        return;
    }
    placeBlastEffects(pet->getBlastArr());
    setPet(true);
}

void GridCellPieces::setTmxPet(StagePet* pet) {
    // With a null pet the item code stays as it was, but the gem piece and the next pet still go.
    if (pet != nullptr)
        setItemId(PetUtils::getGemIdFromPetType(pet->getPet()->getType()));
    setStagePet(pet);
    nextPet_.reset();
    clearGemSprite();
}

void GridCellPieces::setStageEnemy(StageEnemy* enemy) {
    enemy_ = enemy;
    if (enemy == nullptr) {
        setEnemy(false);
        setSwappableEnemy(false);
        return;
    }
    if (!enemy->isBossComponent())
        placeBlastEffects(enemy->getBlastArr());
    setEnemy(true);
    EnemyMember* record = enemy->getEnemy();
    if (record != nullptr && record->getEnemyMasterMember().Canswapanddrop)
        setSwappableEnemy(true);
    preloadStageEnemySound();
}

// Reads enemy_, so setStageEnemy() must store the enemy first. Sounds without a name are skipped.
void GridCellPieces::preloadStageEnemySound() {
    EnemyMember* record = enemy_ ? enemy_->getEnemy() : nullptr;
    if (record == nullptr)
        return;
    const EnemyMasterMember& kind = record->getEnemyMasterMember();
    for (const std::string* sound : {&kind.Atksfx, &kind.Deathsfx, &kind.Hurtsfx, &kind.Fightsfx}) {
        if (!sound->empty())
            GFAudio::preloadSound(*sound);
    }
}

void GridCellPieces::setTmxEnemy(StageEnemy* enemy) {
    setItemId(ItemTmxEnemy);
    setStageEnemy(enemy);
    clearGemSprite();
}

void GridCellPieces::setNextPet(StagePet* pet) {
    nextPet_ = pet;
}

void GridCellPieces::setGap() {
    if (isPet() && isEnemy())
        log("GridCellNode::setGap() WARN: x:%d, y:%d holds a pet and an enemy; the enemy stays", gridPos_.x,
            gridPos_.y);
    // Flag and pointer must both be set for a branch to be taken, and only one branch runs. The
    // pet comes first, so the gem under a pet or enemy is not forgotten here.
    if (isPet() && pet_) {
        setStagePet(nullptr);
    } else if (isEnemy() && enemy_) {
        setEnemy(false);
        setSwappableEnemy(false);
        enemy_.reset();
    } else if (isGem()) {
        gem_.reset();
    }
    // For tombstone and ice only the flags are cleared; tombstone_ and ice_ keep their references.
    nextPet_.reset();
    setTombstone(false);
    setIce(false);
    setItemId(ItemGap);
}

// ------------------------------------------------------------------ presentation

bool GridCellPieces::showsGemFrames() const {
    return isColorGem() && !isPet() && !isEnemy() && !isJailed() && !isBurnt();
}

// The flags decide, not the pointers: an enemy flag with an empty enemy_ gives null and does not
// fall back to the pet or gem.
Sprite* GridCellPieces::getCursorUnit() const {
    if (isEnemy())
        return enemy_.get();
    if (isPet())
        return pet_.get();
    return gem_.get();
}

void GridCellPieces::highlight() {
    highlighted_ = true;
    if (showsGemFrames()) {
        if (auto* colour = dynamic_cast<ColorGem*>(gem_.get()))
            colour->setHighlighted(true);
    }
    Sprite* unit = getCursorUnit();
    // A second call keeps the running cursor. Without a unit the cell still counts as highlighted,
    // but has no cursor.
    if (cursor_ || unit == nullptr)
        return;
    cursor_ = Sprite::create();
    // Child positions start at the unit's lower left corner, so half its size centres the cursor:
    // a 40 by 40 unit puts it at (20, 20). As a child it moves and scales with the unit.
    const Size& size = unit->getContentSize();
    cursor_->setPosition(size.width / 2, size.height / 2);
    unit->addChild(cursor_.get());
    if (Animation* animation = StageAnimationCache::getInstance()->getCursorAnimation())
        cursor_->runAction(RepeatForever::create(Animate::create(animation)));
}

void GridCellPieces::unhighlight() {
    highlighted_ = false;
    if (showsGemFrames()) {
        if (auto* colour = dynamic_cast<ColorGem*>(gem_.get()))
            colour->setHighlighted(false);
    }
    if (!cursor_)
        return;
    RefPtr<Sprite> cursor = cursor_;
    cursor_.reset();
    // The cursor's animation repeats forever and would not end by itself.
    cursor->stopAllActions();
    cursor->removeFromParentAndCleanup(true);
}

namespace {

// The cursor inherits the unit's scale, so it is shrunk by the inverse: 1.2 x 0.8333333 is about
// 1, and the cursor keeps its size while the unit grows.
void pressUnit(Node* unit, Node* cursor, bool pressed) {
    unit->setScale(pressed ? 1.2f : 1.0f);
    if (cursor != nullptr)
        cursor->setScale(pressed ? 0.8333333f : 1.0f);
}

}  // namespace

void GridCellPieces::setPetPressed(bool pressed) {
    if (isColorGem() && isPet() && pet_)
        pressUnit(pet_.get(), cursor_.get(), pressed);
}

void GridCellPieces::setEnemyPressed(bool pressed) {
    if (isEnemy() && enemy_)
        pressUnit(enemy_.get(), cursor_.get(), pressed);
}

// The flag is set even when a pet or enemy covers the gem and nothing starts to flash.
void GridCellPieces::startFlash() {
    flashing_ = true;
    if (!isPet() && !isEnemy() && gem_)
        gem_->setFlash(true);
}

void GridCellPieces::stopFlash() {
    // Without an earlier startFlash() no piece is touched, so a flash set directly on a piece is
    // left running.
    if (!flashing_)
        return;
    if (isPet()) {
        if (pet_)
            pet_->setFlash(false);
    } else if (!isEnemy() && gem_) {
        gem_->setFlash(false);
    }
    flashing_ = false;
}

// A boss component is stored in enemy_ and raises the enemy flag too, so the boss test must come
// before the plain enemy test. Otherwise the component would be asked for the hint instead of its
// boss.
void GridCellPieces::showBlastHint() {
    if (isPet()) {
        if (pet_)
            pet_->showBlastHint();
    } else if (isBossCell()) {
        // The cast yields null for an empty enemy_ or an enemy of another type, and no hint is
        // shown then.
        auto* component = dynamic_cast<StageBossComponent*>(enemy_.get());
        StageBoss* boss = component != nullptr ? component->getStageBoss() : nullptr;
        if (boss != nullptr && !hidesBlastHint(boss->getEnemy()->getEnemyID()))
            boss->showBlastHint();
    } else if (isEnemy()) {
        if (enemy_)
            enemy_->showBlastHint();
    }
}

// Follows the same order as showBlastHint(), but without the check on boss kinds, so hiding
// reaches every boss.
void GridCellPieces::hideBlastHint() {
    if (isPet()) {
        if (pet_)
            pet_->hideBlastHint();
    } else if (isBossCell()) {
        auto* component = dynamic_cast<StageBossComponent*>(enemy_.get());
        if (StageBoss* boss = component != nullptr ? component->getStageBoss() : nullptr)
            boss->hideBlastHint();
    } else if (isEnemy()) {
        if (enemy_)
            enemy_->hideBlastHint();
    }
}

// The flag goes up even for a null score, and resetScoreFlag() lowers it without dropping the
// pointer.
void GridCellPieces::setScoreSprite(ScoreSprite* score) {
    scoreSprite_ = score;
    scoreSet_ = true;
}

// ------------------------------------------------------------------ sludge

void GridCellPieces::breakSludge() {
    // The level must be read before deductSludge() lowers it: at level 2 the dark piece breaks,
    // and reading afterwards would pick sludge_ instead. A missing piece does not stop the level
    // from being deducted.
    Sludge* piece = getSludgeLv() == 2 ? static_cast<Sludge*>(darkSludge_.get()) : sludge_.get();
    if (piece != nullptr)
        piece->breakSludge(0);
    deductSludge();
}
