// The title screen on the built asset folder: what it shows, its sparkles, its scale on other screens,
// and the touch that leaves for the world map.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "Settings.h"
#include "StartScreen.h"
#include "engine/base/Recorder.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/director/FadeTransition.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "social/FBInfo.h"
#include "social/FacebookLogin.h"
#include "testing/EngineTest.h"
#include "testing/LogCapture.h"
#include "testing/ScriptedJavaSide.h"
#include "testing/TouchInjector.h"
#include "ui/CSB_GF.h"
#include "utils/GFAudio.h"

using engine::Vec2;

namespace {

// The tests here skip the app's launch: the constructor sets up paths, scale and resolution by
// hand, and each test shows the title as the first scene and drives it with touches, direct calls
// or answers from the scripted Java side.
class TitleTest : public engine::testing::EngineTest {
protected:
    // The touch injector gets the base class's stepper, which exists by then because bases are
    // built before members.
    TitleTest() : touches(&stepper()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
        // The writable folder stands before "databases", so a table that a test writes there is
        // found ahead of one of the same name in "databases".
        files->setSearchPaths({"hd", "sound/sfx", "sound/music", writablePath(), "databases", "FontsTT"});
        // The factor of 2 is the 640 pixel width of the assets over the 320 points of the design,
        // and has to agree with the sizes given on the next line.
        engine::Director::getInstance()->setContentScaleFactor(2);
        CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static std::string runningName() {
        const engine::Scene* s = director()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }
    // The frame of a device screen with the design resolution as launch sets it.
    static void useScreen(float width, float height) {
        engine::GLView* view = director()->getOpenGLView();
        view->setFrameSize(engine::Size(width, height));
        // The design ratio is 320 / 480, about 0.667. A 360 x 480 screen has 0.75 and keeps the
        // height; 1080 x 1920 has 0.5625 and keeps the width. An equal ratio also takes the width
        // branch, where both policies give the same result.
        const bool wider = width / height > 320.0f / 480.0f;
        view->setDesignResolutionSize(
            320, 480, wider ? engine::ResolutionPolicy::FIXED_HEIGHT : engine::ResolutionPolicy::FIXED_WIDTH);
    }
    // The title as the first scene, one frame in.
    StartScreen* showTitle() {
        // The scene belongs to the director once it runs, so the returned layer is good for as
        // long as that scene lives. The result is null when the scene has no layer of that name
        // and type.
        engine::Scene* title = StartScreen::createScene();
        director()->runWithScene(title);
        step();
        return dynamic_cast<StartScreen*>(title->getChildByName("StartScreen layer"));
    }
    // The sparkles: the layer's unnamed sprites.
    static std::vector<engine::Sprite*> sparkles(const StartScreen* layer) {
        std::vector<engine::Sprite*> out;
        for (engine::Node* child : layer->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            // Named sprites such as "bg" and "gflogo" are left out by the empty name. The
            // children's order is kept, which lets a test pair the first sparkle with the first
            // row of the table.
            if (sprite != nullptr && sprite->getName().empty())
                out.push_back(sprite);
        }
        return out;
    }
    static std::vector<std::string> played() {
        std::vector<std::string> names;
        // This reads every effect recorded since the recorder was last cleared, so a test
        // interested in later sounds has to clear it first.
        for (const auto& call : engine::Recorder::get().calls("audio", "playEffect"))
            names.push_back(call.args.at(0).asString());
        return names;
    }
    void writeWritable(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the cache is purged. Without the purge, a lookup made earlier could still lead to
        // the old file.
        std::ofstream(writablePath() + name) << text;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    engine::testing::ScriptedJavaSide javaSide;
    engine::testing::TouchInjector touches;
};

TEST_F(TitleTest, ShowsTheBackdropTheLogoAndAPulsingInvitation) {
    StartScreen* title = showTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(runningName(), "StartScreen scene");
    EXPECT_FLOAT_EQ(title->getScale(), 1);
    // The vectors are compared whole, so a sound added to the preloads, or a new order, has to be
    // repeated here.
    EXPECT_EQ(GFAudio::preloadedSounds(), (std::vector<std::string>{"hiquillmoth.mp3", "histartgame.mp3",
                                                                    "start.mp3", "buttonpress.mp3"}));
    EXPECT_EQ(played(), std::vector<std::string>{"hiquillmoth.mp3"});
    auto* frames = engine::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("startscreen.plist"));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("kingextras.plist"));

