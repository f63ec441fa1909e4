#pragma once
#include <cstdint>

// Colour of pets, gems, colour bricks and pet-team slots (the slot of a type is type - 1).
enum PetType : int32_t {
    PetTypeNone = 0,
    PetTypeRed = 1,
    PetTypeOrange = 2,
    PetTypeYellow = 3,
    PetTypeGreen = 4,
    PetTypeBlue = 5,
    PetTypePurple = 6,
    PetTypeAll = 22,  // stands for every colour
};
