#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "data/ItemOrPetDropInfo.h"

// What a won stage hands to the result scene, by value.
struct StageResult {
    uint16_t score = 0;                  // the last score the board reported
    std::array<uint16_t, 6> gemCount{};  // gems collected per PetType 1..6 (index type - 1)
    bool eggGot = false;
    uint16_t eggPetId = 0;  // the pet drawn for the egg gem; meaningful only with eggGot
    bool gemGemGot = false;
    bool heartGot = false;
    bool newRecord = false;  // the score beat the stage's saved best score
    uint16_t stars = 0;      // 0..3
    std::vector<ItemOrPetDropInfo> drops;  // in order of arrival
};
