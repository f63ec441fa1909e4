// The host's --play-stage: a campaign stage played in the terminal through standard input, or by the
// bot to its result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HostRun.h"
#include "StageTerminal.h"

namespace {

using hosttest::HostRun;
using hosttest::joined;

// The host on the built asset folder with a fresh writable folder; standard input from `input`.
HostRun runStage(const std::string& args, const std::string& input = "", bool terminal = false,
                 const std::string& environment = "") {
    hosttest::RunOptions options;
    options.input = input;
    options.terminal = terminal;
    options.environment = environment;
    return hosttest::runOnAssets("--fresh " + args, options);
}

// Lines that start with the prefix (after any "move> " prompts), in order.
std::vector<std::string> linesStarting(const HostRun& run, const std::string& prefix) {
    std::vector<std::string> out;
    for (std::string line : run.lines) {
        while (line.rfind("move> ", 0) == 0)
            line = line.substr(6);
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    }
    return out;
}

size_t count(const HostRun& run, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : run.lines)
        n += line.find(text) != std::string::npos;
    return n;
}

TEST(HostStageTest, TheBotPlaysTheStageToItsResultAndTheSameSeedRepeatsIt) {
    const HostRun run = runStage("--play-stage prologue1:0 --bot --seed 3");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    EXPECT_EQ(linesStarting(run, "glimmerfin: seed 3").size(), 1u) << joined(run);
    EXPECT_EQ(linesStarting(run, "stage: prologue1:0 \"Cave Mouth\"").size(), 1u) << joined(run);
    EXPECT_EQ(linesStarting(run, "scene: StageScreen scene").size(), 1u) << joined(run);
    const std::vector<std::string> moves = linesStarting(run, "move ");
    ASSERT_FALSE(moves.empty()) << joined(run);
    EXPECT_EQ(moves.front().rfind("move 1: ", 0), 0u);
    EXPECT_NE(moves.back().find("stage over"), std::string::npos) << joined(run);
    const std::vector<std::string> result = linesStarting(run, "result: ");
    ASSERT_EQ(result.size(), 1u) << joined(run);
    EXPECT_TRUE(result[0].rfind("result: victory", 0) == 0 || result[0].rfind("result: defeat", 0) == 0)
        << result[0];
    // The board before the first move and after the last.
    EXPECT_EQ(count(run, "    a   b   c   d   e   f   g   h   i"), 2u) << joined(run);

    const HostRun again = runStage("--play-stage prologue1:0 --bot --seed 3");
    EXPECT_EQ(linesStarting(again, "move "), moves);
    EXPECT_EQ(linesStarting(again, "result: "), result);
}

