// The game online through the host's own simulated Java side (not the scripted one): the login from
// the title, friends and their mail, a borrowed pet, the arena, the store and the calendar with the
// host's loopback date.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "FlowFixture.h"
#include "LoopbackDateServer.h"
#include "SampleProfiles.h"
#include "SimulatedJavaSide.h"
#include "StartScreen.h"
#include "board/GridCellNode.h"
#include "board/StagePet.h"
#include "data/PetDex.h"
#include "engine/base/Json.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/network/CurlHttpClient.h"
#include "engine/network/HttpClient.h"
#include "game/WorldMapView.h"
#include "javaside/Cloud.h"
#include "javaside/SampleFriends.h"
#include "javaside/Seasons.h"
#include "shop/BillingHelper.h"
#include "shop/DailyStampUI.h"
#include "shop/MonthlyStamp.h"
#include "shop/MonthlyStampDialogUI.h"
#include "social/Arena.h"
#include "social/ArenaManager.h"
#include "social/ArenaRankingList.h"
#include "social/ArenaSeason.h"
#include "social/ArenaSeasonData.h"
#include "social/FBInfo.h"
#include "social/FriendDataContainer.h"
#include "social/Message.h"
#include "social/MessageBox.h"
#include "social/MessageObject.h"
#include "stage/StagePetPanel.h"
#include "testing/TempDir.h"
#include "ui/ButtonQM.h"
#include "ui/NodeUtils.h"
#include "utils/QMNetworkTime.h"

namespace {

using engine::Value;
using engine::ValueMap;

// Besides naming the person who logs in, this id is the sender that `reachedFriend()` looks for
// and part of the name of the save file in the cloud folder.
constexpr const char* kPlayer = "1000001";  // the sample person of the simulated phone

// Each test gets a fresh phone over a temporary cloud folder. Tests drive the game through its
// singletons and screens, let frames run until the phone's answers are in, then compare the game's
// state with what the cloud holds. Members are destroyed in reverse order, so the phone goes
// first, while the folder and the list that its callback writes to still exist.
class OnlineFlowTest : public FlowFixture {
protected:
    // The singletons are dropped before the phone is made, so what a test reads from them comes
    // from this phone's answers and not from an earlier test.
    OnlineFlowTest() {
        // Singletons that other tests of this process may have left behind.
        Arena::resetInstance();
        ArenaSeason::resetInstance();
        FriendDataContainer::resetInstance();
        PetDex::resetInstance();
        phone = makePhone(false);
    }

