#pragma once
#include <cstdint>
#include <vector>

#include "data/PetMember.h"

// One row of a draw table: a pet kind and its number of tickets.
struct DrawEntity {
    uint32_t petId = 0;  // only the low 16 bits are a kind id
    uint16_t weight = 0;
};

// Weighted pet draws from the draw tables; every random step goes through the engine's generator.
class LuckyDraw {
public:
    enum Mode : int {
        StartersDraw = 0,  // "startersdraw.json"
        GemDraw = 1,       // "draw.json"
        OtherDraw = 2,     // "freedraw.json": bean and free draws
        GodlyDraw = 3,     // the built-in list
    };

    // A fresh pet of the drawn kind; an empty pet when the table gives no ticket. An unknown mode
    // draws from "draw.json".
    static PetMember doPetDraw(Mode mode);
    static std::vector<DrawEntity> getGodlyDrawEntities();
    // 0 when the rows give no ticket.
    static uint16_t luckyDrawRandomSelect(const std::vector<DrawEntity>& entities);
    static void luckyDrawSuffle(std::vector<uint16_t>& ids);
    // The rows of a draw table (none when it cannot be read).
    static std::vector<DrawEntity> readDrawTable(const char* fileName);
};
