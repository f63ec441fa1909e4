/*
 * Draws a stage as text and plays it from a terminal, either with typed moves or with a bot that
 * chooses them. Each typed line goes through parseStageCommand into a StageCommand, and a move
 * goes on to playPersonMove, which has the BoardBot carry it out and waits for the board to
 * settle. The loop in playStageInTerminal needs that settled state before it prints the board,
 * looks for the end of the stage or asks for the next move. Drawing runs the other way: pieceOf
 * turns a cell into two characters, boardText lays out the grid and stageStatus adds the line
 * below it.
 */
#include "StageTerminal.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "board/GridCellNode.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "data/EnemyMember.h"
#include "data/LevelZoneObjectiveString.h"
#include "engine/director/Director.h"
#include "engine/testing/Stepper.h"
#include "game/StagePlay.h"
#include "stage/StageScreen.h"

namespace {

// Gem ids 1 to 6.
constexpr char kGemLetters[] = {'O', 'R', 'G', 'Y', 'P', 'B'};
// The colours of frozen codes, from the first frozen code on.
constexpr char kIceLetters[] = {'R', 'O', 'Y', 'G', 'B', 'P'};

// Codes outside 1 to 6 give '?' and never index the table; code 3 reads entry 2, 'G'.
char gemLetter(uint16_t code) {
    return code >= 1 && code <= 6 ? kGemLetters[code - 1] : '?';
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold.
char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Always one character, so that the columns stay aligned: 0 to 9 as a digit, '+' for anything
// above 9, and a blank for a negative counter or a cell without an enemy record.
char counterDigit(const GridCellNode& cell) {
    StageEnemy* enemy = cell.getStageEnemy();
    const EnemyMember* record = enemy != nullptr ? enemy->getEnemy() : nullptr;
    if (record == nullptr)
        return ' ';
    const int turns = record->cooldownCounter;
    return turns < 0 ? ' ' : turns > 9 ? '+' : static_cast<char>('0' + turns);
}

// The piece and its mark.
std::pair<char, char> pieceOf(const GridCellNode& cell) {
    // The first test that holds decides, so the order is a ranking: a cell that answers to both
    // boss and enemy shows as X. The plain item codes in the switch are reached only when none of
    // the tests before it claims the cell.
    const uint16_t code = cell.getItemId();
    if (cell.isBossCell())
        return {'X', counterDigit(cell)};
    if (cell.isEnemy())
        return {'E', counterDigit(cell)};
    if (cell.isPet())
        return {lower(gemLetter(code)), cell.isBurnt() ? 'f' : ' '};
    if (cell.isIce()) {
        // Frozen codes repeat the six colours in groups, so the remainder picks the colour:
        // ItemIceBase + 8 gives 8 % 6 = 2, a 'Y'. The order of kIceLetters differs from that of
        // kGemLetters, so the two tables can't stand in for each other. A frozen cell with a code
        // outside the range shows as '?'.
        const int colour = code >= StageGridCell::ItemIceBase && code <= StageGridCell::ItemIceLast
                               ? (code - StageGridCell::ItemIceBase) % 6
                               : -1;
        return {colour >= 0 ? kIceLetters[colour] : '?', 'i'};
    }
    // A '+' in the first place is a tombstone; in the second it is a counter above 9.
    if (cell.isTombstone())
        return {'+', ' '};
    // There is room for one mark only: a gem that is both jailed and burnt shows 'j'.
    if (cell.isColorGem())
        return {gemLetter(code), cell.isJailed() ? 'j' : cell.isBurnt() ? 'f' : ' '};
    if (cell.isBrick()) {
        // The level is tested before the type, so a brick of level 2 or more shows no colour even
        // if it has one.
        if (cell.getBrickLv() >= 2)
            return {'%', ' '};
        const int type = static_cast<int>(cell.getBrickType());
        // A colour brick's type is the colour's PetType; its gem letter says which.
        for (uint16_t id = 1; id <= 6; ++id) {
            // A scratch cell is given each gem id in turn and asked for its type, which finds the
            // gem id for a brick type without a second table. Type 0 is kept from matching, and a
            // type that no gem has leaves a plain '#'.
            StageGridCell probe;
            probe.setItemId(id);
            if (type != 0 && static_cast<int>(probe.getGemType()) == type)
                return {'#', lower(gemLetter(id))};
        }
        return {'#', ' '};
    }
    switch (code) {
        case StageGridCell::ItemCutOut:
            return {' ', ' '};
        case StageGridCell::ItemGap:
            return {'_', ' '};
        case StageGridCell::ItemNoItem:
            return {'.', ' '};
        case StageGridCell::ItemGemGem:
            return {'d', ' '};
        case StageGridCell::ItemEgg:
            return {'e', ' '};
        case StageGridCell::ItemHeart:
            return {'h', ' '};
        case StageGridCell::ItemGoldCoin:
            return {'$', ' '};
        case StageGridCell::ItemSilverCoin:
            return {'c', ' '};
        case StageGridCell::ItemSnow:
            return {'*', ' '};
        case StageGridCell::ItemUnbreakable:
            return {'=', ' '};
        case StageGridCell::ItemMiniSpider:
            return {'S', ' '};
        default:
            return {'?', ' '};
    }
}

// Rows count downwards from the top, so "up" is y - 1. When the word is no direction, d keeps its
// value and the caller can try the word as something else.
bool directionOf(const std::string& word, CellVec2& d) {
    if (word == "right" || word == "r")
        d = CellVec2(1, 0);
    else if (word == "left" || word == "l")
        d = CellVec2(-1, 0);
    else if (word == "up" || word == "u")
        d = CellVec2(0, -1);
    else if (word == "down" || word == "d")
        d = CellVec2(0, 1);
    else
        return false;
    return true;
}

StageCommand invalid(const std::string& error) {
    StageCommand command;
    command.kind = StageCommand::Kind::Invalid;
    command.error = error;
    return command;
}

// The cells of a command, each a board cell; false with the error.
bool cellsOf(const std::vector<std::string>& names, std::vector<CellVec2>& cells, std::string& error) {
    // Cells are appended in the order of the names, which for a walk is the path. It stops at the
    // first bad name, so after a false return the list may hold the cells before it.
    for (const std::string& name : names) {
        const CellVec2 cell = gftest::parseCellName(name);
        if (!cell.isValid()) {
            error = "\"" + name + "\" is no cell: a column a-i and a row 1-9, as c4";
            return false;
        }
        cells.push_back(cell);
    }
    return true;
}

void printBoard(std::ostream& out, const gftest::CampaignStage& stage, bool colour) {
    printStage(out, *stage.screen(), colour);
}

// The terminal colour of a gem letter (either case); null for any other character.
const char* colourOf(char letter) {
    switch (lower(letter)) {
        case 'r':
            return "31";
        case 'o':
            return "38;5;208";
        case 'y':
            return "33";
        case 'g':
            return "32";
        case 'b':
            return "34";
        case 'p':
            return "35";
        default:
            return nullptr;
    }
}

// The reset code follows each painted character, so no colour runs on into the next one. The
// escape codes take no width on the screen: a bold red E is sent as "\x1b[1;31mE\x1b[0m" and still
// fills one place.
std::string painted(char c, const char* code, bool bold = false) {
    if (code == nullptr)
        return std::string(1, c);
    return std::string("\x1b[") + (bold ? "1;" : "") + code + "m" + c + "\x1b[0m";
}

}  // namespace

// Each cell takes four places: a space, the piece, its mark and the sludge. The column heads, the
// row labels and the blanks for a missing cell have the same width, so a change to one of them has
// to be made to all.
std::string boardText(const StageMap& board, bool colour) {
    std::ostringstream text;
    text << "    ";
    for (char column = 'a'; column <= 'i'; ++column)
        text << ' ' << column << "  ";
    text << "\n";
    for (int y = 0; y < 9; ++y) {
        text << ' ' << (y + 1) << "  ";
        for (int x = 0; x < 9; ++x) {
            const GridCellNode* cell = board.getGridCell(x, y);
            if (cell == nullptr) {
                text << "    ";
                continue;
            }
            const std::pair<char, char> piece = pieceOf(*cell);
            const char sludge = cell->getSludgeLv() == 1 ? '~' : cell->getSludgeLv() >= 2 ? '!' : ' ';
            if (!colour) {
                text << ' ' << piece.first << piece.second << sludge;
                continue;
            }
            // The letter of a gem, a pet or a frozen gem names its own colour. Bosses and enemies
            // are red whatever else holds, and bold sets pets apart from gems of the same colour.
            const bool coloured = cell->isColorGem() || cell->isIce() || cell->isPet();
            const bool foe = piece.first == 'E' || piece.first == 'X';
            text << ' '
                 << painted(piece.first,
                            foe        ? "31"
                            : coloured ? colourOf(piece.first)
                                       : nullptr,
                            foe || cell->isPet())
                 << painted(piece.second, piece.first == '#' ? colourOf(piece.second) : nullptr) << sludge;
        }
        text << "\n";
    }
    return text.str();
}

// Written by hand to match the characters of pieceOf and the sludge signs of boardText; a new sign
// there needs an entry here.
std::string boardLegend() {
    return "legend: R O Y G B P gems (red orange yellow green blue purple); r o y g b p pets of those "
           "colours;\n"
           "        E enemy and X boss (digit: turns before it attacks); # brick (#r: a red colour brick);\n"
           "        % black brick; * snowball; + tombstone; = unbreakable; S mini spider; e egg; h heart;\n"
           "        d gem item; $ gold coin; c silver coin; _ gap; . empty cell; blank: no cell.\n"
           "        After a piece: j jailed, i frozen, f burnt; last: ~ sludge, ! dark sludge.\n";
}

// Parts that don't apply are left out, so a line can be as short as "score 1200, 8 moves left" or
// go on with "; enemies left 3". Without a board there is only "no stage".
std::string stageStatus(const StageScreen& screen) {
    const StageMap* board = screen.getStageMap();
    if (board == nullptr)
        return "no stage";
    std::ostringstream text;
    text << "score " << screen.getStageScore() << ", " << screen.getCounter()
         << (screen.isTimeMode() ? " seconds" : " moves") << " left";
    const std::string objective = LevelZoneObjectiveString::getString(screen.getStageInfo());
    if (!objective.empty())
        text << "; objective: " << objective;
    if (board->getEnemyCount() != 0)
        text << "; enemies left " << board->getEnemyCount();
    if (board->getSludgeCount() != 0)
        text << "; sludge left " << board->getSludgeCount();
    if (board->getStageBoss() != nullptr)
        text << "; boss " << board->getBossHp() << " of " << board->getBossStartHp() << " hp";
    if (screen.isObjectiveReached())
        text << "; objective reached";
    return text.str();
}

void printStage(std::ostream& out, const StageScreen& screen, bool colour) {
    if (screen.getStageMap() != nullptr)
        out << boardText(*screen.getStageMap(), colour);
    out << stageStatus(screen) << std::endl;
}

// Splits at white space and drops runs of it, so " C4  Right " gives "c4" and "right". The parser
// compares with lower case words only and relies on this.
std::vector<std::string> commandWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        for (char& c : w)
            c = lower(c);
        out.push_back(w);
    }
    return out;
}

