/*
 * Checks how the player's arena progress, the arena season and the zone that plays it are held in
 * memory and in the save files. The progress tests set the fields of the shared Arena directly,
 * run one operation and compare both the object and its files. Save files that a test wants read
 * are written before its first call to Instance(), because the values are expected right after it.
 * The last test joins the parts: the season's floor list picks trials from the level table, while
 * the Arena's own season number names the zone.
 */
#include <gtest/gtest.h>

#include <string>

#include "Cheat.h"
#include "SocialTest.h"
#include "data/LevelZone.h"
#include "social/Arena.h"
#include "social/ArenaSeason.h"
#include "social/LevelZoneArena.h"

namespace {

class ArenaTest : public SocialTest {};

// One win and the floor and score expected after it, always starting from floor 4 with score 100.
struct WinCase {
    int floor;
    int score;
    int expectFloor;
    int expectScore;
};

// Builds a level table whose trials are named from 1 upwards, so the name found later tells which
// entry was picked. The trials sit in the second element of the outer list, after one with a null
// zone.
std::string arenaTable(int stages) {
    std::string list;
    for (int i = 1; i <= stages; ++i) {
        // The comma goes before each trial but the first, since JSON allows none at the end of a
        // list. The explicit std::string is needed because two character pointers cannot be added.
        list += (i > 1 ? "," : "") + std::string(R"({"levelname":"Trial )") + std::to_string(i) +
                R"(","tmx":"basic01.tmx","moves":20,"objective":8,"objectivescore":2000})";
    }
    return R"({"entry":[{"zone":null},{"arena":{"entry":[)" + list + "]}}]}";
}

}  // namespace

TEST_F(ArenaTest, AWonTrialKeepsTheHighestFloorAndItsBestScore) {
    // From 4/100, a higher floor replaces both values even with any score, a lower floor changes
    // nothing although 5000 beats 100, and on the same floor only a better score counts: 50 is
    // dropped, 500 is kept.
    const WinCase cases[] = {{5, 900, 5, 900}, {3, 5000, 4, 100}, {4, 50, 4, 100}, {4, 500, 4, 500}};
    for (const WinCase& c : cases) {
        SCOPED_TRACE(c.floor);
        const std::shared_ptr<Arena> arena = Arena::Instance();
        // The instance is shared by the rounds, so the start is set again; otherwise the second
        // case would begin at 5/900.
        arena->floor = 4;
        arena->score = 100;
        arena->saveArenaProgressAtFloor(c.floor, c.score);
        EXPECT_EQ(arena->getFloor(), c.expectFloor);
        EXPECT_EQ(arena->getScore(), c.expectScore);
        // The file is written even when the win improves nothing: the first case leaves floor 5 in
        // it, and the second expects 4.
        const rapidjson::Document saved = readSave("arena.json");
        EXPECT_EQ(saved["entry"][0]["floor"].GetInt(), c.expectFloor);
        EXPECT_EQ(saved["entry"][0]["score"].GetInt(), c.expectScore);
    }
    EXPECT_EQ(js_.count("saveArenaProgress"), 0u) << "no upload while not connected";
}

TEST_F(ArenaTest, TheBestSeasonKeepsTheSmallestRank) {
    const std::shared_ptr<Arena> arena = Arena::Instance();
    // The arguments are rank, then season. Rank 3 replaces the unset rank, while rank 7 is worse
    // and must not bring its season 6 along, because rank and season are kept as a pair.
    arena->tryUpdateBestSeason(3, 5);
    arena->tryUpdateBestSeason(7, 6);
    EXPECT_EQ(arena->bestseasonrank, 3);
    EXPECT_EQ(arena->bestseason, 5);
    EXPECT_EQ(readSaveText("arenaBestSeason.json"),
              R"({"entry":[{"lastUpdatedSeason":0,"bestseason":5,"bestseasonrank":3}]})");

    struct Need {
        int season;
        int lastUpdated;
        bool need;
    };
    // Equal numbers normally mean up to date, as 6/6 shows, but 0/0 still needs an update.
    for (const Need& n : {Need{0, 0, true}, Need{6, 5, true}, Need{6, 6, false}}) {
        arena->season = n.season;
        arena->lastUpdatedSeason = n.lastUpdated;
        EXPECT_EQ(arena->isNeedUpdateBestSeason(), n.need) << n.season << "/" << n.lastUpdated;
    }
}

