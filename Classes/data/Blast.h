#pragma once
#include <cstdint>
#include <vector>

// One cell of a blast pattern, relative to the blasting piece's cell.
struct Blast {
    int16_t X = 0;    // columns, positive to the right
    int16_t Y = 0;    // rows, positive downwards
    float Delay = 0;  // seconds after the blast starts
};

// The pattern "<id>.json" found through the search paths (plain JSON, "BlastsJSON" for pets and
// "BlastsJSONEnemy" for enemies), in file order. A missing or broken file is an empty pattern; an
// element without a number for "X", "Y" or "Delay" is left out.
std::vector<Blast> loadBlastPattern(unsigned id);
