/*
 * Keeps arena progress in memory and moves it between JSON files, engine values and the debug
 * override. Instance creates the player's object and loads it; objects from Create share the same
 * restoring code but are stopped by savesAllowed before any write. Restoring takes over only the
 * numbers that can be read and then brings the fields into range with clampFields. Best ranks pass
 * through takeBestSeason, so a worse one from any source cannot replace a better one. Changes to
 * the season, a won trial or a best rank end in saveJson, which writes both files.
 */
#include "social/Arena.h"

#include <climits>
#include <cmath>

#include "Cheat.h"
#include "data/JsonRead.h"
#include "data/LevelZone.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "social/FBInfo.h"
#include "social/ParseHelper.h"
#include "utils/GFFileUtils.h"

namespace {

bool overrideOn() {
    return Cheat::Instance()->switches().arena;
}

// Looks only under the writable path, so it tells whether this device has already stored the file.
bool writableFileExists(const char* name) {
    return engine::FileUtils::getInstance()->isFileExist(GFFileUtils::getInstance()->getFSPath() + name);
}

// Reads into a temporary so that a missing or mistyped value leaves the field as it was.
void takeInt(const engine::ValueMap& map, const char* key, int& field) {
    int32_t v = 0;
    if (JsonRead::Reply::getInt(engine::lookup(map, key), v))
        field = v;
}

void takeInt(const rapidjson::Value& record, const char* key, int& field) {
    int32_t v = 0;
    if (JsonRead::Reply::getInt(record, key, v))
        field = v;
}

}  // namespace

std::shared_ptr<Arena> Arena::Instance() {
    if (!_Instance) {
        _Instance = std::make_shared<Arena>();
        // The flag must be set before loadJson, which returns at once without it and may also
        // write the best-season file.
        _Instance->singleton_ = true;
        _Instance->loadJson();
    }
    return _Instance;
}

std::shared_ptr<Arena> Arena::Create() {
    return std::make_shared<Arena>();
}

std::shared_ptr<Arena> Arena::Create(const engine::Value& value) {
    auto arena = Create();
    // Restoring ends in saveJson, which does nothing here because singleton_ is false; a friend's
    // data cannot overwrite the player's files.
    arena->restoreFromValueVector(value.asValueVector());
    return arena;
}

void Arena::resetInstance() {
    // Drops only this reference; a caller that still holds the old pointer keeps that object
    // alive.
    _Instance.reset();
}

bool Arena::IsArena(const LevelZone* zone) {
    return zone != nullptr && zone->getJsonFileName() == "arena";
}

int Arena::getFloor() const {
    return overrideOn() ? Cheat::Instance()->switches().arenaFloor : floor;
}

void Arena::setFloor(int newFloor) {
#ifdef GF_DEBUG_TOOLS
    if (overrideOn()) {
        // Clamped before the cast, because the override stores 16 bits: 100 becomes 70.
        Cheat::Instance()->editSwitches().arenaFloor =
            static_cast<int16_t>(JsonRead::Reply::clampInt(newFloor, 0, kMaxFloor));
        return;
    }
#endif
    floor = newFloor;
}

int Arena::getScore() const {
    return overrideOn() ? Cheat::Instance()->switches().arenaScore : score;
}

void Arena::setScore(int newScore) {
#ifdef GF_DEBUG_TOOLS
    if (overrideOn()) {
        // A score of 40000 becomes 32767 instead of wrapping to a negative number.
        Cheat::Instance()->editSwitches().arenaScore =
            static_cast<int16_t>(JsonRead::Reply::clampInt(newScore, INT16_MIN, INT16_MAX));
        return;
    }
#endif
    score = newScore;
}

void Arena::saveArenaProgressAtFloor(int newFloor, int newScore) {
    // With floor 12 and score 300 stored, (13, 50) takes both values although the score is lower,
    // (12, 350) raises only the score, and (12, 200) or (11, 900) changes nothing.
    const int stored = getFloor();
    if (newFloor > stored) {
        setFloor(newFloor);
        setScore(newScore);
    } else if (newFloor == stored && newScore > getScore()) {
        setScore(newScore);
    }
    // With the override on, the setters have dealt with the override's values, so neither the
    // files nor the upload may follow.
    if (overrideOn())
        return;
    // Runs even when nothing improved, and so does the upload below.
    saveJson();
    if (singleton_ && FBInfo::getIsFBConnect())
        ParseHelper::saveArenaProgress();
}

