#pragma once
#include <cstdint>
#include <string>

// One item of "item.json". Field names are the table's keys.
struct ItemDetail {
    int16_t ID = 0;
    std::string Name;
    int32_t ItemRarity = 0;
    std::string Zone;      // carried
    int16_t Droprate = 0;  // entries of the item in a drop bag of 100
    std::string Type;      // what it gives: "gem", "heart", "bean"
    int16_t Amount = 0;
};
