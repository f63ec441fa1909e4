#include "HostOptions.h"

#include <cmath>
#include <cstdlib>

namespace {

bool parseFrame(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    char* end = nullptr;
    const long width = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x)
        return false;
    const long height = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

}  // namespace

bool HostOptions::parse(const std::vector<std::string>& args, HostOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            if (v.empty() || *end != '\0' || !std::isfinite(s) || s < 0) {
                error = "--seconds takes a number of seconds, 0 or more";
                return false;
            }
            out.seconds = s;
        } else if (a == "--time-server") {
            if (!value(v))
                return false;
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
    if (out.fresh && !out.writable.empty()) {
        error = "--fresh and --writable exclude each other";
        return false;
    }
    return true;
}

std::string HostOptions::usage() {
    return "Usage: glimmerfin [options]\n"
           "Runs the game headless on a desktop: launch, then the main loop. It prints the scenes it\n"
           "enters and the messages to and from the simulated Java side (\"bridge>\" sent, \"bridge<\"\n"
           "replies), and exits with 0. The game's own log goes to standard error.\n"
           "\n"
           "  --assets DIR        the built asset folder (default: \"assets\" beside the executable,\n"
           "                      or the build's \"assets\" one folder up)\n"
           "  --writable DIR      the player's folder (default: $XDG_DATA_HOME/glimmerfin or\n"
           "                      ~/.local/share/glimmerfin)\n"
           "  --fresh             use a new temporary writable folder, removed at exit\n"
           "  --frame WxH         screen size in pixels (default 640x960)\n"
           "  --fast              step virtual time as fast as possible (default: real time)\n"
           "  --seconds N         stop after N seconds (default: 5 with --fast, else until Ctrl-C)\n"
           "  --time-server URL   the trusted-time server; a second one is its fallback (https, or\n"
           "                      http on a loopback host; default: the build settings)\n"
           "  --help              this text\n";
}
