/*
 * Keeps messages in a map shared by loading, saving, editing and value-vector conversion. Loading
 * and restoring both end in the virtual saveMessage(), so a derived class can choose its own keys.
 * Edits take a save flag and write the whole file at most once, after the change. saveJson() locks
 * mutex_, which is not recursive, so code already holding that lock must pass false for save.
 */
#include "social/MessageContainer.h"

#include <new>

#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "social/MessageObject.h"
#include "utils/GFFileUtils.h"

namespace {

constexpr size_t kMaxMessages = 32767;

}  // namespace

MessageContainer::MessageContainer(const std::string& fileName) : MessageContainer(fileName, true) {}

MessageContainer::MessageContainer(const std::string& fileName, bool load) : fileName_(fileName) {
    if (load)
        loadJson();
}

bool MessageContainer::loadJson() {
    if (fileName_.empty())
        return false;
    GFFileUtils* files = GFFileUtils::getInstance();
    if (!engine::FileUtils::getInstance()->isFileExist(files->getFSPath() + fileName_))
        return false;
    const rapidjson::Document doc = files->loadJsonFromFile(fileName_, true);
    const rapidjson::Value* entry = JsonRead::array(doc, "entry");
    if (entry == nullptr) {
        engine::log("MessageContainer::loadJson() WARN: %s has no entry list", fileName_.c_str());
        return false;
    }
    size_t skipped = 0;
    // Nothing is cleared first, so with the insertion used here a second load only adds ids that
    // are not yet held.
    for (const rapidjson::Value& record : entry->GetArray()) {
        if (std::shared_ptr<Message> message = Message::Create(record))
            saveMessage(std::move(message), false);
        else
            ++skipped;
    }
    if (skipped != 0)
        engine::log("MessageContainer::loadJson() WARN: %zu damaged messages of %s skipped", skipped,
                    fileName_.c_str());
    return true;
}

bool MessageContainer::saveJson() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fileName_.empty())
        return false;
    rapidjson::Document doc(rapidjson::kObjectType);
    // Every value must come from this document's allocator, because the document owns their memory
    // until the write is done.
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    for (const auto& item : *container_)
        entry.PushBack(item.second->getJsonValue(a), a);
    doc.AddMember("entry", entry, a);
    const bool ok = GFFileUtils::getInstance()->writeJsonToFile(fileName_, doc, true);
    if (!ok)
        engine::log("MessageContainer::saveJson() Error: %s not written", fileName_.c_str());
    return ok;
}

void MessageContainer::saveData(bool save) {
    if (save)
        saveJson();
}

void MessageContainer::saveMessage(std::shared_ptr<Message> message, bool save) {
    // An empty objectId is a key like any other: of two messages without an id, only the first is
    // held. A null message is ignored, but the save below still runs.
    if (message)
        container_->emplace(message->objectId, std::move(message));
    saveData(save);
}

void MessageContainer::saveMessage(const MessageList& messages, bool save) {
    // Passing false here makes a list of 50 messages cost one file write, not 50.
    for (const auto& message : messages)
        saveMessage(message, false);
    saveData(save);
}

void MessageContainer::deleteMessage(const std::shared_ptr<Message>& message, bool save) {
    if (message)
        container_->erase(message->objectId);
    saveData(save);
}

void MessageContainer::deleteMessage(const MessageList& messages, bool save) {
    for (const auto& message : messages) {
        if (message)
            container_->erase(message->objectId);
    }
    saveData(save);
}

void MessageContainer::deleteAllMessageBy(Message::Type type, Message::ActionType action, bool save) {
    // erase() returns the next element, so the iterator advances itself only when nothing was
    // removed.
    for (auto it = container_->begin(); it != container_->end();) {
        if (it->second->isA(action, type))
            it = container_->erase(it);
        else
            ++it;
    }
    saveData(save);
}

void MessageContainer::restoreFromValueVector(const engine::ValueVector& vector) {
    std::lock_guard<std::mutex> lock(mutex_);
    container_->clear();
    size_t read = 0;
    for (const engine::Value& value : vector) {
        // Values that are not maps count too. The first 32767 are handled; at the next one read is
        // 32767 and the loop ends.
        if (read++ == kMaxMessages)
            break;
        if (const engine::ValueMap* map = JsonRead::Reply::asMap(value))
            saveMessage(Message::Create(*map), false);
    }
}

engine::ValueVector MessageContainer::getValueVector() {
    std::lock_guard<std::mutex> lock(mutex_);
    engine::ValueVector vector;
    for (const auto& item : *container_)
        vector.emplace_back(item.second->getValueMap());
    return vector;
}

namespace {
MessageWatchGift* gInstance = nullptr;
}  // namespace

MessageWatchGift* MessageWatchGift::Instance() {
    // The nothrow form gives null when memory runs out, so callers may receive null.
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) MessageWatchGift();
    return gInstance;
}

void MessageWatchGift::resetInstance() {
    // Pointers handed out earlier dangle after this.
    delete gInstance;
    gInstance = nullptr;
}
