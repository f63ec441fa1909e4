// The first scenes after launch, stepped by hand: the splash picture for two seconds, the title, and
// a touch into the world map, with what goes to the analytics on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDelegate.h"
#include "ShellFixture.h"
#include "SlashScreen.h"
#include "engine/director/Director.h"
#include "engine/director/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "testing/HeadlessApp.h"
#include "testing/ScriptedJavaSide.h"
#include "testing/TouchInjector.h"

namespace {

// Each test launches a whole app headless and then steps it. The Java side is declared before the
// app, so it is built first and destroyed last, and is there to record the messages for as long as
// the app lives.
class SplashTest : public ShellFixture {
protected:
    // The built assets are set as the root before a test body runs, because launch already reads
    // from them.
    SplashTest() { engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR); }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static std::string runningName() {
        const engine::Scene* s = director()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }
    std::vector<std::string> sentNames() const {
        std::vector<std::string> names;
        for (const auto& m : js_.sent())
            names.push_back(m.name);
        return names;
    }
    // The analytics events among the messages: "<message> <event name>".
    std::vector<std::string> analytics() const {
        std::vector<std::string> events;
        for (const auto& m : js_.sent()) {
            // The match is on part of the name: "initFlurry" lacks "FlurryEvent", so the launch
            // message does not count as an event.
            if (m.name.find("FlurryEvent") != std::string::npos)
                events.push_back(m.name + " " + m.params.asValueMap().at("eventName").asString());
        }
        return events;
    }

    engine::testing::ScriptedJavaSide js_;
    AppDelegate app_;
};

TEST_F(SplashTest, CentresThePictureOnTheScreen) {
    ASSERT_TRUE(engine::testing::HeadlessApp::launch(app_, engine::Size(640, 960)));
    step();
    const engine::Scene* splash = director()->getRunningScene();
    ASSERT_EQ(runningName(), "SlashScreen scene");
    ASSERT_FALSE(splash->getChildren().empty());
    const engine::Node* picture = splash->getChildren().front()->getChildByName("slash");
    ASSERT_NE(picture, nullptr);
    // A 640 x 960 screen is shown at the design size of 320 x 480, so the centre is (160, 240) in
    // points, not (320, 480).
    EXPECT_EQ(picture->getPosition(), engine::Vec2(160, 240));
}

TEST_F(SplashTest, SplashTitleAndATouchIntoTheWorldMap) {
    ASSERT_TRUE(engine::testing::HeadlessApp::launch(app_, engine::Size(640, 960)));
    step();
    EXPECT_EQ(runningName(), "SlashScreen scene");
    // One frame plus 1.95 s stops just short of the two seconds; the wait below then gives the
    // change 0.2 s to happen, so both a picture that leaves early and one that stays too long
    // fail.
    runFor(1.95f);
    EXPECT_EQ(runningName(), "SlashScreen scene");
    ASSERT_TRUE(runUntil([] { return runningName() == "StartScreen scene"; }, 0.2f));
    EXPECT_FALSE(director()->isTransitionRunning()) << "the title comes without a transition";

    // Launch told the analytics and the store; the splash and the title add nothing.
    runFor(1.0f);
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"initFlurry", "queryForOwnedProducts"}));
    EXPECT_TRUE(analytics().empty());

    engine::testing::TouchInjector touches(&stepper());
    touches.tap(engine::Vec2(160, 240));
    step();
    // While a change fades, the running scene is the transition itself, so the destination has to
    // be read from its incoming scene.
    auto* fade = dynamic_cast<engine::FadeTransition*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.6f);
    EXPECT_EQ(fade->getInScene()->getName(), "WorldMap scene");
    runFor(0.6f);
    EXPECT_EQ(runningName(), "WorldMap scene");
    // A count of one shows that the title was replaced and not left underneath the world map.
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(sentNames().front(), "initFlurry");
    EXPECT_TRUE(js_.malformed().empty());
}

}  // namespace
