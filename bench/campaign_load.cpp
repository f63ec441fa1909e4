// Launch's campaign data preparation on the sample campaign (save-file conversions, the copy and sync
// of the zone locks, both drop-table shuffles) against its floor: reading, decrypting and parsing
// once each file it read (PreparationIo.h). Each run measures a later start (every file already
// written) and the first start of a fresh installation side by side, in this process with the data
// singletons forgotten before each; the best of the runs is printed as a table at the end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PreparationIo.h"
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

using preparation::Figures;
using preparation::Io;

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

Figures gLater;
Figures gFirst;

// One start of each kind per iteration, so both meet the same load on a shared machine. The floor
// reads what the preparation read just before it, with the same warm caches.
void BM_CampaignPreparation(benchmark::State& state) {
    engine::setLogSink([](std::string_view) {});
    engine::testing::TempDir writable("gf-bench-campaign");
    pointAt(writable.path());
    preparation::startCipher();
    prepareCampaign();  // every file exists from here on
    forgetSingletons();
    prepareCampaign();
    gLater = Figures();
    gFirst = Figures();
    Io io;
    for (auto _ : state) {
        for (const bool first : {false, true}) {
            forgetSingletons();
            if (first)
                freshInstall(writable.path());
            io.listen(writable.path());
            const double prep = preparation::microsecondsOf(prepareCampaign);
            Io::stop();
            size_t members = 0;
            const double floor =
                preparation::microsecondsOf([&] { members = preparation::readEachOnce(io.reads); });
            benchmark::DoNotOptimize(members);
            (first ? gFirst : gLater).add(floor, prep, io);
        }
    }
    forgetSingletons();
    engine::setLogSink(nullptr);
    preparation::setCounters(state, gLater, gFirst);
}

}  // namespace

BENCHMARK(BM_CampaignPreparation)->Iterations(40)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return preparation::runThenPrint(argc, argv, [] {
        if (gLater.runs == 0 || gFirst.runs == 0)
            return;
        preparation::printFigures("Campaign preparation", gLater, gFirst, 1.5, 3.0);
    });
}
