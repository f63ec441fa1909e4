#pragma once
#include <string>

#include "engine/base/Value.h"

namespace engine {

// Small typed settings kept in "keyvalues.json" (plain JSON) in the writable folder. Every change is
// written through at once, atomically. A value keeps its type: reading it with another getter gives
// the default. The file is read on the first use after the writable path is known; values set before
// that are kept and written into it.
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

    void deleteValueForKey(const std::string& key);
    // Writes only what a failed write left unsaved.
    void flush();

    // Keeps the store in memory only, from now on (tests).
    void useInMemory();
    // Empty, file-backed and not yet loaded (tests).
    void reset();

    static constexpr const char* kFileName = "keyvalues.json";

private:
    KeyValueStore() = default;
    const Value* find(const std::string& key, Value::Type type);
    void set(const std::string& key, Value value);
    // Reads the file of the current writable folder when it has not been read yet.
    void attach();
    void save();

    ValueMap values_;
    std::string attachedFolder_;  // the writable folder whose file the values mirror
    bool inMemory_ = false;
    bool unsaved_ = false;
};

}  // namespace engine
