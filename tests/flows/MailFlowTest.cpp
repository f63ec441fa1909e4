// The inbox download of a connected world map and the mail screen opened from its menu bar: the
// trash is deleted in the cloud first, the download follows that answer, and the screen waits for it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "engine/base/Data.h"
#include "game/WorldMapView.h"
#include "social/FBInfo.h"
#include "social/FriendDataContainer.h"
#include "social/Message.h"
#include "social/MessageBox.h"
#include "social/MessageBoxUI.h"
#include "social/MessageItemUI.h"
#include "social/MessageSendBox.h"
#include "social/MessageTrash.h"
#include "ui/MenuBar.h"
#include "utils/GFCrypto.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// A save file as the game writes it: encrypted JSON in the writable folder.
void writeSave(const std::string& folder, const std::string& name, const std::string& json) {
    // Set by encrypt to the length of its output, which can differ from that of the JSON; exactly
    // that many bytes are written. The stream is a temporary, so the file is closed when the
    // statement ends. The folder must already end with a separator, as the name is simply
    // appended.
    int n = 0;
    const engine::Data data(reinterpret_cast<const uint8_t*>(json.data()), json.size());
    const auto out = GFCrypto::encrypt(data, n);
    std::ofstream(folder + name, std::ios::binary).write(reinterpret_cast<const char*>(out.get()), n);
}

ValueMap lifeRequest(const std::string& id, const std::string& from) {
    // The dates are counted from the virtual clock's start, which puts the message one minute in
    // the past when the test begins. The recipient me1 is the player that id.json names.
    const double now = engine::VirtualClock::kDefaultEpoch;
    return ValueMap{{"fromUserID", Value(from)},
                    {"fromUsername", Value("Bo")},
                    {"messageObject", Value(ValueMap{{"type", Value("life")}})},
                    {"messageType", Value("request")},
                    {"toUserID", Value("me1")},
                    {"objectId", Value(id)},
                    {"createdAt", Value(now - 60)},
                    {"updatedAt", Value(now - 60)}};
}

class MailFlowTest : public FlowFixture {
protected:
    MailFlowTest() {
        // The base fixture has already set up its fresh player, so the connected one is written
        // over it: both files first, then the cached file lookups dropped so that they are found,
        // and loadJson last to read them.
        writeSave(writablePath(), "settings.json",
                  R"({"entry":[{"Music":1,"Sound":1,"FBConnect":1,"Notifications":1,"StarterPicked":1,)"
                  R"("FirstTimeTutorial":0,"DuskfangFree":1}]})");
        writeSave(
            writablePath(), "id.json",
            R"({"entry":[{"fbId":"me1","fbName":"Ann Lee","fbFirstName":"Ann","fbEmail":"a@example.org",)"
            R"("fbGender":"female"}]})");
        engine::FileUtils::getInstance()->purgeCachedEntries();
        FBInfo::connectToSettings();
        Settings::getInstance()->loadJson();
    }
    // The index of the first message of that name the game sent; -1 when none.
    int sentIndex(const std::string& name) const {
        // The tests use the index as a sign that a message has gone out: 0 or more means sent, -1
        // means not yet.
        const auto& all = javaSide.sent();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].name == name)
                return static_cast<int>(i);
        }
        return -1;
    }
};

}  // namespace

TEST_F(MailFlowTest, TheDownloadWaitsForTheTrashsDeletionAndTheMailScreenWaitsForTheDownload) {
    ASSERT_TRUE(Settings::getInstance()->isFBConnected());
    // A request answered earlier waits in the trash; the cloud still holds it.
    MessageTrash::Instance()->saveMessage(Message::Create(lifeRequest("old", "u2")), true);
    // The returned objects are not used; the calls see to it that both boxes exist before the map
    // starts its download.
    MessageBox::Instance();
    MessageSendBox::Instance();

    // The friend u2 appears in both parts of the answer and is also the sender of the old and the
    // new request.
    const ValueMap friends{
        {"PlayerStatusArray", Value(ValueVector{Value(ValueMap{{"UserID", Value("u2")}})})},
        {"PlayerFriendsDict", Value(ValueMap{{"u2", Value(ValueMap{{"first_name", Value("Bo")}})}})}};
    // The replies are scripted before the map is created, because the map starts asking in its
    // first frames.
    javaSide.on("isFacebookConnected")
        .replyNamed(WorldMap::kFacebookReply, ValueMap{{"Connected", Value("YES")}});
    javaSide.on("getAppFriendsPlayerStatusForFriendPetLeader").replyNamed(WorldMap::kFriendsReply, friends);
    // The two delays keep the steps apart: the deletion is answered after 1 second and the
    // download after 2, which leaves time to look at the state in between.
    javaSide.on("messageTrashDeleteMsg")
        .replyNamed("afterMessageTrashDumped", ValueMap{{"success", Value(true)}})
        .afterSeconds(1.0);
    javaSide.on("fetchMessageEntryParse")
        .replyNamed("fetchedMessageFromParse",
                    ValueMap{{"success", Value(true)},
                             {"MessageList", Value(ValueVector{Value(lifeRequest("new", "u2"))})}})
        .afterSeconds(2.0);

    director()->replaceScene(WorldMap::createScene());
    runFrames(5);
    WorldMap* map = running<WorldMap>();
    ASSERT_NE(map, nullptr);
    // On a failure the dump lists what the Java side was sent.
    ASSERT_GE(sentIndex("messageTrashDeleteMsg"), 0) << javaSide.dumpText();
    EXPECT_EQ(javaSide.lastParams("messageTrashDeleteMsg").asValueMap().at("ObjectIdList").asValueVector(),
              (ValueVector{Value("old")}));
    // The box already reports a download although the fetch has not gone out, so that state also
    // covers the wait for the deletion.
    EXPECT_EQ(sentIndex("fetchMessageEntryParse"), -1) << "the download waits for the trash's answer";
    EXPECT_TRUE(MessageBox::Instance()->isDownloadingMessage());

    // The mail button while the download runs.
    gftest::worldmap::menuBar(map)->loadFriends();
    ASSERT_TRUE(reach("MessageBoxUI scene", 2)) << runningName();
    auto* screen = running<MessageBoxUI>();
    ASSERT_NE(screen, nullptr);
    // Opened too early, the screen polls instead of showing an empty list as its result.
    EXPECT_TRUE(screen->isPolling());
    EXPECT_FALSE(screen->isLoaded());

    // The fetch goes out once the deletion is answered, and by then the trash must have been
    // emptied. The screen still has nothing to show, as the messages are 2 seconds away.
    ASSERT_TRUE(runUntil([this] { return sentIndex("fetchMessageEntryParse") >= 0; }, 2));
    EXPECT_TRUE(MessageTrash::Instance()->getContainer()->empty());
    EXPECT_FALSE(screen->isLoaded());

    // The limit of 4 seconds leaves room for the 2 second answer and the screen's next poll.
    ASSERT_TRUE(runUntil([screen] { return screen->isLoaded(); }, 4));
    EXPECT_FALSE(screen->isPolling());
    // A single row with the id "new" shows that the deleted request "old" did not come back with
    // the download.
    ASSERT_EQ(screen->getRows().size(), 1u);
    EXPECT_EQ(screen->getRows()[0]->getMessage()->objectId, "new");
}
