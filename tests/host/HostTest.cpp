// The host program as `make run` starts it: its exit code and what it prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "HostRun.h"
#include "engine/base/Data.h"
#include "testing/TempDir.h"
#include "utils/GFCrypto.h"

namespace {

using hosttest::find;
using hosttest::HostRun;
using hosttest::joined;
using hosttest::runGlimmerfin;
using hosttest::runOnAssets;

// Passing 0 as rfind's start position lets the prefix match only at the very start of a line, so
// text further along is not counted. The bool adds 0 or 1 per line. Where the tests need a
// position or an order they use `find` instead.
size_t countStarting(const HostRun& run, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& line : run.lines)
        n += line.rfind(prefix, 0) == 0;
    return n;
}

// A file that cannot be opened reads as "", because an iterator on a failed stream is already at
// its end. `readSave` depends on this to tell a missing save.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Both output streams are checked here. The run is not on a terminal, so standard error goes to
// its own file and an empty `errors` means the host wrote nothing there.
TEST(HostTest, QuietByDefaultWithTheScenesAndTheExitCode) {
    const HostRun run = runOnAssets("--fresh --fast --seconds 5");
    ASSERT_EQ(run.exitCode, 0) << joined(run);

    // `find` gives -1 for a missing line. With splash at least 0 and title greater than splash,
    // both scenes are present and in this order; the other tests chain their indexes the same way.
    const int splash = find(run, "scene: SlashScreen scene");
    const int title = find(run, "scene: StartScreen scene");
    EXPECT_GE(splash, 0) << joined(run);
    EXPECT_GT(title, splash) << joined(run);
    EXPECT_GE(find(run, "glimmerfin: online, profile new"), 0) << joined(run);
    // Neither the bridge nor the game's log: a person follows the scenes.
    EXPECT_EQ(countStarting(run, "bridge"), 0u) << joined(run);
    EXPECT_EQ(run.errors, "");
    // `find` gives the first match, so being equal to the last index means this line appears once
    // and nothing is printed after it. 300 frames for 5 seconds is 60 frames per second of game
    // time, however quickly --fast gets through them.
    EXPECT_EQ(find(run, "glimmerfin: 5.00 s of game time in 300 frames"),
              static_cast<int>(run.lines.size()) - 1)
        << joined(run);

    // The fresh folder goes at exit.
    const int writable = find(run, "glimmerfin: writable ");
    // This must stop the test: the index is cast to size_t below, and -1 would become a huge
    // subscript.
    ASSERT_GE(writable, 0);
    std::string folder =
        run.lines[static_cast<size_t>(writable)].substr(std::string("glimmerfin: writable ").size());
    // More text follows the folder on the same line, so the path is cut at its first blank. A line
    // without one would be kept whole, since substr accepts npos as a length.
    folder = folder.substr(0, folder.find(' '));
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

// The same kind of run as the quiet one, with --verbose added. The bridge lines come on standard
// output among the scenes, while the game's log is looked for in `errors`.
TEST(HostTest, VerboseAddsTheBridgeAndCopiesTheGameLogToStandardError) {
    const HostRun run = runOnAssets("--fresh --fast --seconds 1 --verbose");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    // Lines with "bridge>" and "bridge<" are two directions of one exchange. The three indexes
    // must rise, so the reply with the id comes after both calls and not merely somewhere in the
    // output.
    const int flurry = find(run, "bridge> {\"calling_method_name\":\"initFlurry\"");
    const int owned = find(run, "bridge> {\"calling_method_name\":\"queryForOwnedProducts\"");
    EXPECT_GE(flurry, 0) << joined(run);
    EXPECT_GT(owned, flurry) << joined(run);
    EXPECT_GT(find(run, "bridge< setAndSaveFlurryId {\"flurryId\":"), owned) << joined(run);
    EXPECT_NE(run.errors.find("glimmerfin: native library loaded\n"), std::string::npos) << run.errors;
}

TEST(HostTest, TheGameLogGoesToItsFileAndTheRunBeforeIsKept) {
    engine::testing::TempDir dir("gf-host-log");
    // The folder is named instead of --fresh because both runs must share it: the second has to
    // find the log that the first left behind.
    const std::string args = "--writable '" + dir.path() + "' --fast --seconds 0.5";
    ASSERT_EQ(runOnAssets(args).exitCode, 0);
    // Read before the second run starts, since that run puts a new log under this name. The text
    // is kept in memory to compare with the renamed copy.
    const std::string first = readFile(dir.file("glimmerfin.log"));
    EXPECT_EQ(first.rfind("glimmerfin: native library loaded\n", 0), 0u) << first;
    EXPECT_NE(first.find("Dir Path: "), std::string::npos) << first;
    // This build's settings name no time server, and the launch says so once.
    const std::string notice = "AppDelegate: the build settings name no trusted-time server";
    // The position is kept so that a second search can begin one character later; finding nothing
    // there proves the notice is written once.
    const size_t at = first.find(notice);
    EXPECT_NE(at, std::string::npos) << first;
    EXPECT_EQ(first.find(notice, at + 1), std::string::npos) << first;

    ASSERT_EQ(runOnAssets(args).exitCode, 0);
    // The whole text is compared, so the earlier log must survive unchanged under the ".1" name.
    // The new log must begin with the load line again, which shows it was started afresh and not
    // appended to.
    EXPECT_EQ(readFile(dir.file("glimmerfin.log.1")), first);
    EXPECT_EQ(readFile(dir.file("glimmerfin.log")).rfind("glimmerfin: native library loaded\n", 0), 0u);
}

// `runGlimmerfin` is called directly because `runOnAssets` would pass --assets and hide the lookup
// being tested. Zero seconds is enough, as the folder is printed at launch.
TEST(HostTest, FindsTheBuildsAssetsOnItsOwn) {
    const HostRun run = runGlimmerfin("--fresh --fast --seconds 0");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    EXPECT_GE(find(run, "glimmerfin: assets "), 0);
}

TEST(HostTest, HelpSaysEveryOptionAndBadOptionsExitTwo) {
    const HostRun help = runGlimmerfin("--help");
    EXPECT_EQ(help.exitCode, 0);
    const std::string text = joined(help);
    // Each entry only has to appear somewhere in the help text. The list also holds words that are
    // not options: the touch script's line forms, a profile name, an environment variable and the
    // log's file name.
    for (const char* option : {"--assets DIR",
                               "--writable DIR",
                               "--fresh",
                               "--frame WxH",
                               "--fast",
                               "--seconds N",
                               "--time-server URL",
                               "--tap-title",
                               "--tap-login",
                               "--touches FILE",
                               "t=<seconds> tap <x> <y>",
                               "t=<seconds> down|move|up <id> <x> <y>",
                               "--profile NAME",
                               "midgame",
                               "--offline",
                               "--cloud DIR",
                               "--store-declines",
                               "--no-color",
                               "NO_COLOR",
                               "--verbose",
                               "--after-stage N",
                               "--crash-after-writes N",
                               "--interactive",
                               "glimmerfin.log"})
        EXPECT_NE(text.find(option), std::string::npos) << option;

    // Exit code 2 is asked for exactly, so a crash (-1 from `runGlimmerfin`) or a binary the shell
    // cannot find (127) does not pass as a refusal. Some entries are bad values or missing
    // arguments; others are options that are fine alone but refused together, such as --offline
    // with --cloud. --after-stage is refused both without a stage and with a negative number.
    for (const char* bad : {"--bogus",
                            "--frame 640",
                            "--frame 0x960",
                            "--seconds -1",
                            "--assets",
                            "--fresh --writable /tmp",
                            "--fresh --time-server http://example.com/",
                            "--touches",
                            "--fresh --touches /nonexistent/touches.txt",
                            "--profile",
                            "--profile old",
                            "--cloud",
                            "--offline --cloud /tmp",
                            "--offline --profile midgame",
                            "--tap-title --tap-login",
                            "--fresh --after-stage 5",
                            "--fresh --play-stage red1:1 --after-stage -1",
                            "--crash-after-writes",
                            "--fresh --crash-after-writes -1",
                            "--fresh --crash-after-writes 2x",
                            "--interactive --seconds 3"})
        EXPECT_EQ(runGlimmerfin(bad).exitCode, 2) << bad;
}

// Three runs on one folder, in a fixed order. The first, without --profile and with zero seconds
// of play, is what leaves a player there; the second must then be refused, and the third shows
// that "new" is still accepted.
TEST(HostTest, AProfileStartsOnlyWhereNoPlayerIsYet) {
    engine::testing::TempDir dir("gf-host-profile");
    ASSERT_EQ(runOnAssets("--writable '" + dir.path() + "' --fast --seconds 0").exitCode, 0);
    const HostRun run = runOnAssets("--writable '" + dir.path() + "' --profile midgame --fast --seconds 0");
    EXPECT_EQ(run.exitCode, 2) << joined(run);
    EXPECT_GE(find(run, "glimmerfin: the writable folder holds a player already"), 0) << joined(run);
    // "new" is the start of every player.
    EXPECT_EQ(runOnAssets("--writable '" + dir.path() + "' --profile new --fast --seconds 0").exitCode, 0);
}

// The scenes, in the order they appear; each one's line index, -1 when missing.
std::vector<int> sceneOrder(const HostRun& run) {
    std::vector<int> at;
    int from = 0;
    for (const char* scene : {"scene: SlashScreen scene", "scene: StartScreen scene",
                              "scene: fade 0.6 s to WorldMap scene", "scene: WorldMap scene"}) {
        const int i = find(run, scene, from);
        at.push_back(i);
        from = i < 0 ? from : i + 1;
    }
    return at;
}

// True when no entry is -1 and each is greater than the one before: 2, 5, 8, 9 passes, while 2, 5,
// -1, 9 fails at the third entry.
bool inOrder(const std::vector<int>& at) {
    for (size_t i = 0; i < at.size(); ++i) {
        if (at[i] < 0 || (i > 0 && at[i] <= at[i - 1]))
            return false;
    }
    return true;
}

TEST(HostTest, MakeRunShowsTheTitleTheLoginTapAndTheWorldMapOnline) {
    // The arguments are read from the Makefile, so the test follows what `make run` really passes.
    // The check for --tap-login stops the test early if that option is taken out or the variable
    // is not found, which gives "".
    const std::string args = hosttest::makefileArgs("RUN_ARGS");
    ASSERT_NE(args.find("--tap-login"), std::string::npos) << args;
    const HostRun run = runOnAssets(args);
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    // Indexes into `at` follow the list in `sceneOrder`: 1 is the title and 2 the start of the
    // fade to the map. The tap and the login must both fall between these two.
    const std::vector<int> at = sceneOrder(run);
    EXPECT_TRUE(inOrder(at)) << joined(run);
    EXPECT_EQ(find(run, "touch: the title shows no login button"), -1) << joined(run);
    // The tap lands on the login button, low on the title; the phone logs the sample person in.
    const int tap = find(run, "touch: t=");
    EXPECT_GT(tap, at[1]) << joined(run);
    EXPECT_LT(tap, at[2]) << joined(run);
    EXPECT_EQ(find(run, "touch: t=", tap + 1), -1) << "one tap only\n" << joined(run);
    // The text stops after the decimal point, so the height may be any 68-point-something while
    // the whole units are fixed.
    EXPECT_NE(run.lines[static_cast<size_t>(tap)].find(" tap 160,68."), std::string::npos) << joined(run);
    const int login = find(run, "phone: logged in to Facebook as Robin Fairweather");
    EXPECT_GT(login, tap) << joined(run);
    EXPECT_LT(login, at[2]) << joined(run);
    // Online: the world map uploads the new player's save.
    EXPECT_GT(find(run, "phone: the player's save is in the cloud"), at[2]) << joined(run);
}

// A save file of the writable folder, decrypted; "" when it is missing.
std::string readSave(const std::string& path) {
    // An empty file also ends here, before any decryption is tried.
    const std::string bytes = readFile(path);
    if (bytes.empty())
        return "";
    const engine::Data data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // Set by `decrypt` to the length of the plain bytes. The string is built from this length and
    // not up to a zero byte; a null buffer or a length of zero or less gives "".
    int n = 0;
    const GFCrypto::Buffer plain = GFCrypto::decrypt(data, n);
    return plain && n > 0 ? std::string(reinterpret_cast<const char*>(plain.get()), static_cast<size_t>(n))
                          : "";
}

// Two writable folders act as two phones and share only the cloud folder. The first run must
// finish its upload before the second begins, and all three folders must outlive both runs because
// their files are compared at the end.
TEST(HostTest, ASecondWritableFolderWithTheSameCloudRestoresThePlayerAsANewPhone) {
    engine::testing::TempDir cloud("gf-host-cloud");
    engine::testing::TempDir first("gf-host-phone1");
    engine::testing::TempDir second("gf-host-phone2");
    // The mid-game player's world map puts the save in the cloud.
    const HostRun upload = runOnAssets("--writable '" + first.path() + "' --cloud '" + cloud.path() +
                                       "' --profile midgame --fast --seconds 6 --tap-title");
    ASSERT_EQ(upload.exitCode, 0) << joined(upload);
    ASSERT_GE(find(upload, "phone: the player's save is in the cloud"), 0) << joined(upload);
    // What the phone does outside the game is in its activity log.
    EXPECT_NE(readFile(first.file("javaside/activity.log")).find(" analytics Scene World Map {"),
              std::string::npos);

    // No --profile is given, so whatever the second folder holds of the mid-game player can only
    // have come through the cloud. The login must come before both the restore and the map.
    const HostRun restore = runOnAssets("--writable '" + second.path() + "' --cloud '" + cloud.path() +
                                        "' --fast --seconds 8 --tap-login");
    ASSERT_EQ(restore.exitCode, 0) << joined(restore);
    EXPECT_EQ(find(restore, "touch: the title shows no login button"), -1) << joined(restore);
    const int login = find(restore, "phone: logged in to Facebook as Robin Fairweather");
    EXPECT_GT(find(restore, "phone: the cloud restores the player's save"), login) << joined(restore);
    EXPECT_GT(find(restore, "scene: WorldMap scene"), login) << joined(restore);
    // The new phone holds the player's team, counters and pets.
    for (const char* file : {"team.json", "petbox.json", "player.json"})
        EXPECT_EQ(readSave(second.file(file)), readSave(first.file(file))) << file;
    // Looks for one pet of the mid-game team, so the match above is between saves with real
    // content and not two new players.
    EXPECT_NE(readSave(second.file("team.json")).find("\"ID\":922"), std::string::npos);
}

TEST(HostTest, ACrashAfterWritesKillsTheGameJustBeforeTheNextFileReplacesItsCopy) {
    engine::testing::TempDir whole("gf-host-writes");
    // The limit of 1000 is meant to be out of reach: this run goes to its end and only counts the
    // writes, which the host reports on its last line.
    const HostRun all = runOnAssets("--writable '" + whole.path() + "' --fast --seconds 3 --crash-after-writes 1000");
    ASSERT_EQ(all.exitCode, 0) << joined(all);
    ASSERT_FALSE(all.lines.empty());
    const std::string last = all.lines.back();
    long writes = -1;
    // sscanf returns how many values it filled in, so 1 means the text before the number matched
    // and the number was read.
    ASSERT_EQ(std::sscanf(last.c_str(), "glimmerfin: %ld file writes; no crash", &writes), 1) << last;
    // Makes sure the second run, with the same options and a limit of 3, has a fourth write to be
    // killed before.
    ASSERT_GT(writes, 3) << joined(all);

    engine::testing::TempDir dir("gf-host-crash");
    const HostRun cut = runOnAssets("--writable '" + dir.path() + "' --fast --seconds 3 --crash-after-writes 3");
    // The exact code is left open: a killed process may show as -1 or as a code made up by the
    // shell, and neither is 0.
    EXPECT_NE(cut.exitCode, 0) << joined(cut);
    const int killed = find(cut, "glimmerfin: killed after 3 file writes, before ");
    ASSERT_GE(killed, 0) << joined(cut);
    EXPECT_EQ(find(cut, "glimmerfin: 3.00 s of game time"), -1) << "no end of its own\n" << joined(cut);
    const std::string& line = cut.lines[static_cast<size_t>(killed)];
    const std::string prefix = "glimmerfin: killed after 3 file writes, before ";
    // The name runs from the end of the prefix to the next blank. It is joined to the folder's
    // path below with no separator added.
    const std::string name = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
    // Written in full beside its old copy, never renamed over it.
    EXPECT_TRUE(std::filesystem::exists(dir.path() + name + ".tmp")) << name;
}

// The script mixes a comment, a blank line, a tap and a three-step touch. Two steps share the time
// 2.5, so equal times have to be accepted.
TEST(HostTest, AScriptedTouchListReachesTheGameAtItsTimes) {
    engine::testing::TempDir dir("gf-touches");
    // A tap on the splash does nothing; the touch on the title does.
    std::ofstream(dir.file("touches.txt")) << "# splash, then title\n"
                                              "t=1 tap 160 240\n"
                                              "\n"
                                              "t=2.5 down 3 100 200\n"
                                              "t=2.5 move 3 110 210\n"
                                              "t=2.55 up 3 110 210\n";
    // The file is complete by now: the temporary stream above closes at the end of its own
    // statement. The host prints times with two decimals, so t=1 in the script is looked for as
    // t=1.00.
    const HostRun run = runOnAssets("--fresh --fast --seconds 4 --touches '" + dir.file("touches.txt") + "'");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    const std::vector<int> at = sceneOrder(run);
    EXPECT_TRUE(inOrder(at)) << joined(run);
    const int tap = find(run, "touch: t=1.00 tap 160,240");
    const int down = find(run, "touch: t=2.50 down 3 100,200");
    EXPECT_GT(tap, at[0]) << joined(run);
    // The tap comes while the splash is up and the title still follows it. The touch at 2.5 comes
    // after the title and before the fade to the map.
    EXPECT_LT(tap, at[1]) << joined(run);
    EXPECT_GT(down, at[1]) << joined(run);
    EXPECT_GT(find(run, "touch: t=2.55 up 3 110,210"), down) << joined(run);
    EXPECT_LT(down, at[2]) << joined(run);
}

// One script and its expected outcome. `name` also becomes the test's name, so it must be unique
// and hold only letters and digits; `errorPart` is left empty and not read when `ok` is true.
struct ScriptCase {
    const char* name;
    const char* text;
    bool ok;
    const char* errorPart;  // for the refused ones
};

// GoogleTest finds this by the argument's type when it prints a parameter. Without it, a failure
// would show the struct's raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class TouchScriptTest : public ::testing::TestWithParam<ScriptCase> {};

// The parser's answer must equal `ok`. Only a refused script has its error text searched, and only
// for a part, so the rest of the wording can change.
TEST_P(TouchScriptTest, ParsesOrNamesTheLine) {
    std::vector<ScriptedTouch> touches;
    std::string error;
    EXPECT_EQ(HostOptions::parseTouchScript(GetParam().text, touches, error), GetParam().ok) << error;
    if (!GetParam().ok) {
        EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TouchScriptTest,
    ::testing::Values(ScriptCase{"Empty", "", true, ""},
                      ScriptCase{"CommentsAndBlanks", "# x\n\n   \n", true, ""},
                      ScriptCase{"Phases", "t=0 down 0 1 2\nt=0.5 move 0 3 4\nt=0.5 up 0 3 4\n", true, ""},
                      ScriptCase{"NoTime", "tap 1 2", false, "line 1"},
                      ScriptCase{"NegativeTime", "t=-1 tap 1 2", false, "t=<seconds>"},
                      ScriptCase{"NotANumber", "t=nan tap 1 2", false, "t=<seconds>"},
                      ScriptCase{"BackInTime", "t=2 tap 1 2\nt=1 tap 1 2", false, "line 2"},
                      ScriptCase{"UnknownAction", "t=1 swipe 1 2", false, "tap, down, move or up"},
                      ScriptCase{"MissingId", "t=1 down 1 2", false, "ends with the point"},
                      ScriptCase{"IdOutOfRange", "t=1 down 100 1 2", false, "0 to 99"},
                      ScriptCase{"FractionalId", "t=1 up 1.5 1 2", false, "0 to 99"},
                      ScriptCase{"ExtraWord", "t=1 tap 1 2 3", false, "ends with the point"},
                      ScriptCase{"FarPoint", "t=1 tap 1e9 2", false, "ends with the point"},
                      ScriptCase{"InfinitePoint", "t=1 tap inf 2", false, "ends with the point"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; });

// A plain test may share the suite's name because the parameterised cases run under
// "Lines/TouchScriptTest". It checks the values stored, which the cases above do not.
TEST(TouchScriptTest, KeepsTheValuesOfEachLine) {
    std::vector<ScriptedTouch> touches;
    std::string error;
    ASSERT_TRUE(HostOptions::parseTouchScript("t=1.25 tap 10 20.5\nt=2 move 7 -3 4\n", touches, error))
        << error;
    // Must hold before the two entries are read by index.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_DOUBLE_EQ(touches[0].time, 1.25);
    EXPECT_EQ(touches[0].kind, ScriptedTouch::Kind::Tap);
    EXPECT_FLOAT_EQ(touches[0].y, 20.5f);
    EXPECT_EQ(touches[1].kind, ScriptedTouch::Kind::Move);
    EXPECT_EQ(touches[1].id, 7);
    // A point left of the screen's edge is kept as written, neither refused nor moved to 0.
    EXPECT_FLOAT_EQ(touches[1].x, -3);
}

// Checks the rule directly, without starting the host. The arguments are the turn-off option,
// whether the output is a terminal, and the text of the environment variable. Null and "" both
// leave colour on, and "1" turns it off even on a terminal.
TEST(HostTest, ColourOnlyOnATerminalAndNeverWhenTurnedOff) {
    EXPECT_TRUE(HostOptions::wantsColour(false, true, nullptr));
    EXPECT_TRUE(HostOptions::wantsColour(false, true, ""));
    EXPECT_FALSE(HostOptions::wantsColour(false, false, nullptr));
    EXPECT_FALSE(HostOptions::wantsColour(true, true, nullptr));
    EXPECT_FALSE(HostOptions::wantsColour(false, true, "1"));
}

}  // namespace
