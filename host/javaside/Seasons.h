#pragma once
#include <string>
#include <vector>

#include "engine/base/Value.h"

// The arena backend: weekly seasons from a fixed start, each with three trials, and the rankings of
// the sample friends and of every player the cloud knows, kept in a file of the cloud folder.
namespace javaside {

class Cloud;

class Seasons {
public:
    static constexpr double kSeasonSeconds = 7 * 24 * 3600.0;
    // Season 1 starts on Monday 2024-12-30 00:00 UTC.
    static constexpr double kFirstSeasonStart = 1735516800.0;

    Seasons(std::string file, const Cloud& cloud);

    // The season running at `now` (1 or more) and its window.
    static int seasonAt(double now);
    static double seasonStart(int season);
    static double seasonEnd(int season) { return seasonStart(season + 1); }

    // The "ArenaLevel" of the running season: season, window and its description.
    engine::ValueMap latestLevel(double now) const;
    // A season's arena rows in rank order ("Rank" from 1), for everyone (`ids` empty) or only the
    // listed players. The running season lists every player of the cloud and the logged-in one
    // (`self`, may be empty), with 0 until they play.
    engine::ValueVector rows(int season, const std::vector<std::string>& ids, const std::string& self,
                             double now) const;
    engine::ValueVector statuses(const engine::ValueVector& rows, double now) const;
    // The player's best (smallest) rank over the seasons before the running one: {"BestSeasonRank",
    // "Season"}, both 0 when the player was never ranked.
    engine::ValueMap bestSeason(const std::string& userId, double now) const;
    // A "saveArenaProgress" of the player.
    void saveProgress(const std::string& userId, const engine::ValueMap& progress, double now);

private:
    engine::Value table() const;
    engine::ValueMap playerRow(const std::string& userId, int season, double now) const;

    std::string file_;
    const Cloud& cloud_;
};

}  // namespace javaside
