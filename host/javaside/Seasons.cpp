/*
 * Runs the arena ranking on seasons of equal length computed from the clock, with results in a
 * state file keyed by season number and then by player id. saveProgress writes that file;
 * playerRow reads one player's result back, falling back to the cloud's upload; rows joins such
 * rows with the sample friends', sorts them and gives out ranks. statuses and bestSeason build on
 * ranked rows: the first takes a list from the caller, the second calls rows for each finished
 * season in which the player left a result.
 */
#include "javaside/Seasons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "data/JsonRead.h"
#include "javaside/Account.h"
#include "javaside/Cloud.h"
#include "javaside/SampleFriends.h"
#include "javaside/StateFile.h"

namespace javaside {

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

constexpr int kTrials = 3;

// The day is taken in UTC, so it does not depend on the machine's time zone: 86400 gives
// "1970-01-02".
std::string dateText(double unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return text;
}

// "Rank" stays 0 here, since a place exists only after rows has sorted; the best-season members
// are filled by playerRow when a result is stored.
ValueMap row(const std::string& id, const std::string& name, int season, int floor, int score, int conquered,
             double updatedAt) {
    return ValueMap{{"FBIdFromParse", Value(id)},
                    {"FBIDFromJson", Value(id)},
                    {"FBName", Value(name)},
                    {"Flurry", Value(ValueVector{})},
                    {"Season", Value(season)},
                    {"Floor", Value(floor)},
                    {"Score", Value(score)},
                    {"Conquered", Value(conquered)},
                    {"TimeFrom", Value(Seasons::seasonStart(season))},
                    {"TimeTo", Value(Seasons::seasonEnd(season))},
                    {"BestSeason", Value(0)},
                    {"BestSeasonRank", Value(0)},
                    {"Rank", Value(0)},
                    {"updatedAt", Value(updatedAt)}};
}

// Floor outweighs score: floor 2 with 100 points comes before floor 1 with 5000. The id settles
// equal results, so the order does not depend on how the rows were gathered; it compares as text,
// so "10" comes before "9".
bool ranksBefore(const Value& a, const Value& b) {
    const ValueMap& x = a.asValueMap();
    const ValueMap& y = b.asValueMap();
    if (JsonRead::Reply::intOr(x, "Floor") != JsonRead::Reply::intOr(y, "Floor"))
        return JsonRead::Reply::intOr(x, "Floor") > JsonRead::Reply::intOr(y, "Floor");
    if (JsonRead::Reply::intOr(x, "Score") != JsonRead::Reply::intOr(y, "Score"))
        return JsonRead::Reply::intOr(x, "Score") > JsonRead::Reply::intOr(y, "Score");
    return JsonRead::Reply::stringOr(x, "FBIdFromParse") < JsonRead::Reply::stringOr(y, "FBIdFromParse");
}

}  // namespace

Seasons::Seasons(std::string file, const Cloud& cloud) : file_(std::move(file)), cloud_(cloud) {}

int Seasons::seasonAt(double now) {
    // Times that are not finite or lie before the first season count as season 1.
    if (!std::isfinite(now) || now < kFirstSeasonStart)
        return 1;
    // Seasons count from 1 and a boundary belongs to the later one: exactly one length after the
    // first start is season 2, and 2.5 lengths after it is season 3.
    return static_cast<int>(std::floor((now - kFirstSeasonStart) / kSeasonSeconds)) + 1;
}

double Seasons::seasonStart(int season) {
    // Season 3 starts two lengths after the first; numbers below 1 are read as 1.
    return kFirstSeasonStart + static_cast<double>(std::max(season, 1) - 1) * kSeasonSeconds;
}

engine::Value Seasons::table() const {
    Value all = readStateFile(file_);
    if (all.getType() != Value::Type::MAP)
        all = Value(ValueMap{});
    return all;
}

