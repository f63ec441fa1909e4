#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/PetMasterMember.h"
#include "data/ShopPetInfo.h"
#include "engine/base/Vector.h"

// The day's three shop pets (rarities 1, 3 and 4), drawn from the level-1 kinds that may be sold,
// kept for the local calendar day in "shoppet.json".
class ShopPet {
public:
    static constexpr const char* kFile = "shoppet.json";

    static ShopPet* getInstance();
    // Tests: the next getInstance() starts again.
    static void resetInstance();
    virtual ~ShopPet() = default;

    // Today's offers: those held or saved for today, else a fresh draw. A file that cannot be read
    // is redrawn too, so the shop is never left empty for the day.
    engine::Vector<ShopPetInfo*> getShopPets();
    void drawShopPet();
    // One purchase of every offer of the kind; saves.
    void updateShopPet(unsigned short petId);
    bool saveShopPet();

    static uint32_t basePrice(unsigned rarity);
    static uint32_t priceRise(unsigned rarity);
    // "%Y-%m-%d" of the device clock's local date.
    static std::string todayKey();

private:
    ShopPet();
    // The offers of the file when it is dated today; false when it is not, or cannot be read.
    bool readTodayFromFile(const std::string& today);

    engine::Vector<ShopPetInfo*> offers_;
    std::string yearMonthDay_;
    std::vector<PetMasterMember> pools_[5];  // by rarity 1..5
};
