#pragma once
#include <cstdint>

// The main screen that runs. The bottom menu bar reads it to disable the button of the running screen.
enum class MenuState : int16_t {
    kNone = 0,
    kWorldMap = 1,
    kPetBox = 2,
    kShop = 3,
    kMail = 4,
    kStage = 5,
    kPetDex = 6,
    kStarterPick = 7,
    kTitle = 99,
};

extern MenuState menuState;