// Never fails outright: a line that can't be used comes back as Invalid with the text to show. A
// blank line returns the command as constructed, and kind becomes Move only at the end, once the
// cells have passed their checks.
StageCommand parseStageCommand(const std::string& line) {
    const std::vector<std::string> w = commandWords(line);
    StageCommand command;
    if (w.empty())
        return command;
    if (w.size() == 1 && (w[0] == "quit" || w[0] == "q" || w[0] == "exit")) {
        command.kind = StageCommand::Kind::Quit;
        return command;
    }
    if (w.size() == 1 && w[0] == "board") {
        command.kind = StageCommand::Kind::Board;
        return command;
    }
    if (w.size() == 1 && (w[0] == "help" || w[0] == "?")) {
        command.kind = StageCommand::Kind::Help;
        return command;
    }
    std::vector<CellVec2> cells;
    std::string error;
    CellVec2 d;
    // Tested before the named forms, and only a direction as the second word selects it: "swap c4"
    // has two words too, but falls through to the message that swap takes two cells.
    if (w.size() == 2 && directionOf(w[1], d)) {
        if (!cellsOf({w[0]}, cells, error))
            return invalid(error);
        // The target is one step away by construction, so only the edge needs a check: "c4 right"
        // gives d4, while "a4 left" leaves the board. The swap form names both cells freely and so
        // asks the move itself whether they are neighbours.
        const CellVec2 to = cells[0] + d;
        if (!to.isValid())
            return invalid(w[0] + " " + w[1] + " leaves the board");
        command.move = gftest::BotMove::swap(cells[0], to);
    } else if (w[0] == "swap") {
        if (w.size() != 3)
            return invalid("swap takes two cells: swap c4 c5");
        if (!cellsOf({w[1], w[2]}, cells, error))
            return invalid(error);
        command.move = gftest::BotMove::swap(cells[0], cells[1]);
        if (!command.move.isValid())
            return invalid(w[1] + " and " + w[2] + " are not neighbours in a row or a column");
    } else if (w[0] == "walk") {
        if (w.size() < 3)
            return invalid("walk takes the pet's cell and at least one more: walk c4 c5");
        if (!cellsOf(std::vector<std::string>(w.begin() + 1, w.end()), cells, error))
            return invalid(error);
        command.move = gftest::BotMove::walk(cells);
        if (!command.move.isValid())
            return invalid("each cell of a walk is a neighbour of the one before, in a row or a column");
    } else {
        // Quotes the line as it was typed, not the lower case words.
        return invalid("\"" + line + "\" is no move; type help");
    }
    command.kind = StageCommand::Kind::Move;
    return command;
}

