#pragma once
// One run of the host binary: its output to a file, and a SIGKILL from here after a delay of real time
// (the host kills itself at a file write with --crash-after-writes).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace crashsoak {

struct HostRun {
    bool started = false;
    bool killed = false;  // ended by SIGKILL, ours or its own
    int signal = 0;       // the signal that ended it, SIGKILL or another (a crash of its own)
    bool hung = false;    // still running at the time limit
    int exitCode = -1;
    double wallSeconds = 0;
    long writes = -1;     // the files it wrote, as it said before its end
    std::string cutFile;  // the file whose replacement its own crash prevented
    std::string output;
};

namespace detail {

inline long numberAfter(const std::string& text, const std::string& prefix, size_t& at) {
    at = text.rfind(prefix);
    if (at == std::string::npos)
        return -1;
    return std::strtol(text.c_str() + at + prefix.size(), nullptr, 10);
}

}  // namespace detail

// `killAfter` < 0: no kill from here. `limit`: real seconds after which a run counts as hung.
inline HostRun runHost(const std::string& binary, const std::vector<std::string>& args, double killAfter,
                       const std::string& outputFile, double limit = 120) {
    HostRun run;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    using clock = std::chrono::steady_clock;
    const clock::time_point start = clock::now();
    const pid_t child = fork();
    if (child < 0)
        return run;
    if (child == 0) {
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (out < 0 || null < 0)
            _exit(126);
        dup2(null, 0);
        dup2(out, 1);
        dup2(null, 2);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    run.started = true;
    int status = 0;
    bool sent = false;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        const double elapsed = std::chrono::duration<double>(clock::now() - start).count();
        if ((!sent && killAfter >= 0 && elapsed >= killAfter) || elapsed >= limit) {
            run.hung = elapsed >= limit;
            kill(child, SIGKILL);
            sent = true;
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.wallSeconds = std::chrono::duration<double>(clock::now() - start).count();
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.killed = run.signal == SIGKILL;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    std::ifstream in(outputFile);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    size_t at = 0;
    const long cut = detail::numberAfter(run.output, "glimmerfin: killed after ", at);
    if (cut >= 0) {
        run.writes = cut;
        const std::string before = "file writes, before ";
        const size_t name = run.output.find(before, at);
        const size_t end = name == std::string::npos ? name : run.output.find(' ', name + before.size());
        if (end != std::string::npos)
            run.cutFile = run.output.substr(name + before.size(), end - name - before.size());
    } else {
        // "glimmerfin: N file writes; no crash" is the run's last line.
        const size_t line = run.output.rfind(" file writes; no crash");
        const size_t start = line == std::string::npos ? line : run.output.rfind("glimmerfin: ", line);
        if (start != std::string::npos)
            run.writes = std::strtol(run.output.c_str() + start + 12, nullptr, 10);
    }
    return run;
}

}  // namespace crashsoak