    // A phone over the test's writable folder and its cloud; it takes over the bridge.
    std::unique_ptr<SimulatedJavaSide> makePhone(bool storeDeclines) {
        // The old phone has to be gone before the new one is built. Were this left to the caller's
        // assignment, the old destructor would run after the new constructor, with both phones
        // alive at the same bridge for a moment.
        phone.reset();
        SimulatedJavaSide::Options options;
        // Both folders stay the same from one phone to the next, so a phone made later in a test
        // starts from the files its predecessor left. Only the store's behaviour differs.
        options.folder = writablePath() + "javaside/";
        options.cloudFolder = cloud.path();
        options.storeDeclines = storeDeclines;
        // The callback holds a plain `this`, which is valid only because the fixture owns the
        // phone. Lines of successive phones collect in the one list, since a new phone does not
        // empty it.
        return std::make_unique<SimulatedJavaSide>(
            options, [this](const std::string& line) { bridgeLines.push_back(line); });
    }
    // The host's sample players, installed as the host does after launch.
    void midgame() { ASSERT_TRUE(profiles::install("midgame", *phone)); }
    // Logged in with no team and no progress.
    void loggedInNewPlayer() {
        // The session exists on the phone, in the settings and in `FBInfo`. This helper fills all
        // three directly, without going through the title screen, so it has to run before the
        // world map is opened.
        phone->logIn();
        // One empty map stands for a save with no fields at all, which is how the player comes to
        // have neither team nor progress.
        Settings::getInstance()->restoreFromValueVector(engine::ValueVector{Value(ValueMap{})});
        FBInfo::Instance()->setFBInfo(kPlayer, "Robin Fairweather", "Robin", "robin@example.invalid",
                                      FBInfo::Gender::Female);
    }
    // The map running and taking input: the Facebook answer has come.
    WorldMap* openWorldMap() {
        // Returns null when the map does not become ready, because gtest's fatal assertions cannot
        // be used in a function that returns a value. Callers must therefore assert on the result
        // before using it.
        director()->replaceScene(WorldMap::createScene());
        if (!reach("WorldMap scene") || !runUntil(
                                            [] {
                                                // The running scene is looked up again at each
                                                // check, and the null test comes first, so the
                                                // condition can be asked while another scene still
                                                // runs.
                                                return running<WorldMap>() != nullptr &&
                                                       running<WorldMap>()->isEnabled() &&
                                                       !director()->isTransitionRunning();
                                            },
                                            5))
            return nullptr;
        return running<WorldMap>();
    }
    // Finds the messages of one sender in the game's own box, not in the cloud. The returned
    // shared pointers keep a message readable after the box has let go of it, which the mail test
    // relies on when it reads `objectId` after answering.
    std::vector<std::shared_ptr<Message>> inbox(Message::ActionType action, Message::Type type,
                                                const std::string& from) const {
        std::vector<std::shared_ptr<Message>> found;
        for (const auto& entry : *MessageBox::Instance()->getContainer()) {
            if (entry.second->isA(action, type) && entry.second->fromUserID == from)
                found.push_back(entry.second);
        }
        return found;
    }
    // What the cloud holds for a friend: messages from the player of that action and kind.
    size_t reachedFriend(const std::string& friendId, const std::string& action,
                         const std::string& type) const {
        // The whole chain of conditions is evaluated before the addition, so a message adds 1 when
        // sender, action and kind all match and 0 otherwise. A life sent twice gives 2, which lets
        // a test tell a repeated delivery from a single one.
        size_t n = 0;
        for (const Value& v : phone->mailTo(friendId)) {
            const ValueMap& m = v.asValueMap();
            n += m.at("fromUserID").asString() == kPlayer && m.at("messageType").asString() == action &&
                 m.at("messageObject").asValueMap().at("type").asString() == type;
        }
        return n;
    }

