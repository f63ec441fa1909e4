/*
 * Answers what a cell is from its item code and flags, and lets single hits wear down its brick,
 * snow, ice or sludge, rewriting the code where the content changes.
 */
#include "board/StageGridCell.h"

#include "utils/PetUtils.h"

bool StageGridCell::isSpecialGem() const {
    return isEggGem() || isGemGem() || isHeartGem() || isGoldCoinGem() || isSilverCoinGem();
}

PetType StageGridCell::getGemType() const {
    return isColorGem() ? PetUtils::getPetTypeFromGemId(itemId_) : PetTypeNone;
}

bool StageGridCell::operator==(const StageGridCell& other) const {
    return isColorGem() && itemId_ == other.itemId_;
}

bool StageGridCell::isObstacleBlockingGemsFall() const {
    return isUnbreakableCell() || isBrick() || isMiniSpider() || jailed_ || isNotSwappableEnemy() ||
           tombstone_ || ice_ || isSnow();
}

bool StageGridCell::isObstacle() const {
    return isObstacleBlockingGemsFall() || isBossCell();
}

bool StageGridCell::isObstacleButNoEnemy() const {
    return isUnbreakableCell() || isBrick() || isMiniSpider() || isBossCell() || jailed_ || tombstone_ ||
           ice_ || isSnow();
}

bool StageGridCell::isBreakableObstacle() const {
    return isBrick() || isBossCell() || enemy_ || ice_ || isSnow();
}

void StageGridCell::deductBrick() {
    if (brickLv_ == 0)
        return;
    // The last level also turns the cell into a gap, while a brick at level 2 only drops to 1 and
    // stays a brick.
    if (brickLv_ == 1)
        itemId_ = ItemGap;
    --brickLv_;
}

void StageGridCell::deductSnow() {
    if (snowLv_ <= 0)
        return;
    if (snowLv_ == 1)
        itemId_ = ItemGap;
    --snowLv_;
}

// Code 142 lies 7 past the base, and 7 % 6 = 1 gives the second colour. The sludge part of the
// code is dropped, and sludgeLv_ keeps its own value.
void StageGridCell::deductIce() {
    // Frozen codes run in colour order.
    if (itemId_ >= ItemIceBase && itemId_ <= ItemIceLast)
        itemId_ =
            PetUtils::getGemIdFromPetType(static_cast<PetType>(PetTypeRed + (itemId_ - ItemIceBase) % 6));
    ice_ = false;
}

void StageGridCell::deductSludge() {
    if (sludgeLv_ > 0)
        --sludgeLv_;
}
