#pragma once
#include <string>

class SimulatedJavaSide;

// The sample players shipped with the host. "new" is a fresh start; "midgame" a logged-in player of
// the sample friends who has done the first zones: a team of six (one pet per colour), a dozen pets
// in the box, gems and beans, and a friend's pet borrowed for the next stage.
namespace profiles {

bool isKnown(const std::string& name);
// Whether the writable folder holds no player yet (nothing but the host's log): a profile may
// start there.
bool hasNoPlayer(const std::string& writableFolder);
// Makes the profile's player in the launched game (its files, through the game's own records) and
// the app's state that goes with it. False with a log line for an unknown name.
bool install(const std::string& name, SimulatedJavaSide& javaSide);
// The game's side of install(): the player's records alone, for a game without the simulated Java
// side (the campaign sweep plays the same players).
bool makePlayer(const std::string& name);

}  // namespace profiles
