#pragma once

// Installs every function that a lower layer takes from a higher one: the pet box's size for the
// player record, the pet box's and team's kinds for analytics, and the Facebook identity for the
// settings. The launch calls it once, before anything is loaded; the test fixture calls it after each
// reset, so tests run with the game's own wiring.
void wireGameHooks();
