// What reaches the disk while the game plays, counted through the file layer's observer (no time is
// measured): for one bot stage of the sample campaign with a team, from its opening to the scene that
// follows, the syncs, the renames, the writes of "keyvalues.json", the searches that found nothing and
// the whole-file reads, with how many names were searched for in vain, or files read, more than once;
// and for one minute on the world map with fewer than five lives, the writes of "keyvalues.json".
// The repeated names are printed on standard output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "MenuState.h"
#include "PlayerInfo.h"
#include "data/LevelZoneContainer.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "game/BoardBot.h"
#include "game/StagePlay.h"
#include "testing/ResetEngine.h"
#include "testing/Stepper.h"
#include "testing/TempDir.h"
#include "worldmap/WorldMap.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct IoTally {
    std::map<std::string, int> reads;
    std::map<std::string, int> failed;
    std::map<std::string, int> renames;
    int syncs = 0;
    int compares = 0;  // a save reading the file it may leave as it is

    void listen() {
        engine::FileUtils::getInstance()->setIoObserver(
            [this](engine::FileUtils::IoEvent event, const std::string& path) {
                switch (event) {
                    case engine::FileUtils::IoEvent::Read:
                        ++reads[path];
                        break;
                    case engine::FileUtils::IoEvent::Sync:
                        ++syncs;
                        break;
                    case engine::FileUtils::IoEvent::Rename:
                        ++renames[path];
                        break;
                    case engine::FileUtils::IoEvent::FailedLookup:
                        ++failed[path];
                        break;
                    case engine::FileUtils::IoEvent::Compare:
                        ++compares;
                        break;
                }
            });
    }
    static void stop() { engine::FileUtils::getInstance()->setIoObserver(nullptr); }

    static int total(const std::map<std::string, int>& counts) {
        int n = 0;
        for (const auto& entry : counts)
            n += entry.second;
        return n;
    }
    static int repeated(const std::map<std::string, int>& counts) {
        int n = 0;
        for (const auto& entry : counts)
            n += entry.second > 1 ? 1 : 0;
        return n;
    }
    int keyValueWrites() const {
        int n = 0;
        for (const auto& [path, count] : renames) {
            const std::string name = engine::KeyValueStore::kFileName;
            if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
                n += count;
        }
        return n;
    }
    static void printRepeats(const char* what, const std::map<std::string, int>& counts) {
        for (const auto& [path, count] : counts) {
            if (count > 1)
                std::printf("  %s %dx: %s\n", what, count, path.c_str());
        }
    }
};

// A fresh engine on the built assets with a file-backed key-value store in a new writable folder.
struct Session {
    engine::testing::TempDir writable{"gf-bench-io"};
    std::unique_ptr<engine::testing::Stepper> stepper;

    explicit Session(uint32_t seed) {
        engine::testing::resetEngine();
        engine::Clock::install(std::make_unique<engine::VirtualClock>());
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        engine::KeyValueStore::getInstance()->reset();
        stepper = std::make_unique<engine::testing::Stepper>(kDt);
        gftest::prepareCampaignAssets(GF_BUILT_ASSETS_DIR);
        gftest::seedGame(seed);
    }
    ~Session() {
        IoTally::stop();
        engine::testing::resetEngine();
    }
};

void BM_StageIo(benchmark::State& state) {
    const char* stageName = "red1:1";
    state.SetLabel(stageName);
    IoTally tally;
    bool ended = false;
    for (auto _ : state) {
        Session session(1);
        gftest::giveFullTeam();
        std::string zone, error;
        int index = 0;
        gftest::CampaignStage stage;
        tally = IoTally();
        tally.listen();
        if (!gftest::parseStageName(stageName, zone, index) || !stage.open(zone, index, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        engine::Director* director = engine::Director::getInstance();
        gftest::BoardBot bot([&] { director->step(kDt); }, kDt, gftest::BoardBot::Options());
        ended = gftest::playToEnd(bot, stage, gftest::PlayLimits(), nullptr) == gftest::PlayOutcome::Ended;
        IoTally::stop();
    }
    state.counters["syncs"] = tally.syncs;
    state.counters["renames"] = IoTally::total(tally.renames);
    state.counters["keyvalue_writes"] = tally.keyValueWrites();
    state.counters["failed_lookups"] = IoTally::total(tally.failed);
    state.counters["names_failed_twice"] = IoTally::repeated(tally.failed);
    state.counters["reads"] = IoTally::total(tally.reads);
    state.counters["compares"] = tally.compares;
    state.counters["files_read_twice"] = IoTally::repeated(tally.reads);
    state.counters["ended"] = ended ? 1 : 0;
    std::printf("%s:\n", stageName);
    IoTally::printRepeats("renamed", tally.renames);
    IoTally::printRepeats("not found", tally.failed);
    IoTally::printRepeats("read", tally.reads);
}

void BM_WorldMapMinute(benchmark::State& state) {
    IoTally tally;
    for (auto _ : state) {
        Session session(1);
        menuState = MenuState::kWorldMap;
        LevelZoneContainer::Instance()->reload();
        PlayerInfo* player = PlayerInfo::getInstance();
        player->addLive(5);
        player->deductLive();
        player->deductLive();
        // The life timer freshly started: no life is due within the minute.
        engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
        store->setIntegerForKey("timestamp", static_cast<int>(engine::Clock::get().nowUnixSeconds()));
        store->setIntegerForKey("timeLeftInSeconds", 1800);
        engine::Director* director = engine::Director::getInstance();
        director->runWithScene(WorldMap::createScene());
        session.stepper->runFrames(2);
        tally = IoTally();
        tally.listen();
        session.stepper->runFor(60);
        IoTally::stop();
        state.counters["lives"] = player->getNumOfLives();
        menuState = MenuState::kNone;
    }
    state.counters["keyvalue_writes"] = tally.keyValueWrites();
    state.counters["syncs"] = tally.syncs;
    state.counters["failed_lookups"] = IoTally::total(tally.failed);
    std::printf("world map, one minute:\n");
    IoTally::printRepeats("renamed", tally.renames);
    IoTally::printRepeats("not found", tally.failed);
    IoTally::printRepeats("read", tally.reads);
}

}  // namespace

BENCHMARK(BM_StageIo)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldMapMinute)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
