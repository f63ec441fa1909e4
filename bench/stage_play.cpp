// A bot plays whole stages of the sample campaign with every animation running, stepped as fast as
// the machine goes: the wall time against the virtual time it covers (their ratio is the speed-up
// over real time), the cost of one frame of a running board (median, 90th and 99th percentile and
// the worst frame over the stage, and the worst of the frames that synced no file, with the count of
// those that did) and the process's peak resident memory. The key-value store writes its file, as on
// a device, and the game's log goes to its file, as in the host.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "GameLog.h"
#include "board/StageMap.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "game/BoardBot.h"
#include "game/StagePlay.h"
#include "testing/ResetEngine.h"
#include "testing/Stepper.h"
#include "testing/TempDir.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct StageCase {
    const char* stage;
    bool team;
};
// A score stage, the sludge stage, the enemies' attacks and a boss, with pets on the team.
const StageCase kStages[] = {
    {"prologue1:0", true}, {"prologue1:2", true}, {"red1:1", true}, {"prologue1:4", true}};

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    const size_t i = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(i), values.end());
    return values[i];
}

void BM_StagePlay(benchmark::State& state) {
    const StageCase& c = kStages[state.range(0)];
    state.SetLabel(c.stage);
    using clock = std::chrono::steady_clock;
    double wallSeconds = 0;
    double virtualSeconds = 0;
    double frames = 0;
    double moves = 0;
    bool allEnded = true;
    std::vector<double> frameMicros;
    double worstWithoutSync = 0;  // the worst frame that synced no file
    double syncFrames = 0;

    uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        engine::testing::resetEngine();
        engine::Clock::install(std::make_unique<engine::VirtualClock>());
        engine::testing::TempDir writable("gf-bench-stage");
        GameLog gameLog(writable.path(), false);  // as the host keeps it
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        engine::KeyValueStore::getInstance()->reset();  // backed by the file, not in memory
        engine::testing::Stepper stepper(kDt);
        gftest::prepareCampaignAssets(GF_BUILT_ASSETS_DIR);
        gftest::seedGame(seed);
        if (c.team)
            gftest::giveFullTeam();
        std::string zone, error;
        int index = 0;
        gftest::CampaignStage stage;
        if (!gftest::parseStageName(c.stage, zone, index) || !stage.open(zone, index, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        engine::Director* director = engine::Director::getInstance();
        const double virtualStart = director->getVirtualTime();
        state.ResumeTiming();

        int syncs = 0;
        engine::FileUtils::getInstance()->setIoObserver(
            [&](engine::FileUtils::IoEvent event, const std::string&) {
                syncs += event == engine::FileUtils::IoEvent::Sync ? 1 : 0;
            });
        const auto start = clock::now();
        gftest::BoardBot bot(
            [&] {
                const int syncsBefore = syncs;
                const auto t0 = clock::now();
                director->step(kDt);
                gameLog.flush();
                const double us = std::chrono::duration<double, std::micro>(clock::now() - t0).count();
                frameMicros.push_back(us);
                if (syncs == syncsBefore)
                    worstWithoutSync = std::max(worstWithoutSync, us);
                else
                    syncFrames += 1;
            },
            kDt, gftest::BoardBot::Options());
        const gftest::PlayOutcome outcome = gftest::playToEnd(bot, stage, gftest::PlayLimits(), nullptr);
        wallSeconds += std::chrono::duration<double>(clock::now() - start).count();
        engine::FileUtils::getInstance()->setIoObserver(nullptr);

        state.PauseTiming();
        virtualSeconds += director->getVirtualTime() - virtualStart;
        moves += bot.movesPlayed();
        allEnded = allEnded && outcome == gftest::PlayOutcome::Ended;
        engine::testing::resetEngine();
        ++seed;
        state.ResumeTiming();
    }
    frames = static_cast<double>(frameMicros.size());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["wall_s"] = wallSeconds;
    state.counters["virtual_s"] = virtualSeconds;
    state.counters["virtual_per_wall"] = wallSeconds > 0 ? virtualSeconds / wallSeconds : 0;
    state.counters["frames"] = frames;
    state.counters["moves"] = moves;
    state.counters["frame_median_us"] = percentile(frameMicros, 0.5);
    state.counters["frame_p90_us"] = percentile(frameMicros, 0.9);
    state.counters["frame_p99_us"] = percentile(frameMicros, 0.99);
    state.counters["frame_max_us"] =
        frameMicros.empty() ? 0 : *std::max_element(frameMicros.begin(), frameMicros.end());
    state.counters["frame_max_nosync_us"] = worstWithoutSync;
    state.counters["sync_frames"] = syncFrames;
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    state.counters["all_ended"] = allEnded ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_StagePlay)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