    // Declared ahead of the phone so that the folder outlives it.
    engine::testing::TempDir cloud{"gf-online-cloud"};
    // What passed over the bridge, in order, as text. The repeated purchase test takes the store's
    // answer from here.
    std::vector<std::string> bridgeLines;
    std::unique_ptr<SimulatedJavaSide> phone;
};

TEST_F(OnlineFlowTest, TheTitleLoginMakesANewPlayerWhoseWorldMapIsOnlineAndUploads) {
    director()->replaceScene(StartScreen::createScene());
    ASSERT_TRUE(reach("StartScreen scene"));
    StartScreen* title = running<StartScreen>();
    ASSERT_NE(title, nullptr);
    // The login waits for the transition to end, so that it starts on a title that is fully in
    // place.
    ASSERT_TRUE(runUntil([] { return !director()->isTransitionRunning(); }, 2));
    title->loginFacebook();
    ASSERT_TRUE(reach("WorldMap scene", 5)) << runningName();

    EXPECT_EQ(FBInfo::Instance()->getId(), kPlayer);
    EXPECT_TRUE(Settings::getInstance()->isFBConnected());
    // The world map sets this flag some time after its scene has appeared, hence the wait rather
    // than a single look.
    ASSERT_TRUE(runUntil([] { return store()->getBoolForKey(WorldMap::kConnectedKey, false); }, 3));
    // Online: the friends came, and the world map put the player's save in the cloud.
    EXPECT_TRUE(FriendDataContainer::IsLoaded());
    // A second `Cloud` over the same folder: the checks look at what was stored there and do not
    // ask the phone that stored it.
    const javaside::Cloud backend(cloud.path());
    ASSERT_TRUE(runUntil([&backend] { return backend.hasPlayer(kPlayer); }, 3));
    EXPECT_EQ(backend.lastUpload(kPlayer).asValueMap().at("UserID").asString(), kPlayer);
    // For this player the name comes to `gamestate-1000001.json`.
    EXPECT_TRUE(std::filesystem::exists(cloud.file(std::string("gamestate-") + kPlayer + ".json")));
}

TEST_F(OnlineFlowTest, AFriendsLivesArriveAndThePlayersAnswersReachTheFriends) {
    midgame();
    // A life is taken first and the count read afterwards, so the friend's gift is measured from
    // below the starting number: from n to n - 1, then back to n.
    PlayerInfo::getInstance()->deductLive();
    const unsigned lives = PlayerInfo::getInstance()->getNumOfLives();
    ASSERT_NE(openWorldMap(), nullptr);
    // The friends' mail waits for the new account: a request for a life, a life given, a key asked for.
    ASSERT_TRUE(runUntil(
        [this] { return !inbox(Message::ActionType::Request, Message::Type::Life, "1000002").empty(); }, 5));
    // The wait above covers the first sender only. The other two are read right after it, so the
    // test relies on one download bringing all three messages.
    const auto asked = inbox(Message::ActionType::Request, Message::Type::Life, "1000002");
    const auto given = inbox(Message::ActionType::Response, Message::Type::Life, "1000003");
    const auto key = inbox(Message::ActionType::Request, Message::Type::Key, "1000004");
    // Exactly one of each: the code below uses element 0, and a duplicate would make the counts of
    // answers meaningless.
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(given.size(), 1u);
    ASSERT_EQ(key.size(), 1u);

    // The same call does different things by the kind of message. Answering a life that was given
    // credits the player, while answering a request sends something to the friend.
    EXPECT_TRUE(MessageBox::Instance()->replyAllTypeMessage(given[0]));
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfLives(), lives + 1);
    EXPECT_TRUE(MessageBox::Instance()->replyAllTypeMessage(asked[0]));
    EXPECT_TRUE(MessageBox::Instance()->replyAllTypeMessage(key[0]));
    // Answers leave the phone with a delay. The friends' mail is only worth counting once none is
    // pending.
    ASSERT_TRUE(runUntil([this] { return phone->pendingReplies() == 0; }, 3));
    // Answered within one answer's delay: each goes out once.
    EXPECT_EQ(reachedFriend("1000002", "response", "life"), 1u);
    EXPECT_EQ(reachedFriend("1000004", "response", "key"), 1u);
    // The answer has just been sent, so it is read from the end of the friend's mail. A key
    // belongs to an area, which has to travel with it.
    const Value sentKey = phone->mailTo("1000004").back();
    EXPECT_EQ(sentKey.asValueMap().at("messageObject").asValueMap().at("area").asString(), "red4.json");

    // The answered messages are deleted in the cloud (at once, or first thing in the next download)
    // and never come back; what reached the friends stays with them.
    const std::string answered = asked[0]->objectId;
    // Looks in the player's own mail, where the request came from, and goes by object id, so other
    // messages from the same friend do not matter.
    auto inTheCloud = [this, answered] {
        for (const Value& v : phone->mailTo(kPlayer)) {
            if (v.asValueMap().at("objectId").asString() == answered)
                return true;
        }
        return false;
    };
    // Opening the map again starts another download. Both waits below are needed: an inbox looked
    // at before the download ends could be empty just because nothing has arrived yet.
    ASSERT_NE(openWorldMap(), nullptr);
    EXPECT_TRUE(runUntil([&inTheCloud] { return !inTheCloud(); }, 5));
    EXPECT_TRUE(runUntil([] { return !MessageBox::Instance()->isDownloadingMessage(); }, 5));
    EXPECT_TRUE(inbox(Message::ActionType::Request, Message::Type::Life, "1000002").empty());
    // Still one: 0 would mean the deletion also took the friend's copy, 2 that the answer went out
    // again.
    EXPECT_EQ(reachedFriend("1000002", "response", "life"), 1u);
}

