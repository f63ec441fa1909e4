// Loading the pet-kind table, and loading and saving a pet box of 500 pets.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "testing/TempDir.h"
#include "utils/PetUtils.h"

namespace {

// Times three operations on pet data: building the kind table, loading a box of 500 pets and
// saving it. The benchmarks share one lazily built fixture and the game's singletons, so each
// calls data() before its loop to have the folders and the saved box in place.
constexpr size_t kBoxSize = 500;

// The built asset folder and a fresh writable folder holding a box of 500 pets.
class PetBoxData {
public:
    PetBoxData() {
        engine::setLogSink([](std::string_view) {});
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(GF_BUILT_ASSETS_DIR) + "/");
        files->setWritablePath(writable_.path());
        files->setSearchPaths({writable_.path(), "databases", "BlastsJSON"});
        engine::KeyValueStore::getInstance()->useInMemory();
        engine::Random::seed(1);

        std::vector<unsigned short> kinds;
        for (const auto& kind : PetMaster::Instance()->get())
            kinds.push_back(kind.first);
        PetBox* box = PetBox::getInstance();
        // Ends on the size of the box, not on i, while the kinds repeat in turn: with 200 kinds, i
        // = 200 starts again at the first.
        for (size_t i = 0; box->petArrSize() < kBoxSize; ++i)
            box->addPetToPetBoxById(kinds[i % kinds.size()]);
        // The load benchmark reads this saved box back.
        box->savePetBox();
    }

private:
    // Constructed before the constructor's body, which needs its path, and kept as long as the
    // static fixture.
    engine::testing::TempDir writable_{"gf-bench-petbox"};
};

PetBoxData& data() {
    static PetBoxData d;
    return d;
}

void BM_LoadMasterJson(benchmark::State& state) {
    data();
    for (auto _ : state) {
        // Inside the timed loop, so each pass builds the table anew rather than reusing the
        // previous one.
        PetMaster::resetInstance();
        benchmark::DoNotOptimize(PetMaster::Instance()->Size());
    }
}
BENCHMARK(BM_LoadMasterJson)->Unit(benchmark::kMicrosecond);

// Read, fresh pets of each kind, migration check and battle values for all 500.
void BM_LoadPetBox500(benchmark::State& state) {
    data();
    for (auto _ : state) {
        PetBox::getInstance()->loadPetArr();
        benchmark::DoNotOptimize(PetBox::getInstance()->petArrSize());
    }
    // Counts pets rather than passes: 10 iterations report 5000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBoxSize));
}
BENCHMARK(BM_LoadPetBox500)->Unit(benchmark::kMillisecond);

void BM_SavePetBox500(benchmark::State& state) {
    data();
    for (auto _ : state)
        benchmark::DoNotOptimize(PetBox::getInstance()->savePetBox());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBoxSize));
}
BENCHMARK(BM_SavePetBox500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
