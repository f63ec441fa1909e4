// The whole-game explorer for hours of virtual time: seeds × profiles, each run a child process
// forked from a parent that has loaded nothing (so a crash is a finding of that run, and every run
// starts from the same state). Prints per run its figures, then the totals: virtual hours per wall
// minute, steps, screens visited, replies disturbed, the peak resources and every finding with its
// seed and last steps.
//
//   explorer_soak_bench [--seeds N] [--first-seed S] [--minutes M] [--profiles new,midgame]
//                       [--share F] [--jobs J] [--trace] [--keep-going] [--reports DIR]
//
// Exits 1 when a run found something (or crashed), 0 otherwise.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchTools.h"
#include "game/explorer/Explorer.h"

namespace {

// Runs every pair of seed and profile in its own forked process and adds up what the processes
// report. main turns the command line into a list of jobs, keeps up to the chosen number of
// children alive and takes them as they end. A child writes its figures as text lines into a pipe,
// and absorb reads those lines together with the exit status into the totals. The line format
// binds both sides: a key or an order of numbers changed in runChild must change in absorb and in
// the final printing too.
struct Options {
    int seeds = 4;
    uint32_t firstSeed = 1;
    double minutes = 5;
    std::vector<std::string> profiles{"new", "midgame"};
    double share = 0.25;
    int jobs = 4;
    bool trace = false;
    bool keepGoing = false;
    std::string reports = "explorer-reports";  // a report file per run that found something
};

// An option that needs a value but stands last matches no branch, so it ends in the usage text
// like an unknown one. Text that is no number becomes 0, which the final check turns down for
// seeds and minutes. A job count below 1 is raised to 1, since main's loop would otherwise start
// no child and never end.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seeds" && hasValue)
            o.seeds = std::atoi(argv[++i]);
        else if (arg == "--first-seed" && hasValue)
            o.firstSeed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--minutes" && hasValue)
            o.minutes = std::atof(argv[++i]);
        else if (arg == "--profiles" && hasValue)
            o.profiles = benchtools::splitList(argv[++i]);
        else if (arg == "--share" && hasValue)
            o.share = std::atof(argv[++i]);
        else if (arg == "--jobs" && hasValue)
            o.jobs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--trace")
            o.trace = true;
        else if (arg == "--reports" && hasValue)
            o.reports = argv[++i];
        else if (arg == "--keep-going")
            o.keepGoing = true;
        else
            return false;
    }
    return o.seeds > 0 && o.minutes > 0 && !o.profiles.empty();
}

struct Job {
    uint32_t seed;
    std::string profile;
};

// The child: one run; its figures as "key value" lines on the pipe, its report on stderr.
int runChild(const Options& o, const Job& job, int out) {
    explorer::Explorer::Options options;
    options.seed = job.seed;
    options.profile = job.profile;
    options.assets = GF_BUILT_ASSETS_DIR;
    options.virtualSeconds = o.minutes * 60;
    options.chaosShare = o.share;
    options.stopAtFirstFinding = !o.keepGoing;
    // Trace lines go to stderr, because the pipe is kept for the figures.
    if (o.trace) {
        options.trace = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
        options.traceLog = std::getenv("GF_TRACE_LOG") != nullptr;
    }
    explorer::Explorer run(options);
    const explorer::Explorer::Figures f = run.run();
    std::ostringstream text;
    text << "steps " << f.steps << "\nvirtual " << f.virtualSeconds << "\nreplies " << f.replies << "\n";
    // Index 0 is left out of both the sum and the output: counts of 40, 3 and 2 give kind1 3,
    // kind2 2 and disturbed 5.
    uint64_t disturbed = 0;
    for (size_t k = 1; k < f.disturbed.size(); ++k) {
        disturbed += f.disturbed[k];
        text << "kind" << k << " " << f.disturbed[k] << "\n";
    }
    text << "disturbed " << disturbed << "\nfindings " << f.findings.size() << "\n";
    // The count comes before the name, so a name with spaces can be read as the rest of the line.
    for (const auto& [name, n] : f.visits)
        text << "screen " << n << " " << name << "\n";
    text << "peak " << f.peak.nodes << " " << f.peak.touchListeners << " " << f.peak.customListeners << " "
         << f.peak.timers << " " << f.peak.bridgeHandlers << " " << f.peak.httpRequests << "\n";
    // The summary goes last and must stay on one line: absorb keeps just the line with the key,
    // and takes a missing summary as a crash.
    text << "summary " << explorer::Explorer::summary(f) << "\n";
    const std::string s = text.str();
    // The figures are sent before the report is written, so they reach the parent even if the
    // report fails. Status 2 makes absorb count the run as crashed.
    if (write(out, s.data(), s.size()) < 0)
        return 2;
    if (!f.findings.empty()) {
        const std::string report = run.report();
        std::filesystem::create_directories(o.reports);
        // Seed 3 with profile midgame gives seed3-midgame.txt; a later soak with the same pair and
        // folder overwrites it.
        const std::string name = o.reports + "/seed" + std::to_string(job.seed) + "-" + job.profile + ".txt";
        if (FILE* file = std::fopen(name.c_str(), "w")) {
            std::fwrite(report.data(), 1, report.size(), file);
            std::fclose(file);
        }
        // The console gets the part before the last steps, the file all of it. Without that
        // heading find returns npos and substr yields the whole report.
        std::fprintf(stderr, "%s", report.substr(0, report.find("last steps:")).c_str());
    }
    return f.findings.empty() ? 0 : 1;
}