TEST_F(ArenaTest, AStartReadsBothFilesWithoutLosingTheLastUpdatedSeason) {
    // This file carries a best season of its own, 2 with rank 17, which differs from the one in
    // the next file so that the checks can tell which was used.
    writeSave("arena.json",
              R"({"entry":[{"season":3,"floor":12,"score":9000,"conquered":40,"timeFrom":1714000000,)"
              R"("timeTo":1716600000,"bestseason":2,"bestseasonrank":17}]})");
    writeSave("arenaBestSeason.json",
              R"({"entry":[{"lastUpdatedSeason":3,"bestseason":1,"bestseasonrank":9}]})");
    const std::shared_ptr<Arena> arena = Arena::Instance();
    EXPECT_EQ(arena->season, 3);
    EXPECT_EQ(arena->floor, 12);
    EXPECT_EQ(arena->conquered, 40);
    EXPECT_EQ(arena->timeTo, 1716600000.0);
    EXPECT_EQ(arena->lastUpdatedSeason, 3);
    // Rank 9 and season 1 come from arenaBestSeason.json and win over the 17 and 2 in arena.json.
    EXPECT_EQ(arena->bestseasonrank, 9);
    EXPECT_EQ(arena->bestseason, 1);
    EXPECT_FALSE(arena->isNeedUpdateBestSeason());
}

TEST_F(ArenaTest, CloudProgressIsTypeAndRangeChecked) {
    const std::shared_ptr<Arena> arena = Arena::Instance();
    arena->season = 2;
    // An empty list and a first element that is no map are both refused, and the season set above
    // stays.
    EXPECT_FALSE(arena->restoreFromValueVector({}));
    EXPECT_FALSE(arena->restoreFromValueVector({engine::Value(7)}));
    EXPECT_EQ(arena->season, 2);
    // Each member is judged on its own: the text season is skipped and 2 stays, floor 99 is cut to
    // 70, score -5 is raised to 0, and the start time loses its fraction instead of being rounded
    // up.
    EXPECT_TRUE(arena->restoreFromValueVector(
        value(
            R"([{"season":"three","floor":99,"score":-5,"conquered":40,"timeFrom":1714000000.6,"timeTo":1716600000}])")
            .asValueVector()));
    EXPECT_EQ(arena->season, 2);
    EXPECT_EQ(arena->floor, Arena::kMaxFloor);
    EXPECT_EQ(arena->score, 0);
    EXPECT_EQ(arena->conquered, 40);
    EXPECT_EQ(arena->timeFrom, 1714000000.0) << "whole seconds";
    EXPECT_EQ(
        text(engine::Value(arena->getValueVector())),
        R"([{"conquered":40,"floor":70,"score":0,"season":2,"timeFrom":1714000000.0,"timeTo":1716600000.0}])");
}

TEST_F(ArenaTest, ANewSeasonResetsFloorAndScoreButNotTheTotals) {
    const std::shared_ptr<Arena> arena = Arena::Instance();
    arena->season = 2;
    arena->floor = 30;
    arena->score = 800;
    arena->conquered = 90;
    // Unlike the cloud restore, this path keeps the half second in the times.
    arena->resetByArenaSeason(
        value(R"({"season":3,"timeFrom":1714000000.5,"timeTo":1716600000.5})").asValueMap());
    EXPECT_EQ(arena->season, 3);
    EXPECT_EQ(arena->floor, 0);
    EXPECT_EQ(arena->score, 0);
    EXPECT_EQ(arena->conquered, 90);
    EXPECT_EQ(arena->timeTo, 1716600000.5);
}

TEST_F(ArenaTest, TheDebugOverrideTakesTheWinsAndWritesNothing) {
    // Switched on before the win, since the win is what the override has to catch.
    Cheat::Instance()->editSwitches().arena = true;
    const std::shared_ptr<Arena> arena = Arena::Instance();
    // Removed only once the instance exists, so a file found at the end can only come from the
    // win.
    removeSave("arena.json");
    removeSave("arenaBestSeason.json");
    arena->saveArenaProgressAtFloor(5, 4000);
    // The getters report the override's values, while the floor field that belongs to the real
    // progress stays 0.
    EXPECT_EQ(arena->getFloor(), 5);
    EXPECT_EQ(arena->getScore(), 4000);
    EXPECT_EQ(arena->floor, 0);
    EXPECT_FALSE(saveExists("arena.json"));
    EXPECT_FALSE(saveExists("arenaBestSeason.json"));
}

