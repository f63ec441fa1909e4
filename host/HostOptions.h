#pragma once
#include <string>
#include <vector>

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
    bool help = false;

    // False with a message for an unknown option or a bad value.
    static bool parse(const std::vector<std::string>& args, HostOptions& out, std::string& error);
    static std::string usage();
};
