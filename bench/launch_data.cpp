// Launch's data preparation (AppDelegate::initVars) on the shipped asset folder against its floor:
// reading, decrypting and parsing once each file the preparation read (PreparationIo.h). Each run
// measures a later start (the player's files exist) and the first start of a new installation side
// by side, each preparation and each floor in a fresh child process, so the data singletons load
// their tables as at a real start. Only initVars itself, and the floor's reads, are timed; the
// process's first cipher use comes before either (PreparationIo.h). The best of the runs is printed as a
// table at the end.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "BenchTools.h"
#include "PreparationIo.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "testing/TempDir.h"

namespace {

using preparation::Figures;
using preparation::Io;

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

// Runs f in a child process and returns what it printed to its stream; "" when the child failed.
template <class F>
std::string inChild(F&& f) {
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return "";
    }
    if (pid == 0) {
        close(fds[0]);
        engine::setLogSink([](std::string_view) {});
        std::ostringstream out;
        f(out);
        _exit(benchtools::writeAll(fds[1], out.str()) ? 0 : 1);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
}

// One initVars in a child: its microseconds and what it read and wrote. False when the child failed.
bool prepare(const std::string& writable, double& us, Io& io, double& cipherUs) {
    const std::string reply = inChild([&](std::ostream& out) {
        pointAt(writable);
        const double cipher = preparation::startCipher();
        Io seen;
        seen.listen(writable);
        AppDelegate app;
        const double took = preparation::microsecondsOf([&] { app.initVars(); });
        Io::stop();
        out << cipher << ' ' << took << ' ' << seen.writes << ' ' << seen.syncs << ' ' << seen.writeMicros
            << '\n';
        for (const std::string& path : seen.reads)
            out << path << '\n';
    });
    std::istringstream in(reply);
    io = Io();
    if (!(in >> cipherUs >> us >> io.writes >> io.syncs >> io.writeMicros))
        return false;
    in.ignore();
    for (std::string path; std::getline(in, path);)
        io.reads.push_back(path);
    return true;
}

// The floor of those reads in a child; -1 when the child failed.
double floorOf(const std::string& writable, const std::vector<std::string>& reads) {
    const std::string reply = inChild([&](std::ostream& out) {
        pointAt(writable);
        preparation::startCipher();
        size_t members = 0;
        out << preparation::microsecondsOf([&] { members = preparation::readEachOnce(reads); });
        benchmark::DoNotOptimize(members);
    });
    return reply.empty() ? -1 : std::stod(reply);
}

Figures gLater;
Figures gFirst;
double gCipherStart = 0;

// One start of each kind per iteration, so both meet the same load on a shared machine.
void BM_LaunchDataPreparation(benchmark::State& state) {
    engine::testing::TempDir laterFolder("gf-bench-launch");
    engine::testing::TempDir firstFolder("gf-bench-launch");
    double us = 0;
    double cipher = 0;
    Io io;
    // Two starts make the folder what every later start finds.
    if (!prepare(laterFolder.path(), us, io, cipher) || !prepare(laterFolder.path(), us, io, cipher)) {
        state.SkipWithError("the preparation failed in its child process");
        return;
    }
    gLater = Figures();
    gFirst = Figures();
    gCipherStart = 0;
    for (auto _ : state) {
        for (const bool first : {false, true}) {
            const std::string& folder = first ? firstFolder.path() : laterFolder.path();
            if (first) {
                std::filesystem::remove_all(folder);
                std::filesystem::create_directories(folder);
            }
            if (!prepare(folder, us, io, cipher)) {
                state.SkipWithError("the preparation failed in its child process");
                return;
            }
            const double floor = floorOf(folder, io.reads);
            if (floor <= 0) {
                state.SkipWithError("the floor failed in its child process");
                return;
            }
            (first ? gFirst : gLater).add(floor, us, io);
            gCipherStart = gCipherStart == 0 ? cipher : std::min(gCipherStart, cipher);
        }
    }
    preparation::setCounters(state, gLater, gFirst);
}

}  // namespace

BENCHMARK(BM_LaunchDataPreparation)->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return preparation::runThenPrint(argc, argv, [] {
        if (gLater.runs == 0 || gFirst.runs == 0)
            return;
        preparation::printFigures("Launch data preparation (initVars)", gLater, gFirst, 1.5, 3.0);
        std::printf("  not counted in either: a process's first use of the cipher, %.0f µs\n", gCipherStart);
    });
}
