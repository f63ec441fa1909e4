/*
 * Stores sent requests as flat records of type, recipient and time in the "entry" array of one
 * JSON file. Saving reads the old log, carries over the records that keep() accepts, appends the
 * new ones and rewrites the file. The two queries load the file on each call and scan it from the
 * start, so nothing is held in memory between calls. Members are looked up and type-checked before
 * use, because RapidJSON asserts on a missing or mistyped one.
 */
#include "RequestSent.h"

#include <rapidjson/document.h>

#include <cmath>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "utils/GFFileUtils.h"

namespace {

constexpr const char* kRequestFile = "requestsent.json";

// With a null text, being a string is enough; otherwise the whole content must match. The
// comparison uses the stored length, so a value with an embedded NUL does not match its shorter
// prefix.
bool isString(const rapidjson::Value& record, const char* key, const char* text = nullptr) {
    const auto it = record.FindMember(key);
    if (it == record.MemberEnd() || !it->value.IsString())
        return false;
    return text == nullptr || std::string(it->value.GetString(), it->value.GetStringLength()) == text;
}

// The record's "requestTime", or NaN when it has none.
double requestTime(const rapidjson::Value& record) {
    const auto it = record.FindMember("requestTime");
    return it != record.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : std::nan("");
}

// The type is tested before the time, so a "facebook_connect" record survives even without a
// "requestTime". For the others the limit is exclusive: a record stamped 1000 is kept at 44199 and
// dropped at 44200. A stamp later than now gives a negative age and is kept.
bool keep(const rapidjson::Value& record, double now) {
    if (!record.IsObject())
        return false;
    if (isString(record, "type", "facebook_connect"))
        return true;
    const double at = requestTime(record);
    return !std::isnan(at) && now - at < RequestSent::kKeepSeconds;
}

}  // namespace

void RequestSent::saveRequest(const engine::ValueVector& requests) {
    engine::log("RequestSent::saveRequest");
    GFFileUtils* files = GFFileUtils::getInstance();
    const rapidjson::Document old = files->loadSaveFile(kRequestFile);
    // One whole-second stamp serves both the pruning and every record appended by this call.
    const double now = std::floor(engine::Clock::get().nowUnixSeconds());

    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    const rapidjson::Value* oldEntry = GFFileUtils::findEntry(old);
    if (oldEntry && oldEntry->IsArray()) {
        for (const auto& record : oldEntry->GetArray()) {
            // The old document owns its values, so a kept record is deep-copied into the new
            // document's allocator, with members this code never reads.
            if (keep(record, now))
                entry.PushBack(rapidjson::Value(record, a), a);
        }
    }
    for (const engine::Value& request : requests) {
        const engine::ValueMap& map = request.asValueMap();
        const engine::Value& to = engine::lookup(map, "toUserID");
        if (request.getType() != engine::Value::Type::MAP || to.getType() != engine::Value::Type::STRING) {
            // Its content may hold identifiers; they never reach the log.
            engine::logLine(
                "RequestSent::saveRequest WARN: a request without a \"toUserID\" text is skipped");
            continue;
        }
        const engine::Value& type = engine::lookup(engine::lookup(map, "messageObject").asValueMap(), "type");
        rapidjson::Value record(rapidjson::kObjectType);
        // The type is optional: a record without one is still stored, matches no type query and
        // expires by its time.
        if (type.getType() == engine::Value::Type::STRING)
            record.AddMember("type", GFFileUtils::getJsonStringValue(type.asString(), a), a);
        record.AddMember("toUserID", GFFileUtils::getJsonStringValue(to.asString(), a), a);
        record.AddMember("requestTime", now, a);
        entry.PushBack(record, a);
    }
    doc.AddMember("entry", entry, a);
    if (!files->writeJsonToFile(kRequestFile, doc, true))
        engine::log("RequestSent::saveRequest Error: %s not written", kRequestFile);
}

double RequestSent::getLastFreeDrawTime() {
    engine::log("RequestSent::getLastFreeDrawTime");
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadJsonFromFile(kRequestFile, true);
    const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
    double last = 0;
    if (!entry || !entry->IsArray())
        return last;
    for (const auto& record : entry->GetArray()) {
        if (!record.IsObject() || !isString(record, "toUserID", "SELF") ||
            !isString(record, "type", "shop_free_draw"))
            continue;
        const double at = requestTime(record);
        // Taking the maximum makes the order of records irrelevant: stamps 100, 300 and 200 give
        // 300.
        if (!std::isnan(at) && at > last)
            last = at;
    }
    return last;
}

bool RequestSent::hasRequestOfType(const std::string& type) {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadJsonFromFile(kRequestFile, true);
    const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
    if (!entry || !entry->IsArray())
        return false;
    for (const auto& record : entry->GetArray()) {
        // Age is not checked here, so a record past its 12 hours still counts until the next
        // saveRequest() prunes it.
        if (record.IsObject() && isString(record, "type", type.c_str()))
            return true;
    }
    return false;
}
