// Launch on the shipped asset folder: the screen table, the search paths, the life taken for a stage
// left running, the order of what launch does before the first frame, and the first scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "BuildSettings.h"
#include "MenuState.h"
#include "PlayerInfo.h"
#include "ShellFixture.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "data/ShopPet.h"
#include "engine/audio/AudioEngine.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/director/FadeTransition.h"
#include "engine/platform/GLView.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "testing/CrashPoints.h"
#include "testing/HeadlessApp.h"
#include "testing/LogCapture.h"
#include "testing/ScriptedJavaSide.h"
#include "testing/TempDir.h"
#include "testing/TouchInjector.h"
#include "ui/CSB_GF.h"
#include "utils/GFAudio.h"
#include "utils/TrackingManager.h"

using engine::ResolutionPolicy;
using engine::Size;

namespace {

// Wide enough for the expected factors, which are written with six decimals, such as 0.996885 for
// 320 / 321.
constexpr float kNear = 1e-4f;

// A launch reads the built asset folder unless a test sets another root, while the saves are in
// the fixture's writable path. app_ is declared last and so destroyed first, while the scripted
// side still exists.
class LaunchTest : public ShellFixture {
protected:
    LaunchTest() { engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR); }

    bool launch(const Size& frame = Size(640, 960)) {
        return engine::testing::HeadlessApp::launch(app_, frame);
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }
    // During a fade the running scene is the transition itself, not the scene it leads to. Empty
    // when nothing runs yet.
    static std::string runningName() {
        const engine::Scene* s = director()->getRunningScene();
        return s ? s->getName() : "";
    }

    engine::testing::ScriptedJavaSide js_;
    AppDelegate app_;
};

// ---------------------------------------------------------------- screens

struct ScreenCase {
    // The only input, in pixels; the other members are what launch must derive from it against the
    // design size of 320x480.
    Size frame;
    ResolutionPolicy policy;
    const char* folder;
    float contentScale;
    Size window;
    // Window width over the design's 320, so above 1 only for frames wider than 2:3.
    float tooWide;
    // Height to width of the window against the design's 1.5: above 1 for taller frames, below 1
    // for wider ones.
    float heightAdjust;
};

// Found by GoogleTest through the namespace of the type; without it a failing case would be
// printed as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.frame.width << "x" << c.frame.height;
}

class LaunchScreenTest : public LaunchTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LaunchScreenTest, PolicyFolderAndScales) {
    const ScreenCase& c = GetParam();
    ASSERT_TRUE(launch(c.frame));
    const engine::GLView* view = director()->getOpenGLView();
    EXPECT_EQ(view->getViewName(), "Glimmerfin");
    EXPECT_EQ(view->getDesignResolutionSize(), Size(320, 480));
    EXPECT_EQ(view->getResolutionPolicy(), c.policy);
    EXPECT_NEAR(director()->getWinSize().width, c.window.width, 1e-3);
    EXPECT_NEAR(director()->getWinSize().height, c.window.height, 1e-3);
    ASSERT_GE(engine::FileUtils::getInstance()->getSearchPaths().size(), 5u);
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths()[4], c.folder);
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), c.contentScale);
    EXPECT_FLOAT_EQ(CSB_GF::csbScaleFactor, c.contentScale);
    EXPECT_NEAR(CSB_GF::csbScaleFactorForTooWide, c.tooWide, kNear);
    EXPECT_NEAR(CSB_GF::csbHeightAdjustFactor, c.heightAdjust, kNear);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
}

