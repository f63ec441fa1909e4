/*
 * Plays one campaign stage from a seed and gathers broken rules as text lines. The game is seeded
 * before the profile and stage are set up, then playToEnd drives the bot and calls back after its
 * moves, where the board and counters are checked. Once the stage has ended, the result is
 * compared with the objective and the board controllers must be at rest.
 */
#include "game/CampaignRun.h"

#include "board/CellsProcessController.h"
#include "board/GemsFallController.h"
#include "board/StageMap.h"
#include "game/BoardChecks.h"
#include "stage/StageScreen.h"

namespace gftest {

namespace {

// Past this many the rest of a run's breaches only repeat the first ones.
constexpr size_t kMaxBreaches = 12;

// Lines past the limit are dropped, so with 11 held and 3 found one more goes in.
void add(std::vector<std::string>& to, const std::string& where, const std::vector<std::string>& found) {
    for (const std::string& line : found) {
        if (to.size() < kMaxBreaches)
            to.push_back(where + ": " + line);
    }
}

}  // namespace

CampaignRunResult playCampaignRun(BoardBot& bot, const std::string& stageName, uint32_t seed,
                                  PlayerProfile profile, const PlayLimits& limits,
                                  const std::function<void(const MoveReport&, const StageMap&)>& watch) {
    CampaignRunResult run;
    run.stage = stageName;
    run.seed = seed;
    run.profile = profile;
    seedGame(seed);
    applyProfile(profile);

    std::string zone, error;
    int index = -1;
    CampaignStage stage;
    // A stage that does not open leaves the outcome at NoMove, so hung() is true for it as well.
    if (!parseStageName(stageName, zone, index) || !stage.open(zone, index, error)) {
        run.breaches.push_back("cannot open: " + error);
        return run;
    }
    StageMap* board = stage.board();
    StageScreen* screen = stage.screen();
    CounterWatch counters;
    // A move that has not settled is passed over, since the board may still be changing. One that
    // ended the stage skips the settled-board check, but its counters are still observed.
    run.outcome = playToEnd(bot, stage, limits, [&](const MoveReport& r) {
        if (!r.settled)
            return true;
        const std::string where = "after move " + std::to_string(r.index) + " (" + r.move.describe() + ")";
        if (!r.ended)
            add(run.breaches, where, checkSettledBoard(*board));
        add(run.breaches, where, counters.observe(*board, screen->getCounter(), screen->getStageScore()));
        if (watch)
            watch(r, *board);
        return run.breaches.size() < kMaxBreaches;
    });
    run.moves = board->getMoveCount();
    run.result = describeResult(stage);
    if (run.outcome == PlayOutcome::Ended) {
        run.victory = screen->isVictory();
        std::vector<std::string> end;
        if (screen->isVictory() != screen->isObjectiveReached())
            end.push_back("victory and the objective disagree");
        if (!CellsProcessController::getInstance()->isIdle())
            end.push_back("the cells barrier is still waiting");
        if (GemsFallController::getInstance()->getFallingGemCount() != 0)
            end.push_back("gems are still falling");
        add(run.breaches, "at the end", end);
    }
    return run;
}

}  // namespace gftest
