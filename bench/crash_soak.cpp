// The crash soak: the host binary plays the mid-game sample player on one writable folder and is
// killed with SIGKILL at seeded moments of the launch, of bot stages taken to their result, and of the
// screens that save the most (shop purchases and draws, pet boosts, evolutions, releases and team
// changes, box rows, the calendar, mail answers); then it is started again on the same folder, and
// sometimes killed again while it starts. A kill comes either from the host itself once a seeded
// number of files is written, just before the next replaces its old copy (the moments where a save
// is half done), or from here after a seeded delay of real time.
//
// What the last completed save is: everything the files hold when the process is gone. A SIGKILL
// loses only memory; each file the file layer finished replacing is on the disk, so the folder read
// right after the kill is the last completed save of every file. After every run every file must read
// as the game reads it, and no file may have been kept aside as unreadable. Across a kill and the
// restarts after it, nothing the folder held may go back: no star, best score or open stage; no
// currency or pet unless the action paid it for a credit that is there too (a release gives a pet
// away); a collected calendar day and an answered message keep their rewards; a stage costs at most
// one life however often the game dies around it.
//
//   crash_soak_bench [--kills N] [--seed S] [--cycles-per-player N] [--host FILE] [--assets DIR]
//                    [--keep DIR] [--verbose]
//
// Without options, the short form: a handful of kills. Prints the kills, the restarts and every loss;
// exits 1 when a file did not read, a file was kept aside, a run hung or anything was lost.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "crash_soak/HostProcess.h"
#include "crash_soak/Ledger.h"
#include "crash_soak/SaveSnapshot.h"
#include "crash_soak/Scenarios.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;
using namespace crashsoak;

namespace {

struct Options {
    int kills = 8;
    uint32_t seed = 1;
    int cyclesPerPlayer = 24;
    std::string host = GF_HOST_BINARY;
    std::string assets = GF_BUILT_ASSETS_DIR;
    std::string keep;
    bool verbose = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--kills" && hasValue) {
            o.kills = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            o.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--cycles-per-player" && hasValue) {
            o.cyclesPerPlayer = std::atoi(argv[++i]);
        } else if (arg == "--host" && hasValue) {
            o.host = argv[++i];
        } else if (arg == "--assets" && hasValue) {
            o.assets = argv[++i];
        } else if (arg == "--keep" && hasValue) {
            o.keep = argv[++i];
        } else {
            std::fprintf(stderr, "unknown argument \"%s\"\n", arg.c_str());
            return false;
        }
    }
    return o.kills > 0 && o.cyclesPerPlayer > 0;
}

// How a run ends: at a file write (the host's own crash), after real seconds, or by itself.
struct Kill {
    enum class Kind { None, AtWrite, Timed } kind = Kind::None;
    long writes = 0;
    double seconds = 0;
    std::string describe() const {
        char text[64];
        if (kind == Kind::AtWrite)
            std::snprintf(text, sizeof text, "killed after %ld file writes", writes);
        else if (kind == Kind::Timed)
            std::snprintf(text, sizeof text, "killed after %.1f ms", seconds * 1000);
        else
            std::snprintf(text, sizeof text, "not killed");
        return text;
    }
};

// What the runs of one kind taught about their length, to aim kills inside them.
struct Extent {
    long writes = -1;  // the most seen; until then a guess
    double seconds = 0.5;
    bool measured = false;
    long writeRange() const { return writes >= 0 ? writes : 40; }
    void learn(const HostRun& run, bool killedHere) {
        if (run.writes >= 0)
            writes = std::max(writes, run.writes + (run.killed ? 1 : 0));
        if (!run.killed && !killedHere) {
            seconds = measured ? std::max(seconds, run.wallSeconds) : run.wallSeconds;
            measured = true;
        }
    }
};

constexpr size_t kKeptFindings = 20;

struct Tally {
    int runs = 0;
    int kills = 0;
    int reachedDisk = 0;
};

class Soak {
public:
    explicit Soak(const Options& options)
        : o_(options), rng_(options.seed), all_(scenarios(worthlessFodder(options.assets))) {
        for (const Scenario& s : all_)
            totalWeight_ += s.weight;
    }

    int run() {
        std::printf("crash soak: seed %u, %d kills, %d cycles per player, host %s\n", o_.seed, o_.kills,
                    o_.cyclesPerPlayer, o_.host.c_str());
        while (kills_ < o_.kills && !failedSetup_) {
            if (!newPlayer())
                break;
            for (int cycle = 0; cycle < o_.cyclesPerPlayer && kills_ < o_.kills; ++cycle)
                runCycle(cycle);
        }
        report();
        return failedSetup_ || !findings_.empty() ? 1 : 0;
    }

private:
    std::string folder() const { return root_.path() + "player/"; }

