#pragma once

namespace gftest {

// Every game singleton and every piece of game state kept between screens back to its first state:
// the next use builds it again from the files then in place. Registrations of what goes (bridge
// groups, listeners, timers) go with it; open HTTP requests are closed without calling back.
void resetGame();
// The two halves of resetGame: everything the player's files and the screens give, and the design
// tables read from the asset folder (pets, traits, card levels, colour factors, enemies, blast
// patterns, stages, landmarks, items), which nothing changes once read.
void resetPlayerState();
void resetDesignTables();

// From now on engine::testing::resetEngine() resets the game too, right after the scenes have gone.
// Keeping the design tables saves reading them again in runs on one asset folder (fuzzing).
void installGameReset(bool keepDesignTables = false);

}  // namespace gftest
