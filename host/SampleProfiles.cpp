/*
 * Builds a ready-made player in the launched game through the game's own singletons, which also
 * save it. For midgame, install first logs the simulated Java side in; makePlayer then fills in
 * settings, identity, currencies, pets, zones and a borrowed leader, in that order. For new,
 * nothing is written at all.
 */
#include "SampleProfiles.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "GameLog.h"
#include "PlayerInfo.h"
#include "RequestSent.h"
#include "Settings.h"
#include "SimulatedJavaSide.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetDex.h"
#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "engine/base/Log.h"
#include "javaside/Account.h"
#include "javaside/SampleFriends.h"
#include "javaside/Seasons.h"
#include "social/FBInfo.h"
#include "social/FriendData.h"
#include "social/PlayerStatus.h"

namespace profiles {

namespace {

using engine::Value;
using engine::ValueMap;

struct SamplePet {
    uint16_t id;
    int cardLevel;
    int trait;
};

// One per colour, in the team's colour order.
constexpr SamplePet kTeam[] = {{901, 2, 1}, {904, 2, 3},  {907, 3, 5},
                               {916, 2, 8}, {919, 2, 10}, {922, 3, 12}};
constexpr SamplePet kBox[] = {{900, 1, 2},  {903, 1, 4},  {906, 1, 6},  {909, 1, 7},
                              {912, 1, 9},  {836, 1, 11}, {983, 1, 13}, {1147, 2, 14},
                              {935, 1, 15}, {915, 1, 16}, {918, 2, 17}, {921, 1, 18}};
const char* const kZonesDone[] = {"prologue1", "prologue2", "bonus1", "red1"};
// Open, not played yet: where the player goes on.
const char* const kZonesOpen[] = {"red4"};
constexpr uint16_t kGems = 120;
constexpr uint16_t kBeans = 2400;
constexpr uint32_t kPetBoxRows = 4;
constexpr int kAvatar = 4;
// Whose leader the player borrowed.
constexpr const char* kLender = "1000005";

// Team pets are passed a boxIndex of -1, box pets their place in the box.
PetMember pet(const SamplePet& p, int boxIndex) {
    return PetMaster::Instance()->getPetMember(
        javaside::samplePetRecord(p.id, p.cardLevel, p.trait, boxIndex));
}

// Unlocks one zone and writes the progress of its stages. With done, each stage is open and
// completed; without it, the first stage is open, the others are locked, and their stars and
// scores stay as they were. An unknown key is logged and skipped, so the remaining zones are still
// made.
void openZone(const std::string& key, bool done) {
    const std::shared_ptr<LevelZone> zone = LevelZoneContainer::Instance()->getLevelZone(key);
    ZoneLock* lock = ZoneLockContainer::Instance()->getFSZoneLock(key);
    if (!zone || lock == nullptr) {
        engine::log("profiles: no zone %s in the campaign", key.c_str());
        return;
    }
    lock->locked = 0;
    zone->saveZoneLock();
    // The changes are made in this local list and reach the zone through setStageProgressList,
    // which therefore has to come before saveStageProgress.
    std::vector<LevelZone::StageProgress> stages = zone->getAllStage();
    for (size_t i = 0; i < stages.size(); ++i) {
        stages[i].locked = !done && i > 0;
        if (done) {
            // Every third stage gets two stars and the others three: indexes 0 to 5 give 3, 3, 2,
            // 3, 3, 2.
            stages[i].stars = static_cast<uint16_t>(i % 3 == 2 ? 2 : 3);
            // Scores climb by 150 a stage, so index 2 gets 2600 + 150 * 2 = 2900.
            stages[i].lmaxscore = stages[i].maxscore = static_cast<uint32_t>(2600 + 150 * i);
            stages[i].completed = 1;
        }
    }
    zone->setStageProgressList(stages);
    // A player who has done a zone has beaten its boss (which opens the friends' pets).
    if (done && zone->getBossKilledNum() == 0)
        zone->addBossKilledNum();
    zone->saveStageProgress();
}

void makeMidgame() {
    // A restore of these flags marks the player logged in.
    Settings::getInstance()->restoreFromValueVector(
        engine::ValueVector{Value(ValueMap{{"Music", Value(1)},
                                           {"Sound", Value(1)},
                                           {"FBConnect", Value(1)},
                                           {"Notifications", Value(1)},
                                           {"StarterPicked", Value(1)},
                                           {"FirstTimeTutorial", Value(0)},
                                           {"DuskfangFree", Value(1)}})});
    // After the settings: their first load clears an identity that their flag does not cover.
    const javaside::Identity& who = javaside::Account::sampleIdentity();
    FBInfo::Instance()->setFBInfo(who.id, who.name, who.firstName, who.email,
                                  FBInfo::genderFromText(who.gender));
    // The connect gift came with the first login.
    if (!RequestSent::hasRequestOfType("facebook_connect"))
        RequestSent::saveRequest(
            {Value(ValueMap{{"toUserID", Value("SELF")},
                            {"messageObject", Value(ValueMap{{"type", Value("facebook_connect")}})}})});

    PlayerInfo* player = PlayerInfo::getInstance();
    player->setPetBoxRow(kPetBoxRows);
    player->addGem(kGems);
    player->addBeans(kBeans);
    player->addLive(PlayerInfo::kMaxHearts);
    player->setAvatar(kAvatar);
    player->savePlayerInfo();

    std::vector<PetMember> team(6);
    for (const SamplePet& p : kTeam) {
        PetMember member = pet(p, -1);
        // Types count from 1 and slots from 0, so a pet of type 3 lands in slot 2. A type without
        // a slot is dropped, a slot that no pet claims keeps a default PetMember, and of two pets
        // with one type the later would stay.
        const int slot = static_cast<int>(member.getType()) - 1;
        if (slot >= 0 && slot < static_cast<int>(team.size()))
            team[static_cast<size_t>(slot)] = member;
    }
    std::vector<PetMember> box;
    // The size is read before the push, so the first pet gets index 0 and the twelfth 11.
    for (const SamplePet& p : kBox)
        box.push_back(pet(p, static_cast<int>(box.size())));
    PetBox* pets = PetBox::getInstance();
    pets->setTeamArr(team);
    pets->setPetArr(box);
    pets->save();
    // The leader is read back from the first team slot, so the team has to be set before this.
    PetLeader::Instance()->SetLeader(pets->getTeamMember(0), true);
    PetDex::Instance()->update();

    for (const char* zone : kZonesDone)
        openZone(zone, true);
    for (const char* zone : kZonesOpen)
        openZone(zone, false);

    // The friend's status is made for the season that seasonAt(0) returns, with that season's
    // start and end. If the lender is not among the sample friends, this step is skipped and the
    // rest of the player stands.
    if (const javaside::SampleFriend* lender = javaside::findSampleFriend(kLender)) {
        const int season = javaside::Seasons::seasonAt(0);
        std::shared_ptr<FriendData> lent = FriendData::Create();
        lent->setPlayerStatus(PlayerStatus::Create(
            javaside::sampleSnapshot(*lender, season, javaside::Seasons::seasonStart(season),
                                     javaside::Seasons::seasonEnd(season), 0)));
        lent->saveFriendPetLeaderJson();
    }
    engine::logLine("profiles: the midgame sample player is made");
}

}  // namespace

// These names and the branches of makePlayer have to be kept in step.
bool isKnown(const std::string& name) {
    return name == "new" || name == "midgame";
}

bool hasNoPlayer(const std::string& writableFolder) {
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries instead of an
    // exception, so it counts as holding no player.
    for (const auto& entry : std::filesystem::directory_iterator(writableFolder, ec)) {
        // The test below matches the start of the name, so files whose names only begin with the
        // log's name are passed over too.
        const std::string name = entry.path().filename().string();
        // The host's own log is no player.
        if (name.rfind(GameLog::kFileName, 0) != 0)
            return false;
    }
    return true;
}

bool makePlayer(const std::string& name) {
    if (name == "new")
        return true;
    if (name == "midgame") {
        makeMidgame();
        return true;
    }
    engine::log("profiles: no sample player \"%s\"", name.c_str());
    return false;
}

// Only midgame changes the Java side. Any other name, known or not, goes straight on to
// makePlayer, which decides the result.
bool install(const std::string& name, SimulatedJavaSide& javaSide) {
    if (name == "midgame")
        javaSide.logIn();
    return makePlayer(name);
}

}  // namespace profiles
