#pragma once
// A crash as a phone's system deals it, at each moment that can matter to the files: `action` runs in
// a forked child killed with SIGKILL once a given number of files have replaced their old copies, just
// before the next would (or when the action is done). The parent's memory stays as it was; the files
// hold what the child finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/platform/FileUtils.h"

namespace engine::testing {

// True when the kill came before the action's (writes + 1)th replacement; false when the action made
// no more than `writes` and was killed after it ended.
inline bool crashAfterWrites(int writes, const std::function<void()>& action) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe";
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        int done = 0;
        FileUtils::getInstance()->setIoObserver(
            [&done, writes, pipeFds](FileUtils::IoEvent event, const std::string&) {
                if (event != FileUtils::IoEvent::Rename)
                    return;
                if (done++ < writes)
                    return;
                const char reached = 1;
                [[maybe_unused]] const ssize_t n = write(pipeFds[1], &reached, 1);
                raise(SIGKILL);
            });
        action();
        raise(SIGKILL);
        _exit(1);
    }
    close(pipeFds[1]);
    char reached = 0;
    const bool before = child > 0 && read(pipeFds[0], &reached, 1) == 1;
    close(pipeFds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFSIGNALED(status) ||
        WTERMSIG(status) != SIGKILL)
        ADD_FAILURE() << "the child was not killed as planned";
    return before;
}

// Every moment a crash can leave the files at while `action` saves: before its first replacement,
// between each two and after the last. Before each one the writable folder is put back as it was and
// `prepare` sets the process up from the files (as a launch would); `check(writes)` then looks at what
// the files hold after the crash. Returns the number of moments.
inline int forEachCrashPoint(const std::string& writable, const std::function<void()>& prepare,
                             const std::function<void()>& action,
                             const std::function<void(int writes)>& check) {
    namespace fs = std::filesystem;
    const fs::path backup = fs::path(writable).parent_path().string() + ".before-crash";
    fs::remove_all(backup);
    fs::copy(writable, backup, fs::copy_options::recursive);
    // Files came and went behind the file layer's back: it forgets what it found and missed.
    const auto forget = [] {
        FileUtils* files = FileUtils::getInstance();
        files->setWritablePath(files->getWritablePath());
    };
    const auto restore = [&] {
        for (const auto& entry : fs::directory_iterator(writable))
            fs::remove_all(entry.path());
        fs::copy(backup, writable, fs::copy_options::recursive);
        forget();
    };
    constexpr int kMaxWrites = 200;
    int writes = 0;
    for (; writes < kMaxWrites; ++writes) {
        restore();
        prepare();
        const bool cut = crashAfterWrites(writes, action);
        forget();
        check(writes);
        if (!cut)
            break;
    }
    EXPECT_LT(writes, kMaxWrites) << "the action never ended";
    restore();
    fs::remove_all(backup);
    return writes + 1;
}

}  // namespace engine::testing
