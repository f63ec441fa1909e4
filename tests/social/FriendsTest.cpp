/*
 * Checks how snapshots of friends are read, stored and used to borrow a pet. PlayerStatus builds a
 * snapshot from JSON or from a bridge value, and FriendDataContainer writes a cloud answer to two
 * files, loads them back with one friend per id and announces this with an event. FriendData then
 * puts a friend's leader pet into friendpetleader.json, from which later stages read it. Data of
 * the wrong kind or outside the pet tables must leave defaults or earlier contents in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "SocialTest.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "social/FriendData.h"
#include "social/FriendDataContainer.h"
#include "social/PlayerStatus.h"

namespace {

// A pet record that the pet tables accept. Tests rely on its card level of 2, which differs from
// the lowest level, 1.
constexpr const char* kPet900 =
    R"({"ID":900,"Version":4,"ExpLevel":1,"CardLevel":2,"CardAddAtk":5,"CardAddDef":0,"CardAddMove":0,)"
    R"("CardAddHp":0,"CardAddCrit":0,"TraitID":3})";

// Builds one friend's snapshot as JSON text. The extra text is put in before the closing brace, so
// it has to begin with a comma. FriendFacebookID is left empty, which lets a test show that the
// lender's id comes from UserID.
std::string snapshot(const std::string& id, const std::string& extra = "") {
    return R"({"UserID":")" + id +
           R"(","Player":[{"Beans":10,"Gems":1,"Hearts":5,"Lives":3,"Petboxrows":4,"Avatar":2}],)" +
           R"("TeamLeader":[{"PetVersion":8,"PetMember":)" + kPet900 + R"(,"FriendFacebookID":""}])" + extra +
           "}";
}

// Adds a counter for the container's loaded event to the shared fixture.
class FriendsTest : public SocialTest {
protected:
    int loadedEvents() const { return loaded_; }
    // Call this before the container is first used, or an event from that first load goes
    // uncounted. The listener keeps a pointer to the fixture and is valid only while the test
    // runs.
    void countLoadedEvents() {
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            FriendDataContainer::kLoadedEvent, [this](engine::CustomEvent*) { ++loaded_; });
    }

private:
    int loaded_ = 0;
};

}  // namespace

TEST_F(FriendsTest, SnapshotsReadBackFromTheirJsonAndValueForms) {
    const std::string json = snapshot(
        "u2", R"(,"Team":[{"ID":900}],)"
              R"("ScoreOnlyProgress":[{"red1Progress":{"entry":[{"lmaxscore":2500,"maxscore":0},)"
              R"({"lmaxscore":0,"maxscore":0}]}}],"Arena":[{"season":3,"floor":12,"score":9000,)"
              R"("conquered":40,"timeFrom":1714000000,"timeTo":1716600000}],"updatedAt":1714000000.75)");
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    const std::shared_ptr<PlayerStatus> fromJson = PlayerStatus::Create(doc);
    const std::shared_ptr<PlayerStatus> fromMap = PlayerStatus::Create(value(json).asValueMap());
    // Both forms must give the same snapshot, so they share one set of checks.
    for (const auto& status : {fromJson, fromMap}) {
        EXPECT_EQ(status->UserID, "u2");
        EXPECT_EQ(status->Player->Avatar, 2);
        EXPECT_EQ(status->Player->Lives, 3);
        ASSERT_EQ(status->Team->size(), 1u);
        EXPECT_EQ(status->Team->front()->getPetID(), 900);
        EXPECT_EQ(status->TeamLeader->GetLeader()->getPetID(), 900);
        // Stage numbers count from 0 here: 2500 is the score of the first of the two entries.
        EXPECT_EQ(status->Scores->getStageScoreProgress("red1Progress", 0).lmaxscore, 2500u);
        EXPECT_EQ(status->ArenaProgress->floor, 12);
        // The friend's progress is an object of its own; were it the player's shared Arena,
        // reading a friend would overwrite the player's floor and score.
        EXPECT_FALSE(status->ArenaProgress->isSingleton());
    }
    // A file keeps whole seconds, the bridge whole milliseconds.
    EXPECT_EQ(fromJson->updatedAt.time_since_epoch().count(), 1714000000LL * 1000000000LL);
    // The expected count is in nanoseconds: 1714000000.75 seconds are 1714000000750 milliseconds,
    // times one million. The JSON form above dropped the .75.
    EXPECT_EQ(fromMap->updatedAt.time_since_epoch().count(), 1714000000750LL * 1000000LL);
    EXPECT_FALSE(saveExists("arena.json")) << "a friend's arena progress never saves";
}

TEST_F(FriendsTest, MissingMembersKeepTheFreshSnapshot) {
    rapidjson::Document doc;
    // An empty list and a null are both treated like a missing member.
    doc.Parse(R"({"UserID":"u2","Arena":[],"TeamLeader":null})");
    const auto fromJson = PlayerStatus::Create(doc);
    EXPECT_EQ(fromJson->ArenaProgress->season, 0);
    const auto fromMap = PlayerStatus::Create(value(R"({"UserID":"u2","Player":"x","Team":7})").asValueMap());
    // The leader record exists even when the answer has none; it just holds a pet that is not
    // valid, so callers can go through it without a null check.
    ASSERT_TRUE(fromMap->TeamLeader);
    EXPECT_FALSE(fromMap->TeamLeader->GetLeader()->isValid());
    EXPECT_TRUE(fromMap->Team->empty());
    EXPECT_EQ(fromMap->Player->Avatar, 0);

    // Lends its allocator to the values built below, and so has to outlive them.
    rapidjson::Document out;
    EXPECT_EQ(compact(PlayerStatus::Create()->getJsonValue(out.GetAllocator())), "{}");
    // Members that could not be used are not written back as defaults: Player and Team are gone,
    // and only the id remains.
    EXPECT_EQ(compact(fromMap->getJsonValue(out.GetAllocator())), R"({"UserID":"u2"})");
}

TEST_F(FriendsTest, TheFriendsLoadOnlyWithBothFiles) {
    countLoadedEvents();
    // The snapshots lie in a list inside the entry list. The name dictionary is not written, which
    // is why nothing loads.
    writeSave("parsefriends.json", "{\"entry\":[[" + snapshot("u2") + "]]}");
    FriendDataContainer* friends = FriendDataContainer::Instance();
    EXPECT_TRUE(friends->getContainer()->empty());
    EXPECT_FALSE(FriendDataContainer::IsLoaded());
    EXPECT_EQ(loadedEvents(), 0);
    // These two names are known without any file, while u2 stays unknown because its file was not
    // loaded.
    EXPECT_TRUE(friends->isHaveUserID("Dev Fennimore"));
    EXPECT_TRUE(friends->isHaveUserID("Glimmerfin"));
    EXPECT_FALSE(friends->isHaveUserID("u2"));
}

TEST_F(FriendsTest, TheCloudAnswerIsStoredAndReadBackOnePerId) {
    countLoadedEvents();
    FriendDataContainer* friends = FriendDataContainer::Instance();
    // The answer holds u3, u2, a second u3 with another avatar and a snapshot without an id, and
    // the dictionary names u9, who has no snapshot.
    const engine::Value answer =
        value("{\"PlayerStatusArray\":[" + snapshot("u3") + "," + snapshot("u2") + "," +
              R"({"UserID":"u3","Player":[{"Avatar":9}]},{"Player":[]}],)" +
              R"("PlayerFriendsDict":{"u2":{"first_name":"Bo"},"u9":{"first_name":"Cy"}}})");
    friends->restoreFromValueMap(answer.asValueMap());
    EXPECT_TRUE(saveExists("parsefriends.json"));
    EXPECT_EQ(readSaveText("friendsdict.json"),
              R"({"entry":[{"u2":{"first_name":"Bo"},"u9":{"first_name":"Cy"}}]})");
    EXPECT_TRUE(FriendDataContainer::IsLoaded());
    // One answer gives one event, although it fills two files.
    EXPECT_EQ(loadedEvents(), 1);
    // The ids come out in sorted order, not in the order of the answer, and the snapshot without
    // an id is left out.
    EXPECT_EQ(*friends->getFriendIdList(), (std::vector<std::string>{"u2", "u3"}));
    EXPECT_EQ(*friends->getFriendDataById("u2")->getFirstName(), "Bo");
    EXPECT_EQ(*friends->getFriendDataById("u3")->getFirstName(), "") << "no name in the dictionary";
    EXPECT_EQ(friends->getFriendDataById("u3")->getPlayerStatus()->Player->Avatar, 2)
        << "the first snapshot wins";
    // A name in the dictionary alone does not make a friend.
    EXPECT_EQ(friends->getFriendDataById("u9"), nullptr);

    // Members of the wrong kind leave the files alone.
    friends->restoreFromValueMap(
        value(R"({"PlayerStatusArray":{"u4":1},"PlayerFriendsDict":[1]})").asValueMap());
    EXPECT_EQ(*friends->getFriendIdList(), (std::vector<std::string>{"u2", "u3"}));
}

TEST_F(FriendsTest, TheBorrowedPetTravelsInItsFileWithTheLendersId) {
    rapidjson::Document doc;
    const std::string json = snapshot("u2");
    doc.Parse(json.c_str());
    FriendData lender;
    // Only the snapshot is set; both the pet and the lender's id are taken from it when saving.
    lender.setPlayerStatus(PlayerStatus::Create(doc));
    ASSERT_TRUE(lender.saveFriendPetLeaderJson());
    const rapidjson::Document file = readSave("friendpetleader.json");
    EXPECT_STREQ(file["entry"][0]["FriendFacebookID"].GetString(), "u2")
        << "the lender comes from the friend list, not from the friend's own leader record";

    // The next stages read the same file again.
    for (int stage = 0; stage < 2; ++stage) {
        // A new object each round, so the pet can only come from the file.
        FriendData borrowed;
        borrowed.setUp();
        borrowed.loadFromFriendPetLeaderJson();
        EXPECT_EQ(borrowed.getPlayerStatus()->UserID, "u2");
        EXPECT_EQ(borrowed.getLeaderPet()->getPetID(), 900);
        EXPECT_EQ(borrowed.getLeaderPet()->CardLevel, 2);
    }
}

TEST_F(FriendsTest, ABorrowedPetOutsideThePetTablesIsNoPet) {
    // Each record breaks a different limit: an attack bonus of 999 where 5 is accepted at the same
    // card level, 40 extra hit points at card level 1, and a pet ID that the tables do not have.
    const char* records[] = {
        R"({"ID":900,"Version":4,"ExpLevel":1,"CardLevel":2,"CardAddAtk":999,"CardAddDef":0,"CardAddMove":0,"CardAddHp":0,"CardAddCrit":0,"TraitID":3})",
        R"({"ID":900,"Version":4,"ExpLevel":1,"CardLevel":1,"CardAddAtk":0,"CardAddDef":0,"CardAddMove":0,"CardAddHp":40,"CardAddCrit":0,"TraitID":3})",
        R"({"ID":4321,"Version":4,"CardLevel":1})",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        writeSave("friendpetleader.json", std::string(R"({"entry":[{"PetVersion":8,"PetMember":)") + record +
                                              R"(,"FriendFacebookID":"u2"}]})");
        FriendData borrowed;
        borrowed.loadFromFriendPetLeaderJson();
        EXPECT_FALSE(borrowed.getLeaderPet()->isValid());
    }
    // A card level below the least is raised to it, not refused.
    writeSave("friendpetleader.json",
              R"({"entry":[{"PetVersion":8,"PetMember":{"ID":900,"Version":4,"ExpLevel":1,"CardLevel":0,)"
              R"("CardAddAtk":0,"CardAddDef":0,"CardAddMove":0,"CardAddHp":0,"CardAddCrit":0,"TraitID":3},)"
              R"("FriendFacebookID":"u2"}]})");
    // Level 0 becomes 1. All bonuses in this record are 0, so nothing else in it exceeds what the
    // raised level allows.
    FriendData raised;
    raised.loadFromFriendPetLeaderJson();
    EXPECT_EQ(raised.getLeaderPet()->CardLevel, 1);

    // Without a file, loading still leaves a leader pet and a snapshot that can be asked, the one
    // not valid and the other without an id.
    FriendData none;
    removeSave("friendpetleader.json");
    none.loadFromFriendPetLeaderJson();
    EXPECT_FALSE(none.getLeaderPet()->isValid());
    EXPECT_EQ(none.getPlayerStatus()->UserID, "");
}