// The parser also takes r, l, u and d for the directions, q and exit for quit, and ? for help,
// which this text doesn't list.
std::string stageCommandHelp() {
    return "moves: c4 right | c4 left | c4 up | c4 down   drag the piece on c4 onto its neighbour\n"
           "       swap c4 c5                             the same, naming both cells\n"
           "       walk c4 c5 c6                          walk the pet on c4 along the cells\n"
           "other: board (print it again), help, quit\n"
           "cells: columns a-i from the left, rows 1-9 from the top\n";
}

// Expects a settled board and a valid move. Refused means that nothing was tried, Stalled that the
// board didn't settle in time, and Played that the attempt is over, even if it changed nothing.
PersonMove playPersonMove(gftest::BoardBot& player, StageMap& board, const gftest::BotMove& move,
                          const std::function<bool()>& ended, std::ostream& out) {
    if (move.kind == gftest::BotMove::Kind::Walk &&
        !board.getGridCell(move.cells[0].x, move.cells[0].y)->isPet()) {
        out << gftest::cellName(move.cells[0]) << " holds no pet" << std::endl;
        return PersonMove::Refused;
    }
    // Read before the move, because the count is how success is told afterwards: if it is the same
    // once the board has settled, the swap matched nothing or the pet didn't walk. A stage that
    // has ended gets no such message.
    const uint16_t moves = board.getMoveCount();
    out << "you: " << move.describe() << std::endl;
    const bool whole = player.play(board, move);
    if (!player.waitForPlayer(board, kMoveSettleSeconds, ended))
        return PersonMove::Stalled;
    if (board.getMoveCount() == moves && !ended())
        out << (move.kind == gftest::BotMove::Kind::Swap
                    ? "no match: nothing changes, the move is not counted"
                    : "the pet could not walk there")
            << std::endl;
    else if (!whole)
        out << "the pet stopped where the path was blocked" << std::endl;
    return PersonMove::Played;
}