    // `aimAfter` > 0: half the kills at a file write fall after that many writes (an action's own saves
    // come after the launch's).
    Kill chooseKill(const Extent& extent, int noneInTen, long aimAfter = 0) {
        Kill kill;
        const int roll = std::uniform_int_distribution<int>(0, 9)(rng_);
        if (roll < noneInTen)
            return kill;
        if (roll % 2 == 0) {
            kill.kind = Kill::Kind::AtWrite;
            const long last = extent.writeRange();
            const long first = aimAfter > 0 && aimAfter < last && roll % 4 == 0 ? aimAfter : 0;
            kill.writes = std::uniform_int_distribution<long>(first, last)(rng_);
        } else {
            kill.kind = Kill::Kind::Timed;
            kill.seconds = std::uniform_real_distribution<double>(0, extent.seconds)(rng_);
        }
        return kill;
    }

    std::vector<std::string> hostArgs(const Plan& plan, const Kill& kill, uint32_t seed) const {
        std::vector<std::string> args{
            "--assets",
            o_.assets,
            "--writable",
            folder(),
            "--seed",
            std::to_string(seed),
            "--crash-after-writes",
            std::to_string(kill.kind == Kill::Kind::AtWrite ? kill.writes : 1000000000L)};
        args.insert(args.end(), plan.args.begin(), plan.args.end());
        if (!plan.touches.empty()) {
            const std::string touches = root_.path() + "touches.txt";
            std::ofstream(touches) << plan.touches;
            args.push_back("--touches");
            args.push_back(touches);
        }
        return args;
    }

    HostRun runOnce(const char* what, const Plan& plan, const Kill& kill, Extent& extent) {
        const uint32_t seed = std::uniform_int_distribution<uint32_t>(1, 1000000)(rng_);
        lastArgs_ = hostArgs(plan, kill, seed);
        HostRun run = runHost(o_.host, lastArgs_, kill.kind == Kill::Kind::Timed ? kill.seconds : -1,
                              root_.path() + "output.txt");
        ++hostRuns_;
        extent.learn(run, kill.kind == Kill::Kind::Timed);
        if (run.killed) {
            ++kills_;
            (kill.kind == Kill::Kind::AtWrite ? killsAtWrite_ : killsTimed_) += 1;
        }
        if (run.hung || !run.started || (run.signal != 0 && !run.killed)) {
            finding(std::string(what) + ": the host " +
                    (run.hung ? "hung" : "ended by signal " + std::to_string(run.signal)) + "\n" +
                    run.output);
        } else if (!run.killed && run.exitCode != 0) {
            // Not a save's fault (a stage the bot cannot finish ends with 1); counted and shown.
            ++failedRuns_;
            if (o_.verbose)
                std::printf("  %s ended with %d:\n%s\n", what, run.exitCode, run.output.c_str());
        }
        if (o_.verbose)
            std::printf("  %-12s %s%s%s (%.0f ms, %ld writes)\n", what, run.killed ? "" : "ended, ",
                        kill.describe().c_str(),
                        run.cutFile.empty() ? "" : (", before " + run.cutFile).c_str(),
                        run.wallSeconds * 1000, run.writes);
        return run;
    }

    // After a run: every file reads and nothing new was kept aside.
    SaveSnapshot readChecked(const char* what) {
        SaveSnapshot s = readSnapshot(folder());
        ++snapshots_;
        for (const std::string& bad : s.unreadable)
            finding(std::string(what) + ": " + bad);
        for (const std::string& aside : s.keptAside) {
            if (asides_.insert(aside).second)
                finding(std::string(what) + ": the game kept " + aside + " aside as unreadable");
        }
        return s;
    }

    bool newPlayer() {
        std::error_code ec;
        fs::remove_all(folder(), ec);
        fs::create_directories(folder(), ec);
        asides_.clear();
        ++players_;
        Plan plan{{"--profile", "midgame", "--fast", "--seconds", "0"}, ""};
        const HostRun run = runOnce("new player", plan, Kill{}, launchExtent_);
        before_ = readChecked("new player");
        if (run.killed || run.exitCode != 0 || !before_.hasPlayer) {
            std::printf("crash soak: the mid-game player could not be made\n%s\n", run.output.c_str());
            failedSetup_ = true;
            return false;
        }
        return true;
    }

    const Scenario& pickScenario() {
        int roll = std::uniform_int_distribution<int>(0, totalWeight_ - 1)(rng_);
        for (const Scenario& s : all_) {
            if ((roll -= s.weight) < 0)
                return s;
        }
        return all_.front();
    }

