#pragma once
// The host program run as a person runs it: its exit code, standard output and standard error.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testing/TempDir.h"

namespace hosttest {

struct HostRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output
    std::string errors;              // standard error (empty on a terminal: it shares the output)
};

struct RunOptions {
    std::string input;        // standard input
    std::string environment;  // "NAME=value ..." before the command
    bool terminal = false;    // standard output (and error) on a pseudo-terminal
};

inline void splitLines(const std::string& text, std::vector<std::string>& lines) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
}

// `args` as a shell would split them, after the binary.
inline HostRun runGlimmerfin(const std::string& args, const RunOptions& options = {}) {
    engine::testing::TempDir dir("gf-host-run");
    const std::string input = dir.file("input.txt");
    const std::string errors = dir.file("errors.txt");
    std::ofstream(input) << options.input;
    const std::string command = options.environment + " '" + GF_HOST_BINARY + "' " + args + " < '" + input +
                                "'" + (options.terminal ? "" : " 2>'" + errors + "'");
    HostRun run;
    std::string text;
    int status = -1;
    if (options.terminal) {
        int master = -1;
        const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
        if (child < 0)
            return run;
        if (child == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        char buf[4096];
        for (;;) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0)
                text.append(buf, static_cast<size_t>(n));
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;  // EIO once the child has closed the terminal
        }
        close(master);
        waitpid(child, &status, 0);
    } else {
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return run;
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
            text.append(buf, n);
        status = pclose(pipe);
        std::ifstream err(errors);
        run.errors.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    splitLines(text, run.lines);
    return run;
}

// The binary on the built asset folder.
inline HostRun runOnAssets(const std::string& args, const RunOptions& options = {}) {
    return runGlimmerfin(std::string("--assets '") + GF_BUILT_ASSETS_DIR + "' " + args, options);
}

// Index of the first line that starts with the prefix at or after `from`; -1 when none.
inline int find(const HostRun& run, const std::string& prefix, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < run.lines.size(); ++i) {
        if (run.lines[i].rfind(prefix, 0) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

inline std::string joined(const HostRun& run) {
    std::string all;
    for (const auto& l : run.lines)
        all += l + "\n";
    return all;
}

// A line of the Makefile's "NAME ?= ..." as `make run` passes it.
inline std::string makefileArgs(const std::string& name) {
    std::ifstream in(std::string(GF_SOURCE_ASSETS_DIR) + "/../Makefile");
    const std::string prefix = name + " ?=";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    }
    return "";
}

}  // namespace hosttest
