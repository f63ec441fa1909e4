/*
 * Derives each sample friend's public data from one fixed table and the caller's season and times,
 * with no randomness or file. A friend's position in the table, found by indexOf, drives the stage
 * scores, the arena floor and score and the age of the snapshot, so reordering the table changes
 * all of them. sampleSnapshot is the outermost step: it combines pet records, scoresOf, the arena
 * functions and sampleLeader into one map.
 */
#include "javaside/SampleFriends.h"

#include <algorithm>

namespace javaside {

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

constexpr int kStagesPerZone = 5;
// Leader records and the pet records inside them carry separate version numbers.
constexpr int kLeaderRecordVersion = 8;
constexpr int kPetRecordVersion = 4;

size_t indexOf(const SampleFriend& friendData) {
    const auto& all = sampleFriends();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].id == friendData.id)
            return i;
    }
    // An id outside the table is treated as the first friend, so callers get a usable index.
    return 0;
}

ValueVector scoresOf(const SampleFriend& friendData) {
    // Scores rise by 97 per friend and 310 per stage: Basil, at index 1, has 1497, 1807, 2117,
    // 2427 and 2737 in each zone done.
    const int base = 1400 + 97 * static_cast<int>(indexOf(friendData));
    ValueVector zones;
    for (const std::string& zone : friendData.zonesDone) {
        ValueVector stages;
        for (int stage = 0; stage < kStagesPerZone; ++stage) {
            const int score = base + 310 * stage;
            stages.emplace_back(ValueMap{{"lmaxscore", Value(score)}, {"maxscore", Value(score)}});
        }
        // A sixth entry with zero scores closes each zone's list after the five scored stages.
        stages.emplace_back(ValueMap{{"lmaxscore", Value(0)}, {"maxscore", Value(0)}});
        zones.emplace_back(
            ValueMap{{zone + "Progress", Value(ValueMap{{"entry", Value(std::move(stages))}})}});
    }
    return zones;
}

}  // namespace

const std::vector<SampleFriend>& sampleFriends() {
    // Values are positional and follow the field order of SampleFriend; neighbouring ints such as
    // the leader's card level and trait would swap without a compile error. The vector is built on
    // the first call and is const, so the pointers from findSampleFriend stay valid while the
    // program runs.
    static const std::vector<SampleFriend> friends = {
        {"1000002",
         "Ada",
         "Brightwater",
         3,
         900,
         3,
         1,
         {903, 909},
         {"prologue1", "prologue2", "bonus1", "red1", "red4"},
         42,
         1800},
        {"1000003",
         "Basil",
         "Thornquist",
         5,
         903,
         2,
         3,
         {900, 912},
         {"prologue1", "prologue2", "red1"},
         7,
         650},
        {"1000004", "Cora", "Pennywhistle", 7, 906, 2, 5, {836}, {"prologue1", "prologue2"}, 3, 320},
        {"1000005",
         "Dmitri",
         "Oakhollow",
         9,
         909,
         3,
         8,
         {906, 903, 912},
         {"prologue1", "prologue2", "bonus1", "red1", "red4", "blue4"},
         88,
         4100},
        {"1000006", "Elsie", "Marchbank", 11, 912, 1, 10, {}, {"prologue1"}, 1, 90},
        {"1000007",
         "Felix",
         "Underhay",
         12,
         836,
         2,
         12,
         {900},
         {"prologue1", "prologue2", "bonus1", "red1"},
         15,
         980},
    };
    return friends;
}

const SampleFriend* findSampleFriend(const std::string& id) {
    for (const SampleFriend& f : sampleFriends()) {
        if (f.id == id)
            return &f;
    }
    return nullptr;
}

const std::vector<std::string>& sampleInvitees() {
    static const std::vector<std::string> invitees = {"1000101", "1000102"};
    return invitees;
}

