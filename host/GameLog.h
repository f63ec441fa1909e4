#pragma once
#include <memory>
#include <string>

// The game's own log on a desktop: "glimmerfin.log" in the writable folder (the run before keeps
// "glimmerfin.log.1"), and a copy on standard error when asked. It is the engine's log sink while it
// lives; lines may come from any thread, also just after it is gone. The file is written in blocks:
// what flush() has not written yet is written when it goes.
class GameLog {
public:
    static constexpr const char* kFileName = "glimmerfin.log";

    GameLog(const std::string& writableFolder, bool copyToStderr);
    ~GameLog();
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    // Writes out the lines logged so far (the host does it after every frame).
    void flush();
    bool isOpen() const;

private:
    struct Sink;
    std::shared_ptr<Sink> sink_;
};
