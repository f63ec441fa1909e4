// What a launch preparation reads and writes, seen through the file layer's observer, and the floor
// it is held against: reading, decrypting (when the file is encrypted) and parsing once each file the
// preparation read. A writable copy and the asset default of the same name count as one file, so a
// first start's floor reads each default once, whether it was copied or not. Shared by the launch
// benchmarks, which print both starts side by side with printFigures.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "utils/GFCrypto.h"
#include "utils/GFFileUtils.h"

namespace preparation {

using SteadyClock = std::chrono::steady_clock;

template <class F>
double microsecondsOf(F&& f) {
    const auto start = SteadyClock::now();
    f();
    return std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count();
}

// "petbox.json" for both "<writable>/petbox.json" and "<assets>/databases/petbox.json".
inline std::string nameOf(const std::string& path, const std::string& writable) {
    if (path.compare(0, writable.size(), writable) == 0)
        return path.substr(writable.size());
    const size_t databases = path.rfind("/databases/");
    return databases == std::string::npos ? path : path.substr(databases + 11);
}

struct Io {
    std::vector<std::string> reads;  // the full path of the first read of each name
    int writes = 0;
    int syncs = 0;
    double writeMicros = 0;  // from each write's file sync to its folder sync

    void listen(const std::string& writable) {
        *this = Io();
        engine::FileUtils::getInstance()->setIoObserver(
            [this, writable, names = std::set<std::string>(), syncStart = SteadyClock::time_point()](
                engine::FileUtils::IoEvent event, const std::string& path) mutable {
                using Event = engine::FileUtils::IoEvent;
                if (event == Event::Read && names.insert(nameOf(path, writable)).second)
                    reads.push_back(path);
                if (event == Event::Rename)
                    ++writes;
                if (event != Event::Sync)
                    return;
                ++syncs;
                const bool fileSync = path.size() > 4 && path.compare(path.size() - 4, 4, ".tmp") == 0;
                if (fileSync)
                    syncStart = SteadyClock::now();
                else
                    writeMicros +=
                        std::chrono::duration<double, std::micro>(SteadyClock::now() - syncStart).count();
            });
    }
    static void stop() { engine::FileUtils::getInstance()->setIoObserver(nullptr); }
};

// Read, decrypt unless the text is plain JSON, cut after the last "}" and parse, as the file layer does.
inline size_t readDecryptParse(const std::string& fullPath) {
    const engine::Data bytes = engine::FileUtils::getInstance()->getDataFromFile(fullPath);
    if (bytes.isNull())
        return 0;
    std::string text;
    if (bytes.getBytes()[0] == '{' || bytes.getBytes()[0] == '[') {
        text.assign(reinterpret_cast<const char*>(bytes.getBytes()), bytes.getSize());
    } else {
        int n = 0;
        const auto plain = GFCrypto::decrypt(bytes, n);
        if (!plain || n <= 0)
            return 0;
        text.assign(reinterpret_cast<const char*>(plain.get()), static_cast<size_t>(n));
        const size_t end = text.rfind('}');
        if (end != std::string::npos)
            text.resize(end + 1);
    }
    const rapidjson::Document doc = parseJson(std::move(text));
    return doc.IsObject() ? doc.MemberCount() : 0;
}

// A process's first use of the cipher sets up the crypto library (its configuration, providers and
// tables: milliseconds), whatever it then decrypts. Both the preparation and its floor pay it before
// they are timed; the figure is printed on its own.
inline double startCipher() {
    int n = 0;
    const uint8_t byte = 0;
    return microsecondsOf([&] { benchmark::DoNotOptimize(GFCrypto::encrypt(engine::Data(&byte, 1), n)); });
}

inline size_t readEachOnce(const std::vector<std::string>& paths) {
    size_t members = 0;
    for (const std::string& path : paths)
        members += readDecryptParse(path);
    return members;
}

// The best (fastest) preparation seen, with its own writes, and the best floor.
struct Figures {
    double floor = 0;
    double prep = 0;
    Io io;
    int runs = 0;

    void add(double floorMicros, double prepMicros, const Io& prepIo) {
        if (runs == 0 || floorMicros < floor)
            floor = floorMicros;
        if (runs == 0 || prepMicros < prep) {
            prep = prepMicros;
            io = prepIo;
        }
        ++runs;
    }
    double ratio() const { return floor > 0 ? prep / floor : 0; }
    // What is left of the preparation without the time it spends in its file and folder syncs.
    double ratioWithoutSyncs() const { return floor > 0 ? std::max(0.0, prep - io.writeMicros) / floor : 0; }
};

inline void printFigures(const char* what, const Figures& later, const Figures& first, double laterGoal,
                         double firstGoal) {
    std::printf(
        "\n%s, best of %d runs each (µs; \"in syncs\": from each write's file sync to its folder "
        "sync):\n",
        what, std::min(later.runs, first.runs));
    std::printf("  %-12s %9s %9s %7s %6s %7s %6s %9s %14s\n", "", "floor", "prep", "ratio", "goal", "writes",
                "syncs", "in syncs", "ratio w/o syncs");
    const auto row = [](const char* name, const Figures& f, double goal) {
        std::printf("  %-12s %9.0f %9.0f %6.2fx %5.1fx %7d %6d %9.0f %13.2fx  %s\n", name, f.floor, f.prep,
                    f.ratio(), goal, f.io.writes, f.io.syncs, f.io.writeMicros, f.ratioWithoutSyncs(),
                    f.ratio() <= goal ? "within the goal" : "over the goal");
    };
    row("later start", later, laterGoal);
    row("first start", first, firstGoal);
}

inline void setCounters(benchmark::State& state, const Figures& later, const Figures& first) {
    for (const auto& [name, f] : {std::pair{"later", &later}, std::pair{"first", &first}}) {
        state.counters[std::string(name) + "_floor_us"] = f->floor;
        state.counters[std::string(name) + "_prep_us"] = f->prep;
        state.counters[std::string(name) + "_ratio"] = f->ratio();
    }
}

// The benchmarks' main, with the table once they have run.
template <class PrintTable>
int runThenPrint(int argc, char** argv, PrintTable&& printTable) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}

}  // namespace preparation