    auto* backdrop = dynamic_cast<engine::Sprite*>(title->getChildByName("bg"));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getPosition(), Vec2(160, 240));
    EXPECT_EQ(backdrop->getLocalZOrder(), 0);
    // One frame in, the backdrop is still fading; the check after 0.45 s sees it fully opaque.
    EXPECT_LT(backdrop->getOpacity(), 255);
    const engine::Node* logo = title->getChildByName("gflogo");
    ASSERT_NE(logo, nullptr);
    // 150 / 1.2 is 125, which puts the logo at y = 355; the sparkle test below starts from the
    // same number.
    EXPECT_EQ(logo->getPosition(), Vec2(160, 480 - 150 / 1.2f));
    EXPECT_FLOAT_EQ(logo->getScale(), 0.7f);
    EXPECT_EQ(logo->getLocalZOrder(), 1);
    ASSERT_NE(title->getMenu(), nullptr);
    ASSERT_EQ(title->getMenu()->getChildren().size(), 1u) << "the login button of a player not connected";
    const engine::Node* login = title->getMenu()->getChildByName(StartScreen::kLoginButtonName);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->getPosition(), Vec2(160, 480 / 7.0f));

    auto* label = dynamic_cast<engine::Label*>(title->getChildByName("touchLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Touch to begin");
    EXPECT_EQ(label->getBMFontFilePath(), "fonts/font_maintopheader.fnt");
    EXPECT_EQ(label->getPosition(), Vec2(160, 480 / 3.5f));

    // The pulse is sampled at about 0.85, 1.75 and 2.65 s. The samples are 0.9 s apart, the length
    // of one scale and its wait, so each lands at the same point of its half: small, full size,
    // small again.
    runFor(0.45f);
    EXPECT_EQ(backdrop->getOpacity(), 255);
    // Each scale ends inside the 0.1 s wait that follows it.
    runFor(0.4f);
    EXPECT_FLOAT_EQ(label->getScale(), 0.85f);
    runFor(0.9f);
    EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
    runFor(0.9f);  // and again
    EXPECT_FLOAT_EQ(label->getScale(), 0.85f);
}

TEST_F(TitleTest, SparklesStartWhenTheLogoHasFadedIn) {
    StartScreen* title = showTitle();
    // No sparkle may exist while the logo is still fading; 0.4 s later they have to be there in
    // full.
    EXPECT_TRUE(sparkles(title).empty());
    runFor(0.4f);
    const std::vector<engine::Sprite*> shown = sparkles(title);
    // The expected count and places come from the same table that the title reads, so a change to
    // the asset does not break the test.
    const engine::ValueVector table =
        engine::FileUtils::getInstance()->getValueVectorFromFile("sparkle.plist");
    ASSERT_FALSE(table.empty());
    ASSERT_EQ(shown.size(), table.size());

    // The origin: the logo's position truncated, 16 points up.
    const engine::ValueMap& first = table[0].asValueMap();
    // With the logo at (160, 355), a row with x = 10 and y = -5 would put its sparkle at (170,
    // 366).
    EXPECT_EQ(shown[0]->getPosition(),
              Vec2(160 + first.at("x").asFloat(), 355 + 16 + first.at("y").asFloat()));
    EXPECT_EQ(shown[0]->getLocalZOrder(), 1);
    // After its first delay it plays bling1..4 at 0.083 s each.
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The extra 0.02 s lands inside the first picture and not on its edge. Going on by three whole
    // pictures, 0.249 s, keeps that distance from the edge and reaches the fourth.
    runFor(first.at("delay1").asFloat() + 0.02f);
    EXPECT_TRUE(shown[0]->isFrameDisplayed(frames->findSpriteFrame("bling1.png")));
    runFor(3 * 0.083f);
    EXPECT_TRUE(shown[0]->isFrameDisplayed(frames->findSpriteFrame("bling4.png")));
}

