/*
 * Turns the command-line words into a filled HostOptions, or into false with a one-line message in
 * `error`. The parser reads the words once from left to right, checking each value as it is met,
 * and tests combinations of options only after the last word, so the order in which options are
 * given does not matter to those tests. A touch script named on the command line is read and
 * parsed during that same pass, so a bad script fails the command line itself. The remaining
 * functions decide from the parsed fields whether the run is scripted, decide whether the board is
 * coloured, and supply the help text.
 */
#include "HostOptions.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Splits at the first "x" and requires each number to fill its side completely. For "640x960", x
// is 3, the width parse must stop at index 3 and the height parse at the terminator. `w` and `h`
// are written only on success, so a refused value leaves the earlier size in place.
bool parseFrame(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    // Both sides need at least one character: "x960" and "640x" stop here.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    char* end = nullptr;
    const long width = std::strtol(text.c_str(), &end, 10);
    // The width must end exactly at the "x"; "64 x960" stops at the space and is refused.
    if (end != text.c_str() + x)
        return false;
    const long height = std::strtol(text.c_str() + x + 1, &end, 10);
    // A second "x", as in "640x960x2", leaves text after the height and fails. A number too big
    // for long comes back from strtol as the largest or smallest long, so the range test refuses
    // it too.
    if (*end != '\0' || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

// In seconds. It bounds the times in a touch script and also the value of --after-stage.
constexpr double kMaxTouchTime = 1e7;
constexpr double kMaxCoordinate = 1e5;
// The limit is also spelled out as 99 in the error message of parseTouchScript and in the usage
// text; change them together.
constexpr long kMaxTouchId = 99;
// 1 << 20 is 1048576 bytes, the 1 MiB named in the error message. A file of exactly that size is
// still accepted.
constexpr std::streamoff kMaxTouchFileBytes = 1 << 20;

// A whole finite number, or false.
bool parseNumber(const std::string& text, double& out) {
    // strtod on an empty text converts nothing and leaves `end` on the terminator, which the test
    // below would take for a complete number 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod accepts "inf" and "nan" and returns infinity for "1e999"; isfinite refuses all of
    // them, so callers can use plain range comparisons, which a NaN would slip through. `out` is
    // untouched on failure.
    if (*end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// "zone:index": a zone key of letters, digits and "_", and a stage number of up to three digits.
bool isStageName(const std::string& text) {
    const size_t colon = text.find(':');
    // The last test counts the characters after the colon. In "prologue1:0" the colon is at 9 and
    // the size is 11, so 11 - 9 - 1 = 1 digit; "a:1234" has four and is refused.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size() || text.size() - colon - 1 > 3)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast is needed because isalnum and isdigit are undefined for negative values, which
        // a plain char can hold for non-ASCII bytes.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Before the colon the key's characters are allowed, after it digits only. As `colon` is
        // the first one, a second colon falls under the digit rule and fails.
        const bool ok = i < colon ? (std::isalnum(c) || c == '_') : i == colon || std::isdigit(c);
        if (!ok)
            return false;
    }
    return true;
}

// Loads the whole script into `text`, refusing an oversized file before any of it is read. The
// messages name the option because parse hands them on unchanged.
bool readTouchFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "--touches cannot read " + path;
        return false;
    }
    // The stream was opened at its end, so the position is the file's size.
    if (in.tellg() > kMaxTouchFileBytes) {
        error = "--touches file " + path + " is larger than 1 MiB";
        return false;
    }
    // Back to the start; reading from the end would give an empty text.
    in.seekg(0);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

// Reads one touch per line and appends it to `out`, without clearing what is already there; parse
// clears the list first. It stops at the first bad line, and the touches before that line stay in
// `out`. A script with only blank lines and comments succeeds and adds nothing.
bool HostOptions::parseTouchScript(const std::string& text, std::vector<ScriptedTouch>& out,
                                   std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double last = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line an editor shows.
        ++number;
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on whitespace allows any spacing between words and also drops the carriage
        // return of a Windows line ending, which the binary read keeps.
        for (std::string word; words >> word;)
            w.push_back(word);
        // Only a "#" that starts the first word makes a comment. Text after a complete touch, even
        // behind a "#", fails the word count further down.
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string where = "touch line " + std::to_string(number) + ": ";
        ScriptedTouch touch;
        // rfind with position 0 is a prefix test. The number must be joined to "t=": in "t= 5" the
        // first word leaves an empty number and is refused.
        if (w[0].rfind("t=", 0) != 0 || !parseNumber(w[0].substr(2), touch.time) || touch.time < 0 ||
            touch.time > kMaxTouchTime) {
            error = where + "starts with t=<seconds>, 0 or more";
            return false;
        }
        // Equal times are allowed, so two fingers can go down at the same moment; only a step back
        // is refused.
        if (touch.time < last) {
            error = where + "its time is earlier than the line before";
            return false;
        }
        const std::string kind = w.size() > 1 ? w[1] : "";
        // Index of the next unread word. A tap has no id, so its point starts at 2; the other
        // kinds move this to 3 after their id.
        size_t at = 2;
        if (kind == "tap") {
            touch.kind = ScriptedTouch::Kind::Tap;
        } else if (kind == "down" || kind == "move" || kind == "up") {
            touch.kind = kind == "down"   ? ScriptedTouch::Kind::Down
                         : kind == "move" ? ScriptedTouch::Kind::Move
                                          : ScriptedTouch::Kind::Up;
            double id = -1;
            // The id is read as a double, so the floor test is what refuses 1.5, while "2.0"
            // passes as 2. The range test comes before the cast to int, which therefore always
            // fits.
            if (w.size() <= at || !parseNumber(w[at], id) || id != std::floor(id) || id < 0 ||
                id > kMaxTouchId) {
                error = where + kind + " takes a touch id from 0 to 99";
                return false;
            }
            touch.id = static_cast<int>(id);
            ++at;
        } else {
            error = where + "the action is tap, down, move or up";
            return false;
        }
        double x = 0;
        double y = 0;
        // Exactly two words must remain. "t=1 tap 160 240" has 4 words with `at` 2, and "t=1 down
        // 0 160 240" has 5 with `at` 3; a missing or extra word fails before any index is used.
        if (w.size() != at + 2 || !parseNumber(w[at], x) || !parseNumber(w[at + 1], y) ||
            std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) {
            error = where + "ends with the point x y in design units";
            return false;
        }
        touch.x = static_cast<float>(x);
        touch.y = static_cast<float>(y);
        last = touch.time;
        out.push_back(touch);
    }
    return true;
}

// Writes into `out` as it goes, on top of what the caller put there, so options not given keep
// their earlier values and a failed parse leaves `out` partly filled. When an option with a value
// is repeated the last one wins, except --time-server, which collects. --help does not end the
// parse: a later mistake still makes it fail.
bool HostOptions::parse(const std::vector<std::string>& args, HostOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the value and moves `i` past it, so the loop does not read it as
        // an option. The word is taken whatever it looks like, which lets "--seconds -1" reach
        // that option's own range message. `a` still refers to the option's word after the step,
        // so messages can name it.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--fresh") {
            out.fresh = true;
        } else if (a == "--fast") {
            out.fast = true;
        } else if (a == "--tap-title") {
            out.tapTitle = true;
        } else if (a == "--tap-login") {
            out.tapLogin = true;
        } else if (a == "--offline") {
            out.offline = true;
        } else if (a == "--store-declines") {
            out.storeDeclines = true;
        } else if (a == "--interactive" || a == "-i") {
            out.interactive = true;
        } else if (a == "--verbose" || a == "-v") {
            out.verbose = true;
        } else if (a == "--no-color") {
            out.noColor = true;
        } else if (a == "--cloud") {
            if (!value(out.cloud))
                return false;
            if (out.cloud.empty()) {
                error = "--cloud takes a folder";
                return false;
            }
        } else if (a == "--profile") {
            if (!value(out.profile))
                return false;
            if (out.profile != "new" && out.profile != "midgame") {
                error = "--profile is \"new\" or \"midgame\"";
                return false;
            }
        } else if (a == "--touches") {
            if (!value(out.touchesFile))
                return false;
            std::string text;
            // A second --touches replaces the first script rather than adding to it.
            out.touches.clear();
            if (!readTouchFile(out.touchesFile, text, error) || !parseTouchScript(text, out.touches, error))
                return false;
        } else if (a == "--play-stage") {
            if (!value(out.playStage))
                return false;
            if (!isStageName(out.playStage)) {
                error = "--play-stage takes ZONE:INDEX, e.g. prologue1:0";
                return false;
            }
        } else if (a == "--bot") {
            out.bot = true;
        } else if (a == "--after-stage") {
            if (!value(v))
                return false;
            double s = -1;
            // Zero is a valid value; a negative one is refused because the checks after the loop
            // treat a negative afterStage as the option not being given.
            if (!parseNumber(v, s) || s < 0 || s > kMaxTouchTime) {
                error = "--after-stage takes a number of seconds, 0 or more";
                return false;
            }
            out.afterStage = s;
        } else if (a == "--crash-after-writes") {
            if (!value(v))
                return false;
            char* end = nullptr;
            const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the result around, so the sign is refused by
            // hand. An empty value would convert to 0 with `end` on the terminator, hence its own
            // test. A number too large for the type becomes the largest one and exceeds the limit.
            if (v.empty() || v[0] == '-' || *end != '\0' || n > 1000000000ull) {
                error = "--crash-after-writes takes a whole number from 0 to 1000000000";
                return false;
            }
            out.crashAfterWrites = static_cast<int64_t>(n);
        } else if (a == "--seed") {
            if (!value(v))
                return false;
            char* end = nullptr;
            const unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            // The bound is the largest 32-bit value, so the cast below loses nothing.
            if (v.empty() || v[0] == '-' || *end != '\0' || s > 0xFFFFFFFFull) {
                error = "--seed takes a whole number from 0 to 4294967295";
                return false;
            }
            out.seed = static_cast<uint32_t>(s);
            // A separate flag is needed because 0 is itself a valid seed and cannot mean "not
            // given".
            out.seeded = true;
        } else if (a == "--assets") {
            if (!value(out.assets))
                return false;
        } else if (a == "--writable") {
            if (!value(out.writable))
                return false;
        } else if (a == "--frame") {
            if (!value(v))
                return false;
            if (!parseFrame(v, out.frameWidth, out.frameHeight)) {
                error = "--frame takes WxH with positive whole numbers, e.g. 640x960";
                return false;
            }
        } else if (a == "--seconds") {
            if (!value(v))
                return false;
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            // Zero passes and counts as a given limit, since isScripted tests for 0 or more.
            // Exponents are accepted: "1e3" is 1000 seconds.
            if (v.empty() || *end != '\0' || !std::isfinite(s) || s < 0) {
                error = "--seconds takes a number of seconds, 0 or more";
                return false;
            }
            out.seconds = s;
        } else if (a == "--time-server") {
            if (!value(v))
                return false;
            // Tested before adding, so the third use fails. The order given is kept: the first
            // entry is the server, the second its fallback.
            if (out.timeServers.size() == 2) {
                error = "--time-server is given at most twice (the server, then its fallback)";
                return false;
            }
            out.timeServers.push_back(v);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // From here on the options are tested against each other. The first conflict found sets the
    // message, so with several conflicts only one is reported.
    if (out.fresh && !out.writable.empty()) {
        error = "--fresh and --writable exclude each other";
        return false;
    }
    if (out.bot && out.playStage.empty()) {
        error = "--bot plays a stage: give --play-stage ZONE:INDEX";
        return false;
    }
    if (out.afterStage >= 0 && out.playStage.empty()) {
        error = "--after-stage plays on after a stage: give --play-stage ZONE:INDEX";
        return false;
    }
    // Tests the file name rather than the touch list, so a script holding only comments conflicts
    // as well. --fast and --seconds stay allowed with --play-stage.
    if (!out.playStage.empty() && (out.tapTitle || out.tapLogin || !out.touchesFile.empty())) {
        error = "--play-stage opens the stage at once: no title to tap and no scripted touches";
        return false;
    }
    if (out.tapTitle && out.tapLogin) {
        error = "--tap-title and --tap-login are two ways past the title: give one";
        return false;
    }
    // --bot and --after-stage need no mention here: the checks above have already required
    // --play-stage with them, and that makes the run scripted.
    if (out.interactive && out.isScripted()) {
        error =
            "--interactive takes a person's commands: not with --fast, --seconds, --tap-title, "
            "--tap-login, --touches or --play-stage";
        return false;
    }
    if (out.offline && !out.cloud.empty()) {
        error = "--offline never reaches the cloud: --cloud has no use with it";
        return false;
    }
    if (out.offline && out.profile == "midgame") {
        error = "--profile midgame is a logged-in player: not with --offline";
        return false;
    }
    return true;
}

// True when an option paces, limits or plays the run in a person's place. Options that only set up
// the player or the surroundings, such as --offline, --profile or --seed, do not count. A new
// option that drives the run belongs here, in the --interactive message of parse and in the usage
// text.
bool HostOptions::isScripted() const {
    return fast || seconds >= 0 || tapTitle || tapLogin || !touchesFile.empty() || !playStage.empty();
}

// Works only from its arguments: the caller looks up the terminal state and the environment
// variable, so each combination can be tried without a terminal.
bool HostOptions::wantsColour(bool noColorOption, bool stdoutIsTerminal, const char* noColorVariable) {
    // A null pointer stands for an unset variable, and a variable set to nothing counts as unset
    // too. The null test must come first, as the second one reads the character.
    const bool noColorSet = noColorVariable != nullptr && *noColorVariable != '\0';
    // Each condition can only turn colour off; nothing here forces it on when the output is piped
    // or sent to a file.
    return stdoutIsTerminal && !noColorOption && !noColorSet;
}

// The text is written by hand and nothing derives it from parse, so a new option, limit or default
// has to be entered in both places.
std::string HostOptions::usage() {
    // The adjacent literals join into one string, and only "\n" ends a printed line; some printed
    // lines are therefore spread over two literals.
    return "Usage: glimmerfin [options]\n"
           "Runs the game headless on a desktop: launch, then the main loop, as on a phone whose app is\n"
           "simulated. It prints the scenes it enters, the touches it plays, the board, the moves and the\n"
           "results, and exits with 0. The game's own log goes to \"glimmerfin.log\" in the writable folder\n"
           "(the run before keeps \"glimmerfin.log.1\").\n"
           "\n"
           "Started in a terminal with nothing that scripts the run (--fast, --seconds, --tap-title,\n"
           "--tap-login, --touches, --play-stage), it is interactive: a person plays every screen from\n"
           "standard input (see --interactive).\n"
           "\n"
           "The phone's app (its simulated Java side) answers online: the login is a sample person with\n"
           "sample friends, their mail, arena seasons and a store; its state lives in \"javaside/\" in the\n"
           "writable folder, the cloud's in \"javaside/cloud/\" unless --cloud names a shared one. The "
           "trusted\n"
           "date comes from a loopback server of the host's own.\n"
           "\n"
           "  --assets DIR        the built asset folder (default: \"assets\" beside the executable,\n"
           "                      or the build's \"assets\" one folder up)\n"
           "  --writable DIR      the player's folder (default: $XDG_DATA_HOME/glimmerfin or\n"
           "                      ~/.local/share/glimmerfin)\n"
           "  --fresh             use a new temporary writable folder, removed at exit\n"
           "  --profile NAME      start from a sample player, in a writable folder with no player yet:\n"
           "                        new      a fresh start (the default)\n"
           "                        midgame  logged in, with the sample friends, the first zones done, a\n"
           "                                 team of six (one pet per colour), a dozen pets in the box,\n"
           "                                 gems and beans, and a friend's pet borrowed\n"
           "  --offline           the app answers as for a player who never logs in\n"
           "  --cloud DIR         the cloud folder; a second writable folder with the same cloud logs in\n"
           "                      as a new phone and restores the player\n"
           "  --store-declines    every purchase fails\n"
           "  --frame WxH         screen size in pixels (default 640x960)\n"
           "  --fast              step virtual time as fast as possible (default: real time)\n"
           "  --seconds N         stop after N seconds (default: 5 with --fast, else until Ctrl-C; with\n"
           "                      --play-stage the most virtual seconds the stage may take, default 1800)\n"
           "  --time-server URL   the trusted-time server instead of the loopback one; a second one is its\n"
           "                      fallback (https, or http on a loopback host)\n"
           "  --tap-title         one tap on the middle of the title screen once it runs\n"
           "  --tap-login         one tap on the title's login button once it shows (the player logs in)\n"
           "  --touches FILE      scripted touches, one a line, at virtual seconds since launch, in\n"
           "                      design points (origin at the bottom left; 320 x 480 on a 2:3 frame):\n"
           "                        t=<seconds> tap <x> <y>\n"
           "                        t=<seconds> down|move|up <id> <x> <y>   (id 0..99)\n"
           "                      times must not decrease; blank lines and # comments are skipped\n"
           "  --play-stage Z:N    open stage N (from 0) of campaign zone Z, e.g. prologue1:0, and play it "
           "in\n"
           "                      the terminal: the board is printed as text, a move is read from standard\n"
           "                      input and played as a finger would, and the board is printed again once\n"
           "                      it waits. Columns are a to i from the left, rows 1 to 9 from the top:\n"
           "                        c4 right           drag the gem on c4 one cell right (left, up, down)\n"
           "                        swap c4 c5         the same, naming both cells\n"
           "                        walk c4 c5 c6      walk the pet on c4 along the cells\n"
           "                        board, help, quit  print again, list these, stop\n"
           "                      The stage runs in virtual time: its clock moves only while the board "
           "does.\n"
           "                      The team is the player's: with --profile midgame, its six pets.\n"
           "  --bot               with --play-stage: the bot plays, printing each move and the result\n"
           "  --after-stage N     with --play-stage: after the stage's end, the game runs N more seconds as\n"
           "                      a player who takes the result: a won stage goes on to the result scene\n"
           "                      (its drops and the team's experience are paid), a lost one is given up\n"
           "                      at the offer of more moves (its life is paid) for the world map\n"
           "  --seed N            seed the game's random numbers, so a run repeats (default: drawn, and\n"
           "                      printed with --play-stage)\n"
           "  --crash-after-writes N\n"
           "                      for crash tests: the game is killed (SIGKILL, as a phone's system kills\n"
           "                      it) once N files have been written, just before the next one would\n"
           "                      replace its old copy; the line before says which file. A run that\n"
           "                      writes fewer ends as usual and says how many it wrote\n"
           "  --no-color          no colour on the board (also when NO_COLOR is set); colour is used only\n"
           "                      when standard output is a terminal\n"
           "  --interactive, -i   commands from standard input, one a line, also when it is no terminal;\n"
           "                      the game runs in virtual time and waits while you type:\n"
           "                        list (l)             number what takes a touch on the running scene\n"
           "                                             (menu items, buttons, widgets, areas) with its\n"
           "                                             names, text, picture and point\n"
           "                        t N                  tap number N of the list\n"
           "                        t NAME               tap the one of that name\n"
           "                        tap X Y              tap a point in design points\n"
           "                        drag X1 Y1 X2 Y2     drag or scroll from one point to the other\n"
           "                        back                 tap the screen's back, close or cancel button\n"
           "                        wait S               let S seconds of game time pass\n"
           "                        scene, help, quit    print the scene's nodes, list these, stop\n"
           "                      On a board the moves of --play-stage work too (c4 right, swap c4 c5,\n"
           "                      walk c4 c5 c6, board). After a touch the game runs until the screen is\n"
           "                      still, at most 15 s\n"
           "  --verbose, -v       also print the messages to and from the app (\"bridge>\" sent, "
           "\"bridge<\"\n"
           "                      answers) and copy the game's log to standard error\n"
           "  --help              this text\n";
}
