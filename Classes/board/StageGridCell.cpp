#include "board/StageGridCell.h"

namespace {

// Gem ids 1..6 are orange, red, green, yellow, purple, blue.
constexpr PetType kGemIdTypes[] = {PetTypeOrange, PetTypeRed,    PetTypeGreen,
                                   PetTypeYellow, PetTypePurple, PetTypeBlue};

// Frozen codes run red, orange, yellow, green, blue, purple; these are the gem ids of that order.
constexpr uint16_t kIceIndexGemIds[] = {2, 1, 4, 3, 6, 5};

}  // namespace

bool StageGridCell::isSpecialGem() const {
    return isEggGem() || isGemGem() || isHeartGem() || isGoldCoinGem() || isSilverCoinGem();
}

PetType StageGridCell::getGemType() const {
    return isColorGem() ? kGemIdTypes[itemId_ - 1] : PetTypeNone;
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

void StageGridCell::deductIce() {
    if (itemId_ >= ItemIceBase && itemId_ <= ItemIceLast)
        itemId_ = kIceIndexGemIds[(itemId_ - ItemIceBase) % 6];
    ice_ = false;
}

void StageGridCell::deductSludge() {
    if (sludgeLv_ > 0)
        --sludgeLv_;
}
