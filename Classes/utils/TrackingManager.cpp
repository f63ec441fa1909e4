/*
 * Sends tracking events to the Java side with the player's current state merged in, and settles
 * the Flurry id at start. init() passes on the id saved in a file or asks for a new one, whose
 * reply setAndSaveFlurryId() writes to that file. The static event calls go through the single
 * instance to send(), which adds the default parameters. Pet lists come from sources installed
 * from outside and are packed into short strings.
 */
#include "utils/TrackingManager.h"

#include <rapidjson/document.h>

#include <new>
#include <utility>

#include "PlayerInfo.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"
#include "utils/LaunchHook.h"

namespace {

constexpr const char* kFlurryFile = "flurry.json";
constexpr int kFirstKind = 800;
// Each character carries six ids, so the bit string covers 255 * 6 = 1530 of them, from 800 to
// 2329.
constexpr size_t kBitStringLength = 255;
constexpr size_t kJoinedLimit = 256;

// A static inside a function is built on first use, so sources can be installed before the manager
// exists and outlast a reset of it.
LaunchHook<TrackingManager::PetKindSources>& petKindSources() {
    static LaunchHook<TrackingManager::PetKindSources> sources("TrackingManager pet kinds");
    return sources;
}

TrackingManager* gInstance = nullptr;
}  // namespace

TrackingManager* TrackingManager::getInstance() {
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) TrackingManager();
    return gInstance;
}

void TrackingManager::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

TrackingManager::~TrackingManager() {
    // The reply handler added in init() captures this, so it must be gone before the object is.
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
}

void TrackingManager::setPetKindSources(PetKindSources sources) {
    petKindSources().install(std::move(sources));
}

void TrackingManager::init() {
    engine::ValueMap params;
    if (engine::FileUtils::getInstance()->isFileExist(kFlurryFile)) {
        flurryId_ = readFlurryId();
        // An unreadable file would otherwise keep the game from ever asking for an id again.
        if (flurryId_.empty())
            engine::log("TrackingManager::init() WARN: %s holds no id; asking for a new one", kFlurryFile);
    }
    if (!flurryId_.empty()) {
        params = {{"generateId", engine::Value(false)}, {"flurryId", engine::Value(flurryId_)}};
    } else {
        params = {{"generateId", engine::Value(true)}};
        // The handler is added before the request is sent, so that a reply cannot arrive with
        // nobody to take it.
        engine::JavaBridge::getInstance()->addReplyHandler(
            kSelectors, "setAndSaveFlurryId",
            [this](engine::Node* node, const engine::Value& value) { setAndSaveFlurryId(node, value); });
    }
    engine::JavaBridge::getInstance()->send("initFlurry", engine::Value(std::move(params)));
}

void TrackingManager::setAndSaveFlurryId(engine::Node*, const engine::Value& value) {
    // Removed before the reply is checked, so the handler is gone on every way out, including for
    // a reply without a usable id.
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
    const engine::Value& id = engine::lookup(value.asValueMap(), "flurryId");
    if (id.getType() != engine::Value::Type::STRING || id.asString().empty()) {
        // Whatever stands there may be an identifier of another form; it is not logged.
        engine::logLine(
            "TrackingManager::setAndSaveFlurryId() WARN: reply without an id text; nothing saved");
        return;
    }
    // The record takes its memory from the document's allocator, so the document has to outlive
    // it.
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value record(rapidjson::kObjectType);
    record.AddMember("flurryId", GFFileUtils::getJsonStringValue(id.asString(), a), a);
    GFFileUtils::setSingleRecord(doc, record);
    // A failed write is only logged; if no readable id is on file, the next init() asks for
    // another.
    if (!GFFileUtils::getInstance()->writeJsonToFile(kFlurryFile, doc, true))
        engine::log("TrackingManager::setAndSaveFlurryId() Error: %s not written", kFlurryFile);
}

engine::ValueVector TrackingManager::getValueVector() const {
    return engine::ValueVector{engine::Value(engine::ValueMap{{"flurryId", engine::Value(flurryId_)}})};
}

