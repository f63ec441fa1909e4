#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

// One draw offer of the shop: its kind, its currency and its price.
class DrawItem : public engine::Ref {
public:
    enum KingType {
        KingTypeSmallDip = 1,
        KingTypeLuckyDraw = 2,
        KingTypeTenLuckyDraw = 3,
        KingTypeFreeDraw = 4,
    };
    enum CostType {
        CostTypeGems = 0,
        CostTypeBeans = 1,
    };

    // Autoreleased: a holder retains it.
    DrawItem(KingType kind, CostType costType, int cost);

    KingType getKingType() const { return kingType_; }
    CostType getCostType() const { return costType_; }
    int32_t getCost() const { return amount_; }
    // Localised; empty for the free draw.
    std::string getKingTypeName() const;

private:
    KingType kingType_;
    CostType costType_;
    int32_t amount_;
};
