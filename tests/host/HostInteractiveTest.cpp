// The host's interactive mode: a person's commands, piped to standard input, reach every screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostOptions.h"
#include "HostRun.h"
#include "SceneTerminal.h"

namespace {

using hosttest::find;
using hosttest::HostRun;
using hosttest::joined;

// Runs the host to its end with all commands supplied up front. `args` follows the two fixed
// options, so a test adds only what differs, such as a profile or a seed.
HostRun runInteractive(const std::string& args, const std::string& commands) {
    hosttest::RunOptions options;
    options.input = commands;
    return hosttest::runOnAssets("--fresh --interactive " + args, options);
}

// The lines the nth such command printed: after its echoed prompt, up to the next prompt.
std::vector<std::string> answerTo(const HostRun& run, const std::string& command, int nth = 1) {
    // Finds the nth echo of the command. `seen` goes up only on a matching line because the
    // comparison stands first. Without an nth match `at` ends at the size, the second loop does
    // not run and the answer is empty.
    size_t at = 0;
    for (int seen = 0; at < run.lines.size(); ++at) {
        if (run.lines[at] == "> " + command && ++seen == nth)
            break;
    }
    std::vector<std::string> out;
    for (size_t i = at + 1; i < run.lines.size() && run.lines[i].rfind("> ", 0) != 0; ++i)
        out.push_back(run.lines[i]);
    return out;
}

// Looks for a part of a line, so a test can leave out numbers and positions that it does not care
// about.
bool has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Used for failure messages, so that a failed check shows the entire answer.
std::string text(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

// The commands are echoed as typed, so `list` and `l` count separately in `answerTo()`: the first
// `l` is the second listing of this run, the one on the map.
TEST(HostInteractiveTest, AFreshPlayerLogsInFromTheTitleAndOpensTheMailFromTheMenuBar) {
    const HostRun run = runInteractive("", "list\nt 1\nl\nt friendsBtn\nl\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    EXPECT_GE(find(run, "glimmerfin: frame 640x960, virtual time"), 0) << joined(run);

    // The title, once it takes touches: its login button first, with its picture.
    const std::vector<std::string> title = answerTo(run, "list");
    // Asserted before the first entry is used, as a command that was never reached gives an empty
    // answer.
    ASSERT_FALSE(title.empty()) << joined(run);
    EXPECT_EQ(title[0].rfind("1. item ", 0), 0u) << text(title);
    EXPECT_NE(title[0].find("loginBtn [butt_login.png] at 160,69"), std::string::npos) << text(title);

    const std::vector<std::string> login = answerTo(run, "t 1");
    EXPECT_TRUE(has(login, "touch: t=")) << text(login);
    EXPECT_TRUE(has(login, "phone: logged in to Facebook as Robin Fairweather")) << text(login);
    EXPECT_TRUE(has(login, "scene: WorldMap scene")) << text(login);

    const std::vector<std::string> map = answerTo(run, "l");
    EXPECT_TRUE(has(map, "menuBar/Menu/friendsBtn")) << text(map);
    EXPECT_TRUE(has(map, "menuBar/Menu/gearIcon [butt_gearclosed.png]")) << text(map);

    EXPECT_TRUE(has(answerTo(run, "t friendsBtn"), "scene: MessageBoxUI scene")) << joined(run);
    // A list cell's button is known by its row's text.
    const std::vector<std::string> mail = answerTo(run, "l", 2);
    EXPECT_TRUE(has(mail, "replyBtn by \"")) << text(mail);
    EXPECT_EQ(run.lines.back().rfind("glimmerfin: ", 0), 0u) << joined(run);
}

// The script has no `quit`; the host must also end with exit code 0 when its input runs out.
TEST(HostInteractiveTest, TheMidgamePlayerOpensThePetBoxAPetAndBacksOut) {
    const HostRun run = runInteractive("--profile midgame", "l\nt 1\nt petBtn\nl\nt button\nl\nback\nl\n");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    // Logged in already: the title takes a touch anywhere.
    const std::vector<std::string> title = answerTo(run, "l");
    // One entry only, and that is why `t 1` is enough to leave the title.
    ASSERT_EQ(title.size(), 1u) << joined(run);
    EXPECT_EQ(title[0].rfind("1. area StartScreen scene/StartScreen layer at 160,240", 0), 0u) << title[0];
    EXPECT_TRUE(has(answerTo(run, "t petBtn"), "scene: PetBoxScreen scene")) << joined(run);

    // The listings are told apart by number: 1 is the title, 2 the pet box, 3 the opened pet and 4
    // the box again after `back`.
    const std::vector<std::string> box = answerTo(run, "l", 2);
    EXPECT_TRUE(has(box, "widget PetBoxScreenItem/base/button by \"Lv ")) << text(box);
    const std::vector<std::string> detail = answerTo(run, "l", 3);
    EXPECT_TRUE(has(detail, "AddToTeamButton [butt_addteam.png]")) << text(detail);
    EXPECT_TRUE(has(detail, "backBtn")) << text(detail);

    // The answer names the button that `back` chose, so the test sees more than that some screen
    // was left.
    EXPECT_TRUE(has(answerTo(run, "back"), "(back: petPanel/petPanelMenu/backBtn)")) << joined(run);
    const std::vector<std::string> after = answerTo(run, "l", 4);
    // The absence of the pet's button shows that the panel has closed, and the next check that the
    // box is still beneath it.
    EXPECT_FALSE(has(after, "AddToTeamButton")) << text(after);
    EXPECT_TRUE(has(after, "PetBoxScreenItem/base/button")) << text(after);
}

// The drag goes 280 points to the left at constant height, which moves the map sideways and brings
// the arena into the list.
TEST(HostInteractiveTest, ADragScrollsTheMapToTheArenaAndBackClosesItsFrontButton) {
    const HostRun run = runInteractive("--profile midgame", "t 1\ndrag 300 240 20 240\nl\nt 3\nl\nback\nl\n");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    EXPECT_TRUE(has(answerTo(run, "drag 300 240 20 240"), "touch: t=")) << joined(run);
    const std::vector<std::string> map = answerTo(run, "l");
    ASSERT_GE(map.size(), 3u) << joined(run);
    // Index 2 is the entry numbered 3, the very number that `t 3` taps. If the order of the list
    // changed, this would fail with the list in its message, before the arena checks.
    EXPECT_EQ(map[2].rfind("3. widget landmarks/n_arena/landmarkButton [wo_arena.png]", 0), 0u) << text(map);
    const std::vector<std::string> arena = answerTo(run, "l", 2);
    EXPECT_TRUE(has(arena, "ArenaMainUI/root/StartButton")) << text(arena);
    // Its season buttons show a back picture too; the close button is in front of them.
    EXPECT_TRUE(has(answerTo(run, "back"), "(back: ArenaMainUI/root/CloseButton)")) << joined(run);
    EXPECT_FALSE(has(answerTo(run, "l", 3), "ArenaMainUI")) << joined(run);
}

// The seed makes the board the same on each run. The moves need that: a1 must be without a pet and
// c3 must be able to go down.
TEST(HostInteractiveTest, AStageReachedFromTheMapTakesTheBoardCommands) {
    // The volcano, its second zone, the first stage, its start, the friend picker's start.
    const HostRun run = runInteractive("--profile midgame --seed 4",
                                       "t 1\nt 4\nt 6\nt stageButton1\nt startButton\nt buttonStart\n"
                                       "walk a1 a2\nc3 down\nboard\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    // Starting a stage prints the scene, the stage's name, the board and the score in a single
    // answer, so the four checks read the same lines.
    const std::vector<std::string> start = answerTo(run, "t buttonStart");
    EXPECT_TRUE(has(start, "scene: StageScreen scene")) << joined(run);
    EXPECT_TRUE(has(start, "stage: red1:0 \"Smoky Trail\"")) << text(start);
    EXPECT_TRUE(has(start, "    a   b   c   d   e   f   g   h   i")) << text(start);
    EXPECT_TRUE(has(start, "score 0, 20 moves left")) << text(start);

    // A walk from an empty cell is explained and the run goes on, since the next command still
    // makes its move.
    EXPECT_TRUE(has(answerTo(run, "walk a1 a2"), "a1 holds no pet")) << joined(run);
    const std::vector<std::string> move = answerTo(run, "c3 down");
    // `front()` and `back()` need at least one line. The move is repeated first and the score
    // comes last, with whatever the move caused between them.
    ASSERT_FALSE(move.empty()) << joined(run);
    EXPECT_EQ(move.front(), "you: c3 down");
    EXPECT_EQ(move.back().rfind("score ", 0), 0u) << text(move);
    EXPECT_TRUE(has(answerTo(run, "board"), "legend: ")) << joined(run);
}

// Each line but `wait 1.5` provokes its own message. A mistake must neither end the run nor change
// its exit code, and there is no `quit` at the end.
TEST(HostInteractiveTest, MistakesAreExplainedAndTheEndOfInputQuits) {
    const HostRun run = runInteractive("",
                                       "foo\nt 99\nt nosuchname\ntap 400 3\nwait 0\ndrag 1 2\nc4 right\n"
                                       "wait 1.5\nback\n");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    EXPECT_TRUE(has(answerTo(run, "foo"), "\"foo\" is no command; type help")) << joined(run);
    // The message tells how many entries there are, so the number 99 is judged against the current
    // screen.
    EXPECT_TRUE(has(answerTo(run, "t 99"), "no 99 in the list (2 take a touch)")) << joined(run);
    EXPECT_TRUE(has(answerTo(run, "t nosuchname"), "nothing named nosuchname")) << joined(run);
    // The limit is given in the game's own units, 320 across, and not in the 640 pixels of the
    // frame.
    EXPECT_TRUE(has(answerTo(run, "tap 400 3"), "400,3 is off the screen: x from 0 to 320")) << joined(run);
    EXPECT_TRUE(has(answerTo(run, "wait 0"), "wait takes a number of seconds")) << joined(run);
    EXPECT_TRUE(has(answerTo(run, "drag 1 2"), "drag takes two points")) << joined(run);
    EXPECT_TRUE(has(answerTo(run, "c4 right"), "no board to play on this screen")) << joined(run);
    EXPECT_TRUE(has(answerTo(run, "back"), "nothing on this screen reads back")) << joined(run);
    // Still on the title: none of it touched the game.
    EXPECT_EQ(find(run, "touch: "), -1) << joined(run);
    EXPECT_EQ(find(run, "scene: WorldMap scene"), -1) << joined(run);
}

// Tests the decision without starting the host: the options are parsed, and whether there is a
// terminal is passed in as a flag.
TEST(HostInteractiveTest, OnByDefaultOnlyInATerminalWithNothingScripted) {
    struct Case {
        std::vector<std::string> args;
        bool terminal;
        bool interactive;
    };
    // Columns are the arguments, whether a terminal is there, and the expected answer. With no
    // arguments the terminal decides; `--interactive` wins without one; `--seconds 3` turns the
    // mode off even on one.
    const Case cases[] = {
        {{}, true, true},
        {{}, false, false},
        {{"--interactive"}, false, true},
        {{"--profile", "midgame", "--seed", "3", "--verbose"}, true, true},
        {{"--seconds", "3"}, true, false},
        {{"--fast"}, true, false},
        {{"--tap-login"}, true, false},
        {{"--play-stage", "red1:0"}, true, false},
    };
    for (const Case& c : cases) {
        HostOptions options;
        std::string error;
        ASSERT_TRUE(HostOptions::parse(c.args, options, error)) << error;
        EXPECT_EQ(options.wantsInteractive(c.terminal), c.interactive)
            << (c.args.empty() ? "" : c.args[0]) << " on a terminal: " << c.terminal;
    }
    // Asking for the interactive mode together with a scripted run is a contradiction. Parsing
    // must fail, and the message must name the option.
    for (const char* scripted : {"--fast", "--tap-title", "--play-stage"}) {
        HostOptions options;
        std::string error;
        std::vector<std::string> args{"--interactive", scripted};
        // This option takes a value. Without one, parsing could fail over the missing value and
        // the contradiction would go untested.
        if (args[1] == "--play-stage")
            args.push_back("red1:0");
        EXPECT_FALSE(HostOptions::parse(args, options, error)) << scripted;
        EXPECT_NE(error.find("--interactive"), std::string::npos) << error;
    }
}

TEST(SceneCommandTest, ReadsEveryFormAndNamesWhatIsWrong) {
    using Kind = SceneCommand::Kind;
    struct Case {
        const char* line;
        Kind kind;
    };
    // The rows cover short and long forms, capitals and spaces around a command, then near misses:
    // `t 0` because the list starts at 1, `wait 3601` above the accepted range, and `c4 c6`
    // because the cells are not neighbours.
    const Case cases[] = {
        {"", Kind::Empty},
        {"  L ", Kind::List},
        {"list", Kind::List},
        {"t 3", Kind::TapNumber},
        {"T PetBtn", Kind::TapName},
        {"tap 160 68.5", Kind::TapPoint},
        {"drag 160 300 160 100", Kind::Drag},
        {"back", Kind::Back},
        {"wait 2.5", Kind::Wait},
        {"scene", Kind::Scene},
        {"?", Kind::Help},
        {"q", Kind::Quit},
        {"c4 right", Kind::Move},
        {"walk c4 c5 c6", Kind::Move},
        {"board", Kind::Board},
        {"t", Kind::Invalid},
        {"t 0", Kind::Invalid},
        {"t 2.5", Kind::Invalid},
        {"tap 1 2 3", Kind::Invalid},
        {"tap 1e9 2", Kind::Invalid},
        {"drag 1 2 3", Kind::Invalid},
        {"wait -1", Kind::Invalid},
        {"wait 3601", Kind::Invalid},
        {"wait nan", Kind::Invalid},
        {"swap c4 c6", Kind::Invalid},
        {"z9 right", Kind::Invalid},
        {"list more", Kind::Invalid},
    };
    for (const Case& c : cases) {
        const SceneCommand command = parseSceneCommand(c.line);
        // The parser's own message goes into the failure text, which shows why a good line was
        // refused.
        EXPECT_EQ(command.kind, c.kind) << "\"" << c.line << "\": " << command.error;
        if (c.kind == Kind::Invalid) {
            EXPECT_FALSE(command.error.empty()) << c.line;
        }
    }
    // The kind alone does not show that the arguments were kept, so the values are checked from
    // here on.
    EXPECT_EQ(parseSceneCommand("t 12").number, 12);
    // The name comes back in lower case, so the case in which a person types it does not matter.
    EXPECT_EQ(parseSceneCommand("t PetBtn").name, "petbtn");
    const SceneCommand drag = parseSceneCommand("drag 1 2 3 4");
    EXPECT_EQ(drag.from, engine::Vec2(1, 2));
    EXPECT_EQ(drag.to, engine::Vec2(3, 4));
    // Describing the parsed move gives back the text it was read from.
    EXPECT_EQ(parseSceneCommand("c4 right").move.describe(), "c4 right");
    // A bad cell of a move says what a cell is.
    EXPECT_NE(parseSceneCommand("z9 right").error.find("is no cell"), std::string::npos);
}

}  // namespace