// 1080x1920 is narrower than 2:3, so the width stays 320 and the height becomes 1920 / (1080 /
// 320) = 568.89. 1536x2048 is wider, so the height stays 480 and the width becomes 1536 / (2048 /
// 480) = 360, which gives 360 / 320 = 1.125 and its inverse 0.888889. At 321x480 a single extra
// pixel changes both the folder and the policy.
INSTANTIATE_TEST_SUITE_P(
    Frames, LaunchScreenTest,
    ::testing::Values(
        // Exactly 320 wide is "sd"; exactly 2:3 keeps the fixed width.
        ScreenCase{{320, 480}, ResolutionPolicy::FIXED_WIDTH, "sd", 1, {320, 480}, 1, 1},
        ScreenCase{{321, 480}, ResolutionPolicy::FIXED_HEIGHT, "hd", 2, {321, 480}, 1.003125f, 0.996885f},
        ScreenCase{{640, 960}, ResolutionPolicy::FIXED_WIDTH, "hd", 2, {320, 480}, 1, 1},
        ScreenCase{{1080, 1920}, ResolutionPolicy::FIXED_WIDTH, "hd", 2, {320, 568.8889f}, 1, 1.185185f},
        ScreenCase{{1536, 2048}, ResolutionPolicy::FIXED_HEIGHT, "hd", 2, {360, 480}, 1.125f, 0.888889f}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) {
        // Test names may hold only letters, digits and underscores, so the sizes are cut to whole
        // numbers, as in 640x960.
        return std::to_string(static_cast<int>(info.param.frame.width)) + "x" +
               std::to_string(static_cast<int>(info.param.frame.height));
    });

// The order counts as well as the names; "Particles" and "Particles/petplist" each stand in the
// list twice.
TEST_F(LaunchTest, SearchPathsAreTheWholeListDuplicatesIncluded) {
    ASSERT_TRUE(launch());
    const std::vector<std::string> expected{"Particles",
                                            "Particles/petplist",
                                            "Particles/pettraits",
                                            "Particles/stageplist",
                                            "hd",
                                            "sound/sfx",
                                            "sound/music",
                                            writablePath(),
                                            "databases",
                                            "FontsTT",
                                            "BlastsJSON",
                                            "BlastsJSONEnemy",
                                            "Particles",
                                            "Particles/petplist",
                                            "Particles/5inrow",
                                            "Particles/gems",
                                            "Particles/startscreen"};
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), expected);
}