TEST(HostStageTest, APersonPlaysThroughStandardInputUntilQuit) {
    // The bot's first two moves on the same seed are moves that count: the same seed gives the same
    // board whoever plays.
    const HostRun bot = runStage("--play-stage prologue1:1 --bot --seed 11");
    const std::vector<std::string> botMoves = linesStarting(bot, "move ");
    ASSERT_GE(botMoves.size(), 2u) << joined(bot);
    auto moveOf = [](const std::string& line) {
        const size_t from = line.find(": ") + 2;
        return line.substr(from, line.find(" -> ") - from);
    };
    const std::string first = moveOf(botMoves[0]);
    const std::string second = moveOf(botMoves[1]);

    const HostRun run =
        runStage("--play-stage prologue1:1 --seed 11",
                 "help\nz9 right\nswap a1 c1\nwalk a1 a2\n\n" + first + "\n" + second + "\nboard\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    const std::string all = joined(run);
    // The board, its legend, the status and the prompt.
    EXPECT_NE(all.find("legend: R O Y G B P gems"), std::string::npos) << all;
    for (int row = 1; row <= 9; ++row)
        EXPECT_GE(linesStarting(run, " " + std::to_string(row) + "  ").size(), 3u) << row << "\n" << all;
    // The status at the start, after each move, on "board" and at the end.
    const std::vector<std::string> status = linesStarting(run, "score ");
    ASSERT_EQ(status.size(), 5u) << all;
    EXPECT_EQ(status[0].rfind("score 0, 20 moves left; objective: ", 0), 0u) << all;
    EXPECT_NE(status[1].find(", 19 moves left"), std::string::npos) << status[1];
    for (size_t i = 2; i < status.size(); ++i)
        EXPECT_NE(status[i].find(", 18 moves left"), std::string::npos) << status[i];
    EXPECT_NE(all.find("enemies left 4"), std::string::npos) << all;
    // Each line a person typed: help, three refusals, the moves, and the board again.
    EXPECT_EQ(linesStarting(run, "moves: c4 right").size(), 2u) << all;  // at the start and on "help"
    EXPECT_EQ(linesStarting(run, "\"z9\" is no cell").size(), 1u) << all;
    EXPECT_EQ(linesStarting(run, "a1 and c1 are not neighbours").size(), 1u) << all;
    EXPECT_EQ(linesStarting(run, "a1 holds no pet").size(), 1u) << all;
    EXPECT_EQ(linesStarting(run, "you: " + first).size() + linesStarting(run, "you: " + second).size(),
              first == second ? 4u : 2u)
        << all;
    EXPECT_EQ(linesStarting(run, "result: quit with the stage running").size(), 1u) << all;
    const std::string& last = run.lines.back();
    EXPECT_EQ(last.rfind("glimmerfin: "), 0u) << all;
    EXPECT_EQ(last.substr(last.size() - 8), "; exit 0") << all;
}

TEST(HostStageTest, TheEndOfInputQuitsAndBadStagesExitTwo) {
    const HostRun run = runStage("--play-stage prologue1:2 --seed 1", "");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    EXPECT_EQ(linesStarting(run, "result: quit with the stage running").size(), 1u) << joined(run);

    for (const char* bad :
         {"--play-stage nozone:0", "--play-stage prologue1:99", "--play-stage prologue1", "--play-stage :1",
          "--play-stage 'a b:1'", "--bot", "--play-stage prologue1:0 --seed x",
          "--play-stage prologue1:0 --seed -1", "--play-stage prologue1:0 --tap-title"})
        EXPECT_EQ(runStage(bad).exitCode, 2) << bad;
    const HostRun unknown = runStage("--play-stage nozone:0");
    EXPECT_EQ(linesStarting(unknown, "glimmerfin: no zone \"nozone\"").size(), 1u) << joined(unknown);
}

TEST(HostStageTest, ReadsEveryFormOfAMove) {
    struct Case {
        const char* line;
        StageCommand::Kind kind;
        const char* move;  // as the bot describes it, or the start of the error
    };
    const Case cases[] = {
        {"c4 right", StageCommand::Kind::Move, "c4 right"},
        {"  C4   Up ", StageCommand::Kind::Move, "c4 up"},
        {"c4 d", StageCommand::Kind::Move, "c4 down"},
        {"swap c4 b4", StageCommand::Kind::Move, "c4 left"},
        {"walk c4 c5 d5", StageCommand::Kind::Move, "walk c4 c5 d5"},
        {"quit", StageCommand::Kind::Quit, ""},
        {"board", StageCommand::Kind::Board, ""},
        {"help", StageCommand::Kind::Help, ""},
        {"", StageCommand::Kind::Empty, ""},
        {"a1 up", StageCommand::Kind::Invalid, "a1 up leaves the board"},
        {"swap c4 d5", StageCommand::Kind::Invalid, "c4 and d5 are not neighbours"},
        {"swap c4", StageCommand::Kind::Invalid, "swap takes two cells"},
        {"walk c4", StageCommand::Kind::Invalid, "walk takes the pet's cell"},
        {"walk c4 c6", StageCommand::Kind::Invalid, "each cell of a walk"},
        {"c4 sideways", StageCommand::Kind::Invalid, "\"c4 sideways\" is no move"},
        {"k4 left", StageCommand::Kind::Invalid, "\"k4\" is no cell"},
    };
    for (const Case& c : cases) {
        const StageCommand command = parseStageCommand(c.line);
        EXPECT_EQ(command.kind, c.kind) << c.line;
        if (c.kind == StageCommand::Kind::Move) {
            EXPECT_EQ(command.move.describe(), c.move) << c.line;
        } else if (c.kind == StageCommand::Kind::Invalid) {
            EXPECT_EQ(command.error.rfind(c.move, 0), 0u) << c.line << ": " << command.error;
        }
    }
}

// The pieces of every board printed, one character a cell (colours taken out).
std::vector<char> boardPieces(const HostRun& run) {
    std::vector<char> pieces;
    for (std::string line : run.lines) {
        while (line.rfind("move> ", 0) == 0)
            line = line.substr(6);
        std::string plain;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\x1b') {
                i = line.find('m', i);
                if (i == std::string::npos)
                    break;
                continue;
            }
            plain += line[i];
        }
        if (plain.size() < 4 || plain[0] != ' ' || plain[1] < '1' || plain[1] > '9' ||
            plain.substr(2, 2) != "  ")
            continue;
        // " 1  " then four characters a cell: a blank, the piece, its mark, the sludge.
        for (size_t cell = 4; cell + 1 < plain.size(); cell += 4)
            pieces.push_back(plain[cell + 1]);
    }
    return pieces;
}

