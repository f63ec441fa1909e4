#pragma once
#include <cstdint>

#include "data/PetType.h"

// The logical content of one board cell: a plain value that copies and compares freely.
// The item code is the board's single vocabulary of cell content.
class StageGridCell {
public:
    enum ItemCode : uint16_t {
        ItemCutOut = 0,  // no cell here; falls stop at it
        ItemColorGemFirst = 1,
        ItemColorGemLast = 6,
        ItemBrick = 7,
        ItemGap = 9,
        ItemGemGem = 10,
        ItemEgg = 11,
        ItemHeart = 12,
        ItemNoItem = 13,  // part of the board, never refilled; falls pass through
        ItemBoss = 14,
        ItemMiniSpider = 15,
        ItemUnbreakable = 16,
        ItemTmxEnemy = 20,
        ItemGoldCoin = 115,
        ItemSilverCoin = 116,
        // Frozen gem: ItemIceBase + colour index (red, orange, yellow, green, blue, purple) + 6 * sludge
        // level.
        ItemIceBase = 135,
        ItemIceLast = 152,
        ItemSnow = 153,
        ItemTombstoneBase = 154,  // + sludge level
    };

    void setItemId(uint16_t code) { itemId_ = code; }
    uint16_t getItemId() const { return itemId_; }
    void setBrickType(PetType type) { brickType_ = type; }
    PetType getBrickType() const { return brickType_; }
    void setSludgeLv(uint16_t level) { sludgeLv_ = level; }
    uint16_t getSludgeLv() const { return sludgeLv_; }
    void setBrickLv(uint16_t level) { brickLv_ = level; }
    uint16_t getBrickLv() const { return brickLv_; }
    void setSnowLv(int16_t level) { snowLv_ = level; }
    int16_t getSnowLv() const { return snowLv_; }
    void setJailed(bool on) { jailed_ = on; }
    bool isJailed() const { return jailed_; }
    void setBurnt(bool on) { burnt_ = on; }
    bool isBurnt() const { return burnt_; }
    void setPet(bool on) { pet_ = on; }
    bool isPet() const { return pet_; }
    void setEnemy(bool on) { enemy_ = on; }
    bool isEnemy() const { return enemy_; }
    void setSwappableEnemy(bool on) { swappableEnemy_ = on; }
    void setTombstone(bool on) { tombstone_ = on; }
    bool isTombstone() const { return tombstone_; }
    void setIce(bool on) { ice_ = on; }
    bool isIce() const { return ice_; }
    void setShadowGrid(bool on) { shadowGrid_ = on; }
    bool isShadowGrid() const { return shadowGrid_; }

    bool isCutOut() const { return itemId_ == ItemCutOut; }
    bool isColorGem() const { return itemId_ >= ItemColorGemFirst && itemId_ <= ItemColorGemLast; }
    bool isBrick() const { return itemId_ == ItemBrick; }
    bool isGap() const { return itemId_ == ItemGap; }
    bool isGemGem() const { return itemId_ == ItemGemGem; }
    bool isEggGem() const { return itemId_ == ItemEgg; }
    bool isHeartGem() const { return itemId_ == ItemHeart; }
    bool isNoItemCell() const { return itemId_ == ItemNoItem; }
    bool isBossCell() const { return itemId_ == ItemBoss; }
    bool isMiniSpider() const { return itemId_ == ItemMiniSpider; }
    bool isUnbreakableCell() const { return itemId_ == ItemUnbreakable; }
    bool isGoldCoinGem() const { return itemId_ == ItemGoldCoin; }
    bool isSilverCoinGem() const { return itemId_ == ItemSilverCoin; }
    bool isSnow() const { return itemId_ == ItemSnow; }

    // Egg, gem item, heart or coin.
    bool isSpecialGem() const;
    bool isGem() const { return isColorGem() || isSpecialGem(); }
    bool isColorBrick() const { return isBrick() && brickType_ != PetTypeNone; }
    bool isSwappableEnemy() const { return enemy_ && swappableEnemy_; }
    bool isNotSwappableEnemy() const { return enemy_ && !swappableEnemy_; }

    // The colour of a colour gem; PetTypeNone for anything else.
    PetType getGemType() const;

    // Same colour gem only: flags and levels do not count, and special gems never compare equal.
    bool operator==(const StageGridCell& other) const;
    bool operator!=(const StageGridCell& other) const { return !(*this == other); }

    // Boss cells do not block falls; burnt gems, sludge, pets and swappable enemies are no obstacles.
    bool isObstacleBlockingGemsFall() const;
    bool isObstacle() const;
    bool isObstacleButNoEnemy() const;
    bool isBreakableObstacle() const;

    // One hit each. A level already at 0 stays there.
    void deductBrick();
    void deductSnow();
    // A frozen gem turns back into its colour gem; the ice flag is cleared whatever the code.
    void deductIce();
    void deductSludge();

private:
    uint16_t itemId_ = ItemCutOut;
    PetType brickType_ = PetTypeNone;
    uint16_t sludgeLv_ = 0;
    uint16_t brickLv_ = 0;
    int16_t snowLv_ = 0;
    bool jailed_ = false;
    bool burnt_ = false;
    bool pet_ = false;
    bool enemy_ = false;
    bool swappableEnemy_ = false;
    bool tombstone_ = false;
    bool ice_ = false;
    bool shadowGrid_ = false;
};