engine::ValueMap Seasons::latestLevel(double now) const {
    const int season = seasonAt(now);
    ValueVector floors;
    for (int trial = 1; trial <= kTrials; ++trial)
        floors.emplace_back(ValueMap{{"floorId", Value(trial)}});
    const ValueMap desc{{"dateFrom", Value(dateText(seasonStart(season)))},
                        {"dateTo", Value(dateText(seasonEnd(season)))},
                        {"season", Value(season)},
                        {"timeFrom", Value(seasonStart(season))},
                        {"timeTo", Value(seasonEnd(season))},
                        {"floors", Value(std::move(floors))}};
    return ValueMap{{"season", Value(season)},
                    {"timeFrom", Value(seasonStart(season))},
                    {"timeTo", Value(seasonEnd(season))},
                    {"levelDesc", Value(ValueMap{{"entry", Value(ValueVector{Value(desc)})}})}};
}

engine::ValueMap Seasons::playerRow(const std::string& userId, int season, double now) const {
    const Value all = table();
    const ValueMap& stored = mapOf(mapOf(all.asValueMap(), std::to_string(season)), userId);
    const Value upload = cloud_.lastUpload(userId);
    const ValueMap& save = upload.asValueMap();
    const Identity& sample = Account::sampleIdentity();
    const std::string name =
        JsonRead::Reply::stringOr(stored, "FBName", userId == sample.id ? sample.firstName : "Player");
    // A stored result wins over the upload and is the only source of the best season; the other
    // two returns leave the zeros set by row.
    if (!stored.empty()) {
        ValueMap r = row(userId, name, season, JsonRead::Reply::intOr(stored, "Floor"),
                         JsonRead::Reply::intOr(stored, "Score"), JsonRead::Reply::intOr(stored, "Conquered"),
                         JsonRead::Reply::doubleOr(stored, "updatedAt", now));
        r["BestSeason"] = Value(JsonRead::Reply::intOr(stored, "BestSeason"));
        r["BestSeasonRank"] = Value(JsonRead::Reply::intOr(stored, "BestSeasonRank"));
        return r;
    }
    // Not played in the season yet: the upload's arena progress when it is of this season, else 0.
    const ValueVector& arena = listOf(save, "Arena");
    const ValueMap& progress = arena.empty() ? ValueMap() : arena.front().asValueMap();
    // The upload counts only for its own season: progress from season 4 gives zeros when season 5
    // is asked for.
    if (JsonRead::Reply::intOr(progress, "season") == season)
        return row(userId, name, season, JsonRead::Reply::intOr(progress, "floor"),
                   JsonRead::Reply::intOr(progress, "score"), JsonRead::Reply::intOr(progress, "conquered"),
                   now);
    return row(userId, name, season, 0, 0, 0, now);
}