// Returns 0 when the stage ends or the person quits, and 1 when the board doesn't settle, the time
// runs out or the bot stops early. The bot's mode reads nothing from `in`.
int playStageInTerminal(gftest::CampaignStage& stage, bool bot, float maxSeconds, std::istream& in,
                        std::ostream& out, const std::function<void()>& frame, bool colour) {
    StageMap* board = stage.board();
    StageScreen* screen = stage.screen();
    const LevelZone::StageInfo& info = screen->getStageInfo();
    out << "stage: " << screen->getZoneKey() << ":" << screen->getStageIndex() << " \"" << info.levelname
        << "\"" << std::endl;
    gftest::BoardBot::Options options;
    // Both modes use this player, but the policy matters only where the bot picks the moves; for a
    // person it steps frames, waits and carries out what was typed.
    options.policy = gftest::BoardBot::Policy::Win;
    gftest::BoardBot player(frame, engine::testing::Stepper::kFrame, options);
    engine::Director* director = engine::Director::getInstance();

    if (bot) {
        gftest::PlayLimits limits;
        limits.settleSeconds = kMoveSettleSeconds;
        limits.totalSeconds = maxSeconds;
        // The opening board is printed only if the stage started running and then settled. The bot
        // plays on either way, and its outcome alone decides the return value.
        if (player.runUntil([board] { return board->isRunning(); }, 1.0f) &&
            player.waitForPlayer(*board, kMoveSettleSeconds, [&stage] { return stage.ended(); })) {
            printBoard(out, stage, colour);
            out << boardLegend();
        }
        const gftest::PlayOutcome outcome =
            gftest::playToEnd(player, stage, limits, [&out](const gftest::MoveReport& r) {
                out << gftest::describeMove(r) << std::endl;
                return true;
            });
        printBoard(out, stage, colour);
        out << gftest::describeResult(stage) << std::endl;
        if (outcome != gftest::PlayOutcome::Ended) {
            out << "glimmerfin: the bot stopped: " << gftest::outcomeName(outcome) << std::endl;
            return 1;
        }
        return 0;
    }

    // Counted in the director's virtual time from now on, so time spent before this call is not
    // charged: starting at 20 with maxSeconds 600, the deadline is 620.
    const double deadline = director->getVirtualTime() + maxSeconds;
    auto ended = [&stage] { return stage.ended(); };
    // The results of these two waits are not needed: the loop below opens with its own wait, which
    // reports a board that doesn't settle.
    player.runUntil([board] { return board->isRunning(); }, 1.0f);
    player.runUntil([&stage] { return stage.started(); }, 5.0f);
    out << boardLegend() << stageCommandHelp();
    bool quit = false;
    // One round for each move tried. The inner loop goes on reading lines until one of them is
    // played or the person quits.
    while (!quit) {
        if (!player.waitForPlayer(*board, kMoveSettleSeconds, ended)) {
            printBoard(out, stage, colour);
            out << "glimmerfin: the board did not settle within " << kMoveSettleSeconds << " s" << std::endl;
            return 1;
        }
        // Looked at before the deadline, so a stage whose last move ran past the time still gets
        // its result.
        if (ended())
            break;
        if (director->getVirtualTime() > deadline) {
            out << "glimmerfin: the stage took longer than " << maxSeconds << " s" << std::endl;
            return 1;
        }
        printBoard(out, stage, colour);
        for (;;) {
            out << "move> " << std::flush;
            std::string line;
            // The end of the input counts as quitting; otherwise a script that runs out of lines
            // would leave the prompt repeating for ever. The line break closes the open prompt.
            if (!std::getline(in, line)) {
                out << std::endl;
                quit = true;
                break;
            }
            const StageCommand command = parseStageCommand(line);
            if (command.kind == StageCommand::Kind::Quit) {
                quit = true;
                break;
            }
            if (command.kind == StageCommand::Kind::Empty)
                continue;
            if (command.kind == StageCommand::Kind::Board) {
                out << boardLegend();
                printBoard(out, stage, colour);
                continue;
            }
            if (command.kind == StageCommand::Kind::Help) {
                out << stageCommandHelp();
                continue;
            }
            if (command.kind == StageCommand::Kind::Invalid) {
                out << command.error << std::endl;
                continue;
            }
            const PersonMove played = playPersonMove(player, *board, command.move, ended, out);
            // Nothing has changed on the board, so it asks again without printing it.
            if (played == PersonMove::Refused)
                continue;
            if (played == PersonMove::Stalled) {
                printBoard(out, stage, colour);
                out << "glimmerfin: the board did not settle within " << kMoveSettleSeconds << " s"
                    << std::endl;
                return 1;
            }
            // Leaves only the inner loop. The outer one then waits, checks the end and the
            // deadline and prints the board again, also after a swap without a match.
            break;
        }
    }
    printBoard(out, stage, colour);
    // A finished stage gets its result even if the person quit; only a stage still running is
    // reported as left.
    if (quit && !ended()) {
        out << "result: quit with the stage running" << std::endl;
        return 0;
    }
    out << gftest::describeResult(stage) << std::endl;
    return 0;
}
