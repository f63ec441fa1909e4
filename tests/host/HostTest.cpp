// The host program as `make run` starts it: its exit code and what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct HostRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output
};

HostRun runGlimmerfin(const std::string& args) {
    HostRun run;
    const std::string command = std::string("'") + GF_HOST_BINARY + "' " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::string text;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        text.append(buf, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        run.lines.push_back(line);
    return run;
}

// Index of the first line that starts with the prefix at or after `from`; -1 when none.
int find(const HostRun& run, const std::string& prefix, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < run.lines.size(); ++i) {
        if (run.lines[i].rfind(prefix, 0) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::string joined(const HostRun& run) {
    std::string all;
    for (const auto& l : run.lines)
        all += l + "\n";
    return all;
}

TEST(HostTest, FastFiveSecondsShowsTheScenesAndTheBridgeAndExitsZero) {
    const HostRun run =
        runGlimmerfin(std::string("--assets '") + GF_BUILT_ASSETS_DIR + "' --fresh --fast --seconds 5");
    ASSERT_EQ(run.exitCode, 0) << joined(run);

    const int splash = find(run, "scene: SlashScreen scene");
    const int title = find(run, "scene: StartScreen scene");
    EXPECT_GE(splash, 0) << joined(run);
    EXPECT_GT(title, splash) << joined(run);

    const int flurry = find(run, "bridge> {\"calling_method_name\":\"initFlurry\"");
    const int owned = find(run, "bridge> {\"calling_method_name\":\"queryForOwnedProducts\"");
    EXPECT_GE(flurry, 0) << joined(run);
    EXPECT_GT(owned, flurry) << joined(run);
    EXPECT_GT(find(run, "bridge< setAndSaveFlurryId {\"flurryId\":"), owned) << joined(run);
    EXPECT_EQ(find(run, "glimmerfin: 5.00 s of game time in 300 frames"),
              static_cast<int>(run.lines.size()) - 1)
        << joined(run);

    // The fresh folder goes at exit.
    const int writable = find(run, "glimmerfin: writable ");
    ASSERT_GE(writable, 0);
    std::string folder =
        run.lines[static_cast<size_t>(writable)].substr(std::string("glimmerfin: writable ").size());
    folder = folder.substr(0, folder.find(' '));
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

TEST(HostTest, FindsTheBuildsAssetsOnItsOwn) {
    const HostRun run = runGlimmerfin("--fresh --fast --seconds 0");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    EXPECT_GE(find(run, "glimmerfin: assets "), 0);
}

TEST(HostTest, HelpSaysEveryOptionAndBadOptionsExitTwo) {
    const HostRun help = runGlimmerfin("--help");
    EXPECT_EQ(help.exitCode, 0);
    const std::string text = joined(help);
    for (const char* option : {"--assets DIR", "--writable DIR", "--fresh", "--frame WxH", "--fast",
                               "--seconds N", "--time-server URL"})
        EXPECT_NE(text.find(option), std::string::npos) << option;

    for (const char* bad : {"--bogus", "--frame 640", "--frame 0x960", "--seconds -1", "--assets",
                            "--fresh --writable /tmp", "--fresh --time-server http://example.com/"})
        EXPECT_EQ(runGlimmerfin(bad).exitCode, 2) << bad;
}

}  // namespace
