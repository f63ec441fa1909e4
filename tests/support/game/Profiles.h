#pragma once
#include <string>

namespace gftest {

// The players a campaign run starts as: the host's sample players (host/SampleProfiles), "new" a
// fresh player with an empty team and "midgame" a player past the first zones with a team of six.
enum class PlayerProfile { New, Midgame };

const char* profileName(PlayerProfile profile);
// "new" or "midgame"; false for anything else.
bool parseProfileName(const std::string& text, PlayerProfile& profile);

// Makes the profile's player in the game as the host does; the game is seeded first, since the
// team's pets draw their stat ratios when they join.
void applyProfile(PlayerProfile profile);

}  // namespace gftest
