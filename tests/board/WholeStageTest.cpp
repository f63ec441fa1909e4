// Seeded stages of the sample campaign played to their end by the bot, with the board checked after
// every settled move.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CampaignTest.h"
#include "board/CellsProcessController.h"
#include "board/GemsFallController.h"
#include "board/GridCellNode.h"
#include "engine/base/Recorder.h"
#include "engine/platform/FileUtils.h"
#include "game/BoardChecks.h"

namespace {

using Policy = gftest::BoardBot::Policy;

struct WholeStageCase {
    const char* stage;
    uint32_t seed;
    Policy policy;
    int walkPetEvery;
    bool team;  // a pet of every colour in the team, else a fresh player's empty one
};

std::string caseName(const ::testing::TestParamInfo<WholeStageCase>& info) {
    std::string name = info.param.stage;
    for (char& c : name) {
        if (c == ':')
            c = '_';
    }
    return name + "_seed" + std::to_string(info.param.seed) + (info.param.team ? "_team" : "");
}

void PrintTo(const WholeStageCase& c, std::ostream* out) {
    *out << c.stage << " seed " << c.seed << (c.policy == Policy::First ? " first" : " best") << " walk "
         << c.walkPetEvery << (c.team ? " team" : "");
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Every cell's code, row by row: the board the stage ended on.
std::string finalCells(const StageMap& board) {
    std::ostringstream text;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x)
            text << board.getGridCell(x, y)->getItemId() << (x == 8 ? "\n" : " ");
    }
    return text.str();
}

class WholeStageTest : public CampaignTest, public ::testing::WithParamInterface<WholeStageCase> {
protected:
    static constexpr int kMaxBreaches = 12;

    gftest::BoardBot::Options botOptions() const {
        gftest::BoardBot::Options options;
        options.policy = GetParam().policy;
        options.walkPetEvery = GetParam().walkPetEvery;
        return options;
    }

    // Plays the case's stage to its end; the log names every move and the result. With `check`,
    // every settled move is checked and each breach fails the test.
    gftest::PlayOutcome play(std::vector<std::string>& log, bool check) {
        const WholeStageCase& c = GetParam();
        // The team's pets draw their stat ratios when they join, so the seed comes first.
        gftest::seedGame(c.seed);
        if (c.team)
            gftest::giveFullTeam();
        StageMap* map = open(c.stage, c.seed);
        if (map == nullptr)
            return gftest::PlayOutcome::NoMove;
        gftest::BoardBot bot(stepper(), botOptions());
        gftest::CounterWatch counters;
        int breaches = 0;
        auto report = [&](const std::string& move, const std::vector<std::string>& found) {
            for (const std::string& breach : found) {
                ADD_FAILURE() << c.stage << " seed " << c.seed << ", after " << move << ":\n  " << breach;
                ++breaches;
            }
        };
        const gftest::PlayOutcome outcome =
            gftest::playToEnd(bot, stage(), gftest::PlayLimits(), [&](const gftest::MoveReport& r) {
                log.push_back(gftest::describeMove(r));
                if (!check || !r.settled)
                    return true;
                if (!r.ended)
                    report(log.back(), gftest::checkSettledBoard(*map));
                report(log.back(), counters.observe(*map, screen()->getCounter(), screen()->getStageScore()));
                return breaches < kMaxBreaches;
            });
        log.push_back(gftest::describeResult(stage()));
        log.push_back(std::string("outcome: ") + gftest::outcomeName(outcome));
        log.push_back(finalCells(*map));
        return outcome;
    }
};

