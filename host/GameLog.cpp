#include "GameLog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/base/Log.h"

struct GameLog::Sink {
    std::mutex mutex;
    std::ofstream file;
    bool copyToStderr = false;

    void write(std::string_view line) {
        std::lock_guard<std::mutex> lock(mutex);
        // Buffered: a busy frame logs hundreds of lines, and the host flushes once a frame.
        if (file.is_open()) {
            file.write(line.data(), static_cast<std::streamsize>(line.size()));
            file.put('\n');
        }
        if (copyToStderr) {
            // One write, so that a line is never split by another writer's.
            std::string whole(line);
            whole += '\n';
            std::fwrite(whole.data(), 1, whole.size(), stderr);
        }
    }
};

GameLog::GameLog(const std::string& writableFolder, bool copyToStderr) : sink_(std::make_shared<Sink>()) {
    namespace fs = std::filesystem;
    const fs::path current = fs::path(writableFolder) / kFileName;
    std::error_code ec;
    if (fs::exists(current, ec))
        fs::rename(current, fs::path(current.string() + ".1"), ec);
    sink_->file.open(current, std::ios::trunc);
    sink_->copyToStderr = copyToStderr;
    // The sink holds its own share: a line logged by another thread as this goes still finds it.
    std::shared_ptr<Sink> sink = sink_;
    engine::setLogSink([sink](std::string_view line) { sink->write(line); });
}

GameLog::~GameLog() {
    engine::setLogSink(nullptr);
    std::lock_guard<std::mutex> lock(sink_->mutex);
    sink_->file.close();
    sink_->copyToStderr = false;
}

void GameLog::flush() {
    std::lock_guard<std::mutex> lock(sink_->mutex);
    if (sink_->file.is_open())
        sink_->file.flush();
}

bool GameLog::isOpen() const {
    std::lock_guard<std::mutex> lock(sink_->mutex);
    return sink_->file.is_open();
}
