/*
 * Opens the mail screen over the built art and checks what the player sees and what a tap does.
 * Messages are seeded into the shared inbox; the screen polls until no download is running,
 * filters the inbox and builds one row for each message left. A tapped row passes its message to
 * the inbox and shows a status if the answer was accepted. Rows are checked by the names of their
 * sprite frames and child nodes, so renaming either in the art breaks these tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerInfo.h"
#include "SocialTest.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "social/MessageBox.h"
#include "social/MessageBoxUI.h"
#include "social/MessageItemUI.h"
#include "social/MessageSendBox.h"
#include "social/MessageTrash.h"
#include "testing/TouchInjector.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/NodeList.h"
#include "ui/NodeUtils.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

constexpr double kNow = engine::VirtualClock::kDefaultEpoch;

// Addressed to the player and a minute old, so neither addressee nor age makes the filter drop it;
// sender, kind and amount are left to the test. The sender's name is "Bo" whoever sends it, and an
// amount of 0 leaves the key out.
ValueMap mail(const std::string& id, const std::string& from, const std::string& type,
              const std::string& action, int amount = 0) {
    ValueMap payload{{"type", Value(type)}};
    if (amount != 0)
        payload["amount"] = Value(amount);
    if (type == "friend_pet_bean")
        payload["friendPetLeaderID"] = Value(909);
    if (type == "key")
        payload["area"] = Value("red1.json");
    return ValueMap{{"fromUserID", Value(from)},       {"fromUsername", Value("Bo")},
                    {"messageObject", Value(payload)}, {"messageType", Value(action)},
                    {"toUserID", Value("me1")},        {"objectId", Value(id)},
                    {"createdAt", Value(kNow - 60)},   {"updatedAt", Value(kNow - 60)}};
}

// A null sprite counts as not showing the frame, so a missing node fails the expectation instead
// of crashing the test.
bool shows(const engine::Sprite* sprite, const std::string& frame) {
    return sprite != nullptr &&
           sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
}

std::string labelText(engine::Node* root, const std::string& name) {
    const auto* label = dynamic_cast<const engine::Label*>(seekNodeByName(root, name));
    return label != nullptr ? label->getString() : "<none>";
}

// The mail screen over the built art, searched as launch does, with the player logged in as "me1"
// and two friends, "u2" (Bo) and "u3".
class MailScreenTest : public SocialTest {
protected:
    // stepper() belongs to the base class, which is constructed before the member touches, so it
    // can be handed over here.
    MailScreenTest() : touches(&stepper()) {
        engine::FileUtils::getInstance()->setSearchPaths(
            {GF_BUILT_ASSETS_DIR "/hd", writablePath(), "databases", GF_BUILT_ASSETS_DIR "/FontsTT"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
        // The atlases are named without their folder, so the search paths above must be set first.
        // Rows and the expected frames both depend on what is loaded here.
        for (const char* atlas :
             {"popup.plist", "gameui.plist", "menuUI.plist", "msgBoxUI.plist", "PetAtlas/pbpets1.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    }

    // All three boxes exist before a screen is opened, and only the inbox is kept for the tests.
    // The player starts with 100 beans, the base of the sums below.
    void SetUp() override {
        connectAs("me1");
        writeSave("parsefriends.json", R"({"entry":[[{"UserID":"u2"},{"UserID":"u3"}]]})");
        writeSave("friendsdict.json", R"({"entry":[{"u2":{"first_name":"Bo"}}]})");
        writeSave("player.json",
                  R"({"entry":[{"Lives":3,"Hearts":5,"Gems":10,"Beans":100,"Petboxrows":4,"Avatar":1}]})");
        inbox_ = MessageBox::Instance();
        MessageTrash::Instance();
        MessageSendBox::Instance();
    }

    void seedInbox(const ValueVector& messages) { inbox_->saveMessagesFromParseObjects(messages); }

    // Runs the scene and steps once before looking for the layer by its name. Returns null if the
    // scene was not created or holds no such layer, so callers check it first. The scene owns the
    // layer, so the pointer is good only as long as the scene is.
    MessageBoxUI* openScreen() {
        engine::Scene* scene = MessageBoxUI::createScene();
        if (scene == nullptr)
            return nullptr;
        engine::Director::getInstance()->runWithScene(scene);
        step();
        return dynamic_cast<MessageBoxUI*>(scene->getChildByName("MessageBoxUI layer"));
    }

    std::vector<std::string> rowIds(const MessageBoxUI& screen) const {
        std::vector<std::string> ids;
        for (const auto& row : screen.getRows())
            ids.push_back(row->getMessage()->objectId);
        return ids;
    }

    // Takes the message through the inbox and the filter, as the screen does, and builds a row
    // without a screen. Null means that the filter dropped the message, so a test that asserts the
    // row also proves that this kind of mail gets through.
    std::shared_ptr<MessageItemUI> filteredRow(const ValueMap& message) {
        seedInbox({Value(message)});
        inbox_->filterContent();
        const auto listed = inbox_->getContainer()->find(message.at("objectId").asString());
        if (listed == inbox_->getContainer()->end())
            return nullptr;
        return MessageItemUI::Create(listed->second);
    }

    MessageBox* inbox_ = nullptr;
    engine::testing::TouchInjector touches;
};

TEST_F(MailScreenTest, TheScreenWaitsForTheDownloadThenListsTheFilteredInboxAtOnce) {
    seedInbox({Value(mail("b", "u2", "life", "request")), Value(mail("a", "u3", "life", "response")),
               Value(mail("c", "stranger", "life", "request"))});
    // Set before the screen opens, so that its first look already finds a download running.
    inbox_->setIsDownloadingMessage(true);
    MessageBoxUI* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    runFor(3.0f);
    EXPECT_FALSE(screen->isLoaded());
    EXPECT_TRUE(screen->isPolling());
    EXPECT_TRUE(screen->getRows().empty());
    EXPECT_EQ(js_.count("showProgressingUI"), 0u);
    // The stranger's mail is still among the three. Filtering now would work on an inbox that the
    // download is about to change.
    EXPECT_EQ(inbox_->getContainer()->size(), 3u) << "nothing is filtered while the download runs";

    inbox_->setIsDownloadingMessage(false);
    // One poll interval and a little more, so that a poll falls after the flag is cleared wherever
    // the last one was.
    runFor(MessageBoxUI::kPollSeconds + 0.05f);
    EXPECT_TRUE(screen->isLoaded());
    EXPECT_FALSE(screen->isPolling());
    EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"a", "b"})) << "the stranger's mail is dropped";
    EXPECT_EQ(js_.count("showProgressingUI"), 1u);
    EXPECT_EQ(js_.count("removeProgressingUI"), 1u);
    EXPECT_EQ(text(js_.lastParams("showProgressingUI")), "{}");
    EXPECT_EQ(text(js_.lastParams("removeProgressingUI")), "{}");

    NodeList* list = screen->getList();
    ASSERT_NE(list, nullptr);
    // Two rows and the margin node, which comes last in the list.
    ASSERT_EQ(list->getChildrenCount(), 3u);
    EXPECT_EQ(list->getChildren().back()->getName(), "bottomMargin");
    EXPECT_FLOAT_EQ(list->getChildren().back()->getContentSize().height, 100);
    // Rows stack from the top: the first message is the highest.
    EXPECT_GT(screen->getRows()[0]->getPositionY(), screen->getRows()[1]->getPositionY());

    // Many poll intervals later the progress sign has still been shown once, so polling really has
    // stopped.
    runFor(2.0f);
    EXPECT_EQ(js_.count("showProgressingUI"), 1u) << "the list is loaded once";
}

TEST_F(MailScreenTest, AnEmptyInboxShowsAnEmptyList) {
    MessageBoxUI* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    runFor(0.1f);
    EXPECT_TRUE(screen->isLoaded());
    ASSERT_NE(screen->getList(), nullptr);
    // Without messages the bottom margin is left out too.
    EXPECT_EQ(screen->getList()->getChildrenCount(), 0u);
    EXPECT_EQ(labelText(screen->getLayout(), "title"), "Messages");
}

TEST_F(MailScreenTest, EachKindOfMessageShowsItsOwnRow) {
    struct Case {
        ValueMap message;
        const char* base;
        const char* button;
        std::string text;
        const char* icon;  // null: no reward icon
        std::string amount;
        std::string name;
    };
    // The count beside the icon appears from 2 upwards in these cases: 5 beans show "x5", while 1
    // bean and gifts without an amount show none. The last two rows carry the sender's id as their
    // name although fromUsername says "Bo", so the game's own senders are not named by that field.
    const std::vector<Case> cases{
        {mail("m", "u2", "life", "request"), "msg_give.png", "butt_send.png", "Hey, send me a life!", nullptr,
         "<none>", "Bo"},
        {mail("m", "u2", "life", "response"), "msg_get.png", "butt_collect.png", "Here's a life.",
         "icon_getheart.png", "<none>", "Bo"},
        {mail("m", "u2", "key", "request"), "msg_give.png", "butt_send.png", "Hey, send me a key!", nullptr,
         "<none>", "Bo"},
        {mail("m", "u2", "key", "response"), "msg_get.png", "butt_collect.png", "Here's a key.",
         "icon_getkey.png", "<none>", "Bo"},
        {mail("m", "u2", "friend_pet_bean", "response", 1), "msg_get.png", "butt_collect.png", "I helped Bo",
         "icon_getbean.png", "<none>", "Bo"},
        {mail("m", "u2", "friend_pet_bean", "response", 5), "msg_get.png", "butt_collect.png", "I helped Bo",
         "icon_getbean.png", "x5", "Bo"},
        {mail("m", "Dev Fennimore", "facebook_connect", "response", 200), "msg_get.png", "butt_collect.png",
         "Login Success!", "icon_getbean.png", "x200", "Dev Fennimore"},
        {mail("m", "Glimmerfin", "glimmerfin_gift", "response", 50), "msg_get.png", "butt_collect.png",
         "You got a gift!", "icon_getbean.png", "x50", "Glimmerfin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.amount);
        // The cases share the id "m", so both boxes are emptied to keep a message left by one case
        // from replacing the next or having it filtered out.
        inbox_->clearCntainer();
        MessageTrash::Instance()->clearCntainer();
        std::shared_ptr<MessageItemUI> row = filteredRow(c.message);
        ASSERT_TRUE(row);
        EXPECT_TRUE(shows(row->getBase(), c.base));
        ASSERT_NE(row->getButton(), nullptr);
        EXPECT_EQ(row->getButton()->getNormalFile(), c.button);
        EXPECT_EQ(labelText(row.get(), "messageLabel"), c.text);
        EXPECT_EQ(labelText(row.get(), "nameLabel"), c.name);
        auto* icon = dynamic_cast<engine::Sprite*>(seekNodeByName(row.get(), "rewardIcon"));
        if (c.icon == nullptr) {
            EXPECT_EQ(icon, nullptr);
        } else {
            EXPECT_TRUE(shows(icon, c.icon));
            // Searched below the icon and not below the row: the count is a child of the reward
            // icon.
            EXPECT_EQ(labelText(icon, "amountLabel"), c.amount);
        }
    }
}

TEST_F(MailScreenTest, TheSenderPortraitFollowsTheKindAndTheSender) {
    struct Case {
        ValueMap message;
        const char* frame;
        bool transparent;  // the game's own picture carried by an invisible avatar frame
        float scale;
    };
    ValueMap noSender = mail("m", "", "life", "request");
    // A message with no sender falls back to a picture of its own. Help from a pet shows the pet
    // and not the friend: the frame 909.png comes from the friendPetLeaderID 909 in the payload,
    // drawn at 0.8 of its size.
    const std::vector<Case> cases{
        {mail("m", "u2", "life", "request"), "avstill.png", false, 1.0f},
        {noSender, "avcoolguy.png", false, 1.0f},
        {mail("m", "u2", "friend_pet_bean", "response", 3), "909.png", false, 0.8f},
        {mail("m", "Dev Fennimore", "facebook_connect", "response", 3), "avstill.png", true, 1.0f},
        {mail("m", "Glimmerfin", "glimmerfin_gift", "response", 3), "avstill.png", true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // Built straight from the message: the filter would drop some of these senders.
        std::shared_ptr<MessageItemUI> row = MessageItemUI::Create(Message::Create(c.message));
        ASSERT_TRUE(row);
        engine::Sprite* portrait = row->getPortrait();
        ASSERT_NE(portrait, nullptr);
        EXPECT_TRUE(shows(portrait, c.frame));
        EXPECT_FLOAT_EQ(portrait->getScale(), c.scale);
        // For the game's own senders the avatar frame is fully transparent and has one child, the
        // picture itself; the other portraits are drawn directly and have no child.
        EXPECT_EQ(portrait->getOpacity() == 0, c.transparent);
        EXPECT_EQ(portrait->getChildrenCount(), c.transparent ? 1u : 0u);
    }
}

TEST_F(MailScreenTest, AnsweringARowShowsItsStatusAndCarriesTheAnswerOut) {
    seedInbox({Value(mail("r1", "u2", "life", "request")),
               Value(mail("r2", "u3", "friend_pet_bean", "response", 5)),
               Value(mail("r3", "Dev Fennimore", "facebook_connect", "response", 20))});
    MessageBoxUI* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    runFor(0.1f);
    ASSERT_EQ(rowIds(*screen), (std::vector<std::string>{"r1", "r2", "r3"}));

    struct Case {
        const char* status;
        const char* answer;
    };
    // In the order of the rows r1, r2, r3: the request is marked as sent, the two gifts as taken.
    const Case expected[] = {
        {"butt_sent.png", "Thanks!"}, {"butt_taken.png", "Enjoy!"}, {"butt_taken.png", "Good luck, Kid!"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        MessageItemUI* row = screen->getRows()[i].get();
        ButtonQM* button = row->getButton();
        ASSERT_NE(button, nullptr);
        // Taps the place of the button in world coordinates, so the touch has to find the button
        // by itself, as a player's would.
        touches.tap(button->convertToWorldSpaceAR(engine::Vec2::ZERO));
        EXPECT_TRUE(row->isAnswered());
        EXPECT_FALSE(button->isVisible());
        EXPECT_FALSE(row->getMessageLabel()->isVisible());
        EXPECT_TRUE(shows(row->getStatus(), expected[i].status));
        // The button is hidden but stays in the row, and its position is where the status goes.
        EXPECT_EQ(row->getStatus()->getPosition(), button->getPosition());
        EXPECT_EQ(labelText(row, "answerLabel"), expected[i].answer);
    }
    EXPECT_TRUE(inbox_->getContainer()->empty());
    EXPECT_EQ(MessageTrash::Instance()->getContainer()->size(), 3u);
    // 100 + 5 + 20: both gifts are credited, and the answered request adds no beans.
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfBeans(), 125u);
    EXPECT_EQ(inbox_->getNewMessageCount(), 0);
    EXPECT_GE(js_.count("sendMessages"), 1u) << "the requested life goes out";
    // The inbox is empty by now, so the rows must keep their messages alive themselves and not
    // look them up again.
    EXPECT_EQ(screen->getRows().size(), 3u) << "answered rows stay";
}

TEST_F(MailScreenTest, ARefusedAnswerClaimsNothing) {
    seedInbox({Value(mail("r2", "u3", "friend_pet_bean", "response", 5))});
    MessageBoxUI* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    runFor(0.1f);
    ASSERT_EQ(screen->getRows().size(), 1u);
    // The row still holds its message after the inbox has let go of it. The inbox then refuses the
    // answer, because it credits listed messages only.
    MessageItemUI* row = screen->getRows()[0].get();
    // The listed message is gone by the time the row is answered.
    inbox_->deleteMessage(row->getMessage(), true);
    // Called directly, without a touch. The row must wait for the result before it changes
    // anything: with a refusal there is no status and no thanks, the message text stays visible,
    // and the beans remain at 100.
    row->replyClicked();
    EXPECT_FALSE(row->isAnswered());
    EXPECT_EQ(row->getStatus(), nullptr);
    EXPECT_EQ(labelText(row, "answerLabel"), "<none>");
    EXPECT_TRUE(row->getMessageLabel()->isVisible());
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfBeans(), 100u);
}

}  // namespace
