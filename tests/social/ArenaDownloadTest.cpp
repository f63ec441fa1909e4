/*
 * Checks the arena download from the first request to the stored result. ArenaManager's
 * initByWorldMap either fetches the latest season or, when one is running, asks for the rankings
 * at once; js_ records those messages and delivers scripted or injected replies once frames run.
 * The results land in Arena, ArenaSeason and the manager's ranking lists, which the tests read
 * back. Replies must be scripted before initByWorldMap is called, and a step is needed before
 * their effect can be checked.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "SocialTest.h"
#include "data/PetBox.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "social/Arena.h"
#include "social/ArenaManager.h"
#include "social/ArenaSeason.h"
#include "social/FriendDataContainer.h"
#include "testing/LogCapture.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Timestamps here are offsets from the epoch of the virtual clock, so a season is open or over by
// a chosen number of seconds whatever the real date is.
constexpr double kNow = engine::VirtualClock::kDefaultEpoch;

// A downloaded ranking row. It carries no rank, so the ranks the tests expect come from the row's
// place in the finished list. The default season 3 matches the one SetUp gives to Arena.
ValueMap row(const std::string& id, int season = 3, int floor = 10) {
    return ValueMap{{"FBIdFromParse", Value(id)}, {"FBName", Value("N" + id)},
                    {"Season", Value(season)},    {"Floor", Value(floor)},
                    {"Score", Value(100)},        {"updatedAt", Value(kNow - 0.5)}};
}

// The team snapshot that belongs to a row: its UserID is matched with the row's FBIdFromParse.
// Avatar 4 and pet 900 are marks by which the tests recognise that this snapshot was used.
ValueMap status(const std::string& id) {
    return ValueMap{{"UserID", Value(id)},
                    {"Player", Value(ValueVector{Value(ValueMap{{"Avatar", Value(4)}})})},
                    {"Team", Value(ValueVector{Value(ValueMap{{"ID", Value(900)}})})},
                    {"TeamLeader", Value(ValueVector{})}};
}

// Both all-players requests share one reply name, so callerName is the only field that tells which
// list an answer is for.
ValueMap globalAnswer(const std::string& caller, const ValueVector& rows, const ValueVector& statuses) {
    return ValueMap{{"success", Value(true)},
                    {"PlayerArenaList", Value(rows)},
                    {"PlayerStatusList", Value(statuses)},
                    {"callerName", Value(caller)}};
}

// Season number and window stand twice in the answer, on ArenaLevel itself and on the entry inside
// levelDesc. A test that changes one copy has to change the other as well. The single floorId 2
// ends up as the floors list {2}.
ValueMap seasonAnswer(int season, double timeTo) {
    const ValueMap desc{{"season", Value(season)},
                        {"timeFrom", Value(kNow - 1000)},
                        {"timeTo", Value(timeTo)},
                        {"floors", Value(ValueVector{Value(ValueMap{{"floorId", Value(2)}})})}};
    return ValueMap{
        {"success", Value(true)},
        {"ArenaLevel",
         Value(ValueMap{{"season", Value(season)},
                        {"timeFrom", Value(kNow - 1000)},
                        {"timeTo", Value(timeTo)},
                        {"levelDesc", Value(ValueMap{{"entry", Value(ValueVector{Value(desc)})}})}})}};
}

class ArenaDownloadTest : public SocialTest {
protected:
    void SetUp() override {
        connectAs("me1");
        // Season 3 is the baseline for the whole suite: the current rankings are then those of
        // season 3 and the previous ones those of season 2.
        Arena::Instance()->season = 3;
    }
    void loadFriends() {
        // Both saves describe the same friend u2, one with the team and the other with the name.
        // Pet 909 differs from the 900 of status(), which shows whether a row got its team from
        // the saves or from a download.
        writeSave("parsefriends.json", R"({"entry":[[{"UserID":"u2","Team":[{"ID":909}]}]]})");
        writeSave("friendsdict.json", R"({"entry":[{"u2":{"first_name":"Bo"}}]})");
        FriendDataContainer::Instance()->loadJson();
    }
    // Moves only the end time, to one day (86400 s) after kNow. The season number in the requests
    // is still the 3 set in Arena.
    void seasonRunning() { ArenaSeason::Instance()->timeTo = kNow + 86400; }
    // Gives each row as id#rank in list order, so that one comparison covers which rows were kept,
    // their order and their ranks.
    std::vector<std::string> ids(const std::shared_ptr<ArenaRankingList>& list) const {
        std::vector<std::string> out;
        for (const auto& r : *list->getRows())
            out.push_back(r->FBIdFromParse + "#" + std::to_string(r->Rank));
        return out;
    }
    // Gives each all-players request as callerName:season in the order of sending, for example
    // "downloadCurrentGlobalPlayerArena:3".
    std::vector<std::string> callers() const {
        std::vector<std::string> out;
        for (const auto& m : js_.sent("getGlobalPlayerArenaWithSeason"))
            out.push_back(m.params.asValueMap().at("callerName").asString() + ":" +
                          std::to_string(m.params.asValueMap().at("season").asInt()));
        return out;
    }
};

}  // namespace

TEST_F(ArenaDownloadTest, ARunningSeasonIsNotFetchedAndTheRankingsAreAskedAtOnce) {
    loadFriends();
    seasonRunning();
    ArenaManager* manager = ArenaManager::Instance();
    manager->initByWorldMap();
    EXPECT_EQ(js_.count("fetchLatestArenaLevel"), 0u);
    // The current list is asked for with season 3 and the previous one with 3 - 1 = 2.
    EXPECT_EQ(callers(), (std::vector<std::string>{"downloadCurrentGlobalPlayerArena:3",
                                                   "downloadPreviousGlobalPlayerArena:2"}));
    // The friend ids come first and the player's own id is added last, so the answer can rank the
    // player among the friends.
    EXPECT_EQ(
        text(js_.lastParams("getPlayerArenaFriendOnlyWithSeason")),
        R"({"FriendAndSelfIdList":["u2","me1"],"callerName":"downloadCurrentLocalPlayerArena","season":3})");
    EXPECT_EQ(js_.count("getPreviousBestSeasonRank"), 1u);
    EXPECT_TRUE(js_.lastParams("getPreviousBestSeasonRank").isNull());
    EXPECT_TRUE(js_.malformed().empty());
}

// A stored season that differs from the downloaded one is replaced and its floor starts again: 0
// and 3 both become 4 with floor 0. A player already in season 4 keeps floor 7.
TEST_F(ArenaDownloadTest, WithoutASeasonTheLatestIsFetchedFirst) {
    struct Case {
        int stored;
        int expectSeason;
        int expectFloor;
    };
    // Season 0 is the shipped file's: that player joins the downloaded season.
    for (const Case& c : {Case{0, 4, 0}, Case{3, 4, 0}, Case{4, 4, 7}}) {
        SCOPED_TRACE(c.stored);
        const std::shared_ptr<Arena> arena = Arena::Instance();
        arena->season = c.stored;
        arena->floor = 7;
        // The counts below are per case, so the messages of the case before must be forgotten
        // first.
        js_.clearRecords();
        js_.on("fetchLatestArenaLevel")
            .replyNamed("fetchLatestArenaLevelProcessed", seasonAnswer(4, kNow + 3600));
        ArenaManager::Instance()->initByWorldMap();
        ASSERT_EQ(js_.count("fetchLatestArenaLevel"), 1u);
        // The season answer has not been delivered yet, and the rankings cannot be asked for until
        // their season number is known.
        EXPECT_EQ(js_.count("getGlobalPlayerArenaWithSeason"), 0u);
        step();
        EXPECT_EQ(ArenaSeason::Instance()->season, 4);
        EXPECT_EQ(*ArenaSeason::Instance()->floors, (std::vector<int>{2}));
        EXPECT_EQ(arena->season, c.expectSeason);
        EXPECT_EQ(arena->floor, c.expectFloor);
        EXPECT_EQ(callers(), (std::vector<std::string>{"downloadCurrentGlobalPlayerArena:4",
                                                       "downloadPreviousGlobalPlayerArena:3"}))
            << "the running season's rankings follow";
        // Closes the window again. Otherwise the next case would find season 4 still running and
        // skip the fetch it is meant to test.
        ArenaSeason::Instance()->timeTo = 0;
    }
}

TEST_F(ArenaDownloadTest, AnEndedSeasonUpdatesTheDescriptionButAsksForNoRankings) {
    // The window closed 10 seconds before kNow, so this answer is valid but describes a season
    // that is over.
    js_.on("fetchLatestArenaLevel").replyNamed("fetchLatestArenaLevelProcessed", seasonAnswer(5, kNow - 10));
    ArenaManager* manager = ArenaManager::Instance();
    manager->initByWorldMap();
    step();
    EXPECT_EQ(ArenaSeason::Instance()->season, 5);
    EXPECT_EQ(js_.count("getGlobalPlayerArenaWithSeason"), 0u);
    // There are no rankings to wait for, so the step counts as done, yet it is not reported as a
    // full success.
    EXPECT_TRUE(manager->isDownloadDone());
    EXPECT_FALSE(manager->isDownloadAllSucceeded());

    // A duplicate of the season answer asks for nothing.
    js_.inject("fetchLatestArenaLevelProcessed", seasonAnswer(5, kNow + 100));
    step();
    // This answer's window is still open for about 100 seconds, so it is the repetition and not
    // the end time that holds the requests back.
    EXPECT_EQ(js_.count("getGlobalPlayerArenaWithSeason"), 0u);
}

// Each case spoils one field of an otherwise valid answer and expects the whole answer to be
// refused, with no part of it stored.
TEST_F(ArenaDownloadTest, HostileSeasonNumbersAreRefused) {
    struct Case {
        const char* name;
        const char* key;  // of the season description and of "ArenaLevel"
        Value value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The values break a type or an order: 1e12 does not fit an int, 2147483647 has no next int,
    // kNow - 2000 lies before the start at kNow - 1000, and "4" is a string.
    const Case cases[] = {
        {"top season", "season", Value(2147483647)},
        {"huge season", "season", Value(1e12)},
        {"negative season", "season", Value(-1)},
        {"endless window", "timeTo", Value(1e300)},
        {"infinite start", "timeFrom", Value(-inf)},
        {"ends before it starts", "timeTo", Value(kNow - 2000)},
        {"season of no number", "season", Value("4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        js_.clearRecords();
        ValueMap answer = seasonAnswer(4, kNow + 3600);
        ValueMap& level = answer["ArenaLevel"].asValueMap();
        level[c.key] = c.value;
        // Spoils the second copy too, so the refusal does not depend on which of the two the code
        // reads.
        level["levelDesc"].asValueMap()["entry"].asValueVector()[0].asValueMap()[c.key] = c.value;
        // The reply serves a single fetch, so it is used up before the next case scripts its own.
        js_.on("fetchLatestArenaLevel").replyNamed("fetchLatestArenaLevelProcessed", answer).times(1);
        engine::testing::LogCapture logs;
        ArenaManager* manager = ArenaManager::Instance();
        manager->initByWorldMap();
        step();
        EXPECT_TRUE(logs.contains("refused")) << logs.text();
        EXPECT_EQ(ArenaSeason::Instance()->season, 0);
        // An end time of 0 also means that no season is running, which makes the next case fetch
        // again without a reset.
        EXPECT_EQ(ArenaSeason::Instance()->timeTo, 0);
        EXPECT_EQ(Arena::Instance()->season, 3);
        EXPECT_EQ(js_.count("getGlobalPlayerArenaWithSeason"), 0u);
        EXPECT_TRUE(manager->isDownloadDone()) << "the step still ends";
    }
}

TEST_F(ArenaDownloadTest, APreviousListOfTheTopSeasonStillAsksForTheSeasonBefore) {
    seasonRunning();
    ArenaManager* manager = ArenaManager::Instance();
    std::shared_ptr<ArenaSeasonData> previous = manager->getPreviousSeason();
    // The list needed is that of season 2. Adding 1 to the row's season to compare it with Arena's
    // would overflow an int here, yet the result must still be that the download is needed.
    manager->saveAndRestoreGobalRanking({Value(row("q1", 2147483647))}, {Value(status("q1"))}, previous);
    EXPECT_TRUE(manager->needToDownloadPreviousGlobalPlayerArena());
}

TEST_F(ArenaDownloadTest, AllPlayersRepliesAreRoutedByCallerNameInAnyOrder) {
    loadFriends();
    seasonRunning();
    // With the automatic replies dropped, the test decides the order in which the answers arrive.
    js_.on("getGlobalPlayerArenaWithSeason").drop();
    js_.on("getPlayerArenaFriendOnlyWithSeason").drop();
    js_.on("getPreviousBestSeasonRank").drop();
    ArenaManager* manager = ArenaManager::Instance();
    manager->initByWorldMap();

    const ValueVector five{Value(row("p1")), Value(row("p2")), Value(row("p3")), Value(row("p4")),
                           Value(row("p5"))};
    // p2 has no status at all, and p3 has two, the second without a team or a player.
    const ValueVector statuses{Value(status("p1")), Value(status("p3")), Value(status("p4")),
                               Value(status("p5")), Value(ValueMap{{"UserID", Value("p3")}})};
    // The previous season's answer is put in first although its request was sent second.
    js_.inject(
        "getGlobalPlayerArenaWithSeasonProcessed",
        globalAnswer("downloadPreviousGlobalPlayerArena", {Value(row("q1", 2))}, {Value(status("q1"))}));
    js_.inject("getGlobalPlayerArenaWithSeasonProcessed",
               globalAnswer("downloadCurrentGlobalPlayerArena", five, statuses), 2);
    // Belongs to neither list. If it were taken for the previous season's answer, the check for q1
    // below would fail.
    js_.inject("getGlobalPlayerArenaWithSeasonProcessed", globalAnswer("someoneElse", five, statuses), 2);
    runFrames(3);

    const auto current = manager->getCurrentSeason()->allPlayers;
    // p2 is left out for want of a status, and ranks are given after that, so p3 moves up from
    // third to second.
    EXPECT_EQ(ids(current), (std::vector<std::string>{"p1#1", "p3#2", "p4#3", "p5#4"}));
    EXPECT_EQ(current->findByFBIdFromParse("p3")->playerStatus->Player->Avatar, 4)
        << "the first status of an id";
    EXPECT_EQ(ids(manager->getPreviousSeason()->allPlayers), (std::vector<std::string>{"q1#1"}));
    const rapidjson::Document file = readSave("arenarankingdict.json");
    ASSERT_EQ(file["entry"].Size(), 4u);
    // Index 1 is p3 after the removal of p2. The saved row embeds the status, so the file alone is
    // enough to rebuild the list.
    EXPECT_EQ(compact(file["entry"][1]["PlayerStatus"]),
              R"({"Player":[{"Avatar":4}],"Team":[{"ID":900}],"TeamLeader":[]})");
    EXPECT_TRUE(manager->isStepFinished(ArenaManager::kCurrentGlobalStep));
    EXPECT_TRUE(manager->isStepFinished(ArenaManager::kPreviousGlobalStep));
    EXPECT_FALSE(manager->isDownloadDone()) << "the friends and the best rank are still out";

    // A fresh manager reads the last lists from their files.
    const auto reread = ArenaRankingList::Create(ArenaManager::kCurrentAllFile);
    EXPECT_EQ(ids(reread), ids(current));
    EXPECT_EQ(reread->findByFBIdFromParse("p5")->playerStatus->Team->front()->getPetID(), 900);
}

TEST_F(ArenaDownloadTest, TheFriendsListKeepsFriendsAndThePlayerWithTheLocalTeam) {
    loadFriends();
    seasonRunning();
    js_.on("getPlayerArenaFriendOnlyWithSeason")
        .replyNamed("getPlayerArenaFriendOnlyWithSeasonProcessed",
                    ValueMap{{"success", Value(true)},
                             {"PlayerArenaList",
                              Value(ValueVector{Value(row("x9")), Value(row("me1")), Value(row("u2"))})},
                             {"callerName", Value("downloadCurrentLocalPlayerArena")}});
    js_.on("getPreviousBestSeasonRank")
        .replyNamed(
            "getPreviousBestSeasonRankProcessed",
            ValueMap{{"success", Value(true)},
                     {"BestSeason", Value(ValueMap{{"BestSeasonRank", Value(6)}, {"Season", Value(2)}})}});
    ArenaManager* manager = ArenaManager::Instance();
    manager->initByWorldMap();
    step();

    const auto friends = manager->getCurrentSeason()->friends;
    // x9 is neither a friend nor the player and is dropped. The others keep the answer's order,
    // which makes me1 first and u2 second.
    EXPECT_EQ(ids(friends), (std::vector<std::string>{"me1#1", "u2#2"}));
    // The answer holds no statuses. The player's own team comes from the local PetBox, and that of
    // u2 from the friends save with pet 909.
    EXPECT_EQ(friends->findByFBIdFromParse("me1")->playerStatus->Team->size(),
              PetBox::getInstance()->getTeamArr().size());
    EXPECT_EQ(friends->findByFBIdFromParse("u2")->playerStatus->Team->front()->getPetID(), 909);
    EXPECT_TRUE(saveExists("localarenarankingdict.json"));
    const std::shared_ptr<Arena> arena = Arena::Instance();
    EXPECT_EQ(arena->lastUpdatedSeason, 3);
    EXPECT_EQ(arena->bestseasonrank, 6);
    EXPECT_EQ(arena->bestseason, 2);
    // The offline profile failed both all-players lists: done, but not everything succeeded.
    EXPECT_TRUE(manager->isDownloadDone());
    EXPECT_FALSE(manager->isDownloadAllSucceeded());
}

TEST_F(ArenaDownloadTest, FriendsThatArriveLaterAreAskedForOnce) {
    seasonRunning();
    ArenaManager* manager = ArenaManager::Instance();
    manager->initByWorldMap();
    manager->initByWorldMap();
    // The friends request needs friend ids, so it is held back while none are loaded, even when
    // initByWorldMap runs twice.
    EXPECT_EQ(js_.count("getPlayerArenaFriendOnlyWithSeason"), 0u);
    loadFriends();
    // Loading the friends is enough to send the waiting request; initByWorldMap is not called
    // again.
    EXPECT_EQ(js_.count("getPlayerArenaFriendOnlyWithSeason"), 1u);
    FriendDataContainer::Instance()->loadJson();
    // A second load of the same friends must not send the request again.
    EXPECT_EQ(js_.count("getPlayerArenaFriendOnlyWithSeason"), 1u);
}

TEST_F(ArenaDownloadTest, ThePreviousListIsAskedForUntilItHoldsTheSeasonBefore) {
    seasonRunning();
    ArenaManager* manager = ArenaManager::Instance();
    EXPECT_TRUE(manager->needToDownloadPreviousGlobalPlayerArena()) << "empty";
    std::shared_ptr<ArenaSeasonData> previous = manager->getPreviousSeason();
    manager->saveAndRestoreGobalRanking({Value(row("q1", 1))}, {Value(status("q1"))}, previous);
    // Having rows is not enough. Arena is in season 3, so only rows of season 2 satisfy the check.
    EXPECT_TRUE(manager->needToDownloadPreviousGlobalPlayerArena()) << "season 1 is not the one before 3";
    manager->saveAndRestoreGobalRanking({Value(row("q1", 2))}, {Value(status("q1"))}, previous);
    EXPECT_FALSE(manager->needToDownloadPreviousGlobalPlayerArena());
    manager->initByWorldMap();
    // The previous list now holds season 2, which leaves only the current one to be asked for.
    EXPECT_EQ(callers(), (std::vector<std::string>{"downloadCurrentGlobalPlayerArena:3"}));
}

TEST_F(ArenaDownloadTest, TheSeasonWindowFollowsTheClock) {
    ArenaManager* manager = ArenaManager::Instance();
    EXPECT_TRUE(manager->needToDownloadCurrentArenaSeason()) << "no season downloaded in this run";
    ArenaSeason::Instance()->timeTo = kNow + 30;
    EXPECT_FALSE(manager->needToDownloadCurrentArenaSeason());
    // Moves the clock by the full 30 seconds, onto the end time itself. At that moment the season
    // already counts as over.
    clock().advanceWallClock(30);
    EXPECT_TRUE(manager->needToDownloadCurrentArenaSeason());
}
