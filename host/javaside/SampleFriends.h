#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"

// The sample Facebook friends of the desktop's sample person: players with snapshots (avatars,
// teams, leader pets of several colours, per-stage scores, arena progress) and two friends who do
// not play yet, for invites. Fixed data, so runs repeat.
namespace javaside {

struct SampleFriend {
    std::string id;
    std::string firstName;
    std::string lastName;
    int avatar = 1;  // 1..12
    uint16_t leaderPet = 0;
    int leaderCardLevel = 1;
    int leaderTrait = 1;
    std::vector<uint16_t> teamPets;  // besides the leader
    std::vector<std::string> zonesDone;
    int gems = 0;
    int beans = 0;
};

const std::vector<SampleFriend>& sampleFriends();
// Null when the id is no sample friend.
const SampleFriend* findSampleFriend(const std::string& id);
// Friends who do not play yet: only invites reach them.
const std::vector<std::string>& sampleInvitees();

// A pet record as the game saves one (the 19 keys; ratios doubles, all else ints), of a current
// version, so that reading it changes nothing.
engine::ValueMap samplePetRecord(uint16_t id, int cardLevel, int traitId, int petBoxIndex);

// The friend's arena result in a season: floor 1..3 and a score.
int sampleArenaFloor(const SampleFriend& friendData, int season);
int sampleArenaScore(const SampleFriend& friendData, int season);

// The friend as other players see them: "UserID", "Player", "Team", "TeamLeader",
// "ScoreOnlyProgress", "Arena" (the given season and window) and "updatedAt" (seconds).
engine::ValueMap sampleSnapshot(const SampleFriend& friendData, int season, double timeFrom, double timeTo,
                                double now);
// The leader vector of the friend: [{"PetVersion", "PetMember", "FriendFacebookID": ""}].
engine::ValueVector sampleLeader(const SampleFriend& friendData);

}  // namespace javaside
