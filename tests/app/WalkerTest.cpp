// The debug walkers on a fixture campaign: every zone's stages 0 to 4 in the order of the zone keys,
// then the world map; the walker listens with a listener of its own only; launch starts with it.
#include <gtest/gtest.h>

#ifdef GF_DEBUG_TOOLS

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "AppDelegate.h"
#include "Cheat.h"
#include "CheckerStage.h"
#include "CheckerTutorial.h"
#include "ShellFixture.h"
#include "data/LevelZoneContainer.h"
#include "engine/director/Director.h"
#include "engine/director/FadeTransition.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "stage/StageScreen.h"
#include "testing/HeadlessApp.h"
#include "testing/ScriptedJavaSide.h"
#include "ui/NodeUtils.h"

namespace fs = std::filesystem;
using engine::RefPtr;
using Visit = std::pair<std::string, int>;  // zone key, walker's stage index

namespace {

// The walkers are driven here by their own events, posted by hand, or by letting the stages run.
// The fixture keeps the helpers that read which stage is on screen.
class WalkerTest : public ShellFixture {
protected:
    // The switches hold plain pointers to walkers owned by the test body, which are gone by the
    // time this runs. The reset keeps a later test from launching with one of them.
    ~WalkerTest() override { Cheat::Instance()->reset(); }