// Nothing is launched here: the values must already be set once the fixture has made its
// AppDelegate.
TEST_F(LaunchTest, ContextAttributesAreAskedForBeforeAnyView) {
    const engine::GLContextAttrs a = engine::GLView::getGLContextAttrs();
    EXPECT_EQ(std::vector<int>({a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
}

// ---------------------------------------------------------------- a stage left running

struct PenaltyCase {
    const char* name;
    // Stored under "gamestart": true means that the last run ended inside a stage.
    bool gameStarted;
    int lives;
    unsigned livesAfter;
    int timeLeftAfter;  // before: 77
    bool saved;
};

void PrintTo(const PenaltyCase& c, std::ostream* os) {
    *os << c.name;
}

class LaunchPenaltyTest : public LaunchTest, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(LaunchPenaltyTest, TakesOneLifeForAStageLeftRunning) {
    const PenaltyCase& c = GetParam();
    // The spare member goes when the record is written again.
    writeSave("player.json", "{\"entry\":[{\"Lives\":" + std::to_string(c.lives) +
                                 ",\"Hearts\":5,\"Gems\":10,\"Beans\":100,\"Petboxrows\":4,\"Avatar\":1,"
                                 "\"Probe\":1}]}");
    PlayerInfo::getInstance()->loadPlayerInfo();
    store()->setBoolForKey("gamestart", c.gameStarted);
    store()->setIntegerForKey("timeLeftInSeconds", 77);

    ASSERT_TRUE(launch());

    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfLives(), c.livesAfter);
    EXPECT_EQ(store()->getIntegerForKey("timeLeftInSeconds"), c.timeLeftAfter);
    // The default is true, so a missing key would fail: launch has to store false itself.
    EXPECT_FALSE(store()->getBoolForKey("gamestart", true));
    const rapidjson::Document saved = readSave("player.json");
    ASSERT_TRUE(saved.IsObject());
    const rapidjson::Value& record = saved["entry"][0];
    EXPECT_EQ(!record.HasMember("Probe"), c.saved);
    EXPECT_EQ(record["Lives"].GetInt(), static_cast<int>(c.livesAfter));
    EXPECT_EQ(menuState, MenuState::kWorldMap);
}

// Only the fall from full, 5 to 4, sets the time left to 1800 seconds; from 3 to 2 the stored 77
// is kept. At 0 nothing can be taken and the unsigned count must not wrap, yet the record is still
// saved. With no stage running the file stays untouched.
INSTANTIATE_TEST_SUITE_P(Starts, LaunchPenaltyTest,
                         ::testing::Values(PenaltyCase{"FullLives", true, 5, 4, 1800, true},
                                           PenaltyCase{"ThreeLives", true, 3, 2, 77, true},
                                           PenaltyCase{"NoLives", true, 0, 0, 77, true},
                                           PenaltyCase{"NoStageRunning", false, 5, 5, 77, false}),
                         [](const ::testing::TestParamInfo<PenaltyCase>& info) { return info.param.name; });

// The life and the flag are kept in separate files, so a kill can fall between the two writes. It
// may then cost the life, 2 left, or spare it, 3 left; 1 would mean that both launches took one.
TEST_F(LaunchTest, AKillWhileTheLaunchTakesTheLifeOfAStageLeftRunningNeverLetsTheNextLaunchTakeItAgain) {
    writeSave("player.json",
              R"({"entry":[{"Lives":3,"Hearts":5,"Gems":10,"Beans":100,"Petboxrows":4,"Avatar":1}]})");
    store()->reset();  // backed by the file
    store()->setBoolForKey("gamestart", true);
    store()->flush();
    // As a new process starts: the records from the files, the day's shop drawn afresh.
    const auto fromTheFiles = [this] {
        store()->reset();
        PlayerInfo::getInstance()->loadPlayerInfo();
        ShopPet::resetInstance();
    };
    const int moments = engine::testing::forEachCrashPoint(
        writablePath(), fromTheFiles, [this] { app_.initVars(); },
        [&](int writes) {
            // What the killed run left in memory must not count, so the next launch starts from
            // the files.
            fromTheFiles();
            app_.initVars();  // the next launch
            const unsigned lives = PlayerInfo::getInstance()->getNumOfLives();
            EXPECT_TRUE(lives == 2 || lives == 3)
                << lives << " lives after a kill after " << writes << " writes";
        });
    // Guards against a run that passes because almost nothing was written: at least three moments
    // must have been tried.
    EXPECT_GT(moments, 2);
    ShopPet::resetInstance();
}

// ---------------------------------------------------------------- order before the first frame

// Stands between the bridge and the scripted side, noting what launch had done when each message
// went out.
class ProbeSide : public engine::JavaSide {
public:
    // The state at the moment one message went out, taken before launch goes on.
    struct Snapshot {
        std::string message;
        std::vector<std::string> writtenFiles;
        std::vector<std::string> mailGroups;
        bool gameStartCleared = false;
        size_t scenes = 0;
    };

    ProbeSide(engine::JavaSide& inner, std::string writable)
        : inner_(inner), writable_(std::move(writable)) {}

    void onMessage(const std::string& json) override {
        // Forwarded first, so that the last entry of sent() is this very message when its name is
        // read below.
        inner_.onMessage(json);
        Snapshot s;
        // The cast holds only while the inner side is a ScriptedJavaSide, as it is in the test
        // that makes the probe.
        s.message = static_cast<engine::testing::ScriptedJavaSide&>(inner_).sent().back().name;
        for (const char* f : kPrepared) {
            if (std::filesystem::exists(writable_ + f))
                s.writtenFiles.push_back(f);
        }
        for (const char* g : kMailGroups) {
            if (engine::JavaBridge::getInstance()->hasGroup(g))
                s.mailGroups.push_back(g);
        }
        // A missing key reads as true and so counts as not cleared.
        s.gameStartCleared = !engine::KeyValueStore::getInstance()->getBoolForKey("gamestart", true);
        s.scenes = engine::Director::getInstance()->getSceneCount();
        snapshots.push_back(std::move(s));
    }

    // The test builds its expected list from this same array, so a file added here is checked with
    // no other change.
    static constexpr const char* kPrepared[] = {
        "petbox.json",  "team.json",    "Levels/zoneProgress.json", "Levels/zoneLock.json", "shoppet.json",
        "petdrop.json", "itemdrop.json"};
    static constexpr const char* kMailGroups[] = {"MessageBoxSelector", "MessageTrashSelector",
                                                  "MessageSendBoxSelector"};
    std::vector<Snapshot> snapshots;

private:
    engine::JavaSide& inner_;
    std::string writable_;
};

// Launch is seen through its messages alone: both go out after the data and the mail are ready,
// analytics first and the store query second, and no scene exists at either moment.
TEST_F(LaunchTest, DataThenMailThenAnalyticsThenTheStoreThenTheFirstScene) {
    ProbeSide probe(js_, writablePath());
    engine::JavaBridge::getInstance()->setJavaSide(&probe);
    ASSERT_TRUE(launch());

    const std::vector<std::string> allFiles(std::begin(ProbeSide::kPrepared), std::end(ProbeSide::kPrepared));
    const std::vector<std::string> allGroups(std::begin(ProbeSide::kMailGroups),
                                             std::end(ProbeSide::kMailGroups));
    ASSERT_EQ(probe.snapshots.size(), 2u);
    for (const auto& s : probe.snapshots) {
        SCOPED_TRACE(s.message);
        EXPECT_EQ(s.writtenFiles, allFiles) << "the data is prepared before the first message";
        EXPECT_EQ(s.mailGroups, allGroups) << "the mail singletons are made before the first message";
        EXPECT_TRUE(s.gameStartCleared);
        EXPECT_EQ(s.scenes, 0u) << "the first scene comes last";
    }
    EXPECT_EQ(probe.snapshots[0].message, "initFlurry");
    EXPECT_EQ(probe.snapshots[1].message, "queryForOwnedProducts");
    EXPECT_TRUE(js_.lastParams("initFlurry").asValueMap().at("generateId").asBool());

    const std::string app = BuildSettings::kAppId;
    std::vector<std::string> ids;
    // Kept in a local so that the vector walked by the loop outlives the whole loop.
    const engine::Value params = js_.lastParams("queryForOwnedProducts");
    for (const engine::Value& v : params.asValueMap().at("productIds").asValueVector())
        ids.push_back(v.asString());
    EXPECT_EQ(ids, (std::vector<std::string>{app + ".gem1", app + ".gem6", app + ".gem15", app + ".gem32",
                                             app + ".gem85b", app + ".gem175", app + ".welcomebundle"}));
    EXPECT_TRUE(js_.malformed().empty());
    EXPECT_EQ(director()->getSceneCount(), 1u);

    // The analytics id arrives later, and nothing else is sent meanwhile.
    runFrames(3);
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "flurry.json"));
    EXPECT_EQ(js_.sent().size(), 2u);
}

