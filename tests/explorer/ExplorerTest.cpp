// The whole game played by the seeded explorer against the chaotic simulated Java side: a handful
// of seeds for a few virtual minutes each, so CI sees every screen disturbed; `make soak` plays
// hours.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "game/explorer/Explorer.h"

namespace {

struct Run {
    uint32_t seed;
    const char* profile;
};

void PrintTo(const Run& run, std::ostream* out) {
    *out << run.profile << " seed " << run.seed;
}

class ExplorerRun : public ::testing::TestWithParam<Run> {};

TEST_P(ExplorerRun, PlaysFindingNothing) {
    explorer::Explorer::Options options;
    options.seed = GetParam().seed;
    options.profile = GetParam().profile;
    options.assets = GF_BUILT_ASSETS_DIR;
    options.virtualSeconds = 180;
    // A longer run under a sanitizer by hand: GF_EXPLORER_SEED_OFFSET=100 GF_EXPLORER_MINUTES=30.
    if (const char* offset = std::getenv("GF_EXPLORER_SEED_OFFSET"))
        options.seed += static_cast<uint32_t>(std::strtoul(offset, nullptr, 10));
    if (const char* minutes = std::getenv("GF_EXPLORER_MINUTES"))
        options.virtualSeconds = 60 * std::atof(minutes);
    // GF_EXPLORER_TRACE=1 prints every step (2: the game's log too).
    if (const char* trace = std::getenv("GF_EXPLORER_TRACE")) {
        options.trace = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
        options.traceLog = std::string(trace) == "2";
    }
    explorer::Explorer run(options);
    const explorer::Explorer::Figures figures = run.run();
    EXPECT_TRUE(figures.findings.empty()) << run.report();
    std::printf("%s\n", explorer::Explorer::summary(figures).c_str());
    EXPECT_GT(figures.visits.size(), 2u) << explorer::Explorer::summary(figures);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExplorerRun,
                         ::testing::Values(Run{1, "new"}, Run{2, "midgame"}, Run{3, "new"}, Run{4, "midgame"},
                                           Run{5, "midgame"}),
                         [](const ::testing::TestParamInfo<Run>& info) {
                             return std::string(info.param.profile) + "_seed" +
                                    std::to_string(info.param.seed);
                         });

// One run in a child process (the game's singletons live for a process): its digest of every step
// and record, or 0 when the child failed.
uint64_t digestOfRun(uint32_t seed, double seconds) {
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        explorer::Explorer::Options options;
        options.seed = seed;
        options.profile = "midgame";
        options.assets = GF_BUILT_ASSETS_DIR;
        options.virtualSeconds = seconds;
        explorer::Explorer run(options);
        const uint64_t digest = run.run().digest;
        _exit(write(fds[1], &digest, sizeof digest) == sizeof digest ? 0 : 1);
    }
    close(fds[1]);
    uint64_t digest = 0;
    if (read(fds[0], &digest, sizeof digest) != sizeof digest)
        digest = 0;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? digest : 0;
}

TEST(ExplorerReplay, TheSameSeedPlaysTheSameStepsAndAnotherSeedOthers) {
    const uint64_t first = digestOfRun(21, 60);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(digestOfRun(21, 60), first);
    EXPECT_NE(digestOfRun(22, 60), first);
}

}  // namespace
