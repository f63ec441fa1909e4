/*
 * Checks the player's chosen leader pet: how it is loaded, saved, matched with the pets in PetBox
 * and copied for friends. The own leader is the singleton behind Instance(), kept in
 * petleader.json, and it posts PET_LEADER_CHANGED when set. Leaders made with Create() hold the
 * same record but neither post nor write that file. A usual test fills the box, writes the file
 * and then calls own(), because the leader reads both at that moment. Unusable input gives an
 * empty leader, not an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "PetTest.h"
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "testing/LogCapture.h"

namespace {

class PetLeaderTest : public PetTest {
protected:
    PetLeaderTest() {
        PetBox::getInstance()->reset();
        // The handler reads the file while the event is being delivered, which is how a test can
        // tell that saving came before posting.
        listener_ = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "PET_LEADER_CHANGED", [this](engine::CustomEvent* e) {
                ++events_;
                userData_ = e->getUserData();
                fileAtEvent_ = readSaveText("petleader.json");
            });
    }
    // The own leader reads this test's folder again.
    static PetLeader* own() {
        // The singleton keeps the leader of an earlier test, so a test must write its files before
        // calling this.
        PetLeader* leader = PetLeader::Instance();
        leader->reset();
        return leader;
    }

    int events_ = 0;
    // Starts as a non-null pointer so that finding nullptr later proves that the event set it.
    void* userData_ = reinterpret_cast<void*>(1);
    std::string fileAtEvent_;
    engine::RefPtr<engine::CustomListener> listener_;
};

// The exact text matters, because the tests compare whole files, including the key order and the
// missing spaces.
const char* kDefaultLeaderFile =
    R"({"entry":[{"ID":0,"PetMember":{"ID":0},"PetVersion":8,"FriendFacebookID":""}]})";

TEST_F(PetLeaderTest, FirstStartWritesTheEmptyLeader) {
    PetLeader* leader = own();
    EXPECT_EQ(readSaveText("petleader.json"), kDefaultLeaderFile);
    EXPECT_FALSE(leader->GetLeader()->isValid());
    EXPECT_EQ(leader->getPetVersion(), 8);
    EXPECT_EQ(*leader->GetFriendFacebookID(), "");
    EXPECT_TRUE(leader->getValueVector().empty());
}

TEST_F(PetLeaderTest, LeaderOfTheTeamIsTheTeamPetItself) {
    PetBox* box = PetBox::getInstance();
    box->addPetToPetBoxById(912);
    box->addPetToTeam(0);
    // The team slot depends on the pet, not on the order of adding: 912 lands in slot 4, while 909
    // lands in slot 3 in the cloud test below.
    PetMember teamPet = box->getTeamMember(4);
    teamPet.CardLevel = 2;
    teamPet.TraitID = 5;
    box->updatePetData(teamPet);
    // The file disagrees with the team pet on purpose, with card level 1 and trait 3 against 2 and
    // 5. Reading 2 and 5 back shows that the team pet wins over the saved copy.
    writeSave(
        "petleader.json",
        R"({"entry":[{"ID":912,"PetMember":{"ID":912,"Version":4,"ExpLevel":1,"CardLevel":1,"TraitID":3},)"
        R"("PetVersion":8,"FriendFacebookID":""}]})");
    PetLeader* leader = own();
    EXPECT_EQ(leader->GetLeader()->CardLevel, 2);
    EXPECT_EQ(leader->GetLeader()->TraitID, 5);
    EXPECT_TRUE(leader->IsLeader(box->getTeamMember(4)));

    // It follows the pet when the pet moves into the box.
    box->removePetFromTeam(4);
    const PetMember inBox = box->getPetArr()[0];
    EXPECT_TRUE(leader->IsLeader(inBox));

    // Released, it names no owned pet: neither the copy of it nor a fresh pet of its kind.
    box->releaseFromPetBox(0u);
    EXPECT_FALSE(leader->IsLeader(inBox));
    box->addPetToPetBoxById(912);
    EXPECT_FALSE(leader->IsLeader(PetMaster::Instance()->getPetById(912)));
    EXPECT_FALSE(leader->IsLeader(box->getPetArr()[0]));
}

TEST_F(PetLeaderTest, LeaderNotInTheTeamKeepsItsOwnValues) {
    // The box is empty here, so nothing can replace the saved values and synWithPetBox has nothing
    // to match. Card version 1 is raised to 4 on loading, while PetVersion is a separate figure
    // and stays 9.
    writeSave("petleader.json",
              R"({"entry":[{"ID":935,"PetMember":{"ID":935,"Version":1,"CardLevel":3},"PetVersion":9,)"
              R"("FriendFacebookID":"abc"}]})");
    PetLeader* leader = own();
    EXPECT_EQ(leader->GetLeader()->getPetID(), 935);
    EXPECT_EQ(leader->GetLeader()->Version, 4);  // migrated
    EXPECT_EQ(leader->getPetVersion(), 9);
    EXPECT_EQ(*leader->GetFriendFacebookID(), "abc");
    EXPECT_FALSE(leader->synWithPetBox());
}

TEST_F(PetLeaderTest, LeaderOfAKindTheTableDoesNotKnowIsWrittenBackAsRead) {
    // "Custom" is a key the pet record does not know. Even so the file must come back unchanged,
    // so that saving does not destroy the data of a pet this table lacks.
    const char* file = R"({"entry":[{"ID":4444,"PetMember":{"ID":4444,"Version":4,"Custom":7},)"
                       R"("PetVersion":8,"FriendFacebookID":""}]})";
    writeSave("petleader.json", file);
    PetLeader* leader = own();
    EXPECT_FALSE(leader->GetLeader()->isValid());
    ASSERT_TRUE(leader->saveJson());
    EXPECT_EQ(readSaveText("petleader.json"), file);
}

TEST_F(PetLeaderTest, DamagedFileIsReplacedByTheDefault) {
    // In turn: FriendFacebookID is absent, PetVersion is text and PetMember is a number. Each one
    // rejects the whole record, although the pet id 935 is readable.
    for (const char* damaged :
         {R"({"entry":[{"ID":935,"PetMember":{"ID":935},"PetVersion":8}]})",
          R"({"entry":[{"ID":935,"PetMember":{"ID":935},"PetVersion":"8","FriendFacebookID":""}]})",
          R"({"entry":[{"ID":935,"PetMember":7,"PetVersion":8,"FriendFacebookID":""}]})"}) {
        writeSave("petleader.json", damaged);
        PetLeader* leader = own();
        EXPECT_FALSE(leader->GetLeader()->isValid()) << damaged;
        EXPECT_EQ(readSaveText("petleader.json"), kDefaultLeaderFile) << damaged;
    }
    // A pet record without a usable kind is an empty leader.
    writeSave("petleader.json",
              R"({"entry":[{"PetMember":{"ID":"x"},"PetVersion":8,"FriendFacebookID":""}]})");
    EXPECT_FALSE(own()->GetLeader()->isValid());
}

TEST_F(PetLeaderTest, SettingTheOwnLeaderPostsAfterSaving) {
    PetLeader* leader = own();
    // Loading through own() may post events as well, so only the difference is checked.
    const int before = events_;
    // With false the change is announced but not saved, so the file still holds the default.
    leader->SetLeader(PetMaster::Instance()->getPetById(909), false);
    EXPECT_EQ(events_, before + 1);
    EXPECT_EQ(userData_, nullptr);
    EXPECT_EQ(readSaveText("petleader.json"), kDefaultLeaderFile);

    // The pointer form shares the pet instead of copying it: GetLeader() must return this same
    // object.
    auto pet = PetMaster::Instance()->getPetPtrById(914);
    leader->SetLeader(pet, true);
    EXPECT_EQ(events_, before + 2);
    EXPECT_NE(fileAtEvent_.find("\"ID\":914"), std::string::npos);
    EXPECT_EQ(leader->GetLeader(), pet);

    // Other leaders neither save nor post.
    auto friendLeader = PetLeader::Create();
    friendLeader->SetLeader(PetMaster::Instance()->getPetById(900), true);
    EXPECT_EQ(events_, before + 2);
    EXPECT_FALSE(friendLeader->saveJson());
    EXPECT_EQ(friendLeader->getPetVersion(), 8);
}

TEST_F(PetLeaderTest, FriendsLeaderFromValuesAndFromJson) {
    PetLeader* leader = own();
    PetMember pet = PetMaster::Instance()->getPetById(1155);
    pet.CardLevel = 2;
    leader->SetLeader(pet, true);
    leader->SetFriendFacebookID("friend-1");
    // The list holds exactly one record, in the form that Create() takes back.
    const engine::ValueVector values = leader->getValueVector();
    ASSERT_EQ(values.size(), 1u);

    const auto copy = PetLeader::Create(values);
    EXPECT_FALSE(copy->isOwn());
    EXPECT_EQ(copy->GetLeader()->getValueMap(), leader->GetLeader()->getValueMap());
    EXPECT_EQ(*copy->GetFriendFacebookID(), "friend-1");

    // The friend-pet file written with the same record reads back through the JSON form.
    ASSERT_TRUE(copy->saveJsonWithFilename("friendpetleader.json"));
    rapidjson::Document doc = readSave("friendpetleader.json");
    // Create() expects the "entry" array, not the whole document around it.
    const auto fromJson = PetLeader::Create(doc["entry"]);
    EXPECT_EQ(fromJson->GetLeader()->getPetID(), 1155);
    EXPECT_EQ(fromJson->GetLeader()->CardLevel, 2);
    EXPECT_EQ(*fromJson->GetFriendFacebookID(), "friend-1");

    rapidjson::Document nullId;
    // A null friend id counts as empty and keeps the pet, but a null PetVersion makes the whole
    // record unusable.
    nullId.Parse(R"([{"PetMember":{"ID":900},"PetVersion":3,"FriendFacebookID":null}])");
    EXPECT_EQ(*PetLeader::Create(nullId)->GetFriendFacebookID(), "");
    nullId.Parse(R"([{"PetMember":{"ID":900},"PetVersion":null,"FriendFacebookID":"x"}])");
    EXPECT_FALSE(PetLeader::Create(nullId)->GetLeader()->isValid());

    // Unusable values from outside reset the leader.
    for (const engine::ValueVector& bad :
         {engine::ValueVector{}, engine::ValueVector{engine::Value(3)},
          engine::ValueVector{engine::Value(engine::ValueMap{})},
          engine::ValueVector{engine::Value(engine::ValueMap{{"PetVersion", engine::Value(8)},
                                                             {"PetMember", engine::Value(5)},
                                                             {"FriendFacebookID", engine::Value("")}})}}) {
        EXPECT_FALSE(PetLeader::Create(bad)->GetLeader()->isValid());
    }
}

TEST_F(PetLeaderTest, CloudRestoreOfTheOwnLeaderSavesAndSynchronises) {
    PetBox* box = PetBox::getInstance();
    box->addPetToPetBoxById(909);
    box->addPetToTeam(0);
    PetLeader* leader = own();
    engine::ValueMap record;
    engine::ValueMap petMap = PetMaster::Instance()->getPetById(909).getValueMap();
    // Card level 7 differs from the pet in the team, so the restored record is no exact copy of
    // it. It must be matched with the team pet all the same.
    petMap["CardLevel"] = engine::Value(7);
    record["PetVersion"] = engine::Value(8);
    record["PetMember"] = engine::Value(petMap);
    record["FriendFacebookID"] = engine::Value("");
    leader->restoreFromValueVector(engine::ValueVector{engine::Value(record)});
    EXPECT_TRUE(leader->IsLeader(box->getTeamMember(3)));
    EXPECT_NE(readSaveText("petleader.json").find("\"ID\":909"), std::string::npos);

    // An empty list is a valid restore: it clears the leader and overwrites the file with the
    // default.
    leader->restoreFromValueVector({});
    EXPECT_FALSE(leader->GetLeader()->isValid());
    EXPECT_EQ(readSaveText("petleader.json"), kDefaultLeaderFile);
}

}  // namespace