TEST_F(ArenaTest, ASeasonRestoredTwiceKeepsTheNewerFloors) {
    const std::shared_ptr<ArenaSeason> season = ArenaSeason::Instance();
    EXPECT_FALSE(season->restoreFromValueMap(value(R"({"entry":[]})").asValueMap()));
    ASSERT_TRUE(
        season->restoreFromValueMap(value(R"({"entry":[{"dateFrom":"2024-04-25","dateTo":"2024-05-25",)"
                                          R"("season":3,"timeFrom":1714000000,"timeTo":1716600000,)"
                                          R"("floors":[{"floorId":1},{"floorId":2},{"floorId":3}]}]})")
                                        .asValueMap()));
    // The second answer replaces the whole season instead of merging: the dates and start time it
    // lacks become empty and 0, and a floor without a floorId becomes 0.
    ASSERT_TRUE(season->restoreFromValueMap(
        value(R"({"entry":[{"season":4,"timeTo":1719000000,"floors":[{"floorId":9},{"x":1}]}]})")
            .asValueMap()));
    EXPECT_EQ(season->season, 4);
    EXPECT_EQ(*season->floors, (std::vector<int>{9, 0}));
    EXPECT_EQ(*season->dateFrom, "");
    EXPECT_EQ(readSaveText("arenaseason.json"),
              R"({"entry":[{"dateFrom":"","dateTo":"","season":4,"timeFrom":0.0,"timeTo":1719000000.0,)"
              R"("floors":[{"floorId":9},{"floorId":0}]}]})");
}

TEST_F(ArenaTest, TheArenaZonePlaysTheTrialOfTheSelectedFloor) {
    // Has to be in place before the table is first asked for, because later changes to the file
    // are not picked up.
    writeAsset("Levels/arenalevels.json", arenaTable(30));
    Arena::Instance()->season = 3;
    const auto season = std::make_shared<ArenaSeason>();
    // These are trial numbers counted from 1. With 30 trials in the table, 30 is the last usable
    // one, and 31 and 0 fall outside it.
    season->floors = std::make_shared<std::vector<int>>(std::vector<int>{12, 7, 30, 31, 0});
    const auto zone = makeSharedLevelZone(LevelZoneArena::create(season));
    ASSERT_TRUE(zone);
    EXPECT_TRUE(Arena::IsArena(zone.get()));
    EXPECT_EQ(zone->getZoneName(), "arena3.json");
    Arena::Instance()->season = 4;
    EXPECT_EQ(zone->getZoneName(), "arena4.json") << "the player's season, not the zone's";
    EXPECT_EQ(zone->getZoneLock(), nullptr);
    EXPECT_TRUE(zone->getAllStage().empty());
    // Asking for a stage does not select it: the selected index is still -1 on the next line.
    EXPECT_EQ(zone->selectStage(1).lmaxscore, 0u);
    EXPECT_EQ(zone->getSelectedIdx(), -1);

    struct Pick {
        int index;
        const char* trial;
    };
    // The index counts from 0 into the floor list, so index 1 holds 7 and gives "Trial 7". Indexes
    // 3 and 4 hold numbers outside the table, 5 and -1 lie outside the list, and these four give a
    // stage without a name.
    for (const Pick& p : {Pick{1, "Trial 7"}, Pick{0, "Trial 12"}, Pick{2, "Trial 30"}, Pick{3, ""},
                          Pick{4, ""}, Pick{5, ""}, Pick{-1, ""}}) {
        zone->setSelectedIdx(p.index);
        EXPECT_EQ(zone->getSelectedStageInfo().levelname, p.trial) << p.index;
    }

    const auto table = LevelZoneArena::getRawArenaLevels();
    // A shorter table on disk makes a second read visible: the size would drop from 30 to 2.
    writeAsset("Levels/arenalevels.json", arenaTable(2));
    const auto another = makeSharedLevelZone(LevelZoneArena::create(season));
    EXPECT_EQ(LevelZoneArena::getRawArenaLevels(), table) << "read once per run";
    EXPECT_EQ(table->size(), 30u);
}
