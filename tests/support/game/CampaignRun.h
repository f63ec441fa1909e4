#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/BoardBot.h"
#include "game/Profiles.h"
#include "game/StagePlay.h"

namespace gftest {

// One seeded play of a campaign stage by the bot, as the sweep counts it.
struct CampaignRunResult {
    std::string stage;
    uint32_t seed = 0;
    PlayerProfile profile = PlayerProfile::New;
    PlayOutcome outcome = PlayOutcome::NoMove;
    bool victory = false;
    int moves = 0;
    std::string result;                 // describeResult's line
    std::vector<std::string> breaches;  // broken invariants, one line each

    // The play did not come to an end of the stage.
    bool hung() const { return outcome != PlayOutcome::Ended; }
};

// Seeds the game, sets the profile up, opens "zone:index" and lets the bot play it to its end in
// the engine as the caller prepared it (fresh singletons, a virtual clock, a writable folder and the
// campaign's assets). The board is checked after every settled move and once the stage is over.
// `watch` sees every settled move after the checks.
CampaignRunResult playCampaignRun(BoardBot& bot, const std::string& stage, uint32_t seed,
                                  PlayerProfile profile, const PlayLimits& limits = PlayLimits(),
                                  const std::function<void(const MoveReport&, const StageMap&)>& watch = {});

}  // namespace gftest
