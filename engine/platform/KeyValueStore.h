#pragma once
#include <limits>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// Small typed settings kept in "keyvalues.json" (plain JSON) in the writable folder. The values live
// in memory; a change reaches the file, atomically, at the end of the frame it was made in (so at most
// one write a frame, and none when nothing changed), or at once through flush(). A value keeps its
// type: reading it with another getter gives the default. The file is read on the first use after the
// writable path is known; values set before that are kept and written into it.
class KeyValueStore {
public:
    static KeyValueStore* getInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    // A change that may wait: it goes with the next write, or once `maxDelay` seconds of frames have
    // passed at the latest (kWithNextWrite: no deadline). For a clock a crash may lose some seconds
    // of, never for a flag the next launch reads.
    void setIntegerForKeyLazily(const std::string& key, int value, double maxDelay);
    static constexpr double kWithNextWrite = std::numeric_limits<double>::infinity();

    void deleteValueForKey(const std::string& key);
    // Writes now whatever has not reached the file (also what a failed write left unsaved). Callers
    // flush after setting a value that must survive a crash in the same frame.
    void flush();
    // The end of a frame at frame time `now` (the director calls it): writes the frame's changes,
    // and lazy ones that are due.
    void endFrame(double now);

    // Keeps the store in memory only, from now on (tests).
    void useInMemory();
    // Empty, file-backed and not yet loaded (tests).
    void reset();

    static constexpr const char* kFileName = "keyvalues.json";

private:
    KeyValueStore() = default;
    const Value* find(const std::string& key, Value::Type type);
    // maxDelay < 0: written at the end of the frame.
    void set(const std::string& key, Value value, double maxDelay);
    // Reads the file of the current writable folder when it has not been read yet.
    void attach();
    void save();

    ValueMap values_;
    std::string attachedFolder_;  // the writable folder whose file the values mirror
    bool inMemory_ = false;
    bool unsaved_ = false;       // memory differs from the file
    bool dueThisFrame_ = false;  // an unsaved change to write at the end of the frame
    bool lazyPending_ = false;   // an unsaved change that may wait
    double lazySince_ = -1;      // frame time the waiting began; -1 until a frame end has seen it
    double lazyMaxDelay_ = kWithNextWrite;
};

}  // namespace engine