// The damage is in the game's pet table, not in the saves, and launch must not let it spread to
// them by writing a box or a team built from half a table.
TEST_F(LaunchTest, AHalfReadPetTableLeavesThePlayersPetFilesAsTheyAre) {
    engine::testing::TempDir assets("gf-launch-assets");
    // The damage goes into a copy, since the built folder is shared with the other tests.
    std::filesystem::copy(GF_BUILT_ASSETS_DIR, assets.path(), std::filesystem::copy_options::recursive);
    std::string master = readRaw(assets.file("databases/master.json"));
    master.back() = static_cast<char>(master.back() ^ 0x5a);  // the last block no longer decrypts
    writeRaw(assets.file("databases/master.json"), master);
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(assets.path());
    // An earlier instance would still hold the whole table, so it is dropped to have it read again
    // from the damaged copy.
    PetMaster::resetInstance();
    writeSave("petbox.json", R"({ "entry": [ {"ID": 900, "Version": 4} ] })");
    writeSave("team.json",
              R"({ "entry": [ {"ID": 901}, {"ID": 0}, {"ID": 0}, {"ID": 0}, {"ID": 0}, {"ID": 0} ] })");
    // Compared byte for byte: even a save with the same pets in another layout would show.
    const std::string box = readRaw(savePath("petbox.json"));
    const std::string team = readRaw(savePath("team.json"));

    engine::testing::LogCapture log;
    ASSERT_TRUE(launch());
    EXPECT_EQ(readRaw(savePath("petbox.json")), box);
    EXPECT_EQ(readRaw(savePath("team.json")), team);
    EXPECT_TRUE(log.contains("the pet box is not saved")) << log.text();
}