bool Arena::takeBestSeason(int rank, int rankSeason) {
    if (rank <= 0)
        return false;
    // A stored 0 means no rank yet and accepts any positive one. After 40, a 25 is taken; a second
    // 25 is refused, so the season that reached the rank first stays.
    if (bestseasonrank != 0 && rank >= bestseasonrank)
        return false;
    bestseasonrank = rank;
    bestseason = rankSeason;
    return true;
}

void Arena::tryUpdateBestSeason(int rank, int rankSeason) {
    // The result is ignored because the save is also needed when the rank is refused: it stores a
    // lastUpdatedSeason changed beforehand.
    takeBestSeason(rank, rankSeason);
    saveJson();
}

void Arena::resetByArenaSeason(const engine::ValueMap& arenaLevel) {
    // A missing season number or time keeps its old value, but floor and score are reset
    // regardless. The total of won trials and the best rank carry over between seasons.
    takeInt(arenaLevel, "season", season);
    floor = 0;
    score = 0;
    timeFrom = JsonRead::Reply::doubleOr(arenaLevel, "timeFrom", timeFrom);
    timeTo = JsonRead::Reply::doubleOr(arenaLevel, "timeTo", timeTo);
    clampFields();
    saveJson();
}

// Only the floor has an upper limit; the other numbers are just kept from going below 0. timeFrom
// and timeTo are left alone.
void Arena::clampFields() {
    season = season < 0 ? 0 : season;
    floor = JsonRead::Reply::clampInt(floor, 0, kMaxFloor);
    score = score < 0 ? 0 : score;
    conquered = conquered < 0 ? 0 : conquered;
    bestseason = bestseason < 0 ? 0 : bestseason;
    bestseasonrank = bestseasonrank < 0 ? 0 : bestseasonrank;
    lastUpdatedSeason = lastUpdatedSeason < 0 ? 0 : lastUpdatedSeason;
}

// The one gate for both files: other instances must not write, and override values must not reach
// the player's saves.
bool Arena::savesAllowed() const {
    return singleton_ && !overrideOn();
}

// ---------------------------------------------------------------- files

void Arena::loadJson() {
    if (!singleton_)
        return;
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(kFile);
    const rapidjson::Value* record = GFFileUtils::firstRecord(doc);
    if (record == nullptr) {
        engine::log("Arena::loadJson() WARN: %s holds no record; the progress starts empty", kFile);
    } else {
        restoreFromJsonValue(*record);
    }
    // The best-season file first, so that its last updated season survives the rewrite below.
    const bool bestFileFound = writableFileExists(kBestSeasonFile);
    if (bestFileFound) {
        const rapidjson::Document best = GFFileUtils::getInstance()->loadJsonFromFile(kBestSeasonFile, true);
        const rapidjson::Value* bestRecord = GFFileUtils::firstRecord(best);
        if (bestRecord != nullptr) {
            takeInt(*bestRecord, "lastUpdatedSeason", lastUpdatedSeason);
            // Uses takeBestSeason rather than tryUpdateBestSeason, which would save in the middle
            // of loading. The better rank of the two files wins: 30 from the main file gives way
            // to 12 from this one, but 12 stays against 30.
            takeBestSeason(JsonRead::Reply::intOr(*bestRecord, "bestseasonrank"),
                           JsonRead::Reply::intOr(*bestRecord, "bestseason"));
            clampFields();
        }
    }
    // Creates the file on a first run. One that exists but holds no record is not rewritten here.
    if (!bestFileFound)
        saveBestSeasonJson();
}

void Arena::restoreFromJsonValue(const rapidjson::Value& record) {
    if (!record.IsObject())
        return;
    takeInt(record, "season", season);
    takeInt(record, "floor", floor);
    takeInt(record, "score", score);
    takeInt(record, "conquered", conquered);
    JsonRead::Reply::getDouble(record, "timeFrom", timeFrom);
    JsonRead::Reply::getDouble(record, "timeTo", timeTo);
    int32_t rank = 0;
    int32_t rankSeason = 0;
    // Both keys must be readable, so a rank is not taken without the season it belongs to.
    if (JsonRead::Reply::getInt(record, "bestseasonrank", rank) &&
        JsonRead::Reply::getInt(record, "bestseason", rankSeason))
        takeBestSeason(rank, rankSeason);
    clampFields();
}

