#pragma once

namespace gftest {

// Every game singleton and every piece of game state kept between screens back to its first state:
// the next use builds it again from the files then in place. Registrations of what goes (bridge
// groups, listeners, timers) go with it; open HTTP requests are closed without calling back.
void resetGame();

// From now on engine::testing::resetEngine() resets the game too, right after the scenes have gone.
void installGameReset();

}  // namespace gftest
