#pragma once
#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "engine/base/Geometry.h"
#include "game/BoardBot.h"
#include "game/Touchables.h"

// One line a person typed at the prompt of the interactive mode.
struct SceneCommand {
    enum class Kind {
        Empty,
        List,
        TapNumber,
        TapName,
        TapPoint,
        Drag,
        Back,
        Wait,
        Scene,
        Help,
        Quit,
        Move,
        Board,
        Invalid
    };
    Kind kind = Kind::Empty;
    int number = 0;        // TapNumber: 1-based, as listed
    std::string name;      // TapName: a node's name, in lower case
    engine::Vec2 from;     // TapPoint, Drag: design points
    engine::Vec2 to;       // Drag
    double seconds = 0;    // Wait
    gftest::BotMove move;  // Move
    std::string error;     // Invalid: what is wrong, for the person
};
// "list", "t 3", "t petBtn", "tap 160 68", "drag 160 300 160 100", "back", "wait 2", "scene", "help", "quit"
// (any case, with their short forms), and the stage prompt's moves and "board".
SceneCommand parseSceneCommand(const std::string& line);
std::string sceneCommandHelp();

// One line of a listing: the number, the kind, the path of names, the text and the picture it
// shows, and the point a tap presses.
std::string describeTouchable(int number, const gftest::Touchable& touchable);

struct SceneTerminalOptions {
    bool colour = false;  // the board in colour
    bool echo = false;    // each command is printed after the prompt (input that is no terminal)
    // A bridge answer or an HTTP request is on its way: the screen is not still yet.
    std::function<bool()> busy;
    // Ctrl-C: the command in play stops and the terminal ends.
    std::function<bool()> interrupted;
};

// The game as a person at a terminal plays it, on whatever screen runs: commands are read from `in`
// until "quit" or the end of input, each played out in virtual time; `frame` runs one frame of the
// host. The game waits while the person types. Returns the exit code: 0, or 1 when a board did not
// settle after a move.
int runSceneTerminal(std::istream& in, std::ostream& out, const std::function<void()>& frame,
                     const SceneTerminalOptions& options);
