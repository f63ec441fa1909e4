#pragma once
#include <string>

namespace gftest {

// The players a campaign run starts as: "new", a fresh player with an empty team, and "midgame", a
// player whose team holds a pet of every colour.
enum class PlayerProfile { New, Midgame };

const char* profileName(PlayerProfile profile);
// "new" or "midgame"; false for anything else.
bool parseProfileName(const std::string& text, PlayerProfile& profile);

// Sets the game's saved player up as the profile says; the game is seeded first, since the team's
// pets draw their stat ratios when they join.
void applyProfile(PlayerProfile profile);

}  // namespace gftest
