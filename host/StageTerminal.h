#pragma once
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "game/BoardBot.h"

class StageMap;
class StageScreen;
namespace gftest {
class CampaignStage;
}

// The board as text: a column header "a".."i", then rows "1".."9", three characters a cell (the
// piece, a mark, the sludge under it). With colour, gems and pets take their colour's terminal
// colour, enemies and the boss show red on black.
std::string boardText(const StageMap& board, bool colour = false);
// What the characters of boardText mean.
std::string boardLegend();
// Score, moves or seconds left, the objective and what is left of it.
std::string stageStatus(const StageScreen& screen);
// The board as text and the stage's status under it.
void printStage(std::ostream& out, const StageScreen& screen, bool colour);

// One line a person typed at the stage prompt.
struct StageCommand {
    enum class Kind { Empty, Move, Board, Help, Quit, Invalid };
    Kind kind = Kind::Empty;
    gftest::BotMove move;  // Move
    std::string error;     // Invalid: what is wrong, for the person
};
// The words of a typed line, in lower case.
std::vector<std::string> commandWords(const std::string& line);
// "c4 right", "swap c4 c5", "walk c4 c5 c6", "board", "help", "quit" (any case).
StageCommand parseStageCommand(const std::string& line);
std::string stageCommandHelp();

// A person's move on the board, played as a finger would, then frames until the board waits again
// or `ended` holds. What the person should know (a swap that matches nothing, a walk cut short, a
// walk from a cell without a pet) is printed.
enum class PersonMove { Played, Refused, Stalled };
PersonMove playPersonMove(gftest::BoardBot& player, StageMap& board, const gftest::BotMove& move,
                          const std::function<bool()>& ended, std::ostream& out);
// Virtual seconds one move may take to settle.
constexpr float kMoveSettleSeconds = 60;

// Plays the opened stage to its end: moves read from `in` (a person) or chosen by the bot, each
// played as touches; `frame` runs one frame of the host. Returns the exit code: 0 when the stage
// ended or the person quit, 1 when the board stalled or the time bound came first.
int playStageInTerminal(gftest::CampaignStage& stage, bool bot, float maxSeconds, std::istream& in,
                        std::ostream& out, const std::function<void()>& frame, bool colour = false);
