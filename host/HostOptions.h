#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One line of a scripted touch list: at a virtual time (seconds since launch), a tap or one phase of
// a touch, at a point in design units.
struct ScriptedTouch {
    enum class Kind { Tap, Down, Move, Up };
    double time = 0;
    Kind kind = Kind::Tap;
    int id = 0;
    float x = 0;
    float y = 0;
};

// The command line of the desktop host.
struct HostOptions {
    std::string assets;    // empty: found beside the executable
    std::string writable;  // empty: the user's data folder, or a fresh one with `fresh`
    bool fresh = false;
    int frameWidth = 640;
    int frameHeight = 960;
    bool fast = false;
    double seconds = -1;                   // < 0: until interrupted (real time) or 5 s (fast)
    std::vector<std::string> timeServers;  // primary, then fallback
    bool tapTitle = false;                 // one tap on the title screen once it runs
    bool tapLogin = false;                 // one tap on the title's login button once it shows
    std::string touchesFile;
    std::vector<ScriptedTouch> touches;  // read from touchesFile, in time order
    std::string playStage;               // "ZONE:INDEX": play that campaign stage instead of the game
    bool bot = false;                    // with playStage: the bot plays, not the terminal
    double afterStage = -1;              // with playStage, >= 0: virtual seconds played on after the end
    bool seeded = false;                 // a seed was given
    uint32_t seed = 0;                   // the game's random numbers and random device
    bool offline = false;                // the simulated Java side answers as for a player never logged in
    std::string cloud;                   // the cloud folder; empty: one inside the writable folder
    bool storeDeclines = false;          // every purchase fails
    std::string profile;                 // a sample player to start from ("new", "midgame"); empty: none
    int64_t crashAfterWrites = -1;       // >= 0: SIGKILL once that many file replacements are done
    bool interactive = false;            // commands of a person from standard input (see wantsInteractive)
    bool verbose = false;  // bridge traffic on standard output, the game's log on standard error
    bool noColor = false;
    bool colour = false;  // colour the text board (main decides: see wantsColour)
    bool help = false;

    // False with a message for an unknown option or a bad value.
    static bool parse(const std::vector<std::string>& args, HostOptions& out, std::string& error);
    static std::string usage();
    // Colour only on a terminal, unless --no-color is given or NO_COLOR is set and not empty.
    static bool wantsColour(bool noColorOption, bool stdoutIsTerminal, const char* noColorVariable);
    // An option that plays the run without a person: a time bound, title taps, scripted touches, a
    // stage.
    bool isScripted() const;
    // --interactive, or by default when standard input is a terminal and nothing scripts the run.
    bool wantsInteractive(bool stdinIsTerminal) const {
        return interactive || (stdinIsTerminal && !isScripted());
    }
    // Lines "t=<seconds> tap <x> <y>" or "t=<seconds> down|move|up <id> <x> <y>"; blank lines and
    // lines starting with "#" are skipped. Times must not decrease. False with the line's number.
    static bool parseTouchScript(const std::string& text, std::vector<ScriptedTouch>& out,
                                 std::string& error);
};