engine::ValueMap samplePetRecord(uint16_t id, int cardLevel, int traitId, int petBoxIndex) {
    // Card levels outside 1 to 3 are pulled to the nearest bound: 0 becomes 1 and 7 becomes 3.
    const int level = std::clamp(cardLevel, 1, 3);
    return ValueMap{{"ID", Value(static_cast<int>(id))},
                    {"Current", Value(0)},
                    {"Version", Value(kPetRecordVersion)},
                    {"ExpLevel", Value(1)},
                    {"ExpCurrent", Value(0)},
                    {"EndDrewAtkRatio", Value(0.75)},
                    {"EndDrewCritRatio", Value(0.5)},
                    {"EndDrewHpRatio", Value(0.625)},
                    {"EndDrewDefRatio", Value(0.5)},
                    {"EndDrewMoveRatio", Value(0.25)},
                    {"CardLevel", Value(level)},
                    {"CardCurrent", Value(0)},
                    // No card rise drawn yet: within the range of every level.
                    {"CardAddAtk", Value(0)},
                    {"CardAddCrit", Value(0)},
                    {"CardAddHp", Value(0)},
                    {"CardAddDef", Value(0)},
                    {"CardAddMove", Value(0)},
                    {"TraitID", Value(traitId)},
                    {"PetBoxIndex", Value(petBoxIndex)}};
}

int sampleArenaFloor(const SampleFriend& friendData, int season) {
    // Floors rotate with the season: Ada, index 0, is on floor 2 in season 1, on 3 in season 2 and
    // on 1 in season 3. A negative season counts as 0.
    return 1 + static_cast<int>((indexOf(friendData) + static_cast<size_t>(std::max(season, 0))) % 3);
}

int sampleArenaScore(const SampleFriend& friendData, int season) {
    // Dmitri, index 3, in season 12 gets 900 + 690 + 20 = 1610. The season adds at most 90, less
    // than the 230 between neighbours, so friends keep their order by score and only the rotating
    // floor reorders them.
    return 900 + 230 * static_cast<int>(indexOf(friendData)) + 10 * (std::max(season, 0) % 10);
}

engine::ValueVector sampleLeader(const SampleFriend& friendData) {
    return ValueVector{
        Value(ValueMap{{"PetVersion", Value(kLeaderRecordVersion)},
                       {"PetMember", Value(samplePetRecord(friendData.leaderPet, friendData.leaderCardLevel,
                                                           friendData.leaderTrait, -1))},
                       {"FriendFacebookID", Value("")}})};
}

engine::ValueMap sampleSnapshot(const SampleFriend& friendData, int season, double timeFrom, double timeTo,
                                double now) {
    ValueVector team{
        Value(samplePetRecord(friendData.leaderPet, friendData.leaderCardLevel, friendData.leaderTrait, -1))};
    int slot = 2;
    // The leader holds -1, so team pets count down from -2: Ada's 903 gets -2 and 909 gets -3.
    // `-slot++` negates the old value, then steps.
    for (uint16_t pet : friendData.teamPets)
        team.emplace_back(samplePetRecord(pet, 1, 2, -slot++));
    const ValueMap player{{"Lives", Value(5)},
                          {"Hearts", Value(5)},
                          {"Gems", Value(friendData.gems)},
                          {"Beans", Value(friendData.beans)},
                          {"Petboxrows", Value(4)},
                          {"Avatar", Value(friendData.avatar)}};
    const ValueMap arena{{"season", Value(season)},
                         {"floor", Value(sampleArenaFloor(friendData, season))},
                         {"score", Value(sampleArenaScore(friendData, season))},
                         {"conquered", Value(0)},
                         {"timeFrom", Value(timeFrom)},
                         {"timeTo", Value(timeTo)}};
    // "updatedAt" goes back one hour per position: Ada's is one hour before `now`, Felix's six.
    return ValueMap{{"UserID", Value(friendData.id)},
                    {"Player", Value(ValueVector{Value(player)})},
                    {"Team", Value(std::move(team))},
                    {"TeamLeader", Value(sampleLeader(friendData))},
                    {"ScoreOnlyProgress", Value(scoresOf(friendData))},
                    {"Arena", Value(ValueVector{Value(arena)})},
                    {"updatedAt", Value(now - 3600.0 * static_cast<double>(indexOf(friendData) + 1))}};
}

}  // namespace javaside