// Leaves out lastUpdatedSeason, which is kept in the best-season file alone. The allocator must be
// that of the document the record is added to.
rapidjson::Value Arena::getJsonValue(rapidjson::Document::AllocatorType& a) const {
    rapidjson::Value record(rapidjson::kObjectType);
    record.AddMember("season", season, a);
    record.AddMember("floor", floor, a);
    record.AddMember("score", score, a);
    record.AddMember("conquered", conquered, a);
    record.AddMember("timeFrom", timeFrom, a);
    record.AddMember("timeTo", timeTo, a);
    record.AddMember("bestseason", bestseason, a);
    record.AddMember("bestseasonrank", bestseasonrank, a);
    return record;
}

void Arena::saveJson() {
    if (!savesAllowed())
        return;
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    // The file has the form {"entry": [record]}. PushBack and AddMember move their values, so
    // entry is empty once it has been added.
    entry.PushBack(getJsonValue(a), a);
    doc.AddMember("entry", entry, a);
    if (!GFFileUtils::getInstance()->writeJsonToFile(kFile, doc, true))
        engine::log("Arena::saveJson() Error: %s not written", kFile);
    // Written even when the first file failed, as the two do not depend on each other.
    saveBestSeasonJson();
}

void Arena::loadBestSeasonJson() {
    if (!singleton_)
        return;
    if (!writableFileExists(kBestSeasonFile)) {
        saveBestSeasonJson();
        return;
    }
    const rapidjson::Document best = GFFileUtils::getInstance()->loadJsonFromFile(kBestSeasonFile, true);
    const rapidjson::Value* record = GFFileUtils::firstRecord(best);
    if (record == nullptr)
        return;
    // Must come before tryUpdateBestSeason, whose save rewrites this same file and would otherwise
    // put the older number in memory over the stored one.
    takeInt(*record, "lastUpdatedSeason", lastUpdatedSeason);
    clampFields();
    tryUpdateBestSeason(JsonRead::Reply::intOr(*record, "bestseasonrank"),
                        JsonRead::Reply::intOr(*record, "bestseason"));
}

void Arena::saveBestSeasonJson() {
    if (!savesAllowed())
        return;
    // Repeats the best rank from the main file, so it can be recovered from either one.
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value record(rapidjson::kObjectType);
    record.AddMember("lastUpdatedSeason", lastUpdatedSeason, a);
    record.AddMember("bestseason", bestseason, a);
    record.AddMember("bestseasonrank", bestseasonrank, a);
    GFFileUtils::setSingleRecord(doc, record);
    if (!GFFileUtils::getInstance()->writeJsonToFile(kBestSeasonFile, doc, true))
        engine::log("Arena::saveBestSeasonJson() Error: %s not written", kBestSeasonFile);
}

// ---------------------------------------------------------------- engine values

engine::ValueVector Arena::getValueVector() const {
    // Best season and rank are not exported, although restoreFromValueVector accepts them when
    // they are present.
    engine::ValueMap map;
    map["season"] = engine::Value(season);
    map["floor"] = engine::Value(floor);
    map["score"] = engine::Value(score);
    map["conquered"] = engine::Value(conquered);
    map["timeFrom"] = engine::Value(timeFrom);
    map["timeTo"] = engine::Value(timeTo);
    return engine::ValueVector{engine::Value(std::move(map))};
}

bool Arena::restoreFromValueVector(const engine::ValueVector& vector) {
    // Only the first element is read; further ones are ignored.
    const engine::ValueMap* map = vector.empty() ? nullptr : JsonRead::Reply::asMap(vector.front());
    if (map == nullptr) {
        engine::logLine("Arena::restoreFromValueVector() WARN: no arena record; nothing restored");
        return false;
    }
    takeInt(*map, "season", season);
    takeInt(*map, "floor", floor);
    takeInt(*map, "score", score);
    takeInt(*map, "conquered", conquered);
    // Whole seconds.
    double seconds = 0;
    if (JsonRead::Reply::getDouble(engine::lookup(*map, "timeFrom"), seconds))
        timeFrom = std::trunc(seconds);
    if (JsonRead::Reply::getDouble(engine::lookup(*map, "timeTo"), seconds))
        timeTo = std::trunc(seconds);
    clampFields();
    int32_t rank = 0;
    int32_t rankSeason = 0;
    // A vector made by getValueVector lacks these keys, so the best rank then stays as it is. A
    // negative or zero rank is refused by takeBestSeason.
    if (JsonRead::Reply::getInt(engine::lookup(*map, "bestseasonrank"), rank) &&
        JsonRead::Reply::getInt(engine::lookup(*map, "bestseason"), rankSeason))
        takeBestSeason(rank, rankSeason);
    // For the singleton this puts the restored values into both files at once; nothing is uploaded
    // from here.
    saveJson();
    return true;
}
