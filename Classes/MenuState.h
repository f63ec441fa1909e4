#pragma once
#include <cstdint>

// The main screen that runs: 1 world map, 2 pet box, 3 shop, 4 mail. The bottom menu bar reads it
// to disable the button of the running screen.
extern int16_t menuState;