TEST_F(TitleTest, AnEmptySparkleTableShowsNoSparklesAndNoError) {
    // The table has to be in place before the title is shown. It is a valid list without rows, so
    // it tests the empty case and not a file that cannot be read.
    writeWritable("sparkle.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    engine::testing::LogCapture logs;
    StartScreen* title = showTitle();
    runFor(0.5f);
    EXPECT_TRUE(sparkles(title).empty());
    EXPECT_FALSE(logs.contains("Error")) << logs.text();
}

// One screen size and the scale the title layer should take on it; the name also becomes the
// test's suffix.
struct ScaleCase {
    const char* name;
    float width;
    float height;
    float scale;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ScaleCase. Without
// it a failure would print the struct as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

// Adding the parameter interface to TitleTest lets these cases reuse its set-up without turning
// the plain tests into parameterised ones.
class TitleScaleTest : public TitleTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TitleScaleTest, FillsTheScreen) {
    // The screen has to be set before the title is made, because the scale is worked out from the
    // visible size.
    useScreen(GetParam().width, GetParam().height);
    StartScreen* title = showTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->getScale(), GetParam().scale, 1e-4);
}

// The scale covers the side that grew. At 360 x 480 the height is fixed and 360 points are visible
// across, so 360 / 320 = 1.125. At 1080 x 1920 the width is fixed and 1920 * 320 / 1080, about
// 568.9 points, are visible upwards, so the scale is about 1.185. The first two cases have the
// design's own ratio and stay at 1.
INSTANTIATE_TEST_SUITE_P(
    Screens, TitleScaleTest,
    ::testing::Values(ScaleCase{"Design", 320, 480, 1}, ScaleCase{"TwiceTheDesign", 640, 960, 1},
                      ScaleCase{"WiderFixedHeight", 360, 480, 360 / 320.0f},
                      ScaleCase{"TallerFixedWidth", 1080, 1920, (1920 * 320 / 1080.0f) / 480}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST_F(TitleTest, AnEarlyTouchStillOpensTheWorldMapAndOnlyOnce) {
    StartScreen* title = showTitle();
    // At 0.1 s the logo has not finished fading in, so the touch arrives in the middle of the
    // opening animations.
    runFor(0.1f);
    // Clearing drops the greeting played on entry, which leaves the start sound as the one effect
    // expected below.
    engine::Recorder::get().clear();
    touches.tap(Vec2(30, 60));

    // These checks come before the next frame: the tap itself must lock the title, so that a
    // second touch in the same frame finds nothing to press.
    EXPECT_FALSE(title->isEnabled());
    EXPECT_FALSE(title->getMenu()->isEnabled());
    const auto* block = dynamic_cast<const engine::ui::Layout*>(title->getChildren().back());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getLocalZOrder(), StartScreen::kBlockingZ);
    const engine::Scene* running = director()->getRunningScene();
    EXPECT_NE(dynamic_cast<const engine::ui::Layout*>(running->getChildren().back()), nullptr)
        << "a blocking layout on top of the running scene";
    EXPECT_EQ(played(), std::vector<std::string>{"histartgame.mp3"});
    // The layer's own actions are stopped by the touch, in contrast to those of its children
    // below.
    EXPECT_EQ(title->getNumberOfRunningActions(), 0u);
    // The children's own actions run on: the logo's fade and the pulse.
    EXPECT_GT(title->getChildByName("gflogo")->getNumberOfRunningActions(), 0u);
    EXPECT_GT(title->getChildByName("touchLabel")->getNumberOfRunningActions(), 0u);

    // The change was requested during the tap but takes effect with the next frame, when the fade
    // becomes the running scene.
    step();
    auto* fade = dynamic_cast<engine::FadeTransition*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.6f);
    EXPECT_EQ(fade->getInScene()->getName(), "WorldMap scene");
    // Both ways of starting again are tried during the fade, a touch and a direct call. The same
    // fade object must still be running afterwards, and no change may be waiting once the world
    // map has arrived.
    touches.tap(Vec2(160, 240));
    title->startGame();
    step();
    EXPECT_EQ(director()->getRunningScene(), fade) << "no second change";
    runFor(0.6f);
    EXPECT_EQ(runningName(), "WorldMap scene");
    EXPECT_FALSE(director()->isSceneChangePending());
}

