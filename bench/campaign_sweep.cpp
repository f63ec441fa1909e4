// The bot plays every stage of the sample campaign, several seeds each, as the host's sample players
// "new" (an empty team) and "midgame" (a team of six, one pet per colour, and a borrowed friend's
// pet), and prints per stage and profile the runs, the wins, the losses, the hangs (a play that
// never reached the stage's end) and the broken invariants of the board. Each run is a child process
// forked from a parent that has loaded nothing, so every run starts from the same state and a crash
// counts as a broken run.
//
//   campaign_sweep_bench [--seeds N] [--first-seed S] [--stages a:0,b:1] [--profiles new,midgame]
//                        [--jobs J] [--policy first|best|win] [--settle SECONDS]
//                        [--list] [--verbose] [--trace]
//
// Exits 1 when a run hung or broke an invariant, or when a stage was never won by the mid-game
// profile (0 otherwise).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchTools.h"
#include "StageTerminal.h"
#include "data/StageInfoContainer.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/BoardBot.h"
#include "game/CampaignRun.h"
#include "game/Profiles.h"
#include "game/StagePlay.h"
#include "testing/ResetEngine.h"
#include "testing/Stepper.h"
#include "testing/TempDir.h"

namespace {

struct Options {
    int seeds = 10;
    uint32_t firstSeed = 1;
    std::vector<std::string> stages;  // empty: the whole campaign
    std::vector<gftest::PlayerProfile> profiles{gftest::PlayerProfile::New, gftest::PlayerProfile::Midgame};
    int jobs = 4;
    gftest::BoardBot::Policy policy = gftest::BoardBot::Policy::Win;
    bool list = false;
    bool verbose = false;
    bool trace = false;  // every move and the board after it, for one stage and seed
    // The end-of-stage bonus of a board full of pets can take over a minute of virtual time.
    float settleSeconds = 300;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--list") {
            o.list = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--trace") {
            o.trace = o.verbose = true;
        } else if (arg == "--settle" && hasValue) {
            o.settleSeconds = static_cast<float>(std::atof(argv[++i]));
        } else if (arg == "--seeds" && hasValue) {
            o.seeds = std::atoi(argv[++i]);
        } else if (arg == "--first-seed" && hasValue) {
            o.firstSeed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--stages" && hasValue) {
            o.stages = benchtools::splitList(argv[++i]);
        } else if (arg == "--jobs" && hasValue) {
            o.jobs = std::atoi(argv[++i]);
        } else if (arg == "--profiles" && hasValue) {
            o.profiles.clear();
            for (const std::string& name : benchtools::splitList(argv[++i])) {
                gftest::PlayerProfile p;
                if (!gftest::parseProfileName(name, p)) {
                    std::fprintf(stderr, "unknown profile \"%s\"\n", name.c_str());
                    return false;
                }
                o.profiles.push_back(p);
            }
        } else if (arg == "--policy" && hasValue) {
            const std::string name = argv[++i];
            if (name == "first")
                o.policy = gftest::BoardBot::Policy::First;
            else if (name == "best")
                o.policy = gftest::BoardBot::Policy::BestScore;
            else if (name == "win")
                o.policy = gftest::BoardBot::Policy::Win;
            else
                return false;
        } else {
            std::fprintf(stderr, "unknown argument \"%s\"\n", arg.c_str());
            return false;
        }
    }
    return o.seeds > 0 && o.jobs > 0 && !o.profiles.empty();
}

// The engine as a test fixture leaves it: fresh singletons, a virtual clock, a writable folder of
// its own and the campaign's assets.
struct FreshEngine {
    engine::testing::TempDir writable{"gf-campaign-sweep"};
    std::unique_ptr<engine::testing::Stepper> stepper;
    FreshEngine() {
        engine::testing::resetEngine();
        engine::Clock::install(std::make_unique<engine::VirtualClock>());
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        stepper = std::make_unique<engine::testing::Stepper>();
        gftest::prepareCampaignAssets(GF_BUILT_ASSETS_DIR);
    }
};

