#pragma once
#include <cstdint>

#include "data/PetMasterMember.h"
#include "engine/base/Ref.h"

// One daily shop pet: its current price, today's purchases and the pet kind offered.
class ShopPetInfo : public engine::Ref {
public:
    static constexpr uint32_t kPurchasesPerDay = 3;

    // Empty and autoreleased.
    static ShopPetInfo* create();
    ShopPetInfo() = default;
    bool init() { return true; }

    uint16_t getNumberOfPetLeft() const { return static_cast<uint16_t>(kPurchasesPerDay - ShopTime); }
    bool isSoldOut() const { return ShopTime > 2; }

    uint32_t ShopPrice = 0;
    uint32_t ShopTime = 0;  // purchases made today
    PetMasterMember petMasterMember;
};