TEST_F(OnlineFlowTest, AFriendsPetBorrowedFromTheDownloadedFriendsPlaysInAStage) {
    loggedInNewPlayer();
    ASSERT_NE(openWorldMap(), nullptr);
    ASSERT_TRUE(runUntil([] { return FriendDataContainer::IsLoaded(); }, 5));
    // Felix lends his leader, a purple wisp; the player has no team of their own.
    const std::shared_ptr<FriendData> felix = FriendDataContainer::Instance()->getFriendDataById("1000007");
    ASSERT_NE(felix, nullptr);
    ASSERT_EQ(felix->getLeaderPet()->getPetID(), 836);
    // The leader has to be saved before the stage is opened, as the stage is given no friend by
    // the calls below and must find the pet by itself.
    ASSERT_TRUE(felix->saveFriendPetLeaderJson());

    gftest::CampaignStage stage;
    std::string error;
    ASSERT_TRUE(stage.open("prologue2", 0, error)) << error;
    ASSERT_NE(stage.screen()->getPetPanel(), nullptr);
    EXPECT_TRUE(stage.screen()->getPetPanel()->hasFriendPet());
    StageMap* board = stage.board();
    // Goes over the 9 by 9 board. A position may have no cell and a cell may have no pet, so both
    // are tested before the id is compared.
    auto friendPetOnBoard = [board] {
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                const GridCellNode* cell = board->getGridCell(x, y);
                StagePet* pet = cell != nullptr ? cell->getStagePet() : nullptr;
                if (pet != nullptr && pet->getPet()->getPetID() == 836)
                    return true;
            }
        }
        return false;
    };
    // The panel holding the friend's pet does not yet put it on the board, so the board is
    // searched repeatedly for up to ten seconds.
    EXPECT_TRUE(runUntil(friendPetOnBoard, 10)) << "the borrowed pet comes onto the board";
}

TEST_F(OnlineFlowTest, APlayerAtSeasonZeroJoinsTheRunningSeasonAndIsRanked) {
    midgame();
    // The starting point of the test: with any other season here, the change awaited below would
    // prove nothing.
    ASSERT_EQ(Arena::Instance()->season, 0);
    ASSERT_NE(openWorldMap(), nullptr);
    // The expected season follows from the virtual clock, not from the date of the machine. The
    // name hides the fixture's `running<>()` for the rest of this test, so screens have to be
    // fetched before it.
    const int running = javaside::Seasons::seasonAt(clock().nowUnixSeconds());
    ASSERT_TRUE(runUntil([running] { return Arena::Instance()->season == running; }, 5));
    // Joining and downloading are separate steps; the rows are read only when both are over.
    ASSERT_TRUE(runUntil([] { return ArenaManager::Instance()->isDownloadDone(); }, 5));
    const auto rows = ArenaManager::Instance()->getCurrentSeason()->friends->getRows();
    bool ranked = false;
    for (const auto& row : *rows)
        ranked = ranked || row->FBIdFromParse == kPlayer;
    EXPECT_TRUE(ranked) << "the friends' ranking shows the player";
    // One row per sample friend plus the player's own. A player listed twice would pass the check
    // above and fail here.
    EXPECT_EQ(rows->size(), javaside::sampleFriends().size() + 1);
}

TEST_F(OnlineFlowTest, APurchaseCreditsItsGemsOnceAndADeclinedOneNothing) {
    const std::string gem6 = std::string(BuildSettings::kAppId) + ".gem6";
    PlayerInfo* player = PlayerInfo::getInstance();
    const unsigned before = player->getNumOfGems();
    BillingHelper::getInstance()->purchaseProduct(gem6);
    // The purchase is answered through the bridge, so frames have to run before the gems can be
    // counted.
    runFrames(10);
    EXPECT_EQ(player->getNumOfGems(), before + 6);

    // From here on the store declines. The player's gems live in the game and not in the phone, so
    // the earlier 6 must remain.
    phone = makePhone(true);
    BillingHelper::getInstance()->purchaseProduct(gem6);
    runFrames(10);
    EXPECT_EQ(player->getNumOfGems(), before + 6);
}

