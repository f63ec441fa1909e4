/*
 * Runs mail through its whole life against a scripted Java side: a download fills the inbox, the
 * filter sorts it, an answer credits a gift or queues a response, and the handled message goes to
 * the trash until the cloud has deleted it. Inbox, trash and outbox are shared instances, each
 * with its own save file. Replies scripted on js_ arrive when frames are stepped, so what a test
 * checks before step() is the state while the cloud has yet to answer. A call with no scripted
 * reply left is answered with a failure by the offline profile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlayerInfo.h"
#include "Settings.h"
#include "SocialTest.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/ZoneLock.h"
#include "social/FBInfo.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "social/MessageBox.h"
#include "social/MessageObject.h"
#include "social/MessageSendBox.h"
#include "social/MessageTrash.h"
#include "testing/CrashPoints.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Now on the virtual clock.
constexpr double kNow = engine::VirtualClock::kDefaultEpoch;

// Builds a message in the form the cloud delivers. An amount of 0 leaves the key out of the
// payload altogether, which is how a gift without an amount is made. The default age of 60 seconds
// keeps a message well inside the 12 hours that the filter allows for responses.
ValueMap mail(const std::string& id, const std::string& from, const std::string& type,
              const std::string& action, double createdAt = kNow - 60, const std::string& to = "me1",
              int amount = 0) {
    ValueMap payload{{"type", Value(type)}};
    if (amount != 0)
        payload["amount"] = Value(amount);
    if (type == "friend_pet_bean")
        payload["friendPetLeaderID"] = Value(909);
    if (type == "key")
        payload["area"] = Value("red1.json");
    return ValueMap{{"fromUserID", Value(from)},       {"fromUsername", Value("Bo")},
                    {"messageObject", Value(payload)}, {"messageType", Value(action)},
                    {"toUserID", Value(to)},           {"objectId", Value(id)},
                    {"createdAt", Value(createdAt)},   {"updatedAt", Value(createdAt)}};
}

class MailBoxTest : public SocialTest {
protected:
    // The files are written before the boxes are first asked for, so whatever is read on loading
    // is already in place. u2 and u3 are the friends, and the later sums start from 3 lives and
    // 100 beans.
    void SetUp() override {
        connectAs("me1");
        writeSave("parsefriends.json", R"({"entry":[[{"UserID":"u2"},{"UserID":"u3"}]]})");
        writeSave("friendsdict.json", R"({"entry":[{"u2":{"first_name":"Bo"}}]})");
        writeSave("player.json",
                  R"({"entry":[{"Lives":3,"Hearts":5,"Gems":10,"Beans":100,"Petboxrows":4,"Avatar":1}]})");
        // As at launch.
        inbox_ = MessageBox::Instance();
        trash_ = MessageTrash::Instance();
        outbox_ = MessageSendBox::Instance();
        // Records each of the four events by name in the order it is posted. The listeners hold
        // this, so none of these events may be dispatched once the fixture is gone.
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        for (const char* name : {MessageBox::kNewMessageCountEvent, MessageBox::kFetchedEvent,
                                 MessageBox::kFetchFailEvent, MessageSendBox::kSentEvent})
            events->addCustomEventListener(name,
                                           [this, name](engine::CustomEvent*) { posted_.push_back(name); });
    }

    // Goes round the download and does not filter: bad mail stays listed until filterContent()
    // runs, and several tests depend on that.
    void seedInbox(const ValueVector& messages) { inbox_->saveMessagesFromParseObjects(messages); }
    // Ids come in the order of the container, which for inbox and trash is sorted by id and not by
    // arrival: mail downloaded as b, a is listed as a, b. Queued answers have an empty objectId,
    // so tests tell those apart by toUserID instead.
    std::vector<std::string> ids(const MessageContainer& box) const {
        std::vector<std::string> out;
        for (const auto& item : *box.getContainer())
            out.push_back(item.second->objectId);
        return out;
    }
    // Returns a shared pointer, so the message outlives its removal from the inbox and can be
    // answered a second time. An id that is not listed makes at() throw, which fails the test.
    std::shared_ptr<Message> listed(const std::string& id) const { return inbox_->getContainer()->at(id); }
    size_t countOf(const std::string& event) const {
        return std::count(posted_.begin(), posted_.end(), event);
    }

    MessageBox* inbox_ = nullptr;
    MessageTrash* trash_ = nullptr;
    MessageSendBox* outbox_ = nullptr;
    std::vector<std::string> posted_;
};

}  // namespace

TEST_F(MailBoxTest, TheDownloadFetchesOnlyAfterTheTrashIsEmptiedInTheCloud) {
    trash_->saveMessage(Message::Create(mail("old1", "u2", "life", "response")), true);
    js_.on("messageTrashDeleteMsg").replyNamed("afterMessageTrashDumped", ValueMap{{"success", Value(true)}});
    // Two messages share the id "a", from u3 and then from u2, to show which of them is kept.
    js_.on("fetchMessageEntryParse")
        .replyNamed("fetchedMessageFromParse",
                    ValueMap{{"success", Value(true)},
                             {"MessageList", Value(ValueVector{Value(mail("b", "u2", "life", "request")),
                                                               Value(mail("a", "u3", "key", "request")),
                                                               Value(mail("a", "u2", "key", "request"))})}});
    inbox_->fetchMessageEntryParse();
    EXPECT_TRUE(inbox_->isDownloadingMessage());
    EXPECT_EQ(text(js_.lastParams("messageTrashDeleteMsg")), R"({"ObjectIdList":["old1"],"RequestId":"1"})");
    // The delete is still unanswered here. Fetching now could bring back old1, which the cloud has
    // not removed yet.
    EXPECT_EQ(js_.count("fetchMessageEntryParse"), 0u);

    // Delivers the answer to the delete, which empties the trash in memory and on disk and sends
    // the fetch in the same step.
    step();
    EXPECT_TRUE(trash_->getContainer()->empty());
    EXPECT_EQ(readSaveText("messagetrash.json"), R"({"entry":[]})");
    EXPECT_EQ(js_.count("fetchMessageEntryParse"), 1u);
    EXPECT_TRUE(js_.lastParams("fetchMessageEntryParse").isNull());

    step();
    EXPECT_FALSE(inbox_->isDownloadingMessage());
    EXPECT_EQ(ids(*inbox_), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(listed("a")->fromUserID, "u3") << "the first of equal ids stays";
    EXPECT_EQ(inbox_->getNewMessageCount(), 2);
    EXPECT_EQ(countOf(MessageBox::kNewMessageCountEvent), 1u);
    EXPECT_EQ(countOf(MessageBox::kFetchedEvent), 1u);
    // Memory is emptied before loading, so the two ids can come from nowhere but the file.
    MessageBox::Instance()->clearCntainer();
    inbox_->loadJson();
    EXPECT_EQ(ids(*inbox_), (std::vector<std::string>{"a", "b"})) << "the inbox was saved";
}

TEST_F(MailBoxTest, AnEmptyTrashFetchesAtOnceAndAFailedFetchKeepsTheInbox) {
    // The trash holds nothing, so there is no delete to wait for and the fetch goes out within the
    // call itself.
    seedInbox({Value(mail("k1", "u2", "life", "request"))});
    inbox_->fetchMessageEntryParse();  // the offline profile answers with a failure
    EXPECT_EQ(js_.count("messageTrashDeleteMsg"), 0u);
    EXPECT_EQ(js_.count("fetchMessageEntryParse"), 1u);
    step();
    EXPECT_FALSE(inbox_->isDownloadingMessage());
    EXPECT_EQ(ids(*inbox_), (std::vector<std::string>{"k1"}));
    EXPECT_EQ(countOf(MessageBox::kFetchFailEvent), 1u);
}

// A delete that fails must not block new mail. The trash keeps old1 so that the delete can be
// asked for again, and as long as it is there the filter can recognise the same message in a new
// download.
TEST_F(MailBoxTest, AFailedCloudDeleteKeepsTheTrashAndStillFetches) {
    trash_->saveMessage(Message::Create(mail("old1", "u2", "life", "response")), true);
    inbox_->fetchMessageEntryParse();  // the offline profile fails the delete
    step();
    EXPECT_EQ(ids(*trash_), (std::vector<std::string>{"old1"}));
    EXPECT_EQ(js_.count("fetchMessageEntryParse"), 1u) << "the filter drops what is still in the trash";
}

TEST_F(MailBoxTest, ALostReplyEndsTheDownloadAfterFifteenSeconds) {
    js_.on("fetchMessageEntryParse").drop();
    inbox_->fetchMessageEntryParse();
    // The two runs lie on either side of the limit: at 14.5 seconds the download is still open, at
    // 15.5 it has been given up. The end is posted as a fetch failure, just as if the cloud had
    // refused.
    runFor(14.5f);
    EXPECT_TRUE(inbox_->isDownloadingMessage());
    runFor(1.0f);
    EXPECT_FALSE(inbox_->isDownloadingMessage());
    EXPECT_EQ(countOf(MessageBox::kFetchFailEvent), 1u);
}

TEST_F(MailBoxTest, NoDownloadWithoutFacebook) {
    writeSave("settings.json", R"({"entry":[{"FBConnect":0}]})");
    // Loaded again after the write, so that FBConnect 0 is in force before the download is asked
    // for.
    Settings::getInstance()->loadJson();
    inbox_->fetchMessageEntryParse();
    EXPECT_TRUE(js_.sent().empty());
    EXPECT_FALSE(inbox_->isDownloadingMessage());
}

TEST_F(MailBoxTest, TheFilterKeepsOnlyTrustworthyMailOncePerSender) {
    trash_->saveMessage(Message::Create(mail("t0", "u2", "life", "response")), true);
    // Mail counts as repeated when sender, kind and action all match: a2 repeats a1, but b2 stays
    // beside a1 because one is a response and the other a request. The age limit includes its end,
    // 12 * 3600 = 43200 seconds, so b2 passes and b1, one second older, does not. Rejected mail
    // does not use up a sender's turn: e1 and e2 fail on their amounts, and e3 from the same
    // friend is still kept.
    seedInbox({
        Value(mail("a1", "u2", "life", "request")),
        Value(mail("a2", "u2", "life", "request")),                 // the same ask again
        Value(mail("b1", "u3", "life", "response", kNow - 43201)),  // older than 12 hours
        Value(mail("b2", "u2", "life", "response", kNow - 43200)),  // just 12 hours
        Value(mail("c1", "stranger", "life", "request")),           // not a friend
        Value(mail("d1", "Glimmerfin", "glimmerfin_gift", "response", kNow, "me1", 50)),
        Value(mail("d2", "u2", "glimmerfin_gift", "response", kNow, "me1", 50)),  // game gift from a player
        Value(mail("d3", "Dev Fennimore", "friend_pet_bean", "response", kNow, "me1", 5)),
        Value(mail("e1", "u3", "friend_pet_bean", "response", kNow, "me1", 0)),      // no amount
        Value(mail("e2", "u3", "friend_pet_bean", "response", kNow, "me1", 70000)),  // too much
        Value(mail("e3", "u3", "friend_pet_bean", "response", kNow, "me1", 25)),
        Value(mail("f1", "u3", "key", "request", kNow, "someone-else")),  // not for the player
        Value(mail("g1", "me1", "life", "request", kNow, "me1")),         // to oneself
        Value(mail("h1", "u3", "pony", "response")),                      // no such kind
        Value(mail("t0", "u2", "life", "response")),                      // already handled
    });
    // Drops what seeding may have posted, so the count below belongs to the filter alone.
    posted_.clear();
    inbox_->filterContent();
    // Of the 15 messages 4 stay and 11 are in the trash. t0 was there before and is not listed
    // twice.
    EXPECT_EQ(ids(*inbox_), (std::vector<std::string>{"a1", "b2", "d1", "e3"}));
    EXPECT_EQ(ids(*trash_),
              (std::vector<std::string>{"a2", "b1", "c1", "d2", "d3", "e1", "e2", "f1", "g1", "h1", "t0"}));
    EXPECT_EQ(inbox_->getNewMessageCount(), 4);
    EXPECT_EQ(countOf(MessageBox::kNewMessageCountEvent), 1u);
    EXPECT_NE(readSaveText("messagetrash.json").find("\"h1\""), std::string::npos) << "the trash was saved";
}

// With nobody logged in there is no id to compare toUserID with, so a filter that ran anyway would
// take all mail as meant for someone else. Its way to the trash ends in a delete in the cloud, and
// the gifts would be lost to the player who logs in again.
TEST_F(MailBoxTest, LoggedOutTheFilterLeavesTheInboxForTheNextLogin) {
    seedInbox({Value(mail("a1", "u2", "life", "request")), Value(mail("b1", "u3", "key", "response"))});
    FBInfo::Instance()->disconnectFB();
    inbox_->filterContent();
    EXPECT_EQ(ids(*inbox_), (std::vector<std::string>{"a1", "b1"}));
    EXPECT_TRUE(ids(*trash_).empty());

    connectAs("me1");
    inbox_->filterContent();
    EXPECT_EQ(ids(*inbox_), (std::vector<std::string>{"a1", "b1"}));
}

TEST_F(MailBoxTest, GiftsAreCreditedOnceEach) {
    // Done before the key is answered, because the check below reads the keys from the lock of
    // zone red1.
    LevelZone::convertOldProgress(false);
    LevelZone::copyLockIfNeeded(false);
    LevelZone::syncLockIfNeeded(false);
    seedInbox({Value(mail("l1", "u2", "life", "response")), Value(mail("k1", "u2", "key", "response")),
               Value(mail("p1", "u3", "friend_pet_bean", "response", kNow, "me1", 25)),
               Value(mail("g1", "Glimmerfin", "glimmerfin_gift", "response", kNow, "me1", 50)),
               Value(mail("f1", "Dev Fennimore", "facebook_connect", "response", kNow, "me1", 200))});
    inbox_->filterContent();
    ASSERT_EQ(inbox_->getNewMessageCount(), 5);
    // Taken before the first round, since the messages leave the inbox as they are answered and
    // could not be looked up for the second.
    const auto life = listed("l1");
    const auto key = listed("k1");
    const auto beans = listed("p1");
    const auto glimmer = listed("g1");
    const auto connect = listed("f1");
    PlayerInfo* player = PlayerInfo::getInstance();

    // Round 0 credits and round 1 must be refused with the same totals: lives 3 + 1 = 4, beans 100
    // + 25 + 50 + 200 = 375. The key is stored as the id of its sender, so u2 must be in the list
    // once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(inbox_->replyAllTypeMessage(life), round == 0);
        EXPECT_EQ(inbox_->replyAllTypeMessage(key), round == 0);
        EXPECT_EQ(inbox_->replyAllTypeMessage(beans), round == 0);
        EXPECT_EQ(inbox_->replyAllTypeMessage(glimmer), round == 0);
        EXPECT_EQ(inbox_->replyAllTypeMessage(connect), round == 0);
        EXPECT_EQ(player->getNumOfLives(), 4u);
        EXPECT_EQ(player->getNumOfBeans(), 375u);
        EXPECT_EQ(LevelZoneContainer::Instance()->getLevelZone("red1")->getZoneLock()->keys,
                  (std::vector<std::string>{"u2"}));
        EXPECT_EQ(inbox_->getNewMessageCount(), 0);
    }
    EXPECT_EQ(ids(*trash_), (std::vector<std::string>{"f1", "g1", "k1", "l1", "p1"}));
    EXPECT_TRUE(inbox_->getContainer()->empty());
    EXPECT_NE(readSaveText("player.json").find("\"Beans\":375"), std::string::npos);
}

// Fixes the order of the writes: the reward, or for a request the queued answer, has to reach the
// disk before the message leaves messagebox.json. The other order would lose the gift if the game
// were killed between the two. Finding both the message and its reward on disk is accepted here.
TEST_F(MailBoxTest, AKillAsAMessageIsAnsweredNeverDropsItFromTheInboxWithoutItsReward) {
    seedInbox({Value(mail("l1", "u2", "life", "response")),
               Value(mail("g1", "Glimmerfin", "glimmerfin_gift", "response", kNow, "me1", 50)),
               Value(mail("r1", "u3", "life", "request"))});
    inbox_->filterContent();
    // Reads the file and not PlayerInfo, whose values in memory say nothing about what would
    // survive a kill.
    const auto player = [this] {
        rapidjson::Document doc = readSave("player.json");
        return std::make_pair(doc["entry"][0]["Lives"].GetInt(), doc["entry"][0]["Beans"].GetInt());
    };
    const struct {
        const char* id;
        std::function<bool()> rewarded;
    } cases[] = {
        {"l1", [&] { return player().first == 4; }},
        {"g1", [&] { return player().second == 150; }},
        {"r1",
         [this] {
             return readSaveText("messagesendbox.json").find(R"("toUserID":"u3")") != std::string::npos;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::shared_ptr<Message> message = listed(c.id);
        engine::testing::forEachCrashPoint(
            writablePath(), [] {}, [&] { inbox_->replyAllTypeMessage(message); },
            [&](int writes) {
                // The search includes the key and both quotes, so the id cannot match some other
                // text in the file.
                const bool listedStill =
                    readSaveText("messagebox.json").find(std::string("\"objectId\":\"") + c.id + "\"") !=
                    std::string::npos;
                EXPECT_TRUE(listedStill || c.rewarded()) << "after a kill after " << writes << " writes";
            });
    }
}

// filterContent() is left out on purpose: replyAllTypeMessage() has to check the message by itself
// and not rely on the filter having run. x1 has the wrong addressee, x2 too many beans, and x3 is
// a game gift sent by a player. A refusal also leaves the trash alone.
TEST_F(MailBoxTest, MailThatFailsTheChecksIsNeverCredited) {
    seedInbox({Value(mail("x1", "u2", "life", "response", kNow, "someone-else")),
               Value(mail("x2", "u3", "friend_pet_bean", "response", kNow, "me1", 70000)),
               Value(mail("x3", "u2", "glimmerfin_gift", "response", kNow, "me1", 500))});
    for (const char* id : {"x1", "x2", "x3"})
        EXPECT_FALSE(inbox_->replyAllTypeMessage(listed(id))) << id;
    // x9 would pass as a life from a friend; it is refused because the inbox has no such entry.
    EXPECT_FALSE(inbox_->replyAllTypeMessage(Message::Create(mail("x9", "u2", "life", "response"))))
        << "a message the inbox does not list";
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfLives(), 3u);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfBeans(), 100u);
    EXPECT_TRUE(trash_->getContainer()->empty());
}

TEST_F(MailBoxTest, AnsweredRequestsQueueResponsesUntilTheCloudConfirmsThem) {
    seedInbox({Value(mail("r1", "u2", "life", "request")), Value(mail("r2", "u3", "key", "request"))});
    inbox_->filterContent();
    // The first send is confirmed; the offline profile fails the second.
    js_.on("sendMessages").replyNamed("afterMessageSent", ValueMap{{"success", Value(true)}}).times(1);
    ASSERT_TRUE(inbox_->replyAllTypeMessage(listed("r1")));
    ASSERT_TRUE(inbox_->replyAllTypeMessage(listed("r2")));
    // Each answer starts a send at once, and neither has been answered by the cloud yet.
    ASSERT_EQ(js_.count("sendMessages"), 2u);
    EXPECT_EQ(outbox_->getContainer()->size(), 2u) << "both answers stay queued";
    const ValueVector first = js_.sent("sendMessages")[0].params.asValueMap().at("Data").asValueVector();
    ASSERT_EQ(first.size(), 1u);
    // The answer swaps the two ids of the request. It has no objectId and its times are zero, and
    // messageTypeFull joins the action and the kind.
    EXPECT_EQ(
        text(first[0]),
        R"({"createdAt":0.0,"fromUserID":"me1","fromUsername":"Ann Lee","messageObject":{"type":"life"},)"
        R"("messageType":"response","messageTypeFull":"response_life","objectId":"","toUserID":"u2","updatedAt":0.0})");
    const ValueVector second = js_.lastParams("sendMessages").asValueMap().at("Data").asValueVector();
    ASSERT_EQ(second.size(), 1u) << "the life is already on its way";
    // The area comes from the payload of the request, so the friend's key is returned for the zone
    // that was asked about.
    EXPECT_EQ(second[0].asValueMap().at("messageObject").asValueMap().at("area").asString(), "red1.json");
    EXPECT_EQ(second[0].asValueMap().at("toUserID").asString(), "u3");

    // The first send succeeds, the second fails: only what the first carried leaves the outbox.
    step();
    ASSERT_EQ(outbox_->getContainer()->size(), 1u);
    EXPECT_EQ(outbox_->getContainer()->begin()->second->toUserID, "u3");
    EXPECT_EQ(countOf(MessageSendBox::kSentEvent), 1u);
    // Emptied and loaded again to show that the confirmed answer has left the file as well as
    // memory.
    outbox_->clearCntainer();
    outbox_->loadJson();
    EXPECT_EQ(outbox_->getContainer()->size(), 1u) << "the outbox file keeps the unsent answer";
}

// The Java side retries: each answer comes twice, the copy a step later. The copy arrives together with
// the failure of the next request and must not be taken for its answer.
ValueMap confirming(const ValueMap& params) {
    ValueMap answer{{"success", Value(true)}};
    // Echoes the id of the request being answered, which lets the receiver tell a late copy from
    // the answer to a newer request. A request without an id gets an answer without one.
    const auto id = params.find("RequestId");
    if (id != params.end())
        answer["RequestId"] = id->second;
    return answer;
}

TEST_F(MailBoxTest, ARetriedSendAnswerConfirmsOnlyItsOwnSend) {
    seedInbox({Value(mail("r1", "u2", "life", "request")), Value(mail("r2", "u3", "key", "request"))});
    inbox_->filterContent();
    // One send gets this rule and two equal answers; the next send falls through to the offline
    // failure.
    js_.on("sendMessages").replyNamed("afterMessageSent", confirming).twice().times(1);
    ASSERT_TRUE(inbox_->replyAllTypeMessage(listed("r1")));
    step();
    ASSERT_TRUE(outbox_->getContainer()->empty());

    // The key goes out; the cloud fails it (the offline profile) while the copy of the first answer
    // is on its way.
    ASSERT_TRUE(inbox_->replyAllTypeMessage(listed("r2")));
    ASSERT_EQ(js_.count("sendMessages"), 2u);
    // Enough frames for the failure and the late copy both to arrive. Matched by name alone, the
    // copy would confirm the key and remove it from the outbox unsent. One sent event in total
    // shows that the copy posts nothing either.
    runFrames(3);
    ASSERT_EQ(outbox_->getContainer()->size(), 1u) << "the requested key is still to be sent";
    EXPECT_EQ(outbox_->getContainer()->begin()->second->toUserID, "u3");
    EXPECT_EQ(countOf(MessageSendBox::kSentEvent), 1u);
}

// A friend must get each answer once: a send still waiting for the cloud is not sent again, and what a
// failed send carried goes with the next one.
TEST_F(MailBoxTest, EachAnswerGoesOutInOneSendAtATime) {
    seedInbox({Value(mail("r1", "u2", "life", "request")), Value(mail("r2", "u3", "key", "request"))});
    inbox_->filterContent();
    auto carried = [this](size_t send) {
        // Kept in a named variable so that the list the loop walks over lives until the loop ends.
        const auto sends = js_.sent("sendMessages");
        std::vector<std::string> to;
        for (const Value& m : sends.at(send).params.asValueMap().at("Data").asValueVector())
            to.push_back(m.asValueMap().at("toUserID").asString());
        return to;
    };
    // The cloud is slow to fail the life, quick to take the key.
    js_.on("sendMessages").replyNamed("afterMessageSent", confirming).withSuccess(false).after(3).times(1);
    ASSERT_TRUE(inbox_->replyAllTypeMessage(listed("r1")));
    js_.on("sendMessages").replyNamed("afterMessageSent", confirming).times(1);
    ASSERT_TRUE(inbox_->replyAllTypeMessage(listed("r2")));
    ASSERT_EQ(js_.count("sendMessages"), 2u);
    EXPECT_EQ(carried(1), (std::vector<std::string>{"u3"}));
    EXPECT_EQ(outbox_->getContainer()->size(), 2u) << "both answers stay queued";
    outbox_->sendMessages();  // as the world map does when it loads
    EXPECT_EQ(js_.count("sendMessages"), 2u) << "everything queued is on its way";

    // By now both answers are in: the confirmed key has left the outbox, and the failed life is no
    // longer under way, so the next send may carry it.
    runFrames(4);
    ASSERT_EQ(outbox_->getContainer()->size(), 1u);
    EXPECT_EQ(outbox_->getContainer()->begin()->second->toUserID, "u2");
    outbox_->sendMessages();
    ASSERT_EQ(js_.count("sendMessages"), 3u);
    EXPECT_EQ(carried(2), (std::vector<std::string>{"u2"}));
}

TEST_F(MailBoxTest, ARetriedDeleteAnswerCannotForgetMailTheCloudKept) {
    trash_->saveMessage(Message::Create(mail("old1", "u2", "life", "response")), true);
    js_.on("messageTrashDeleteMsg").replyNamed("afterMessageTrashDumped", confirming).twice().times(1);
    size_t dumped = 0;
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // The fixture does not listen for this event. The listener refers to a local counter, so the
    // event must not be posted after the test body ends.
    events->addCustomEventListener(MessageTrash::kDumpedEvent, [&dumped](engine::CustomEvent*) { ++dumped; });
    trash_->dumpOnParse();
    step();
    ASSERT_TRUE(trash_->getContainer()->empty());
    ASSERT_EQ(dumped, 1u);

    trash_->saveMessage(Message::Create(mail("old2", "u3", "life", "response")), true);
    trash_->dumpOnParse();
    // The failure of the second delete and the copy of the first answer both arrive in these
    // frames. Taken for the new answer, the copy would clear old2 from the trash while the cloud
    // still has it.
    runFrames(3);
    EXPECT_EQ(ids(*trash_), (std::vector<std::string>{"old2"})) << "the cloud kept it";
    EXPECT_EQ(dumped, 2u) << "the copy posts nothing; the failure still lets the inbox fetch";
}

// Once the cloud has confirmed the delete, the trash no longer remembers l1 and p1, so it cannot
// stop an old answer from listing them again. Handled ids therefore have to be remembered apart
// from the trash, or the same life and beans would be credited twice.
TEST_F(MailBoxTest, AStaleDownloadAnswerCannotBringBackAnAnsweredGift) {
    const ValueMap life = mail("l1", "u2", "life", "response");
    const ValueMap beans = mail("p1", "u3", "friend_pet_bean", "response", kNow, "me1", 25);
    const ValueMap stale{{"success", Value(true)},
                         {"MessageList", Value(ValueVector{Value(life), Value(beans)})}};
    js_.on("fetchMessageEntryParse").replyNamed("fetchedMessageFromParse", stale).times(1);
    inbox_->fetchMessageEntryParse();
    step();
    inbox_->filterContent();
    ASSERT_TRUE(inbox_->replyAllTypeMessage(listed("l1")));
    ASSERT_TRUE(inbox_->replyAllTypeMessage(listed("p1")));

    // The next download empties the trash in the cloud; then a retried copy of the first answer
    // arrives before the real one.
    js_.on("messageTrashDeleteMsg").replyNamed("afterMessageTrashDumped", ValueMap{{"success", Value(true)}});
    // The real answer never comes, so the injected copy is the one that ends up in the inbox.
    js_.on("fetchMessageEntryParse").drop();
    inbox_->fetchMessageEntryParse();
    step();
    ASSERT_TRUE(trash_->getContainer()->empty());
    js_.inject("fetchedMessageFromParse", stale);
    step();
    inbox_->filterContent();
    EXPECT_TRUE(inbox_->getContainer()->empty());
    EXPECT_EQ(inbox_->getNewMessageCount(), 0);
    // A copy, because answering removes entries from the container being walked. When the filter
    // has done its work the loop has nothing to do; otherwise the totals below would show a second
    // credit.
    const auto listedNow = *inbox_->getContainer();
    for (const auto& item : listedNow)
        inbox_->replyAllTypeMessage(item.second);
    EXPECT_EQ(ids(*trash_), (std::vector<std::string>{"l1", "p1"})) << "asked to be deleted again";
    PlayerInfo* player = PlayerInfo::getInstance();
    // One credit each: 3 + 1 lives and 100 + 25 beans.
    EXPECT_EQ(player->getNumOfLives(), 4u);
    EXPECT_EQ(player->getNumOfBeans(), 125u);
}
