/*
 * Keeps typed settings in a map in memory and mirrors them to one JSON file in the writable
 * folder. Getters, setters, deletion and flush() pass through attach() first, which loads the file
 * the first time a folder is seen. A change touches the map and sets flags; endFrame() or flush()
 * later turns those flags into one save() of the whole map. Until a folder is known, or in
 * memory-only mode, nothing is read or written.
 */
#include "engine/platform/KeyValueStore.h"

#include <algorithm>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

KeyValueStore* KeyValueStore::getInstance() {
    static KeyValueStore store;
    return &store;
}

// Nothing is saved first, so unsaved changes are lost. Forgetting the folder makes the next access
// read the file again.
void KeyValueStore::reset() {
    values_.clear();
    attachedFolder_.clear();
    inMemory_ = false;
    unsaved_ = false;
    dueThisFrame_ = false;
    lazyPending_ = false;
    lazySince_ = -1;
    lazyMaxDelay_ = kWithNextWrite;
}

// From here on attach() and save() return early; values already loaded stay readable, and reset()
// is what turns the mode off.
void KeyValueStore::useInMemory() {
    inMemory_ = true;
}

void KeyValueStore::attach() {
    if (inMemory_)
        return;
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    // An empty path means the folder is not known yet: values stay in memory and the next access
    // tries again.
    if (folder.empty() || folder == attachedFolder_)
        return;

    // Values set before any folder was known join the file; another folder's values do not.
    ValueMap pending;
    if (attachedFolder_.empty())
        pending.swap(values_);
    values_.clear();
    attachedFolder_ = folder;

    FileUtils* files = FileUtils::getInstance();
    const std::string path = folder + kFileName;
    if (files->isFileExist(path)) {
        const Value root = json::toValue(files->getStringFromFile(path));
        if (root.getType() == Value::Type::MAP) {
            for (const auto& [key, value] : root.asValueMap()) {
                const auto type = value.getType();
                // These are the four types the getters can return. Anything else is left out of
                // the map, so the next save drops it from the file too.
                if (type == Value::Type::BOOLEAN || type == Value::Type::INTEGER ||
                    type == Value::Type::DOUBLE || type == Value::Type::STRING) {
                    values_[key] = value;
                } else {
                    log("KeyValueStore: %s: value of \"%s\" ignored", path.c_str(), key.c_str());
                }
            }
        } else {
            // Keep the unreadable file for inspection instead of overwriting it at the next set.
            log("KeyValueStore: %s is not a JSON object; kept as %s.broken", path.c_str(), kFileName);
            files->renameFile(folder, kFileName, std::string(kFileName) + ".broken");
        }
    }
    // Values set early win over the file: with 3 on disk and 5 set before the folder was known, 5
    // stays and is written at the end of this frame.
    if (!pending.empty()) {
        for (auto& [key, value] : pending)
            values_[key] = std::move(value);
        unsaved_ = true;
        dueThisFrame_ = true;
    }
}

void KeyValueStore::save() {
    if (inMemory_ || attachedFolder_.empty())
        return;
    // A failed write is tried again at the next change or flush, not at every frame.
    dueThisFrame_ = false;
    lazyPending_ = false;
    lazySince_ = -1;
    lazyMaxDelay_ = kWithNextWrite;
    const std::string path = attachedFolder_ + kFileName;
    // The file is rewritten from the full map, which is how deleted keys disappear from it. After
    // a failure unsaved_ stays true, and flush() relies on that to try again.
    unsaved_ = !FileUtils::getInstance()->writeStringToFile(json::toText(Value(values_)), path);
    if (unsaved_)
        log("KeyValueStore: could not write %s; the change is kept in memory", path.c_str());
}

void KeyValueStore::endFrame(double now) {
    if (!unsaved_ || inMemory_)
        return;
    if (dueThisFrame_) {
        save();
        return;
    }
    if (!lazyPending_)
        return;
    // set() knows no time, so the first frame end after a lazy change starts the wait. A clock
    // that has gone backwards restarts it.
    if (lazySince_ < 0 || now < lazySince_) {
        lazySince_ = now;
        return;
    }
    // A wait begun at 100 with a delay of 5 ends at 105; the small tolerance absorbs rounding in
    // frame times. An infinite delay never gets here, so such a change waits for another write.
    if (now - lazySince_ >= lazyMaxDelay_ - 1e-6)
        save();
}

// The type must match exactly, otherwise the result is null and the getter falls back to its
// default. The pointer leads into values_, so getters read it at once.
const Value* KeyValueStore::find(const std::string& key, Value::Type type) {
    attach();
    const auto it = values_.find(key);
    return (it != values_.end() && it->second.getType() == type) ? &it->second : nullptr;
}

void KeyValueStore::set(const std::string& key, Value value, double maxDelay) {
    attach();
    auto it = values_.find(key);
    // Setting an equal value leaves the flags alone and causes no write.
    if (it != values_.end() && it->second == value)
        return;
    values_[key] = std::move(value);
    unsaved_ = true;
    if (maxDelay < 0) {
        dueThisFrame_ = true;
    } else {
        lazyPending_ = true;
        // The shortest delay asked for wins: 10 and then 3 gives 3, and a later 10 leaves it at 3.
        lazyMaxDelay_ = std::min(lazyMaxDelay_, maxDelay);
    }
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value* v = find(key, Value::Type::BOOLEAN);
    return v ? v->asBool() : defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value* v = find(key, Value::Type::INTEGER);
    return v ? v->asInt() : defaultValue;
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) {
    const Value* v = find(key, Value::Type::DOUBLE);
    return v ? v->asDouble() : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Value* v = find(key, Value::Type::STRING);
    return v ? v->asString() : defaultValue;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    set(key, Value(value), -1);
}
void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    set(key, Value(value), -1);
}
void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
    set(key, Value(value), -1);
}
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    set(key, Value(value), -1);
}
// The delay is raised to at least 0 because set() takes a negative one to mean the end of this
// frame.
void KeyValueStore::setIntegerForKeyLazily(const std::string& key, int value, double maxDelay) {
    set(key, Value(value), std::max(0.0, maxDelay));
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
    attach();
    // Deleting a key that is absent causes no write.
    if (values_.erase(key) > 0) {
        unsaved_ = true;
        dueThisFrame_ = true;
    }
}

// Attaching first merges values set before the folder was known. If there is still no folder,
// save() returns early and they stay marked unsaved.
void KeyValueStore::flush() {
    attach();
    if (unsaved_)
        save();
}

}  // namespace engine
