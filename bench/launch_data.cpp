// Launch's data preparation (AppDelegate::initVars) on the shipped asset folder against its floor:
// reading, decrypting and parsing once each file the preparation reads. Every preparation runs in a
// fresh child process, so the data singletons load their tables as at a real start; only initVars
// itself is timed. Arg 0 is a later start (the player's files exist), arg 1 the first start of a new
// installation. The counters give both times and their ratio; the preparation also writes its files
// (each atomically), which the floor does not.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "testing/TempDir.h"
#include "utils/GFCrypto.h"
#include "utils/GFFileUtils.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

const std::string kAssets = std::string(GF_BUILT_ASSETS_DIR) + "/databases/";

// What a start's preparation reads (traced from a launch): tables of the asset folder, and the
// player's files, which a first start copies from their defaults first.
const std::vector<std::string> kTables = {"master.json", "Levels/zone.json", "Levels/zoneLock.json",
                                          "item.json",   "typefactor.json",  "worldmapobjects.json"};
const std::vector<std::string> kLaterStartSaves = {
    "petbox.json",  "team.json",    "Levels/zoneLock.json", "Levels/zoneProgress.json",
    "shoppet.json", "petdrop.json", "itemdrop.json"};
const std::vector<std::string> kFirstStartDefaults = {"petbox.json", "team.json", "pettrait.json"};

void pointAt(const std::string& writable) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
    files->setWritablePath(writable);
    // As launch sets them for a 640 × 960 screen.
    files->setSearchPaths({"Particles", "Particles/petplist", "Particles/pettraits", "Particles/stageplist",
                           "hd", "sound/sfx", "sound/music", writable, "databases", "FontsTT", "BlastsJSON",
                           "BlastsJSONEnemy", "Particles", "Particles/petplist", "Particles/5inrow",
                           "Particles/gems", "Particles/startscreen"});
    files->purgeCachedEntries();
}

// initVars in a child process; the microseconds it took, or -1 when the child failed.
double preparationInChild(const std::string& writable) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        engine::setLogSink([](std::string_view) {});
        pointAt(writable);
        AppDelegate app;
        const auto start = SteadyClock::now();
        app.initVars();
        const double us = std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count();
        const ssize_t written = write(fds[1], &us, sizeof us);
        _exit(written == static_cast<ssize_t>(sizeof us) ? 0 : 1);
    }
    close(fds[1]);
    double us = -1;
    const ssize_t got = read(fds[0], &us, sizeof us);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got == static_cast<ssize_t>(sizeof us) && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? us : -1;
}

// Read, decrypt, cut after the last "}" and parse, as the file layer does, with nothing else.
size_t readDecryptParse(const std::string& fullPath) {
    const engine::Data bytes = engine::FileUtils::getInstance()->getDataFromFile(fullPath);
    int n = 0;
    const auto plain = GFCrypto::decrypt(bytes, n);
    if (!plain || n <= 0)
        return 0;
    std::string text(reinterpret_cast<const char*>(plain.get()), static_cast<size_t>(n));
    const size_t end = text.rfind('}');
    if (end != std::string::npos)
        text.resize(end + 1);
    return parseJson(std::move(text)).MemberCount();
}

size_t readEveryFileOnce(const std::string& writable, bool firstStart) {
    size_t members = 0;
    for (const std::string& name : kTables)
        members += readDecryptParse(kAssets + name);
    for (const std::string& name : firstStart ? kFirstStartDefaults : kLaterStartSaves)
        members += readDecryptParse((firstStart ? kAssets : writable) + name);
    return members;
}

template <class F>
double microsecondsOf(F&& f) {
    const auto start = SteadyClock::now();
    f();
    return std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count();
}

void BM_LaunchDataPreparation(benchmark::State& state) {
    engine::setLogSink([](std::string_view) {});
    const bool firstStart = state.range(0) == 1;
    engine::testing::TempDir writable("gf-bench-launch");
    if (preparationInChild(writable.path()) < 0) {
        state.SkipWithError("the preparation failed in its child process");
        return;
    }
    pointAt(writable.path());

    double floor = 0;
    constexpr int kFloorRuns = 20;
    for (int i = 0; i < kFloorRuns; ++i)
        floor +=
            microsecondsOf([&] { benchmark::DoNotOptimize(readEveryFileOnce(writable.path(), firstStart)); });
    floor /= kFloorRuns;

    double prep = 0;
    for (auto _ : state) {
        if (firstStart) {
            std::filesystem::remove_all(writable.path());
            std::filesystem::create_directories(writable.path());
        }
        const double us = preparationInChild(writable.path());
        if (us < 0) {
            state.SkipWithError("the preparation failed in its child process");
            break;
        }
        state.SetIterationTime(us / 1e6);
        prep += us;
    }
    engine::setLogSink(nullptr);

    prep /= static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["prep_us"] = prep;
    state.counters["floor_us"] = floor;
    state.counters["ratio"] = floor > 0 ? prep / floor : 0;
    state.SetLabel(firstStart ? "first start" : "later start");
}

void BM_ReadDecryptParseFloor(benchmark::State& state) {
    engine::setLogSink([](std::string_view) {});
    const bool firstStart = state.range(0) == 1;
    engine::testing::TempDir writable("gf-bench-launch");
    if (preparationInChild(writable.path()) < 0) {
        state.SkipWithError("the preparation failed in its child process");
        return;
    }
    pointAt(writable.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(readEveryFileOnce(writable.path(), firstStart));
    engine::setLogSink(nullptr);
    state.SetLabel(firstStart ? "first start" : "later start");
}

}  // namespace

BENCHMARK(BM_ReadDecryptParseFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaunchDataPreparation)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