TEST_F(TitleTest, TheLoginButtonLogsInAndATouchBesideItStillStartsTheGame) {
    StartScreen* title = showTitle();
    const engine::Node* login = title->getMenu()->getChildByName(StartScreen::kLoginButtonName);
    ASSERT_NE(login, nullptr);
    // The zero point relative to the anchor, turned into world coordinates, is the button's own
    // position on the screen, so the tap hits it wherever the menu is placed.
    touches.tap(login->convertToWorldSpaceAR(Vec2::ZERO));
    EXPECT_EQ(javaSide.count("loginFacebook"), 1u);
    EXPECT_FALSE(title->isEnabled()) << "waiting for the answer";
    step();
    EXPECT_FALSE(director()->isSceneChangePending()) << "the button does not start the game";

    // The offline side refuses the login: the title is back, and a touch beside the button starts.
    runFor(0.2f);
    ASSERT_TRUE(title->isEnabled());
    // The centre at y = 240 is well above the button at about y = 68.6, so this touch reaches the
    // layer; the login count at the end stays at one.
    touches.tap(Vec2(160, 240));
    step();
    auto* fade = dynamic_cast<engine::FadeTransition*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getInScene()->getName(), "WorldMap scene");
    EXPECT_EQ(javaSide.count("loginFacebook"), 1u);
}

TEST_F(TitleTest, AConnectedPlayerGetsNoLoginButton) {
    // The player has to be connected before the title is built, since that is when the login
    // button is added or left out. The menu itself exists either way.
    Settings::getInstance()->connectFB();
    StartScreen* title = showTitle();
    ASSERT_NE(title->getMenu(), nullptr);
    EXPECT_TRUE(title->getMenu()->getChildren().empty());
}

TEST_F(TitleTest, EnablingAgainRemovesTheBlockingLayout) {
    StartScreen* title = showTitle();
    title->setEnabled(false);
    // Disabling twice must not stack a second layout, and one call to enable has to undo both.
    title->setEnabled(false);
    size_t layouts = 0;
    for (const engine::Node* child : title->getChildren())
        layouts += dynamic_cast<const engine::ui::Layout*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(layouts, 1u);
    title->setEnabled(true);
    EXPECT_TRUE(title->isEnabled());
    EXPECT_TRUE(title->getMenu()->isEnabled());
    for (const engine::Node* child : title->getChildren())
        EXPECT_EQ(dynamic_cast<const engine::ui::Layout*>(child), nullptr);
}

TEST_F(TitleTest, ClearsTheLogoutFlagOnEntryAndDropsItsRepliesOnExit) {
    // The flag is set beforehand so that the title has something to clear.
    engine::KeyValueStore::getInstance()->setBoolForKey("JustLogoutFB", true);
    // The probe makes sure the title's reply group has a handler; it shows that the group outlives
    // the entry and goes with the exit.
    engine::JavaBridge::getInstance()->addReplyHandler(StartScreen::kSelectors, "probe",
                                                       [](engine::Node*, const engine::Value&) {});
    showTitle();
    // The fallback passed here is true, so the check holds for a stored false and not for a key
    // that was merely removed.
    EXPECT_FALSE(engine::KeyValueStore::getInstance()->getBoolForKey("JustLogoutFB", true));
    ASSERT_TRUE(engine::JavaBridge::getInstance()->hasGroup(StartScreen::kSelectors));
    director()->replaceScene(engine::Scene::create());
    // The replacement happens in this frame, and with it the title's exit, which drops the group.
    step();
    EXPECT_FALSE(engine::JavaBridge::getInstance()->hasGroup(StartScreen::kSelectors));
}