    // The built tables with tests/fixtures/data/campaign laid over them, encrypted.
    void useFixtureCampaign() {
        const fs::path built(GF_BUILT_ASSETS_DIR);
        // If the asset path ends in a slash, the first parent_path just removes the slash and the
        // second goes up one folder.
        const fs::path root = fs::path(assetPath("")).parent_path().parent_path();
        for (const char* folder : {"databases", "BlastsJSON", "BlastsJSONEnemy"})
            fs::copy(built / folder, root / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const fs::path fixture = fs::path(GF_FIXTURES_DIR) / "data" / "campaign";
        // The fixture goes on top after the built tables, at the same relative paths, so its files
        // win where both have one and the other built tables stay usable. A test has to call this
        // before it creates a walker, which takes its zone names from these tables.
        for (const auto& e : fs::recursive_directory_iterator(fixture)) {
            if (e.is_regular_file())
                writeRaw((root / fs::relative(e.path(), fixture)).string(),
                         encrypt(readRaw(e.path().string())));
        }
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static const StageScreen* runningStage() {
        engine::Scene* running = director()->getRunningScene();
        // During a fade the running scene is the transition and not a stage, so the answer is null
        // until the new scene has fully taken over.
        if (running == nullptr || director()->isTransitionRunning() || running->getChildren().empty())
            return nullptr;
        return dynamic_cast<const StageScreen*>(running->getChildren().front());
    }
    static std::string runningName() {
        const engine::Scene* s = director()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }
    // Steps until the world map runs, noting each stage scene once as it starts running.
    std::vector<Visit> walk(const LevelChecker& walker, float limit) {
        std::vector<Visit> visits;
        // The held reference is needed for more than the comparison: if the old scene were freed,
        // the next could be given the same address and be taken for one already seen.
        RefPtr<engine::Scene> last;
        runUntil(
            [&] {
                const StageScreen* stage = runningStage();
                if (stage != nullptr && stage->getScene() != last.get()) {
                    last = stage->getScene();
                    // The walker's index is read when the scene starts to run, before the walker
                    // moves on, so it belongs to the stage on screen.
                    visits.emplace_back(stage->getZoneKey(), walker.getStageIndex());
                }
                // This ends the walk. If the limit runs out first, the visits so far are returned
                // and the caller's own check of the scene name fails.
                return runningName() == "WorldMap scene" && !director()->isTransitionRunning();
            },
            limit);
        return visits;
    }
    static std::vector<Visit> expectedVisits(const std::vector<std::string>& keys) {
        std::vector<Visit> visits;
        for (const std::string& key : keys) {
            // For zones A and B this gives A 0 to 4 and then B 0 to 4: a zone is finished before
            // the next begins.
            for (int stage = 0; stage < LevelChecker::kStagesPerZone; ++stage)
                visits.emplace_back(key, stage);
        }
        return visits;
    }
    // Listeners run inside this call, so a walker's index can be checked straight after it, while
    // the scene change waits for a frame.
    static void post(const char* event) { director()->getEventDispatcher()->dispatchCustomEvent(event); }
};

TEST_F(WalkerTest, TheStageWalkerVisitsEveryZonesFiveStagesThenTheWorldMap) {
    useFixtureCampaign();
    RefPtr<CheckerStage> walker = CheckerStage::create();
    ASSERT_TRUE(walker);
    const std::vector<std::string> keys = LevelZoneContainer::Instance()->getAllKeys();
    ASSERT_EQ(walker->getZoneNames(), keys);
    ASSERT_EQ(keys.size(), 6u);

    engine::Scene* first = walker->createFirstScene();
    ASSERT_NE(first, nullptr);
    director()->runWithScene(first);
    step();
    const StageScreen* stage = runningStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->hasCheckerInfo());
    EXPECT_EQ(stage->getStageIndex(), 0) << "the walker selects the stage on its zone";

    // The first stage is already running and is still noted, because no scene has been seen yet.
    // Six zones of five stages make 30 visits; at two seconds and a 0.6 s fade each that is about
    // 78 s, well inside the limit.
    const std::vector<Visit> visits = walk(*walker, 200);
    EXPECT_EQ(visits, expectedVisits(keys));
    EXPECT_EQ(runningName(), "WorldMap scene");
    EXPECT_FALSE(walker->isListening());

    // Nothing moves any more.
    post(StageScreen::kStartedFor2SecondsEvent);
    runFor(1.0f);
    EXPECT_EQ(runningName(), "WorldMap scene");
    EXPECT_FALSE(director()->isTransitionRunning());
}

TEST_F(WalkerTest, EachChangeFadesBehindABlockingLayout) {
    useFixtureCampaign();
    RefPtr<CheckerStage> walker = CheckerStage::create();
    director()->runWithScene(walker->createFirstScene());
    step();
    engine::Scene* stage = director()->getRunningScene();
    // Posting the event by hand saves waiting for the stage's two seconds. The index and the
    // blocking layout change at once, the fade starts with the next frame.
    post(StageScreen::kStartedFor2SecondsEvent);
    EXPECT_EQ(walker->getStageIndex(), 1);
    ASSERT_FALSE(stage->getChildren().empty());
    const engine::Node* top = stage->getChildren().back();
    EXPECT_NE(dynamic_cast<const engine::ui::Layout*>(top), nullptr);
    step();
    auto* fade = dynamic_cast<engine::FadeTransition*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.6f);
    EXPECT_EQ(fade->getInScene()->getName(), "StageScreen scene");
}

TEST_F(WalkerTest, TheLastStageOfTheLastZoneLeadsToTheWorldMap) {
    useFixtureCampaign();
    RefPtr<CheckerTutorial> walker = CheckerTutorial::create();
    director()->runWithScene(walker->createFirstScene());
    step();
    const size_t stages = walker->getZoneNames().size() * LevelChecker::kStagesPerZone;
    // With six zones there are 30 stages, and 29 events lead from the first to the last, zone 5
    // and stage 4. Comparing i + 1 avoids subtracting from an unsigned count that might be zero.
    for (size_t i = 0; i + 1 < stages; ++i)
        post(CheckerTutorial::kTutorialEndedEvent);
    EXPECT_EQ(walker->getZoneIndex(), static_cast<int>(walker->getZoneNames().size()) - 1);
    EXPECT_EQ(walker->getStageIndex(), 4);
    // 0.7 s covers the frame in which the change starts and the 0.6 s of the fade.
    runFor(0.7f);
    ASSERT_NE(runningStage(), nullptr);
    EXPECT_FALSE(runningStage()->hasCheckerInfo()) << "the tutorial walker opens the normal stage scene";

    post(CheckerTutorial::kTutorialEndedEvent);
    runFor(0.7f);
    EXPECT_EQ(runningName(), "WorldMap scene");
}

TEST_F(WalkerTest, TheTutorialWalkerWaitsForTheTutorialNotForTheStage) {
    useFixtureCampaign();
    RefPtr<CheckerTutorial> walker = CheckerTutorial::create();
    director()->runWithScene(walker->createFirstScene());
    // Running past the stage's announcement shows that this walker does not react to it, though
    // the stage walker would have moved on.
    runFor(3.0f);  // the stage announces its two seconds
    EXPECT_EQ(walker->getStageIndex(), 0);
    EXPECT_FALSE(director()->isTransitionRunning());
    post(CheckerTutorial::kTutorialEndedEvent);
    EXPECT_EQ(walker->getStageIndex(), 1);
}

TEST_F(WalkerTest, RemovesOnlyItsOwnListener) {
    useFixtureCampaign();
    int others = 0;
    engine::EventDispatcher* events = director()->getEventDispatcher();
    // This listener uses the very event the walker waits for, so removing listeners by event name
    // would take it away as well; the counter shows whether it still hears.
    RefPtr<engine::CustomListener> same = events->addCustomEventListener(
        CheckerTutorial::kTutorialEndedEvent, [&others](engine::CustomEvent*) { ++others; });
    events->addCustomEventListener("SOMEONE_ELSES_EVENT", [](engine::CustomEvent*) {});

    RefPtr<CheckerTutorial> walker = CheckerTutorial::create();
    director()->runWithScene(walker->createFirstScene());
    step();
    walker->goToWorldMap();
    EXPECT_FALSE(walker->isListening());
    // One post tests both sides: the other listener counts it, and the walker's index stays at 0.
    post(CheckerTutorial::kTutorialEndedEvent);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(walker->getStageIndex(), 0);
    EXPECT_TRUE(events->hasEventListener("SOMEONE_ELSES_EVENT"));

    // Destroying a walker that still listens leaves the others too.
    RefPtr<CheckerTutorial> second = CheckerTutorial::create();
    // A walker listens from its creation, before any scene is made, so its destruction has to
    // remove the listener too.
    ASSERT_TRUE(second->isListening());
    second.reset();
    post(CheckerTutorial::kTutorialEndedEvent);
    EXPECT_EQ(others, 2);
    EXPECT_TRUE(events->hasEventListener("SOMEONE_ELSES_EVENT"));
}

TEST_F(WalkerTest, LaunchStartsWithTheInstalledWalkerTutorialWalkerFirst) {
    // The root must be changed before the walker is created, so that its zones come from the built
    // campaign.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
    engine::testing::ScriptedJavaSide js;
    AppDelegate app;
    RefPtr<CheckerStage> stageWalker = CheckerStage::create();
    // The switch takes a plain pointer, so the local reference has to keep the walker alive
    // throughout the launch.
    Cheat::Instance()->editSwitches().stageWalker = stageWalker.get();
    ASSERT_TRUE(engine::testing::HeadlessApp::launch(app, engine::Size(640, 960)));
    step();
    ASSERT_NE(runningStage(), nullptr);
    EXPECT_TRUE(runningStage()->hasCheckerInfo());
    EXPECT_EQ(runningStage()->getZoneKey(), stageWalker->getZoneNames().front());
}

TEST_F(WalkerTest, TheTutorialWalkerWinsOverTheStageWalker) {
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
    engine::testing::ScriptedJavaSide js;
    AppDelegate app;
    RefPtr<CheckerStage> stageWalker = CheckerStage::create();
    RefPtr<CheckerTutorial> tutorialWalker = CheckerTutorial::create();
    Cheat::Switches& cheat = Cheat::Instance()->editSwitches();
    cheat.stageWalker = stageWalker.get();
    cheat.tutorialWalker = tutorialWalker.get();
    ASSERT_TRUE(engine::testing::HeadlessApp::launch(app, engine::Size(640, 960)));
    step();
    ASSERT_NE(runningStage(), nullptr);
    // Both walkers open a stage first, so the scene's name would not tell them apart. The checker
    // info does: the stage walker's scenes carry it and the tutorial walker's do not.
    EXPECT_FALSE(runningStage()->hasCheckerInfo());
}

TEST_F(WalkerTest, AWalkerWithoutZonesLeavesTheSplashFirst) {
    // The shell fixture's asset folder holds no campaign.
    engine::testing::ScriptedJavaSide js;
    RefPtr<CheckerStage> walker = CheckerStage::create();
    ASSERT_TRUE(walker->getZoneNames().empty());
    // Without zones there is no stage to open, and the null result makes the app fall back to its
    // usual first scene.
    EXPECT_EQ(walker->createFirstScene(), nullptr);
    Cheat::Instance()->editSwitches().stageWalker = walker.get();
    AppDelegate app;
    EXPECT_EQ(app.createFirstScene()->getName(), "SlashScreen scene");
}

}  // namespace

#endif
