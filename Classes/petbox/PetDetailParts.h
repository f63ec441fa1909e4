#pragma once

// What the pet card's own files share, and no other screen uses.
namespace PetDetailParts {

constexpr const char* kOwner = "PetDetail";
constexpr const char* kPressSound = "buttonpress.mp3";

}  // namespace PetDetailParts
