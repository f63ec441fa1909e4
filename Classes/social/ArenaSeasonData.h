#pragma once
#include <memory>

#include "social/Arena.h"
#include "social/ArenaRankingList.h"
#include "social/ArenaSeason.h"

// One season's rankings and progress: the all-players list, the friends list, the arena progress and
// the season description. Every part may be missing.
struct ArenaSeasonData {
    std::shared_ptr<ArenaRankingList> allPlayers;
    std::shared_ptr<ArenaRankingList> friends;
    std::shared_ptr<Arena> arena;
    std::shared_ptr<ArenaSeason> season;

    bool isValid() const { return allPlayers && friends && arena && season; }
};
