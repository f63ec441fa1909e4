/*
 * Turns the cloud's friends answer into two JSON files and builds the in-memory friend records
 * from those files. Data takes one path: restoreFromValueMap writes what the answer holds, then
 * loadJson reads both files and joins snapshots and names by user id. The first use of the
 * singleton goes through the same loader, so a restart gives the same friends as a fresh answer
 * that was saved. The lookups then work on the shared map alone, without touching the files.
 */
#include "social/FriendDataContainer.h"

#include <new>

#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"
#include "utils/GFJson.h"

namespace {

FriendDataContainer* gInstance = nullptr;

bool writableFileExists(const char* name) {
    return engine::FileUtils::getInstance()->isFileExist(GFFileUtils::getInstance()->getFSPath() + name);
}

// {"entry": [value]}.
void writeWrapped(const char* name, const engine::Value& value) {
    // The document owns the allocator behind every nested value, so it has to live until the write
    // is done. PushBack and AddMember move their arguments, which leaves entry null after the last
    // call.
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    entry.PushBack(GFJson::value2jsonValue(value, a), a);
    doc.AddMember("entry", entry, a);
    if (GFFileUtils::getInstance()->writeJsonToFile(name, doc, true))
        engine::log("WorldMap::fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed %s saved", name);
    else
        engine::log("FriendDataContainer::restoreFromValueMap() Error: %s not written", name);
}

// The first element of "entry", when the file holds one of that JSON kind.
const rapidjson::Value* firstEntry(const rapidjson::Document& doc, rapidjson::Type kind) {
    // The result points into doc and is valid only as long as the caller keeps that document.
    // Checking for an empty list comes before the access to element 0.
    const rapidjson::Value* entry = JsonRead::array(doc, "entry");
    if (entry == nullptr || entry->Empty() || (*entry)[0].GetType() != kind)
        return nullptr;
    return &(*entry)[0];
}

}  // namespace

FriendDataContainer* FriendDataContainer::Instance() {
    if (gInstance == nullptr) {
        gInstance = new (std::nothrow) FriendDataContainer();
        // gInstance is set before loading because loadJson posts an event: a listener that calls
        // Instance() then gets this object instead of starting a second one. A failed allocation
        // leaves null, and the next call tries again.
        if (gInstance != nullptr)
            gInstance->loadJson();
    }
    return gInstance;
}

void FriendDataContainer::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
    // The flag is static and would outlive the deleted object. Pointers from Instance() end here,
    // while a map obtained through getContainer() stays alive with its holder.
    _IsLoaded = false;
}

FriendDataContainer::FriendDataContainer() = default;

void FriendDataContainer::restoreFromValueMap(const engine::ValueMap& answer) {
    // A value that is absent or of the wrong kind leaves its file from an earlier answer in place,
    // so new snapshots can be joined with older names.
    const engine::Value& statuses = engine::lookup(answer, "PlayerStatusArray");
    if (statuses.getType() == engine::Value::Type::VECTOR)
        writeWrapped(kStatusFile, statuses);
    else if (!statuses.isNull())
        engine::logLine(
            "FriendDataContainer::restoreFromValueMap() WARN: PlayerStatusArray is no list; ignored");
    const engine::Value& names = engine::lookup(answer, "PlayerFriendsDict");
    if (names.getType() == engine::Value::Type::MAP)
        writeWrapped(kNamesFile, names);
    else if (!names.isNull())
        engine::logLine(
            "FriendDataContainer::restoreFromValueMap() WARN: PlayerFriendsDict is no map; ignored");
    loadJson();
}

void FriendDataContainer::loadJson() {
    if (!writableFileExists(kStatusFile) || !writableFileExists(kNamesFile)) {
        container_->clear();
        return;
    }
    GFFileUtils* files = GFFileUtils::getInstance();
    const rapidjson::Document namesDoc = files->loadJsonFromFile(kNamesFile, true);
    const rapidjson::Document statusDoc = files->loadJsonFromFile(kStatusFile, true);
    const rapidjson::Value* names = firstEntry(namesDoc, rapidjson::kObjectType);
    const rapidjson::Value* statuses = firstEntry(statusDoc, rapidjson::kArrayType);

    // The same map object is emptied and refilled, so holders of getContainer() see the new
    // friends, but their iterators into it become invalid.
    container_->clear();
    if (statuses != nullptr) {
        for (const rapidjson::Value& snapshot : statuses->GetArray()) {
            std::string id;
            if (!JsonRead::Reply::getString(snapshot, "UserID", id) || id.empty())
                continue;
            // Tested before the record is built: for the ids A, B, A the third snapshot is dropped
            // without being parsed.
            if (container_->count(id) != 0)
                continue;
            auto record = std::make_shared<FriendData>();
            record->setUp();
            // A friend without an entry among the names is still kept, with the empty first name
            // from setUp().
            if (names != nullptr) {
                if (const rapidjson::Value* entry = JsonRead::object(*names, id.c_str()))
                    record->setFirstName(JsonRead::Reply::stringOr(*entry, "first_name"));
            }
            record->setPlayerStatus(PlayerStatus::Create(snapshot));
            container_->emplace(id, std::move(record));
        }
    }
    // Reached even when the snapshot list could not be read; the map is then empty but counts as
    // loaded.
    _IsLoaded = true;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kLoadedEvent, this);
}

std::shared_ptr<FriendDataContainer::Container> FriendDataContainer::getContainer() {
    // Emptiness stands for "not loaded" here, so a player without friends causes a file read on
    // each call.
    if (container_->empty())
        loadJson();
    return container_;
}

std::shared_ptr<FriendData> FriendDataContainer::getFriendDataById(const std::string& id) const {
    const auto it = container_->find(id);
    return it != container_->end() ? it->second : nullptr;
}

bool FriendDataContainer::isFriend(const std::string& id) const {
    return container_->count(id) != 0;
}

bool FriendDataContainer::isHaveUserID(const std::string& id) const {
    return id == kGameSenderId || id == kGamePersonaId || isFriend(id);
}

std::shared_ptr<std::vector<std::string>> FriendDataContainer::getFriendIdList() const {
    auto ids = std::make_shared<std::vector<std::string>>();
    // The map orders its keys as text, so "10" comes before "9".
    for (const auto& entry : *container_)
        ids->push_back(entry.first);
    return ids;
}