    void runCycle(int cycle) {
        const Scenario& scenario = pickScenario();
        const Plan plan = scenario.plan(rng_, before_);
        Extent& extent = extents_[scenario.name];
        Tally& tally = tallies_[scenario.name];
        context_ = "player " + std::to_string(players_) + ", cycle " + std::to_string(cycle + 1) + ", " +
                   scenario.name;
        keepBefore(plan);
        if (o_.verbose)
            std::printf("%s\n", context_.c_str());

        const Kill kill = chooseKill(extent, 2, launchExtent_.writes > 3 ? launchExtent_.writes - 3 : 0);
        const HostRun action = runOnce(scenario.name, plan, kill, extent);
        actionArgs_ = lastArgs_;
        actionLine_ = kill.describe() + (action.cutFile.empty() ? "" : ", before " + action.cutFile);
        ++tally.runs;
        tally.kills += action.killed;
        // The last completed save of every file; a half-paid action in it may still be mended by the
        // restart (a store that reports its order again, mail downloaded again), so what counts is
        // what the restarts leave.
        const SaveSnapshot killed = readChecked(scenario.name);

        // Restarts, the first two perhaps killed as they start; the last one ends by itself.
        SaveSnapshot restarted = killed;
        Allowance restart;
        restart.lives = killed.stageRunning ? 1 : 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Kill again = attempt == 2 ? Kill{} : chooseKill(launchExtent_, attempt == 0 ? 5 : 7);
            const HostRun run = runOnce("restart", launchPlan(), again, launchExtent_);
            ++restarts_;
            restartLine_ = again.describe() + (run.cutFile.empty() ? "" : ", before " + run.cutFile);
            restarted = readChecked("restart");
            check(killed, restarted, restart, "after a restart");
            if (!run.killed)
                break;
        }
        check(before_, restarted, scenario.allowance, "over the kill and the restarts");
        if (ownsOtherwise(before_, restarted))
            ++tally.reachedDisk;
        before_ = restarted;
    }

    void check(const SaveSnapshot& from, const SaveSnapshot& to, const Allowance& allowance,
               const char* when) {
        for (const std::string& loss : findLosses(from, to, allowance))
            finding(std::string("lost ") + when + ": " + loss);
    }

    // The folder as it was before the cycle's action, to replay a finding from.
    void keepBefore(const Plan& plan) {
        const std::string copy = root_.path() + "before/";
        std::error_code ec;
        fs::remove_all(copy, ec);
        fs::copy(folder(), copy, fs::copy_options::recursive, ec);
        std::ofstream(root_.path() + "before-touches.txt") << plan.touches;
    }

    void finding(const std::string& what) {
        const std::string line =
            context_ + " (action " + actionLine_ + "; restart " + restartLine_ + "): " + what;
        if (!seen_.insert(line).second)
            return;
        findings_.push_back(line);
        std::printf("LOSS %s\n", line.c_str());
        for (const auto* args : {&actionArgs_, &lastArgs_}) {
            std::string command = args == &actionArgs_ ? "  action: host" : "  last run: host";
            for (const std::string& a : *args)
                command += " " + a;
            std::printf("%s\n", command.c_str());
        }
        if (!o_.keep.empty() && findings_.size() <= kKeptFindings) {
            const fs::path dir = fs::path(o_.keep) / ("finding-" + std::to_string(findings_.size()));
            std::error_code ec;
            fs::create_directories(dir, ec);
            fs::copy(root_.path() + "before/", dir / "before", fs::copy_options::recursive, ec);
            fs::copy_file(root_.path() + "before-touches.txt", dir / "touches.txt",
                          fs::copy_options::overwrite_existing, ec);
            std::ofstream(dir / "finding.txt") << line << "\n";
            std::printf("  the folder before the action is kept in %s\n", dir.c_str());
        }
    }

    void report() const {
        std::printf("\ncrash soak: %d players, %d host runs, %d folders read\n", players_, hostRuns_,
                    snapshots_);
        std::printf("kills: %d (%d at a file write, %d at a moment of real time), restarts: %d\n", kills_,
                    killsAtWrite_, killsTimed_, restarts_);
        if (failedRuns_ > 0)
            std::printf(
                "runs that ended with an error of their own (e.g. a stage the bot could not finish): %d\n",
                failedRuns_);
        std::printf("%-12s %6s %6s %8s\n", "action", "runs", "kills", "on disk");
        for (const Scenario& s : all_) {
            const auto it = tallies_.find(s.name);
            if (it != tallies_.end())
                std::printf("%-12s %6d %6d %8d\n", s.name, it->second.runs, it->second.kills,
                            it->second.reachedDisk);
        }
        std::printf("losses: %zu\n", findings_.size());
    }

    const Options& o_;
    std::mt19937 rng_;
    std::vector<Scenario> all_;
    int totalWeight_ = 0;
    engine::testing::TempDir root_{"gf-crash-soak"};
    SaveSnapshot before_;
    std::map<std::string, Extent> extents_;
    Extent launchExtent_;
    std::map<std::string, Tally> tallies_;
    std::set<std::string> asides_;
    std::set<std::string> seen_;
    std::vector<std::string> findings_;
    std::vector<std::string> lastArgs_, actionArgs_;
    std::string context_, actionLine_, restartLine_;
    int players_ = 0, hostRuns_ = 0, snapshots_ = 0, kills_ = 0, killsAtWrite_ = 0, killsTimed_ = 0,
        restarts_ = 0, failedRuns_ = 0;
    bool failedSetup_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: crash_soak_bench [--kills N] [--seed S] [--cycles-per-player N] [--host FILE] "
                     "[--assets DIR] [--keep DIR] [--verbose]\n");
        return 2;
    }
    Soak soak(options);
    return soak.run();
}