TEST_F(OnlineFlowTest, ARepeatedPurchaseAnswerCreditsNothing) {
    const std::string gem6 = std::string(BuildSettings::kAppId) + ".gem6";
    PlayerInfo* player = PlayerInfo::getInstance();
    const unsigned before = player->getNumOfGems();
    BillingHelper::getInstance()->purchaseProduct(gem6);
    runFrames(3);
    // The first answer has to be credited, or the unchanged count at the end would also fit a game
    // that credits nothing.
    ASSERT_EQ(player->getNumOfGems(), before + 6);
    // The store delivers the same answer again, as after a restart with the purchase unconsumed.
    Value answer;
    // No early exit, so the last matching line wins. `rfind` with position 0 matches only at the
    // start of a line.
    for (const std::string& line : bridgeLines) {
        // The trailing space ends the method name, and what follows it is the JSON of the answer.
        const std::string prefix = "bridge< afterProductPurchased ";
        if (line.rfind(prefix, 0) == 0)
            answer = engine::json::toValue(line.substr(prefix.size()));
    }
    // Makes sure that a real answer was found and carries its order id; replaying an empty one
    // would leave the gems alone for the wrong reason.
    ASSERT_FALSE(answer.asValueMap().at("orderId").asString().empty());
    // Handed straight to the bridge, so no second purchase is made: the game sees the same order
    // twice.
    engine::JavaBridge::getInstance()->deliverReply("afterProductPurchased", answer);
    runFrames(3);
    EXPECT_EQ(player->getNumOfGems(), before + 6);
}

TEST_F(OnlineFlowTest, ACalendarDayIsCollectedWithTheHostsLoopbackDate) {
    // The server is given the virtual clock's time, so the date from the network agrees with the
    // game's own day.
    LoopbackDateServer date(clock().nowUnixSeconds());
    ASSERT_TRUE(date.isRunning());
    // The date is fetched over a real loopback connection, so a client that does real transfers is
    // needed before the calendar asks for it.
    engine::HttpClient::install(std::make_unique<engine::CurlHttpClient>());
    QMNetworkTime::Instance()->setServers(date.url(), "");
    // Clears the singleton before the profile is installed, so a month or a collected day from an
    // earlier test cannot pass for this one's.
    MonthlyStamp::Instance()->reset();
    midgame();
    WorldMap* map = openWorldMap();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(gftest::worldmap::calendarButton(map), nullptr) << "the midgame player has the calendar";
    tapNode(gftest::worldmap::calendarButton(map));
    MonthlyStampDialogUI* calendar = gftest::worldmap::calendar(map);
    ASSERT_NE(calendar, nullptr);

    // The date arrives in real milliseconds: frames without virtual time until it is in.
    const std::string today = "2026-01";  // the virtual clock starts on 2026-01-01
    // Measured on the real clock, because virtual time stands still in the loop below and would
    // never reach a limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Searched anew on each call, since the cell does not exist until the calendar has its date.
    // Null means not there yet.
    auto cellOfToday = [calendar] {
        return dynamic_cast<DailyStampUI*>(
            seekNodeByName(seekNodeByName(calendar->getRoot(), "DailyStampLayout"), "day1"));
    };
    while (cellOfToday() == nullptr && std::chrono::steady_clock::now() < deadline) {
        // A step of 0 handles events and leaves the virtual date alone; the short sleep gives the
        // connection real time to proceed.
        stepper().step(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    DailyStampUI* cell = cellOfToday();
    ASSERT_NE(cell, nullptr) << "error " << calendar->getErrorCode();
    runFor(0.5f);
    ASSERT_TRUE(MonthlyStamp::Instance()->yearMonth);
    EXPECT_EQ(*MonthlyStamp::Instance()->yearMonth, today);
    // Read right before the tap, so the 100 beans can only come from collecting the day.
    const unsigned beans = PlayerInfo::getInstance()->getNumOfBeans();
    tapNode(cell->getButton());
    step();
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfBeans(), beans + 100);
    // (The tapped cell is drawn anew.)
    ASSERT_TRUE(MonthlyStamp::Instance()->days);
    // The stored day is checked rather than `cell`, which the redraw has made out of date. Days
    // are looked up by number, so 1 is the first of the month.
    EXPECT_TRUE(MonthlyStamp::Instance()->days->at(1)->got);
}

}  // namespace