engine::ValueMap TrackingManager::getDefaultParams() const {
    // Until sources are installed both pet lists are empty, and "Pets" and "Teams" go out as empty
    // strings.
    const PetKindSources* sources = petKindSources().get();
    PlayerInfo* player = PlayerInfo::getInstance();
    return engine::ValueMap{
        {"Pets",
         engine::Value(getEncodedPetArrString(sources != nullptr ? sources->box() : std::vector<int>{}))},
        {"Teams",
         engine::Value(getEncodedPetArrString(sources != nullptr ? sources->team() : std::vector<int>{}))},
        {"FlurryId", engine::Value(flurryId_)},
        {"Lives", engine::Value(player->getNumOfLives())},
        {"Hearts", engine::Value(player->getNumOfHearts())},
        {"Gems", engine::Value(player->getNumOfGems())},
        {"Petboxrows", engine::Value(player->getNumOfPetBoxRows())},
    };
}

void TrackingManager::send(const char* message, const std::string& name,
                           const engine::ValueMap& params) const {
    engine::ValueMap merged = getDefaultParams();
    for (const auto& [key, value] : params)
        merged.emplace(key, value);  // a default keeps its value
    // The defaults are gathered anew for each event, so the counts are those at the time of
    // sending.
    engine::JavaBridge::getInstance()->send(
        message, engine::Value(engine::ValueMap{{"eventName", engine::Value(name)},
                                                {"eventParams", engine::Value(std::move(merged))}}));
}

void TrackingManager::logFlurryEvent(const std::string& name, const engine::ValueMap& params) {
    send("logFlurryEvent", name, params);
}

void TrackingManager::startTimedFlurryEvent(const std::string& name, const engine::ValueMap& params) {
    send("startTimedFlurryEvent", name, params);
}

// Whether a timed event of this name was started is not checked here.
void TrackingManager::endTimedFlurryEvent(const std::string& name, const engine::ValueMap& params) {
    send("endTimedFlurryEvent", name, params);
}

void TrackingManager::logEvent(const std::string& name, const engine::ValueMap& params) {
    // The event is dropped silently when the instance could not be allocated.
    if (TrackingManager* tm = getInstance())
        tm->logFlurryEvent(name, params);
}

void TrackingManager::startTimedEvent(const std::string& name, const engine::ValueMap& params) {
    if (TrackingManager* tm = getInstance())
        tm->startTimedFlurryEvent(name, params);
}

void TrackingManager::endTimedEvent(const std::string& name, const engine::ValueMap& params) {
    if (TrackingManager* tm = getInstance())
        tm->endTimedFlurryEvent(name, params);
}

std::string TrackingManager::getEncodedPetArrString(const std::vector<int>& petIds) {
    std::string joined;
    for (size_t i = 0; i < petIds.size(); ++i) {
        if (i > 0)
            joined += ',';
        joined += std::to_string(petIds[i]);
    }
    // Short lists stay readable as "800,801". With three-digit ids, 64 of them take 255 characters
    // and still fit, while 65 take 259 and switch to the bit string, which loses order and
    // duplicates.
    if (joined.size() < kJoinedLimit)
        return joined;
    std::vector<int> masks(kBitStringLength, 0);
    for (const int id : petIds) {
        // Id 800 sets bit 0 of the first mask, giving '1'; id 807 has offset 7 and sets bit 1 of
        // the second, giving '2'. Ids outside the covered range are left out.
        const int offset = id - kFirstKind;
        if (offset < 0 || static_cast<size_t>(offset) >= kBitStringLength * 6)
            continue;
        masks[offset / 6] |= 1 << (offset % 6);
    }
    std::string bits;
    bits.reserve(kBitStringLength);
    // A mask is 0 to 63, so the characters run from '0' to 'o', all printable ASCII and one byte
    // each.
    for (const int mask : masks)
        bits += static_cast<char>('0' + mask);
    return bits;
}

// A missing record, a missing member and a value that is not text all give the empty string, which
// init() takes as having no id.
std::string readFlurryId() {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadJsonFromFile(kFlurryFile, true);
    const rapidjson::Value* record = GFFileUtils::firstRecord(doc);
    if (record == nullptr)
        return "";
    const auto it = record->FindMember("flurryId");
    if (it == record->MemberEnd() || !it->value.IsString())
        return "";
    // The text is copied because the document that owns it ends with this function.
    return std::string(it->value.GetString(), it->value.GetStringLength());
}
