/*
 * Checks what the game sends over its bridge: the name of each message and the exact text of its
 * parameters. The tests call ParseHelper, FacebookHelper or the Arena and then ask js_, the
 * fixture's recorder, what arrived and in which order. Two further groups cover the signed link
 * for sharing a pet and the pair of messages that follows an arena win. The recorder gathers
 * everything sent within a test, so totals are compared as well as single messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SocialTest.h"
#include "data/ItemOrPetDropInfo.h"
#include "data/PetMaster.h"
#include "social/Arena.h"
#include "social/FBInfo.h"
#include "social/FacebookHelper.h"
#include "social/ParseHelper.h"
#include "testing/LogCapture.h"

namespace {

class BridgeMessagesTest : public SocialTest {};

// A message name, the call that should send it and its parameters as text. The text "null" means
// that no parameters go along, which is different from the empty object "{}".
struct MessageCase {
    const char* name;
    std::function<void()> send;
    const char* params;
};

}  // namespace

TEST_F(BridgeMessagesTest, EachOperationSendsItsMessageWithExactlyItsParameters) {
    // Only the friend's id and the friend's pet 909 appear in the expected message; the kind
    // "gift" and the number 20808 do not.
    ItemOrPetDropInfo gift("gift", 20808);
    gift.friendUserId = "u2";
    gift.friendLeaderPetId = 909;
    const MessageCase cases[] = {
        {"isFacebookConnected",
         [] { ParseHelper::isFacebookConnected("WorldMapIsFacebookConnectedSucceed"); },
         R"({"CallbackName":"WorldMapIsFacebookConnectedSucceed"})"},
        {"loginFacebook", [] { ParseHelper::loginFacebook(); },
         R"({"permission":["public_profile","user_friends","email"]})"},
        {"logoutFacebook", [] { ParseHelper::logoutFacebook(); }, "null"},
        {"loadPlayerData", [] { ParseHelper::loadOnlineData(); }, "null"},
        {"getAppFriendsPlayerStatusForFriendPetLeader",
         [] { ParseHelper::getAppFriendsPlayerStatusForFriendPetLeader(); }, "{}"},
        {"sendFacebookConnectGift", [] { ParseHelper::sendFacebookConnectGift(); },
         R"({"FacebookConnectGiftBean":200})"},
        {"sendFriendGift",
         [&] {
             // The same gift twice must give two equal entries, so gifts are not merged by friend.
             ParseHelper::sendGiftToFriend({gift, gift});
         },
         R"({"List":[{"FromFriendID":"u2","FromFriendPetID":909},{"FromFriendID":"u2","FromFriendPetID":909}]})"},
        {"inviteFriend", [] { FacebookHelper::inviteFriend("selectFriendPetUIInviteFriend"); },
         R"({"Callback":"selectFriendPetUIInviteFriend"})"},
        {"askFriendForKey",
         [] {
             // The parameters are compared as one text, so member order counts: Area comes first
             // although it is the second argument.
             FacebookHelper::askFriendForKey({"u2", "u3"}, "red1.json");
         },
         R"({"Area":"red1.json","FriendIds":["u2","u3"]})"},
        {"askFriendForLife", [] { FacebookHelper::askFriendForLife({"u3"}); }, R"({"FriendIds":["u3"]})"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        // An assertion here ends the whole test, because the parameters of a message that was not
        // sent exactly once say nothing useful.
        ASSERT_EQ(js_.count(c.name), 1u);
        EXPECT_EQ(text(js_.lastParams(c.name)), c.params);
    }
    EXPECT_TRUE(js_.malformed().empty());
    // Each name was seen once, so an equal total proves that no call sent an extra message.
    EXPECT_EQ(js_.sent().size(), std::size(cases));
}

TEST_F(BridgeMessagesTest, NoFriendGiftGoesOutForAnEmptyList) {
    // An empty list is dropped before the bridge instead of being sent as an empty "List".
    ParseHelper::sendGiftToFriend({});
    EXPECT_EQ(js_.count("sendFriendGift"), 0u);
}

TEST_F(BridgeMessagesTest, Md5MatchesTheReferenceVectors) {
    // Empty input has a digest too. The digests are 32 lowercase hex digits, the same form as the
    // s value in the share link.
    EXPECT_EQ(FacebookHelper::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(FacebookHelper::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(FacebookHelper::md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST_F(BridgeMessagesTest, TheShareLinkIsSignedOverTheRawQueryValues) {
    // Everything the link depends on is passed in here, so the expected signature is a constant.
    // The two calls differ in pet and analytics id, and s differs with them. In the second, "&"
    // becomes %26 and "=" becomes %3D, which keeps fid a single value.
    EXPECT_EQ(FacebookHelper::getShareNewPetLink(1234, "test-flurry-id", "https://h.invalid/",
                                                 "abcdefghijklmnopqrstuv"),
              "https://h.invalid/index.php/petget?p=1234&t=c&cv=7&av=2017052901&fid=test-flurry-id"
              "&s=6ab8fa2f0ac834120266840b2aee394f&lang=en");
    // An analytics id from the Java side cannot add query parameters; the signature covers it unencoded.
    EXPECT_EQ(
        FacebookHelper::getShareNewPetLink(900, "a&b=c", "https://h.invalid/", "abcdefghijklmnopqrstuv"),
        "https://h.invalid/index.php/petget?p=900&t=c&cv=7&av=2017052901&fid=a%26b%3Dc"
        "&s=cbe59a642ac37ae257909bb7d8e44441&lang=en");
}

TEST_F(BridgeMessagesTest, SharingAPetSendsTheLinkWithoutLoggingTheSigningWord) {
    // Created before the call, so that it sees what the call logs.
    engine::testing::LogCapture logs;
    FacebookHelper::fbShareNewPet(PetMaster::Instance()->getPetPtrById(900),
                                  "MonthlyStampDialogGetPetUIShare");
    ASSERT_EQ(js_.count("fbShareNewPet"), 1u);
    const engine::ValueMap params = js_.lastParams("fbShareNewPet").asValueMap();
    EXPECT_EQ(params.at("CallbackName").asString(), "MonthlyStampDialogGetPetUIShare");
    EXPECT_EQ(params.at("URL").asString(), FacebookHelper::getShareNewPetLink(900));
    // rfind with position 0 tests for a prefix: it returns 0 only when the link starts with this
    // text. The closing "&" also pins the pet number, so 9001 would not match.
    EXPECT_EQ(params.at("URL").asString().rfind("https://link.glimmerfin.invalid/index.php/petget?p=900&", 0),
              0u);
    EXPECT_FALSE(logs.contains("glimmerfin-share"));
}

TEST_F(BridgeMessagesTest, TheArenaUploadAlwaysFollowsAFullCloudSave) {
    // Needed for any upload: while not connected, a win is only saved locally.
    connectAs("me1");
    const std::shared_ptr<Arena> arena = Arena::Instance();
    arena->season = 3;
    arena->conquered = 40;
    arena->timeFrom = 1714000000;
    arena->timeTo = 1716600000;
    // This single call has to cause both messages checked below.
    arena->saveArenaProgressAtFloor(12, 9000);

    ASSERT_EQ(js_.sent().size(), 2u);
    // The recorder keeps the sending order, so index 0 is the full save and index 1 the arena
    // upload.
    EXPECT_EQ(js_.sent()[0].name, "savePlayerData");
    EXPECT_EQ(js_.sent()[1].name, "saveArenaProgress");
    const engine::ValueMap cloud = js_.lastParams("savePlayerData").asValueMap();
    for (const char* key : {"UserID", "Player", "Settings", "Team", "TeamLeader", "ScoreOnlyProgress",
                            "Arena", "NumberOfLandMarks"})
        EXPECT_EQ(cloud.count(key), 1u) << key;
    // Eight names were found above, so a size of eight means that nothing else is in the save.
    EXPECT_EQ(cloud.size(), 8u);
    EXPECT_EQ(cloud.at("UserID").asString(), "me1");
    EXPECT_EQ(cloud.at("NumberOfLandMarks").asInt(), 8);
    // The full save carries the progress as a list with one map and lowercase names, while the
    // arena upload further down is one flat object with capitalised names.
    EXPECT_EQ(
        text(cloud.at("Arena")),
        R"([{"conquered":40,"floor":12,"score":9000,"season":3,"timeFrom":1714000000.0,"timeTo":1716600000.0}])");
    // The full save also leaves its aggregate on disk.
    EXPECT_TRUE(saveExists("gamestate.json"));
    // No best season was recorded in this test, so both of its members are sent as 0 and not left
    // out.
    EXPECT_EQ(text(js_.lastParams("saveArenaProgress")),
              R"({"BestSeason":0,"BestSeasonRank":0,"Conquered":40,"FBIDFromJson":"me1","FBName":"Ann",)"
              R"("Floor":12,"Flurry":[{"flurryId":""}],"Score":9000,"Season":3,"TimeFrom":1714000000.0,)"
              R"("TimeTo":1716600000.0})");
}