TEST_F(TitleTest, TheBackdropPointerHoldsItsOwnReference) {
    StartScreen* title = showTitle();
    // The sprite has no parent, so it is not the "bg" child on screen. No node holds it, and the
    // returned pointer is what keeps it alive.
    std::shared_ptr<engine::Sprite> backdrop = title->getWaterDeerStandBG();
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->getParent(), nullptr);
    EXPECT_EQ(backdrop->getReferenceCount(), 2u) << "the pointer's and the pending autorelease";
    // The end of the frame drains the autorelease pool, which takes away one of the two references
    // and leaves the pointer's own.
    step();
    EXPECT_EQ(backdrop->getReferenceCount(), 1u);
}

}  // namespace

// One engine run per lost answer: the engine reset between two would also stop the Java side's replies.
class TitleLostAnswerTest : public TitleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TitleLostAnswerTest, GivesTheTitleBackAfterItsTimeOutUndoesTheLoginAndIgnoresALateAnswer) {
    using engine::Value;
    using engine::ValueMap;
    // The answer of a player who already has a saved game: in the second case it completes the
    // login and leads on to the loading of the cloud save.
    const ValueMap existing{{"success", Value(true)},
                            {"isNew", Value(false)},
                            {"fbId", Value("1000001")},
                            {"fbName", Value("Robin Fairweather")},
                            {"fbFirstName", Value("Robin")}};
    const std::string lost = GetParam();
    // The parameter names the answer that gets lost. Either the login is not answered at all, or
    // the login succeeds and the cloud save that should follow does not come.
    const bool loginLost = lost == "fbLoginCallback";
    if (loginLost) {
        javaSide.on("loginFacebook").drop();
    } else {
        javaSide.on("loginFacebook").replyNamed("fbLoginCallback", existing);
        javaSide.on("loadPlayerData").drop();
    }
    StartScreen* title = showTitle();
    title->loginFacebook();
    // The title is checked half a second before the time-out, then gets one second to come back,
    // so the time-out may be off by about half a second either way.
    runFor(FacebookLogin::kAnswerTimeout - 0.5f);
    EXPECT_FALSE(title->isEnabled()) << "the answer may still come";
    // With the login answer lost the player is not connected; with the cloud save lost the player
    // is connected up to the time-out.
    EXPECT_EQ(Settings::getInstance()->getFBConnect(), !loginLost) << "the login itself came or not";
    ASSERT_TRUE(runUntil([title] { return title->isEnabled(); }, 1.0f)) << "the title waits no longer";
    EXPECT_TRUE(title->getMenu()->isEnabled());
    // A login whose cloud save never came is undone, so no later world map uploads this phone's
    // progress over the player's cloud save.
    EXPECT_FALSE(Settings::getInstance()->getFBConnect());
    EXPECT_TRUE(FBInfo::Instance()->getId().empty());
    // A logout is sent just where a login had succeeded; a login that was not answered leaves
    // nothing to undo on the Java side.
    EXPECT_EQ(javaSide.count("logoutFacebook"), loginLost ? 0u : 1u);

    // The answer, late after all, starts nothing.
    javaSide.inject(lost, loginLost ? existing : ValueMap{});
    runFor(1.0f);
    EXPECT_FALSE(director()->isSceneChangePending());
    EXPECT_EQ(runningName(), "StartScreen scene");
    EXPECT_TRUE(title->isEnabled());
    EXPECT_FALSE(Settings::getInstance()->getFBConnect());
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, TitleLostAnswerTest,
                         ::testing::Values("fbLoginCallback", "afterOnlineDataLoaded"));