bool hasColour(const HostRun& run) {
    for (const std::string& line : run.lines) {
        if (line.find("\x1b[") != std::string::npos)
            return true;
    }
    return false;
}

TEST(HostStageTest, TheBoardIsColouredOnlyOnATerminalWhenColourIsNotTurnedOff) {
    const std::string args = "--play-stage prologue1:0 --bot --seed 3";
    const HostRun terminal = runStage(args, "", true);
    ASSERT_EQ(terminal.exitCode, 0) << joined(terminal);
    EXPECT_TRUE(hasColour(terminal)) << joined(terminal);
    // The colours change no character of the board.
    EXPECT_EQ(boardPieces(terminal), boardPieces(runStage(args)));

    EXPECT_FALSE(hasColour(runStage(args))) << "a pipe is no terminal";
    EXPECT_FALSE(hasColour(runStage(args, "", true, "NO_COLOR=1")));
    EXPECT_FALSE(hasColour(runStage(args + " --no-color", "", true)));
}

// Pets of the mid-game sample team (one per colour) summoned onto the board, as the game's log (a
// copy on standard error with --verbose) says.
size_t teamPetsSummoned(const HostRun& run) {
    static const std::vector<std::string> team = {"901", "904", "907", "916", "919", "922"};
    const std::string mark = "PetSummonHelper::getStagePet pet:";
    size_t n = 0;
    for (size_t at = run.errors.find(mark); at != std::string::npos; at = run.errors.find(mark, at + 1)) {
        const std::string id = run.errors.substr(at + mark.size(), 3);
        n += std::find(team.begin(), team.end(), id) != team.end();
    }
    return n;
}

// The second command of `make run`, as the Makefile gives it.
std::string makeRunStageArgs() {
    return hosttest::makefileArgs("STAGE_ARGS");
}

TEST(HostStageTest, MakeRunLetsTheBotPlayAnEnemyStageWithTheMidgameTeam) {
    std::string args = makeRunStageArgs();
    ASSERT_NE(args.find("--profile midgame"), std::string::npos) << args;
    ASSERT_NE(args.find("--bot"), std::string::npos) << args;
    // runStage gives its own fresh folder.
    const size_t fresh = args.find("--fresh");
    if (fresh != std::string::npos)
        args.erase(fresh, 7);
    const HostRun run = runStage(args + " --verbose");
    ASSERT_EQ(run.exitCode, 0) << joined(run);
    EXPECT_EQ(linesStarting(run, "result: ").size(), 1u) << joined(run);
    EXPECT_NE(joined(run).find("enemies left"), std::string::npos) << "an enemy stage\n" << joined(run);
    EXPECT_GT(teamPetsSummoned(run), 0u) << "the team's pets come onto the board\n" << joined(run);

    // A new player has no team: no pet ever shows.
    std::string newPlayer = args;
    newPlayer.replace(newPlayer.find("--profile midgame"), 17, "--profile new");
    const HostRun newRun = runStage(newPlayer + " --verbose");
    ASSERT_EQ(newRun.exitCode, 0) << joined(newRun);
    EXPECT_EQ(teamPetsSummoned(newRun), 0u) << joined(newRun);
}

TEST(HostStageTest, AfterTheStageAWinGoesOnToTheResultSceneAndALossIsGivenUpForTheMap) {
    const HostRun won = runStage("--profile midgame --play-stage red4:1 --bot --seed 3 --after-stage 10");
    ASSERT_EQ(won.exitCode, 0) << joined(won);
    ASSERT_EQ(linesStarting(won, "result: victory").size(), 1u) << joined(won);
    EXPECT_EQ(linesStarting(won, "scene: LevelUpScreen scene").size(), 1u) << joined(won);

    // A new player's empty team loses the enemy stage; the offer of more moves is declined.
    const HostRun lost = runStage("--play-stage red1:1 --bot --seed 1 --after-stage 10");
    ASSERT_EQ(lost.exitCode, 0) << joined(lost);
    ASSERT_EQ(linesStarting(lost, "result: defeat").size(), 1u) << joined(lost);
    const std::vector<std::string> giveUp = linesStarting(lost, "touch: ");
    ASSERT_EQ(giveUp.size(), 1u) << joined(lost);
    EXPECT_NE(giveUp[0].find("(give up)"), std::string::npos) << giveUp[0];
    EXPECT_EQ(linesStarting(lost, "scene: WorldMap scene").size(), 1u) << joined(lost);

    // Without it the host ends with the stage.
    const HostRun plain = runStage("--play-stage red1:1 --bot --seed 1");
    EXPECT_TRUE(linesStarting(plain, "touch: ").empty()) << joined(plain);
    EXPECT_TRUE(linesStarting(plain, "scene: WorldMap scene").empty()) << joined(plain);
}

}  // namespace
