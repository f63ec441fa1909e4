/*
 * Takes messages through their two stored forms, a JSON value and an engine value map, and checks
 * what survives each direction. Messages come from the factory or are filled in by hand, are
 * written with getJsonValue or getValueMap, and are read back by the Message::Create overload for
 * that form. Each test first saves an identity with the id "me1", because the factory takes the
 * sender from the logged-in player. The later tests pin the exact text, how missing or mistyped
 * members are read, and the lookups by name, key and sender.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SocialTest.h"
#include "social/FBInfo.h"
#include "social/Message.h"
#include "social/MessageFactory.h"
#include "social/MessageObject.h"

namespace {

using Action = Message::ActionType;
using Kind = Message::Type;

class MessageTest : public SocialTest {
protected:
    // Runs after the SocialTest constructor has set the search paths and before the test body asks
    // for the identity.
    void SetUp() override { connectAs("me1"); }

    // The document only lends its allocator, and the value becomes text before the document that
    // owns the memory goes away.
    static std::string json(const Message& message) {
        rapidjson::Document doc;
        return compact(message.getJsonValue(doc.GetAllocator()));
    }
};

struct KindCase {
    const char* full;
    Kind kind;
    std::function<std::shared_ptr<Message>()> make;
};

// Counts from the epoch. Milliseconds become nanoseconds in 64 bits: 1714000000750 turns into
// 1714000000750000000, which still fits.
QMTime at(int64_t millis) {
    return QMTime(std::chrono::nanoseconds(millis * 1000000LL));
}

}  // namespace

TEST_F(MessageTest, EveryKindRoundTripsThroughBothForms) {
    MessageFactory* factory = MessageFactory::Instance();
    // createMessage is given only the receiver and the action, so the kind expected for these rows
    // has to follow from the payload attached here.
    auto gift = [](std::shared_ptr<MessageObject> payload) {
        auto m = MessageFactory::Instance()->createMessage("u2", Action::Response);
        m->messageObject = std::move(payload);
        return m;
    };
    const KindCase cases[] = {
        {"response_friend_pet_bean", Kind::FriendPetBean,
         [&] { return factory->createMessageFriendPetBean("u2", 5, 909); }},
        {"request_life", Kind::Life, [&] { return factory->createMessageLife("u2", Action::Request); }},
        {"response_key", Kind::Key,
         [&] { return factory->createMessageKey("u2", Action::Response, "red1.json"); }},
        {"response_watch_gift_heart", Kind::WatchGiftHeart,
         [&] { return factory->createMessageWatchGiftHeart("u2"); }},
        {"response_facebook_connect", Kind::FacebookConnect,
         [&] { return gift(MessageFacebookConnectGift::Create(200)); }},
        {"response_glimmerfin_gift", Kind::GlimmerfinGift,
         [&] { return gift(MessageGlimmerfinGift::Create(50)); }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.full);
        const std::shared_ptr<Message> m = c.make();
        EXPECT_EQ(m->fromUserID, "me1");
        EXPECT_EQ(m->fromUsername, "Ann Lee");
        EXPECT_EQ(m->objectId, "");
        m->objectId = "obj1";
        // Both times are whole seconds because the JSON reader drops the fraction; with 750 ms
        // added, the text comparison below would fail.
        m->createdAt = at(1714000000000);
        m->updatedAt = at(1714000001000);
        EXPECT_EQ(m->getType(), c.kind);
        EXPECT_EQ(m->getValueMap().at("messageTypeFull").asString(), c.full);

        rapidjson::Document doc;
        doc.Parse(json(*m).c_str());
        const std::shared_ptr<Message> fromJson = Message::Create(doc);
        ASSERT_TRUE(fromJson);
        // Comparing the text covers every written member at once, their order included.
        EXPECT_EQ(json(*fromJson), json(*m));
        const std::shared_ptr<Message> fromMap = Message::Create(m->getValueMap());
        EXPECT_EQ(text(engine::Value(fromMap->getValueMap())), text(engine::Value(m->getValueMap())));
        EXPECT_TRUE(fromMap->isA(m->messageType, c.kind));
    }
}

TEST_F(MessageTest, TheFileFormIsExact) {
    auto m = MessageFactory::Instance()->createMessageKey("u1", Action::Response, "red4.json");
    // Replaces the sender the factory filled in, so the expected text does not depend on the saved
    // identity.
    m->fromUserID = "u2";
    m->fromUsername = "Bo";
    m->objectId = "aZ3k";
    // Times are written as seconds with a fraction: 1714000000750 ms becomes 1714000000.75.
    m->createdAt = m->updatedAt = at(1714000000750);
    EXPECT_EQ(json(*m),
              R"({"fromUserID":"u2","fromUsername":"Bo","messageObject":{"type":"key","area":"red4.json"},)"
              R"("messageType":"response","toUserID":"u1","objectId":"aZ3k","createdAt":1714000000.75,)"
              R"("updatedAt":1714000000.75,"messageTypeFull":"response_key"})");

    // Read back, a file keeps whole seconds; the bridge keeps the milliseconds.
    rapidjson::Document doc;
    doc.Parse(json(*m).c_str());
    EXPECT_EQ(Message::Create(doc)->createdAt, at(1714000000000));
    EXPECT_EQ(Message::Create(m->getValueMap())->createdAt, at(1714000000750));
}

TEST_F(MessageTest, MissingMembersReadAsEmptyOrAreRefused) {
    // Leaves out fromUsername, the member that may be absent: it reads as "" while the message is
    // still created.
    const std::string whole =
        R"({"fromUserID":"u2","messageObject":{"type":"life"},"messageType":"request","toUserID":"me1",)"
        R"("objectId":"o1","createdAt":1,"updatedAt":2})";
    rapidjson::Document doc;
    doc.Parse(whole.c_str());
    const auto fromJson = Message::Create(doc);
    ASSERT_TRUE(fromJson);
    EXPECT_EQ(fromJson->fromUsername, "");
    for (const char* required :
         {"fromUserID", "messageObject", "messageType", "toUserID", "objectId", "createdAt"}) {
        // Parsed afresh each round, so exactly one member is missing at a time.
        rapidjson::Document lacking;
        lacking.Parse(whole.c_str());
        lacking.RemoveMember(required);
        EXPECT_EQ(Message::Create(lacking), nullptr) << required;
    }

    // The map form is lenient where the JSON form refuses: a missing objectId, a numeric area and
    // a createdAt that is text fall back to "", "" and the epoch.
    const auto fromMap =
        Message::Create(value(R"({"fromUserID":"u2","messageObject":{"type":"key","area":7},)"
                              R"("messageType":"response","createdAt":"late"})")
                            .asValueMap());
    EXPECT_EQ(fromMap->objectId, "");
    EXPECT_EQ(fromMap->fromUsername, "");
    EXPECT_EQ(fromMap->createdAt.time_since_epoch().count(), 0);
    // The cast to a reference throws if the payload is of another class, so this also proves that
    // "key" made a MessageKey.
    EXPECT_EQ(dynamic_cast<MessageKey&>(*fromMap->messageObject).area, "");

    const auto unknown =
        Message::Create(value(R"({"messageObject":{"type":"pony"},"messageType":"gift"})").asValueMap());
    EXPECT_EQ(unknown->messageObject, nullptr);
    EXPECT_EQ(unknown->messageType, Action::None);
    // Without a payload isA is false even when asked for the very None values the message reports.
    EXPECT_FALSE(unknown->isA(Action::None, Kind::None));
}

TEST_F(MessageTest, NamesKeysAndSenders) {
    EXPECT_EQ(Message::getTypeByString("glimmerfin_gift"), Kind::GlimmerfinGift);
    // Names are matched with their case: "life" is a kind, "Life" is not.
    EXPECT_EQ(Message::getTypeByString("Life"), Kind::None);
    EXPECT_EQ(Message::getActionTypeByString("request"), Action::Request);
    EXPECT_EQ(Message::getStringByType(Kind::WatchGiftHeart), "watch_gift_heart");

    const auto glimmer = MessageGlimmerfinGift::Create(50);
    EXPECT_EQ(glimmer->type, Kind::GlimmerfinGift);
    EXPECT_EQ(glimmer->amount, 50);

    EXPECT_EQ(MessageKey::Create("red1.json")->getZoneShortName(), "red1");
    EXPECT_EQ(MessageKey::Create("red1.json")->getLockName(), "red1Lock");
    // A name without ".json" is its own short name, so the extension is optional.
    EXPECT_EQ(MessageKey::Create("red1")->getZoneShortName(), "red1");

    auto m = Message::Create();
    m->fromUserID = "Dev Fennimore";
    m->toUserID = "me1";
    EXPECT_TRUE(m->isMessageFromFriend());
    EXPECT_FALSE(m->isSameFromAndTo());
    // Only fromUserID changes between the two friend checks, so the answer turns on that field.
    m->fromUserID = "stranger";
    EXPECT_FALSE(m->isMessageFromFriend());
    m->fromUserID = "me1";
    EXPECT_TRUE(m->isSameFromAndTo());
}
