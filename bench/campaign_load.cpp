// Launch's campaign data preparation on the sample campaign (save-file conversions, the copy and sync
// of the zone locks, both drop-table shuffles) against its floor: reading, decrypting and parsing
// each file it touches once. Arg 0 is a later start (every file already written), arg 1 the first
// start of a fresh installation. The counters give both times per preparation and their ratio. The
// preparation also writes four files (each atomically, synced), which the floor does not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/BlastCache.h"
#include "data/CampaignFiles.h"
#include "data/EnemyMaster.h"
#include "data/ItemDetailContainer.h"
#include "data/ItemDrop.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/PetDrop.h"
#include "data/PetMaster.h"
#include "data/StageInfoContainer.h"
#include "data/WorldObjectContainer.h"
#include "data/ZoneLockContainer.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "testing/TempDir.h"
#include "utils/GFFileUtils.h"

namespace {

using Clock = std::chrono::steady_clock;

// The tables the preparation reads from the asset folder, and the files it writes and reads back.
const std::vector<std::string> kAssetFiles = {
    "Levels/zoneLock.json",        "Levels/zone.json", "worldmapobjects.json", "Levels/empty5Progress.json",
    "Levels/empty10Progress.json", "item.json",        "master.json"};
const std::vector<std::string> kWritableFiles = {"Levels/zoneProgress.json", "Levels/zoneLock.json",
                                                 "itemdrop.json", "petdrop.json"};

void pointAt(const std::string& writable) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
    files->setWritablePath(writable);
    files->setSearchPaths({"Particles", "Particles/petplist", "Particles/pettraits", "Particles/stageplist",
                           "hd", "sound/sfx", "sound/music", writable, "databases", "FontsTT", "BlastsJSON",
                           "BlastsJSONEnemy", "Particles", "Particles/petplist", "Particles/5inrow",
                           "Particles/gems", "Particles/startscreen"});
    files->purgeCachedEntries();
}

// A new start: the data singletons read their files again.
void forgetSingletons() {
    LevelZoneContainer::resetInstance();
    ZoneLockContainer::resetInstance();
    WorldObjectContainer::resetInstance();
    StageInfoContainer::resetInstance();
    ItemDrop::resetInstance();
    PetDrop::resetInstance();
    ItemDetailContainer::resetInstance();
    PetMaster::resetInstance();
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

void freshInstall(const std::string& writable) {
    std::filesystem::remove_all(writable + "Levels");
    std::filesystem::remove(writable + "itemdrop.json");
    std::filesystem::remove(writable + "petdrop.json");
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

void prepareCampaign() {
    LevelZone::convertOldProgress(false);
    LevelZone::convertOldScore(false);
    LevelZone::copyLockIfNeeded(false);
    LevelZone::syncLockIfNeeded(false);
    PetDrop::getInstance()->shufflePetDrops();
    ItemDrop::getInstance()->shuffleItemDrops();
}

void readEveryFileOnce() {
    GFFileUtils* files = GFFileUtils::getInstance();
    for (const std::string& name : kAssetFiles)
        benchmark::DoNotOptimize(CampaignFiles::loadAssetJson(name).MemberCount());
    for (const std::string& name : kWritableFiles)
        benchmark::DoNotOptimize(files->loadJsonFromFile(name, true).MemberCount());
}

template <class F>
double microsecondsOf(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_CampaignPreparation(benchmark::State& state) {
    engine::setLogSink([](std::string_view) {});
    const bool firstStart = state.range(0) == 1;
    engine::testing::TempDir writable("gf-bench-campaign");
    pointAt(writable.path());
    prepareCampaign();  // every file exists from here on

    double floor = 0;
    constexpr int kFloorRuns = 20;
    for (int i = 0; i < kFloorRuns; ++i)
        floor += microsecondsOf(readEveryFileOnce);
    floor /= kFloorRuns;

    double prep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetSingletons();
        if (firstStart)
            freshInstall(writable.path());
        state.ResumeTiming();
        prep += microsecondsOf(prepareCampaign);
    }
    forgetSingletons();
    engine::setLogSink(nullptr);

    prep /= static_cast<double>(state.iterations());
    state.counters["prep_us"] = prep;
    state.counters["floor_us"] = floor;
    state.counters["ratio"] = floor > 0 ? prep / floor : 0;
    state.SetLabel(firstStart ? "first start" : "later start");
}

void BM_ReadDecryptParseFloor(benchmark::State& state) {
    engine::setLogSink([](std::string_view) {});
    engine::testing::TempDir writable("gf-bench-campaign");
    pointAt(writable.path());
    prepareCampaign();
    forgetSingletons();
    for (auto _ : state)
        readEveryFileOnce();
    engine::setLogSink(nullptr);
}

}  // namespace

BENCHMARK(BM_ReadDecryptParseFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CampaignPreparation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