std::vector<std::string> campaignStages() {
    FreshEngine engine;
    std::vector<std::string> stages;
    StageInfoContainer* info = StageInfoContainer::Instance();
    for (const std::string& zone : info->getZoneKeys()) {
        for (unsigned i = 0; i < info->getStageNumByZoneName(zone); ++i)
            stages.push_back(zone + ":" + std::to_string(i));
    }
    return stages;
}

// The game's log lines go nowhere in a child; its report goes through the pipe.
// With `keepTrace` the trace keeps standard error, and the log is left out of it.
void quiet(bool keepTrace) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        if (!keepTrace)
            dup2(null, STDERR_FILENO);
        close(null);
    }
}

struct Job {
    std::string stage;
    gftest::PlayerProfile profile;
    uint32_t seed;
};

// What a child reports, one field per line: outcome, victory, moves, result, then the breaches.
std::string runJob(const Job& job, const Options& o) {
    FreshEngine engine;
    if (o.trace)
        engine::setLogSink([](std::string_view) {});
    gftest::BoardBot::Options botOptions;
    botOptions.policy = o.policy;
    gftest::BoardBot bot(*engine.stepper, botOptions);
    gftest::PlayLimits limits;
    limits.settleSeconds = o.settleSeconds;
    std::ostringstream trace;
    auto watch = [&](const gftest::MoveReport& r, const StageMap& board) {
        trace << gftest::describeMove(r) << "\n" << boardText(board);
    };
    const gftest::CampaignRunResult run = gftest::playCampaignRun(
        bot, job.stage, job.seed, job.profile, limits,
        o.trace ? std::function<void(const gftest::MoveReport&, const StageMap&)>(watch) : nullptr);
    if (o.trace)
        std::fprintf(stderr, "%s", trace.str().c_str());
    std::ostringstream out;
    out << gftest::outcomeName(run.outcome) << "\n"
        << (run.victory ? 1 : 0) << "\n"
        << run.moves << "\n"
        << run.result << "\n";
    for (const std::string& b : run.breaches)
        out << b << "\n";
    engine::testing::resetEngine();
    return out.str();
}

struct Tally {
    int runs = 0, wins = 0, losses = 0, hangs = 0, broken = 0;
    long moves = 0;
};

struct Running {
    Job job;
    int fd;
    std::string text;
};

