// Logging in from the title: the identity, the one-time connect gift, an existing player's cloud data,
// the login flag that the world map's settings reload must keep, and a failed login.
#include <gtest/gtest.h>

#include <string>

#include "PlayerInfo.h"
#include "RequestSent.h"
#include "Settings.h"
#include "SocialTest.h"
#include "StartScreen.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "social/FBInfo.h"

using engine::Value;
using engine::ValueMap;

namespace {

// A test scripts the Java side's answer with answerLogin, opens the title with showTitle, calls
// loginFacebook and then lets time pass. No identity is saved beforehand, so "me9" can only come
// from the scripted answer.
class TitleLoginTest : public SocialTest {
protected:
    // Returns null when the scene has no child of that name or the child is of another class,
    // which is why callers assert on it before use.
    StartScreen* showTitle() {
        engine::Scene* title = StartScreen::createScene();
        engine::Director::getInstance()->runWithScene(title);
        step();
        return dynamic_cast<StartScreen*>(title->getChildByName("StartScreen layer"));
    }
    // The login survives the world map's set-up, which reads the settings again.
    void expectStillLoggedInOnTheMap() {
        // Leaves time for the change from the title to the map. The assertion after it ends only
        // this helper, not the calling test.
        runFor(1.0f);
        ASSERT_EQ(running(), "WorldMap scene");
        runFor(0.2f);
        EXPECT_EQ(FBInfo::Instance()->getId(), "me9");
        EXPECT_TRUE(Settings::getInstance()->isFBConnected());
        // The files are checked as well as the objects in memory, because a login kept only in
        // memory would be lost the next time they are read.
        EXPECT_EQ(readSave("settings.json")["entry"][0]["FBConnect"].GetInt(), 1);
        EXPECT_EQ(readSave("id.json")["entry"][0]["fbId"].GetString(), std::string("me9"));
    }
    // Gives "" when no scene is running, so a comparison fails instead of dereferencing null.
    static std::string running() {
        const engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }
    // The identity fields are sent whatever success says, so a failed answer still carries "me9".
    void answerLogin(bool success, bool isNew) {
        js_.on("loginFacebook")
            .replyNamed("fbLoginCallback", ValueMap{{"success", Value(success)},
                                                    {"isNew", Value(isNew)},
                                                    {"fbId", Value("me9")},
                                                    {"fbName", Value("Ann Bee")},
                                                    {"fbFirstName", Value("Ann")},
                                                    {"fbEmail", Value("ann@example.org")},
                                                    {"fbGender", Value("female")},
                                                    {"errCode", Value(0)}});
    }
};

}  // namespace

TEST_F(TitleLoginTest, ANewPlayerIsStoredStartsAtOnceAndGetsTheConnectGiftOnce) {
    answerLogin(true, true);
    StartScreen* title = showTitle();
    ASSERT_NE(title, nullptr);
    title->loginFacebook();
    EXPECT_FALSE(title->isEnabled()) << "the title waits for the answer";
    // The answer is handled while these frames run, not inside loginFacebook; the check above
    // relies on that gap.
    runFor(0.1f);
    EXPECT_EQ(FBInfo::Instance()->getId(), "me9");
    EXPECT_EQ(FBInfo::Instance()->getGender(), FBInfo::Gender::Female);
    // An answer with isNew set must not ask for cloud data.
    EXPECT_EQ(js_.count("loadPlayerData"), 0u);
    EXPECT_EQ(js_.count("sendFacebookConnectGift"), 1u);
    EXPECT_TRUE(RequestSent::hasRequestOfType("facebook_connect"));
    expectStillLoggedInOnTheMap();

    // Logged in again later: the log already names the gift.
    title = showTitle();
    ASSERT_NE(title, nullptr);
    title->loginFacebook();
    runFor(0.1f);
    // The count covers the whole test, so 1 still means that no second gift went out.
    EXPECT_EQ(js_.count("sendFacebookConnectGift"), 1u);
}

TEST_F(TitleLoginTest, AnExistingPlayersCloudDataIsRestoredBeforeTheGameStarts) {
    // With isNew false the login is followed by loadPlayerData, whose answer is scripted next
    // under its own callback name.
    answerLogin(true, false);
    js_.on("loadPlayerData")
        .replyNamed(
            "afterOnlineDataLoaded",
            value(R"({"Player":[{"Lives":2,"Hearts":5,"Gems":30,"Beans":400,"Petboxrows":6,"Avatar":3}]})"));
    StartScreen* title = showTitle();
    ASSERT_NE(title, nullptr);
    title->loginFacebook();
    // Two answers have to arrive in this time, first the login and then the player data it asks
    // for.
    runFor(0.1f);
    EXPECT_EQ(js_.count("loadPlayerData"), 1u);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfGems(), 30u);
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfBeans(), 400u);
    // The connect gift does not depend on isNew: an existing player whose log lacks it gets it
    // too.
    EXPECT_EQ(js_.count("sendFacebookConnectGift"), 1u);
    // The answer holds no "Settings": the login alone sets the flag.
    expectStillLoggedInOnTheMap();
}

TEST_F(TitleLoginTest, AFailedLoginGivesTheTitleBack) {
    answerLogin(false, false);
    StartScreen* title = showTitle();
    ASSERT_NE(title, nullptr);
    title->loginFacebook();
    // Longer than the 0.1 seconds a successful login gets above, so a wrongly started follow-up
    // has time to show.
    runFor(0.5f);
    EXPECT_TRUE(title->isEnabled());
    // Stays empty although the answer named an id, so success has to be looked at before the
    // identity is stored.
    EXPECT_TRUE(FBInfo::Instance()->getId().empty());
    EXPECT_EQ(js_.count("loadPlayerData"), 0u);
    EXPECT_EQ(js_.count("sendFacebookConnectGift"), 0u);
    EXPECT_EQ(running(), "StartScreen scene");
}