TEST_P(WholeStageTest, PlaysToTheEndWithTheBoardSoundAfterEveryMove) {
    std::vector<std::string> log;
    const gftest::PlayOutcome outcome = play(log, true);
    ASSERT_EQ(outcome, gftest::PlayOutcome::Ended) << joined(log);
    StageMap* map = board();
    EXPECT_TRUE(map->isAfterGameOverTold());
    EXPECT_TRUE(screen()->isGameEnded());
    EXPECT_EQ(screen()->isVictory(), screen()->isObjectiveReached()) << joined(log);
    // The stage is over: nothing is left waiting on either barrier.
    EXPECT_TRUE(CellsProcessController::getInstance()->isIdle()) << joined(log);
    EXPECT_EQ(GemsFallController::getInstance()->getFallingGemCount(), 0u) << joined(log);
    EXPECT_GT(map->getMoveCount(), 0) << joined(log);
    // Once the owner has been told, the board does nothing more and takes no move.
    const uint16_t score = map->getScore();
    runFor(3);
    EXPECT_EQ(map->getScore(), score);
    EXPECT_FALSE(map->isAllowMove());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WholeStage, WholeStageTest, ::testing::Values(
    WholeStageCase{"prologue1:0", 1, Policy::BestScore, 0, false},
    WholeStageCase{"prologue1:0", 2, Policy::First, 0, true},
    WholeStageCase{"prologue1:0", 3, Policy::BestScore, 3, true},
    WholeStageCase{"prologue1:1", 1, Policy::BestScore, 0, false},
    WholeStageCase{"prologue1:1", 2, Policy::First, 0, true},
    WholeStageCase{"prologue1:1", 3, Policy::BestScore, 3, true},
    WholeStageCase{"prologue1:2", 1, Policy::BestScore, 0, false},
    WholeStageCase{"prologue1:2", 2, Policy::First, 0, true},
    WholeStageCase{"prologue1:2", 3, Policy::BestScore, 3, true},
    WholeStageCase{"prologue1:3", 1, Policy::BestScore, 0, false},
    WholeStageCase{"prologue1:3", 2, Policy::First, 2, true},
    WholeStageCase{"prologue1:3", 17, Policy::BestScore, 0, true},
    WholeStageCase{"prologue1:4", 1, Policy::BestScore, 0, false},
    WholeStageCase{"prologue1:4", 2, Policy::First, 0, true},
    WholeStageCase{"prologue1:4", 3, Policy::BestScore, 3, true},
    WholeStageCase{"prologue2:1", 1, Policy::BestScore, 0, false},
    WholeStageCase{"prologue2:1", 2, Policy::First, 0, true},
    WholeStageCase{"prologue2:1", 3, Policy::BestScore, 3, true},
    WholeStageCase{"prologue2:1", 17, Policy::BestScore, 0, true},
    WholeStageCase{"prologue2:3", 1, Policy::BestScore, 0, false},
    WholeStageCase{"prologue2:3", 2, Policy::First, 2, true},
    WholeStageCase{"bonus1:1", 1, Policy::BestScore, 0, false},
    WholeStageCase{"bonus1:1", 2, Policy::First, 2, true},
    WholeStageCase{"bonus1:1", 3, Policy::BestScore, 3, true},
    WholeStageCase{"red1:1", 1, Policy::BestScore, 0, false},
    WholeStageCase{"red1:1", 2, Policy::First, 0, true},
    WholeStageCase{"red1:1", 3, Policy::BestScore, 3, true},
    WholeStageCase{"red4:4", 1, Policy::BestScore, 0, false},
    WholeStageCase{"red4:4", 2, Policy::First, 3, true},
    WholeStageCase{"blue4:4", 1, Policy::BestScore, 0, false},
    WholeStageCase{"blue4:4", 2, Policy::First, 3, true},
    WholeStageCase{"green4:4", 1, Policy::BestScore, 0, false},
    WholeStageCase{"green4:4", 2, Policy::First, 3, true}),
    caseName);
// clang-format on

// The second play runs in a child process forked before anything was loaded, so both start from
// the same state; their logs must match line for line, the stand-ins' records included.
class WholeStageReplayTest : public WholeStageTest {};

TEST_P(WholeStageReplayTest, TheSameSeedGivesTheSameLog) {
    const std::string childLog = writablePath() + "replay.log";
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child plays in a folder of its own and only writes its log.
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->createDirectory(writablePath() + "replay/");
        files->setWritablePath(writablePath() + "replay/");
        gftest::prepareCampaignAssets(GF_BUILT_ASSETS_DIR);
        std::vector<std::string> log;
        play(log, false);
        std::ofstream(childLog) << joined(log) << engine::Recorder::get().dumpText();
        _exit(0);
    }
    std::vector<std::string> log;
    play(log, false);
    const std::string mine = joined(log) + engine::Recorder::get().dumpText();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(childLog);
    const std::string theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(theirs.empty());

    std::istringstream a(mine), b(theirs);
    for (int line = 1;; ++line) {
        std::string la, lb;
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB)
            break;
        ASSERT_EQ(la, lb) << "first difference at line " << line << "\n" << joined(log);
    }
    EXPECT_NE(mine.find("outcome: ended"), std::string::npos) << joined(log);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WholeStage, WholeStageReplayTest, ::testing::Values(
    WholeStageCase{"prologue1:1", 5, Policy::BestScore, 0, true},
    WholeStageCase{"prologue1:3", 6, Policy::BestScore, 0, true},
    WholeStageCase{"prologue1:4", 7, Policy::BestScore, 3, true},
    WholeStageCase{"bonus1:1", 8, Policy::First, 2, true},
    WholeStageCase{"red1:1", 9, Policy::BestScore, 0, false}),
    caseName);
// clang-format on

}  // namespace
