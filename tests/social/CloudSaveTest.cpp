/*
 * Checks the way between the player's separate save files and one aggregate, gamestate.json.
 * generateGameStateJson gathers the files into it, restoreJsonFromGameStateJson splits it back
 * into files and reloads the objects that hold them in memory, and restoreProgress takes a cloud
 * answer and then does that split as well. The tests mostly gather first, change files or memory
 * afterwards and restore last. That order matters, since a change made before the gather would be
 * part of the aggregate and prove nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerInfo.h"
#include "SocialTest.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetDex.h"
#include "data/PetLeader.h"
#include "data/ZoneLock.h"
#include "shop/MonthlyStamp.h"
#include "social/ParseHelper.h"
#include "testing/LogCapture.h"

namespace {

// The members split back into files, with the file each goes to.
const std::pair<const char*, const char*> kRestored[] = {{"Flurry", "flurry.json"},
                                                         {"ZoneProgress", "Levels/zoneProgress.json"},
                                                         {"ZoneLock", "Levels/zoneLock.json"},
                                                         {"TeamLeader", "petleader.json"},
                                                         {"PetBox", "petbox.json"},
                                                         {"RequestSent", "requestsent.json"},
                                                         {"MonthlyStamp", "monthlystamp.json"}};

// Gives every test a connected player and a small known set of save files, among them two pets,
// 900 and 909, and a calendar for month 4.
class CloudSaveTest : public SocialTest {
protected:
    void SetUp() override {
        // The id given here is the one expected as UserID in the aggregate.
        connectAs("me1");
        writeSave("flurry.json", R"({"entry":[{"flurryId":"abc"}]})");
        writeSave("requestsent.json",
                  R"({"entry":[{"type":"facebook_connect","toUserID":"u2","requestTime":1.5}]})");
        writeSave("petbox.json", R"({"entry":[{"ID":900,"CardLevel":2},{"ID":909}]})");
        writeSave("petdex.json", R"({"sync":"1.0.0","clean":1,"entry":{"900":1,"909":1}})");
        writeSave("monthlystamp.json",
                  R"({"entry":[{"month":4,"yearMonth":"2026-04","petID":900,"bonus":[]}]})");
        // As at launch: the campaign's progress and the player's zone locks exist.
        PetBox::getInstance()->save();
        LevelZone::convertOldProgress(false);
        LevelZone::copyLockIfNeeded(false);
        LevelZone::syncLockIfNeeded(false);
    }

    std::string entryOf(const std::string& file) {
        const rapidjson::Document doc = readSave(file);
        return doc.IsObject() && doc.HasMember("entry") ? compact(doc["entry"]) : "<none>";
    }
};

}  // namespace

TEST_F(CloudSaveTest, GatherAndSplitBackRoundTripEveryMember) {
    ParseHelper::generateGameStateJson();
    const rapidjson::Document state = readSave("gamestate.json");
    ASSERT_TRUE(state.IsObject());
    // The member order of the aggregate is fixed and checked name by name.
    const char* order[] = {
        "UserID",   "Flurry", "Player", "Settings", "TeamLeader", "NumberOfLandMarks", "ZoneProgress",
        "ZoneLock", "Arena",  "PetBox", "Team",     "PetDex",     "MonthlyStamp",      "RequestSent"};
    // This must stop the test on a mismatch: the loop below takes one name per member, and an
    // extra member would read past the end of the array.
    ASSERT_EQ(state.MemberCount(), std::size(order));
    size_t i = 0;
    for (const auto& member : state.GetObject())
        EXPECT_STREQ(member.name.GetString(), order[i++]);
    EXPECT_STREQ(state["UserID"].GetString(), "me1");
    EXPECT_EQ(state["NumberOfLandMarks"].GetInt(), 8);
    EXPECT_EQ(compact(state["Flurry"]), R"([{"flurryId":"abc"}])");
    // These four are gathered but not split back into files, so only their kind is checked here.
    for (const char* unchanged : {"Player", "Settings", "Arena", "Team"})
        EXPECT_TRUE(state[unchanged].IsArray()) << unchanged;
    // The collection log goes in as the whole file with its sync and clean members, not just its
    // entry, and so it is compared apart from the kRestored list.
    const std::string petDex = compact(state["PetDex"]);
    EXPECT_EQ(petDex, compact(readSave("petdex.json")));

    // Another device's files: the split gives back exactly the gathered lists.
    for (const auto& [key, file] : kRestored) {
        // Compared with the aggregate first and emptied afterwards, so that a match after the
        // restore can only come from the aggregate.
        EXPECT_EQ(compact(state[key]), entryOf(file)) << key;
        writeSave(file, R"({"entry":[]})");
    }
    writeSave("petdex.json", R"({"sync":"1.0.0","clean":1,"entry":{}})");
    // This record differs from the gathered one on purpose; it has to survive the restore as it
    // is.
    writeSave("player.json",
              R"({"entry":[{"Lives":1,"Hearts":5,"Gems":0,"Beans":7,"Petboxrows":4,"Avatar":2}]})");
    // The objects in memory are emptied as well, otherwise the checks for a reload would pass on
    // old contents.
    PetBox::getInstance()->loadPetArr();
    ASSERT_EQ(PetBox::getInstance()->petArrSize(), 0u);
    MonthlyStamp::Instance()->reset();
    ASSERT_NE(MonthlyStamp::Instance()->month, 4);

    ParseHelper::restoreJsonFromGameStateJson();
    for (const auto& [key, file] : kRestored)
        EXPECT_EQ(entryOf(file), compact(state[key])) << key;
    EXPECT_EQ(compact(readSave("petdex.json")), petDex);
    EXPECT_EQ(PetBox::getInstance()->petArrSize(), 2u) << "the pet box is reloaded";
    EXPECT_EQ(PetDex::Instance()->GetPetDex()->count(909), 1u) << "the collection log is reloaded";
    EXPECT_EQ(MonthlyStamp::Instance()->month, 4) << "the calendar is reloaded";
    EXPECT_EQ(MonthlyStamp::Instance()->petID, 900);
    EXPECT_EQ(entryOf("player.json"),
              R"([{"Lives":1,"Hearts":5,"Gems":0,"Beans":7,"Petboxrows":4,"Avatar":2}])")
        << "the player record comes from the cloud answer, never from the aggregate";
}

TEST_F(CloudSaveTest, AMissingSourceIsNullAndComesBackAsAnEmptyList) {
    removeSave("flurry.json");
    ParseHelper::generateGameStateJson();
    EXPECT_TRUE(readSave("gamestate.json")["Flurry"].IsNull());
    ParseHelper::restoreJsonFromGameStateJson();
    EXPECT_EQ(entryOf("flurry.json"), "[]");
}

TEST_F(CloudSaveTest, AMalformedAggregateChangesNothing) {
    struct Case {
        const char* name;
        const char* state;
    };
    // First an aggregate that is a list, then one in which each member to be restored has the
    // wrong kind, such as an object in place of a list, or a list for PetDex, which should be an
    // object.
    const Case cases[] = {
        {"no object", R"(["Flurry"])"},
        {"members of the wrong kind",
         R"({"Flurry":{"flurryId":"x"},"ZoneProgress":"x","ZoneLock":7,"TeamLeader":true,"PetBox":{"ID":900},)"
         R"("RequestSent":"x","PetDex":[1],"MonthlyStamp":{"month":1}})"},
    };
    // Run before the texts are recorded, so that they show the files just as the bad aggregates
    // will meet them.
    ParseHelper::generateGameStateJson();
    std::vector<std::string> before;
    for (const auto& [key, file] : kRestored)
        before.push_back(readSaveText(file));
    const std::string dex = readSaveText("petdex.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSave("gamestate.json", c.state);
        ParseHelper::restoreJsonFromGameStateJson();
        // Starts again for each case; the texts were stored in the order of kRestored, and this
        // loop walks the same order.
        size_t i = 0;
        for (const auto& [key, file] : kRestored)
            EXPECT_EQ(readSaveText(file), before[i++]) << key;
        EXPECT_EQ(readSaveText("petdex.json"), dex);
    }
}

TEST_F(CloudSaveTest, AnOlderAggregateWithoutTheCalendarLeavesItsFileAndWarns) {
    // Written by hand with a single member. A member that is absent leaves its file alone, whereas
    // the null in the missing source test above became an empty list.
    writeSave("gamestate.json", R"({"Flurry":[{"flurryId":"old"}]})");
    const std::string calendar = readSaveText("monthlystamp.json");
    engine::testing::LogCapture logs;
    ParseHelper::restoreJsonFromGameStateJson();
    EXPECT_EQ(readSaveText("monthlystamp.json"), calendar);
    // The missing calendar does not stop the member that is there from being restored.
    EXPECT_EQ(entryOf("flurry.json"), R"([{"flurryId":"old"}])");
    EXPECT_TRUE(
        logs.contains("PH_RESTORE_JSON, Warning: MonthlyStamp can not be found in doc . If game state is "
                      "old version, this is ordinary process"));
}

TEST_F(CloudSaveTest, WithoutAnAggregateTheRestoreOnlyWritesOne) {
    // No gather has run in this test, so there is nothing to split; the restore creates the
    // aggregate and leaves the box file exactly as it was.
    const std::string box = readSaveText("petbox.json");
    ParseHelper::restoreJsonFromGameStateJson();
    EXPECT_TRUE(saveExists("gamestate.json"));
    EXPECT_EQ(readSaveText("petbox.json"), box);
}

TEST_F(CloudSaveTest, ARestoreTakesTheUsableMembersAndStillRebuildsTheFiles) {
    ParseHelper::generateGameStateJson();
    // Emptied after the gather, so the id "abc" can only return through the aggregate.
    writeSave("flurry.json", R"({"entry":[]})");
    // Only Player is usable here. Null, an empty list, a text and a list holding a number stand in
    // the other members, and none of them may keep the player's gems and beans from being taken
    // over.
    ParseHelper::restoreProgress(value(
        R"({"Player":[{"Lives":2,"Hearts":5,"Gems":30,"Beans":400,"Petboxrows":6,"Avatar":3}],"Team":null,)"
        R"("Settings":[],"TeamLeader":"x","Arena":[7]})"));
    PlayerInfo* player = PlayerInfo::getInstance();
    EXPECT_EQ(player->getNumOfGems(), 30u);
    EXPECT_EQ(player->getNumOfBeans(), 400u);
    EXPECT_EQ(entryOf("flurry.json"), R"([{"flurryId":"abc"}])") << "the local files come from the aggregate";
}

TEST_F(CloudSaveTest, ARestoredTeamPetOutOfItsColoursSlotGoesToTheBox) {
    ParseHelper::generateGameStateJson();
    // Three red pets in slots 0-2; a water pet (slot 4) in slot 5; a wind pet where it belongs.
    ParseHelper::restoreProgress(
        value(R"({"Team":[{"ID":900},{"ID":901},{"ID":902},{"ID":0},{"ID":912},{"ID":909}]})"));
    PetBox* box = PetBox::getInstance();
    std::vector<int> team;
    for (const PetMember& pet : box->getTeamArr())
        team.push_back(pet.getPetID());
    // 900 stays in slot 0 and 912 in slot 4. 901 and 902 do not belong in slots 1 and 2, nor 909
    // in slot 5, so those slots become 0.
    EXPECT_EQ(team, (std::vector<int>{900, 0, 0, 0, 912, 0}));
    std::vector<int> pets;
    for (const PetMember& pet : box->getPetArr())
        pets.push_back(pet.getPetID());
    // The box starts with 900 and 909 from the aggregate, and the moved pets follow in slot order.
    // The second 909 is a pet of its own and is not merged with the first.
    EXPECT_EQ(pets, (std::vector<int>{900, 909, 901, 902, 909}))
        << "the aggregate's box, then the moved pets";
    // Both files must agree with memory; a pet saved in neither the team nor the box would be
    // lost.
    EXPECT_EQ(readSave("petbox.json")["entry"].Size(), 5u);
    // An emptied slot is stored with ID 0 and not removed, which keeps the later pets in their
    // slots.
    EXPECT_EQ(readSave("team.json")["entry"][1]["ID"].GetInt(), 0);
}

TEST_F(CloudSaveTest, TheLeaderAndZoneLocksInMemoryFollowTheFilesTheRestoreRewrites) {
    // Writes the same leader record each time with only the pet's ID changed, so the ID alone
    // tells which file was read.
    const auto leaderFile = [](int id) {
        return std::string(R"({"entry":[{"PetVersion":8,"PetMember":{"ID":)") + std::to_string(id) +
               R"(,"CardLevel":1},"FriendFacebookID":""}]})";
    };
    std::shared_ptr<LevelZone> keyed;
    std::string keyedKey;
    // Searches for a fitting zone instead of naming one. It needs a lock without keys that asks
    // for more than one, so that a single added key is a visible change but does not meet the
    // need.
    for (const std::string& key : LevelZoneContainer::Instance()->getAllKeys()) {
        const auto zone = LevelZoneContainer::Instance()->getLevelZone(key);
        if (zone && zone->getZoneLock() && zone->getZoneLock()->keysNeed > 1 &&
            zone->getZoneLock()->keys.empty()) {
            keyed = zone;
            keyedKey = key;
            break;
        }
    }
    // The zone is used through this pointer below, so the test cannot go on without it.
    ASSERT_TRUE(keyed) << "a zone that opens with keys";
    writeSave("petleader.json", leaderFile(909));
    // The aggregate now holds leader 909 and a lock without keys; what follows changes both.
    ParseHelper::generateGameStateJson();
    // Played on after the cloud copy was made.
    writeSave("petleader.json", leaderFile(900));
    PetLeader::Instance()->loadJson();
    ASSERT_EQ(PetLeader::Instance()->GetLeader()->getPetID(), 900);
    // Gives the lock in memory a key that the aggregate does not know.
    keyed->ZoneLockAddKey("f1", true);

    ParseHelper::restoreJsonFromGameStateJson();
    // The file is checked first, so that a failure on the next line can only mean that memory was
    // not reloaded.
    ASSERT_EQ(compact(readSave("petleader.json")["entry"][0]["PetMember"]["ID"]), "909");
    EXPECT_EQ(PetLeader::Instance()->GetLeader()->getPetID(), 909)
        << "a stale leader would be uploaded and saved over the restored one";
    // Looked up again by its key, because the earlier pointer was taken before the restore.
    const auto zone = LevelZoneContainer::Instance()->getLevelZone(keyedKey);
    ASSERT_TRUE(zone && zone->getZoneLock());
    EXPECT_TRUE(zone->getZoneLock()->keys.empty()) << "a stale lock would be saved over the restored one";
}

TEST_F(CloudSaveTest, ARestoreAnswerThatIsNoMapRestoresNothing) {
    ParseHelper::generateGameStateJson();
    // Emptied after the gather: if either call below still ran the split, the id from the
    // aggregate would be back in this file.
    writeSave("flurry.json", R"({"entry":[]})");
    // A null value and a plain text that happens to be a member's name; neither is a map.
    ParseHelper::restoreProgress(engine::Value());
    ParseHelper::restoreProgress(engine::Value("Player"));
    EXPECT_EQ(entryOf("flurry.json"), "[]");
}
