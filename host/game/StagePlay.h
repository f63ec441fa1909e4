#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "game/BoardBot.h"

class LevelZone;
class StageMap;
class StageScreen;

namespace gftest {

// The search paths launch sets for the "hd" asset folder, with the writable folder in its place.
std::vector<std::string> launchSearchPaths(const std::string& writablePath);

// The engine as launch leaves it for a 640 x 960 screen on the asset folder: its root, launch's
// search paths, content scale 2 and the layout scale; art that is not authored is made up.
void prepareCampaignAssets(const std::string& assetsDir);

// The game's random utility from `seed`, and the random device (enemy targets, drop bags) too.
void seedGame(uint32_t seed);

// A pet team of one pet per colour (the kinds 900, 903, 906, 909, 912 and 836), so that matches
// summon pets; a fresh player has none.
void giveFullTeam();

// "prologue1:0" into the zone key and the stage index; false for anything else.
bool parseStageName(const std::string& text, std::string& zoneKey, int& index);

// A stage of the sample campaign running in its stage scene.
class CampaignStage {
public:
    // Selects the stage on its zone and runs its scene (replacing the running one), with the stage's
    // tutorials skipped as after a retry; false with the reason for an unknown zone, a stage outside
    // the zone or a board that cannot be set up.
    bool open(const std::string& zoneKey, int index, std::string& error);

    StageScreen* screen() const { return screen_; }
    StageMap* board() const;
    LevelZone* zone() const { return zone_.get(); }
    // The stage-name banner has run: the board takes moves.
    bool started() const;
    // The board has told the scene the stage is over.
    bool ended() const;

private:
    std::shared_ptr<LevelZone> zone_;
    StageScreen* screen_ = nullptr;  // in scene_
    // Held so that the screen and its board outlive the change to the result scene or the world map.
    engine::RefPtr<engine::Scene> scene_;
};

// One move of a bot's play, once the board waits again (or the stage has ended).
struct MoveReport {
    int index = 0;  // 1-based
    BotMove move;
    bool whole = true;  // every touch was taken (a pet walk may stop short)
    bool settled = true;
    uint16_t score = 0;
    uint16_t counter = 0;  // moves or seconds left
    uint16_t moveCount = 0;
    bool ended = false;
};

struct PlayLimits {
    float settleSeconds = 60;  // virtual seconds one move may take to settle
    int maxMoves = 400;
    float totalSeconds = 1800;  // virtual seconds the whole stage may take
};

enum class PlayOutcome {
    Ended,         // the stage ended (afterGameOver)
    Stalled,       // a move did not settle within its bound
    NoMove,        // the board waited but the bot found nothing to play
    TooManyMoves,  // the move limit came first, or afterMove stopped the play
    OutOfTime,     // the stage's time limit came first
};
const char* outcomeName(PlayOutcome outcome);

// Plays the stage with the bot until it ends or a limit is reached; `afterMove` sees every move
// once the board has settled (it may stop the play by returning false). Ends with a second of
// frames, so the scene's result is in.
PlayOutcome playToEnd(BoardBot& bot, CampaignStage& stage, const PlayLimits& limits,
                      const std::function<bool(const MoveReport&)>& afterMove);

// One line per move and the result: the same seed gives the same text.
std::string describeMove(const MoveReport& report);
std::string describeResult(const CampaignStage& stage);
std::string describeResult(const StageScreen& screen);

}  // namespace gftest