TEST_F(LaunchTest, AnalyticsEventsCarryThePetsOfTheBoxAndOfTheTeam) {
    ASSERT_TRUE(launch());
    PetBox* box = PetBox::getInstance();
    box->addPetToPetBoxById(900);
    box->addPetToPetBoxById(909);
    // The index counts from 0, so 1 is pet 909; it leaves the box for the team, which is why
    // "Pets" below has only 900.
    box->addPetToTeam(1);

    TrackingManager::logEvent("probe");
    const engine::Value sent = js_.lastParams("logFlurryEvent");
    const engine::ValueMap& params = sent.asValueMap().at("eventParams").asValueMap();
    EXPECT_EQ(params.at("Pets").asString(), "900");
    EXPECT_EQ(params.at("Teams").asString(), "909") << "empty slots are no pets";
}

// ---------------------------------------------------------------- first scenes

TEST_F(LaunchTest, SplashForTwoSecondsThenTitleThenATouchFadesToTheWorldMap) {
    ASSERT_TRUE(launch());
    step();
    EXPECT_EQ(runningName(), "SlashScreen scene");
    // After one step and another 1.95 seconds the splash must still be there, and the title has to
    // follow within 0.2 more, which puts the change at about two seconds.
    runFor(1.95f);
    EXPECT_EQ(runningName(), "SlashScreen scene");
    ASSERT_TRUE(runUntil([] { return runningName() == "StartScreen scene"; }, 0.2f));
    EXPECT_EQ(dynamic_cast<engine::FadeTransition*>(director()->getRunningScene()), nullptr)
        << "the title replaces the splash without a transition";
    EXPECT_NE(director()->getRunningScene()->getChildByName("StartScreen layer"), nullptr);

    engine::testing::TouchInjector touch(&stepper());
    touch.tap(engine::Vec2(10, 400));
    step();
    // While the fade lasts, it is the running scene and holds the world map as its incoming scene.
    auto* fade = dynamic_cast<engine::FadeTransition*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.6f);
    EXPECT_EQ(fade->getInScene()->getName(), "WorldMap scene");
    touch.tap(engine::Vec2(160, 240));  // the title is disabled now: no second fade follows
    // Exactly the length of the fade, so a second one started by the extra tap would show up as
    // the running scene.
    runFor(0.6f);
    EXPECT_EQ(runningName(), "WorldMap scene");
    runFrames(2);
    EXPECT_EQ(runningName(), "WorldMap scene");
    // The scenes replaced each other and none was left below on the stack.
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(LaunchTest, BackgroundStopsTheLoopAndPausesTheMusicAndSavesNothing) {
    ASSERT_TRUE(launch());
    runFrames(2);
    // Music has to be playing first, or the pause checked later would prove nothing.
    GFAudio::playBackgroundMuisc("BG01.mp3", true);
    auto* audio = dynamic_cast<engine::RecordingAudioEngine*>(&engine::AudioEngine::get());
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->isBackgroundMusicPlaying()) << "the default settings have the music on";

    // Path and contents of each saved file, so that a new, a missing or a changed one is noticed.
    std::map<std::string, std::string> before;
    for (const auto& e : std::filesystem::recursive_directory_iterator(writablePath())) {
        if (e.is_regular_file())
            before[e.path().string()] = readRaw(e.path().string());
    }
    engine::testing::HeadlessApp::enterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    // The count is taken with the loop stopped; the five frames asked for next must leave it as it
    // is.
    const uint64_t frames = director()->getTotalFrames();
    runFrames(5);
    EXPECT_EQ(director()->getTotalFrames(), frames);
    std::map<std::string, std::string> after;
    for (const auto& e : std::filesystem::recursive_directory_iterator(writablePath())) {
        if (e.is_regular_file())
            after[e.path().string()] = readRaw(e.path().string());
    }
    EXPECT_EQ(after, before);

    engine::testing::HeadlessApp::enterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    runFrames(1);
    // One frame gives one more: the five asked for in the background are not made up.
    EXPECT_EQ(director()->getTotalFrames(), frames + 1);
}

}  // namespace