engine::ValueVector Seasons::rows(int season, const std::vector<std::string>& ids, const std::string& self,
                                  double now) const {
    auto wanted = [&ids](const std::string& id) {
        // An empty list means everyone. Others are left out before ranks are given, so a rank is
        // the place among those asked for and not among all players.
        return ids.empty() || std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    ValueVector out;
    if (season < 1)
        return out;
    for (const SampleFriend& f : sampleFriends()) {
        if (wanted(f.id))
            out.emplace_back(row(f.id, f.firstName, season, sampleArenaFloor(f, season),
                                 sampleArenaScore(f, season), 0, now - 600));
    }
    // The players of this cloud: ranked in the running season once they play, and in a past one
    // where they left a result.
    const Value all = table();
    std::vector<std::string> players;
    for (const auto& entry : mapOf(all.asValueMap(), std::to_string(season)))
        players.push_back(entry.first);
    // Only in the running season do cloud players without a stored result appear, including `self`
    // before any save; a past season keeps to those in the file.
    if (season == seasonAt(now)) {
        std::vector<std::string> known = cloud_.playerIds();
        if (isPlainId(self))
            known.push_back(self);
        for (const std::string& id : known) {
            if (std::find(players.begin(), players.end(), id) == players.end())
                players.push_back(id);
        }
    }
    for (const std::string& id : players) {
        // Sample friends already have their row from above; a second one with the same id would
        // take up a rank.
        if (wanted(id) && findSampleFriend(id) == nullptr)
            out.emplace_back(playerRow(id, season, now));
    }
    std::stable_sort(out.begin(), out.end(), ranksBefore);
    for (size_t i = 0; i < out.size(); ++i)
        out[i].asValueMap()["Rank"] = Value(static_cast<int>(i) + 1);
    return out;
}

engine::ValueVector Seasons::statuses(const engine::ValueVector& ranked, double now) const {
    ValueVector out;
    const int season = seasonAt(now);
    for (const Value& r : ranked) {
        const std::string id = JsonRead::Reply::stringOr(r.asValueMap(), "FBIdFromParse");
        // A sample friend's state is generated for the running season, whatever season `ranked` is
        // from, instead of being read from the cloud.
        if (const SampleFriend* f = findSampleFriend(id)) {
            ValueMap snapshot = sampleSnapshot(*f, season, seasonStart(season), seasonEnd(season), now);
            out.emplace_back(ValueMap{{"UserID", Value(id)},
                                      {"TeamLeader", snapshot["TeamLeader"]},
                                      {"Team", snapshot["Team"]},
                                      {"Player", snapshot["Player"]}});
            continue;
        }
        const Value upload = cloud_.lastUpload(id);
        ValueMap status{{"UserID", Value(id)}};
        for (const char* member : {"TeamLeader", "Team", "Player"}) {
            const Value& v = engine::lookup(upload.asValueMap(), member);
            // Members the upload lacks are left out rather than sent as null.
            if (!v.isNull())
                status[member] = v;
        }
        out.emplace_back(std::move(status));
    }
    return out;
}

engine::ValueMap Seasons::bestSeason(const std::string& userId, double now) const {
    int bestRank = 0;
    int bestSeasonNumber = 0;
    const Value all = table();
    for (const auto& entry : all.asValueMap()) {
        const int season = std::atoi(entry.first.c_str());
        // The running season is skipped, as its ranks can still change. atoi turns a key that is
        // no number into 0, which is skipped too, and so is a season without a stored result of
        // this player.
        if (season < 1 || season >= seasonAt(now) || mapOf(entry.second.asValueMap(), userId).empty())
            continue;
        // The empty list ranks the player against everyone of that season, sample friends
        // included.
        const ValueVector ranked = rows(season, {}, userId, now);
        for (size_t i = 0; i < ranked.size(); ++i) {
            if (JsonRead::Reply::stringOr(ranked[i].asValueMap(), "FBIdFromParse") != userId)
                continue;
            const int rank = static_cast<int>(i) + 1;
            // A smaller rank is better and 0 means none yet; on a tie the season met first stays.
            // Ranks 4, 2 and 2 give 2 with the second of these seasons.
            if (bestRank == 0 || rank < bestRank) {
                bestRank = rank;
                bestSeasonNumber = season;
            }
        }
    }
    return ValueMap{{"BestSeasonRank", Value(bestRank)}, {"Season", Value(bestSeasonNumber)}};
}

void Seasons::saveProgress(const std::string& userId, const engine::ValueMap& progress, double now) {
    const int season = JsonRead::Reply::intOr(progress, "Season");
    // Late results for past seasons are accepted, future ones are not: during season 5 a result
    // for season 3 is stored and one for season 6 is dropped without notice.
    if (!isPlainId(userId) || season < 1 || season > seasonAt(now))
        return;
    Value all = table();
    ValueMap& stored = all.asValueMap()[std::to_string(season)].asValueMap()[userId].asValueMap();
    // The newest report replaces the stored one even when its score is lower; negative numbers
    // become 0.
    stored["FBName"] = Value(JsonRead::Reply::stringOr(progress, "FBName"));
    stored["Floor"] = Value(std::max(0, JsonRead::Reply::intOr(progress, "Floor")));
    stored["Score"] = Value(std::max(0, JsonRead::Reply::intOr(progress, "Score")));
    stored["Conquered"] = Value(std::max(0, JsonRead::Reply::intOr(progress, "Conquered")));
    stored["BestSeason"] = Value(std::max(0, JsonRead::Reply::intOr(progress, "BestSeason")));
    stored["BestSeasonRank"] = Value(std::max(0, JsonRead::Reply::intOr(progress, "BestSeasonRank")));
    stored["updatedAt"] = Value(now);
    writeStateFile(file_, all);
}

}  // namespace javaside
