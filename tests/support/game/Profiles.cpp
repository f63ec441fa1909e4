/*
 * Turns profiles into their names and back, and makes the named sample player.
 */
#include "game/Profiles.h"

#include "SampleProfiles.h"

namespace gftest {

const char* profileName(PlayerProfile profile) {
    return profile == PlayerProfile::Midgame ? "midgame" : "new";
}

// On false the caller's profile keeps its value; case counts, so "New" is refused.
bool parseProfileName(const std::string& text, PlayerProfile& profile) {
    if (text == "new")
        profile = PlayerProfile::New;
    else if (text == "midgame")
        profile = PlayerProfile::Midgame;
    else
        return false;
    return true;
}

void applyProfile(PlayerProfile profile) {
    profiles::makePlayer(profileName(profile));
}

}  // namespace gftest