void finish(const Job& job, const std::string& text, int status, const Options& o,
            std::map<std::string, std::map<int, Tally>>& tallies) {
    Tally& t = tallies[job.stage][static_cast<int>(job.profile)];
    ++t.runs;
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0 && lines.size() >= 4;
    const char* profile = gftest::profileName(job.profile);
    if (!exited) {
        ++t.broken;
        ++t.hangs;
        std::printf("  %s %s seed %u: the run died (status %d)\n", job.stage.c_str(), profile, job.seed,
                    status);
        return;
    }
    const bool ended = lines[0] == gftest::outcomeName(gftest::PlayOutcome::Ended);
    const bool victory = lines[1] == "1";
    t.moves += std::atol(lines[2].c_str());
    if (!ended)
        ++t.hangs;
    else if (victory)
        ++t.wins;
    else
        ++t.losses;
    if (lines.size() > 4)
        ++t.broken;
    if (!ended || lines.size() > 4 || o.verbose) {
        std::printf("  %s %s seed %u: %s; %s\n", job.stage.c_str(), profile, job.seed, lines[0].c_str(),
                    lines[3].c_str());
        for (size_t i = 4; i < lines.size(); ++i)
            std::printf("    %s\n", lines[i].c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(
            stderr,
            "usage: %s [--seeds N] [--first-seed S] [--stages a:0,b:1] [--profiles new,midgame] "
            "[--jobs J] [--policy first|best|win] [--settle SECONDS] [--list] [--verbose] [--trace]\n",
            argv[0]);
        return 2;
    }
    std::fflush(nullptr);
    if (o.stages.empty()) {
        // Listed in a child, so the parent stays unloaded.
        int fds[2];
        if (pipe(fds) != 0)
            return 2;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            quiet(false);
            std::string text;
            for (const std::string& s : campaignStages())
                text += s + "\n";
            if (write(fds[1], text.data(), text.size()) < 0)
                _exit(1);
            _exit(0);
        }
        close(fds[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        waitpid(child, nullptr, 0);
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);)
            o.stages.push_back(line);
    }
    if (o.list) {
        for (const std::string& s : o.stages)
            std::printf("%s\n", s.c_str());
        return 0;
    }

    std::vector<Job> jobs;
    for (const std::string& stage : o.stages) {
        for (gftest::PlayerProfile profile : o.profiles) {
            for (int s = 0; s < o.seeds; ++s)
                jobs.push_back({stage, profile, o.firstSeed + static_cast<uint32_t>(s)});
        }
    }
    std::printf("campaign sweep: %zu stages x %d seeds (from %u) x %zu profiles = %zu runs, %d at once\n",
                o.stages.size(), o.seeds, o.firstSeed, o.profiles.size(), jobs.size(), o.jobs);
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    std::map<std::string, std::map<int, Tally>> tallies;
    std::map<pid_t, Running> running;
    size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < o.jobs) {
            int fds[2];
            if (pipe(fds) != 0)
                return 2;
            std::fflush(nullptr);
            const pid_t child = fork();
            if (child < 0)
                return 2;
            if (child == 0) {
                close(fds[0]);
                quiet(o.trace);
                _exit(benchtools::writeAll(fds[1], runJob(jobs[next], o)) ? 0 : 1);
            }
            close(fds[1]);
            running[child] = {jobs[next], fds[0], {}};
            ++next;
        }
        // A child writes its few lines (well under a pipe's buffer) just before it exits, so the
        // first to exit is read and reaped first.
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return 2;
        }
        auto it = running.find(done);
        if (it == running.end())
            continue;
        char buffer[4096];
        for (ssize_t n; (n = read(it->second.fd, buffer, sizeof buffer)) > 0;)
            it->second.text.append(buffer, static_cast<size_t>(n));
        close(it->second.fd);
        finish(it->second.job, it->second.text, status, o, tallies);
        running.erase(it);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("\n%-13s %-8s %5s %5s %6s %5s %6s %9s\n", "stage", "profile", "runs", "wins", "losses",
                "hangs", "broken", "avg moves");
    Tally total[2];
    int unwon = 0;
    bool bad = false;
    for (const std::string& stage : o.stages) {
        for (gftest::PlayerProfile profile : o.profiles) {
            const Tally& t = tallies[stage][static_cast<int>(profile)];
            std::printf("%-13s %-8s %5d %5d %6d %5d %6d %9.1f\n", stage.c_str(), gftest::profileName(profile),
                        t.runs, t.wins, t.losses, t.hangs, t.broken,
                        t.runs > 0 ? static_cast<double>(t.moves) / t.runs : 0.0);
            Tally& sum = total[static_cast<int>(profile)];
            sum.runs += t.runs;
            sum.wins += t.wins;
            sum.losses += t.losses;
            sum.hangs += t.hangs;
            sum.broken += t.broken;
            bad = bad || t.hangs > 0 || t.broken > 0;
            if (profile == gftest::PlayerProfile::Midgame && t.wins == 0) {
                ++unwon;
                bad = true;
            }
        }
    }
    for (gftest::PlayerProfile profile : o.profiles) {
        const Tally& t = total[static_cast<int>(profile)];
        std::printf("%-13s %-8s %5d %5d %6d %5d %6d\n", "all", gftest::profileName(profile), t.runs, t.wins,
                    t.losses, t.hangs, t.broken);
    }
    std::printf("stages the mid-game profile never won: %d; wall time %.1f s\n", unwon, wall);
    return bad ? 1 : 0;
}