// Sums over all runs, except peak, which holds maxima. kinds is indexed by the number in the
// child's key, so slot 0 stays 0; peak follows the order of the six numbers on the peak line.
struct Totals {
    uint64_t runs = 0, steps = 0, replies = 0, disturbed = 0, findings = 0, crashes = 0;
    double virtualSeconds = 0;
    std::map<std::string, uint64_t> screens;
    std::vector<uint64_t> kinds = std::vector<uint64_t>(6, 0);
    std::vector<uint64_t> peak = std::vector<uint64_t>(6, 0);
    std::vector<std::string> failed;
};

// Adds one ended run to the totals and prints its line. Figures that arrived before a crash still
// count, and lines with an unknown key are passed over.
void absorb(Totals& t, const Job& job, const std::string& text, int status) {
    ++t.runs;
    std::istringstream in(text);
    std::string line;
    std::string summary;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "steps") {
            uint64_t v;
            words >> v;
            t.steps += v;
        } else if (key == "virtual") {
            double v;
            words >> v;
            t.virtualSeconds += v;
        } else if (key == "replies") {
            uint64_t v;
            words >> v;
            t.replies += v;
        } else if (key == "disturbed") {
            uint64_t v;
            words >> v;
            t.disturbed += v;
        } else if (key.rfind("kind", 0) == 0) {
            uint64_t v;
            words >> v;
            // The digits after the four letters are the index: "kind3 7" adds 7 to kinds[3].
            t.kinds[std::atoi(key.c_str() + 4)] += v;
        } else if (key == "findings") {
            uint64_t v;
            words >> v;
            t.findings += v;
        } else if (key == "screen") {
            uint64_t n;
            words >> n;
            std::string name;
            std::getline(words, name);
            // getline leaves the space after the count in front of the name, and substr(1) drops
            // it.
            t.screens[name.substr(1)] += n;
        } else if (key == "peak") {
            // A run with 900 nodes followed by one with 700 leaves 900.
            for (uint64_t& p : t.peak) {
                uint64_t v;
                words >> v;
                p = std::max(p, v);
            }
        } else if (key == "summary") {
            summary = line.substr(8);
        }
    }
    // WEXITSTATUS has a meaning only after WIFEXITED, hence the order. Death by a signal, a status
    // above 1 or no summary is a crash; status 1 with a summary is a run with findings.
    const bool crashed = !WIFEXITED(status) || WEXITSTATUS(status) > 1 || summary.empty();
    t.crashes += crashed;
    std::printf("== seed %u %s: %s%s\n", job.seed, job.profile.c_str(), crashed ? "CRASHED " : "",
                summary.c_str());
    if (crashed || (WIFEXITED(status) && WEXITSTATUS(status) == 1))
        t.failed.push_back("seed " + std::to_string(job.seed) + " " + job.profile);
    // Shows progress at once when stdout is a file or pipe, and leaves no buffered text for the
    // next fork to copy.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: explorer_soak_bench [--seeds N] [--first-seed S] [--minutes M] "
                     "[--profiles new,midgame] [--share F] [--jobs J] [--trace] [--keep-going]\n");
        return 2;
    }
    std::vector<Job> jobs;
    // First seed 10 with two seeds and the default profiles gives 10 new, 10 midgame, 11 new, 11
    // midgame.
    for (int s = 0; s < o.seeds; ++s) {
        for (const std::string& p : o.profiles)
            jobs.push_back(Job{o.firstSeed + static_cast<uint32_t>(s), p});
    }
    const auto start = std::chrono::steady_clock::now();
    Totals totals;
    struct Running {
        Job job;
        // The parent's read end of the child's pipe, closed once the child's text has been read.
        int fd;
        std::string text;
    };
    std::map<pid_t, Running> running;
    size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < o.jobs) {
            int fds[2];
            if (pipe(fds) != 0)
                return 2;
            const pid_t child = fork();
            if (child == 0) {
                close(fds[0]);
                // _exit skips the exit handlers, static destructors and stdio buffers copied from
                // the parent.
                _exit(runChild(o, jobs[next], fds[1]));
            }
            // The parent's copy of the write end must go, or the read below would never see the
            // end of the data. Closing it before the next fork also keeps it out of later
            // children.
            close(fds[1]);
            running[child] = Running{jobs[next], fds[0], ""};
            ++next;
        }
        int status = 0;
        // Takes whichever child ends first, so results appear in order of ending, not in job
        // order.
        const pid_t done = waitpid(-1, &status, 0);
        auto it = running.find(done);
        if (it == running.end())
            continue;
        char buffer[4096];
        for (ssize_t n; (n = read(it->second.fd, buffer, sizeof buffer)) > 0;)
            it->second.text.append(buffer, static_cast<size_t>(n));
        close(it->second.fd);
        absorb(totals, it->second.job, it->second.text, status);
        running.erase(it);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Eight runs of 300 virtual seconds make 0.67 hours; in 30 wall seconds that is 1.33 virtual
    // hours per wall minute.
    std::printf(
        "\nexplorer soak: %llu runs, %.2f virtual hours in %.1f wall s (%.2f virtual hours per wall "
        "minute with %d jobs)\n",
        static_cast<unsigned long long>(totals.runs), totals.virtualSeconds / 3600, wall,
        totals.virtualSeconds / 3600 / (wall / 60), o.jobs);
    std::printf(
        "steps %llu, replies %llu, disturbed %llu (delayed %llu, repeated %llu, reordered %llu, dropped "
        "%llu, hostile %llu)\n",
        static_cast<unsigned long long>(totals.steps), static_cast<unsigned long long>(totals.replies),
        static_cast<unsigned long long>(totals.disturbed), static_cast<unsigned long long>(totals.kinds[1]),
        static_cast<unsigned long long>(totals.kinds[2]), static_cast<unsigned long long>(totals.kinds[3]),
        static_cast<unsigned long long>(totals.kinds[4]), static_cast<unsigned long long>(totals.kinds[5]));
    std::printf("screens visited:");
    for (const auto& [name, n] : totals.screens)
        std::printf(" %s %llu;", name.c_str(), static_cast<unsigned long long>(n));
    // The labels follow the order in which runChild writes the peak line.
    std::printf(
        "\npeak at arrival: nodes %llu, touch listeners %llu, custom listeners %llu, timers %llu, bridge "
        "handlers %llu, open HTTP %llu\n",
        static_cast<unsigned long long>(totals.peak[0]), static_cast<unsigned long long>(totals.peak[1]),
        static_cast<unsigned long long>(totals.peak[2]), static_cast<unsigned long long>(totals.peak[3]),
        static_cast<unsigned long long>(totals.peak[4]), static_cast<unsigned long long>(totals.peak[5]));
    std::printf("findings %llu, crashes %llu\n", static_cast<unsigned long long>(totals.findings),
                static_cast<unsigned long long>(totals.crashes));
    for (const std::string& f : totals.failed)
        std::printf("  failed: %s (its report: %s/)\n", f.c_str(), o.reports.c_str());
    // Crashed runs are in this list as well as those with findings, so either makes the exit
    // status 1.
    return totals.failed.empty() ? 0 : 1;
}
