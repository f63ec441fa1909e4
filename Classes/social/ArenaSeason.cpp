/*
 * Holds the season description taken from an arena download in one shared object and writes it to
 * disk. restoreFromValueMap picks the first entry and has numbersInRange check it before a field
 * is assigned, then fills the fields and calls saveJson. A refused description therefore leaves
 * both the fields and the file as they were.
 */
#include "social/ArenaSeason.h"

#include <rapidjson/document.h>

#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "utils/GFFileUtils.h"

std::shared_ptr<ArenaSeason> ArenaSeason::Instance() {
    if (!_Instance)
        _Instance = std::make_shared<ArenaSeason>();
    return _Instance;
}

bool ArenaSeason::restoreFromValueMap(const engine::ValueMap& levelDesc) {
    const engine::ValueVector* entry = JsonRead::Reply::vectorAt(levelDesc, "entry");
    const engine::ValueMap* desc =
        entry != nullptr && !entry->empty() ? JsonRead::Reply::asMap(entry->front()) : nullptr;
    // Null covers three cases: no "entry" list, an empty list, and a first element that is not a
    // map.
    if (desc == nullptr) {
        engine::logLine("ArenaSeason::restoreFromValueMap() WARN: no season description; the season stays");
        return false;
    }
    if (!numbersInRange(*desc)) {
        engine::logLine("ArenaSeason::restoreFromValueMap() season numbers out of range; refused");
        return false;
    }
    dateFrom = std::make_shared<std::string>(JsonRead::Reply::stringOr(*desc, "dateFrom"));
    dateTo = std::make_shared<std::string>(JsonRead::Reply::stringOr(*desc, "dateTo"));
    season = JsonRead::Reply::intOr(*desc, "season");
    timeFrom = JsonRead::Reply::doubleOr(*desc, "timeFrom");
    timeTo = JsonRead::Reply::doubleOr(*desc, "timeTo");
    // The list is filled apart and put in place at the end, so whoever still holds the old floors
    // pointer keeps an unchanged list.
    auto list = std::make_shared<std::vector<int>>();
    if (const engine::ValueVector* given = JsonRead::Reply::vectorAt(*desc, "floors")) {
        for (const engine::Value& element : *given) {
            if (list->size() == kMaxFloors)
                break;
            const engine::ValueMap* floor = JsonRead::Reply::asMap(element);
            // Pushing 0 instead of skipping keeps the later floors at their place: floorIds 5, a
            // non-map element and 7 give 5, 0, 7.
            list->push_back(floor != nullptr ? JsonRead::Reply::intOr(*floor, "floorId") : 0);
        }
    }
    floors = list;
    saveJson();
    return true;
}

bool ArenaSeason::numbersInRange(const engine::ValueMap& map) {
    // 9999-12-31T23:59:59Z: later ends would overflow the seconds-to-time arithmetic of the timers.
    constexpr double kLatestSeconds = 253402300799.0;
    const engine::Value& season = engine::lookup(map, "season");
    if (!season.isNull()) {
        // The upper bound is exclusive: 2147483646 passes and 2147483647 is refused, so the value
        // fits the int field.
        if (!JsonRead::Reply::isNumber(season) || season.asDouble() < 0 || season.asDouble() >= 2147483647.0)
            return false;
    }
    double window[2] = {0, 0};
    bool given[2] = {false, false};
    const char* const keys[] = {"timeFrom", "timeTo"};
    for (int i = 0; i < 2; ++i) {
        const engine::Value& time = engine::lookup(map, keys[i]);
        if (time.isNull())
            continue;
        if (!JsonRead::Reply::isNumber(time) || time.asDouble() < 0 || time.asDouble() > kLatestSeconds)
            return false;
        window[i] = time.asDouble();
        given[i] = true;
    }
    // The order counts just when both ends are given: 200 to 100 is refused, 100 to 100 passes,
    // and a lone timeFrom passes.
    return !(given[0] && given[1]) || window[1] >= window[0];
}

void ArenaSeason::saveJson() const {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value record(rapidjson::kObjectType);
    // The date pointers are public and may be null; a null one is written as an empty string.
    record.AddMember("dateFrom", GFFileUtils::getJsonStringValue(dateFrom ? *dateFrom : "", a), a);
    record.AddMember("dateTo", GFFileUtils::getJsonStringValue(dateTo ? *dateTo : "", a), a);
    record.AddMember("season", season, a);
    record.AddMember("timeFrom", timeFrom, a);
    record.AddMember("timeTo", timeTo, a);
    rapidjson::Value list(rapidjson::kArrayType);
    if (floors) {
        for (int id : *floors) {
            rapidjson::Value floor(rapidjson::kObjectType);
            floor.AddMember("floorId", id, a);
            list.PushBack(floor, a);
        }
    }
    record.AddMember("floors", list, a);
    GFFileUtils::setSingleRecord(doc, record);
    // A failed write is just logged; restoreFromValueMap still returns true, with the new season
    // in memory.
    if (!GFFileUtils::getInstance()->writeJsonToFile(kFile, doc, true))
        engine::log("ArenaSeason::saveJson() Error: %s not written", kFile);
}
