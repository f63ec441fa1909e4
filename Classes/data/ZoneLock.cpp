/*
 * Holds what a zone demands before it opens and what the player has gathered towards it, and moves
 * both between JSON and memory. Values come in through loadJson or as a copy of another lock,
 * addKey changes the key list and the lock flag, and lockObject writes everything out again. The
 * tests for day and boss only report and leave the flag alone. Zones are looked up by file name at
 * each call, so their current progress counts.
 */
#include "data/ZoneLock.h"

#include <algorithm>

#include "data/CampaignFiles.h"
#include "data/JsonRead.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "engine/base/Clock.h"

using namespace JsonRead;

namespace {

// Copies the characters into the allocator's memory, so the JSON does not depend on the lock
// staying alive.
rapidjson::Value text(const std::string& s, rapidjson::Document::AllocatorType& a) {
    return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
}

// The lock object in the writers' key order: state fields from one lock, design fields from another.
rapidjson::Value lockObject(const ZoneLock& state, const ZoneLock& design,
                            rapidjson::Document::AllocatorType& a) {
    // When the two locks differ, progress survives a change of design: a player's lock with 3 gems
    // and a design asking for 20 is written as gems 3, gemsNeed 20.
    rapidjson::Value o(rapidjson::kObjectType);
    o.AddMember("locked", static_cast<int>(state.locked), a);
    o.AddMember("keysNeed", static_cast<int>(design.keysNeed), a);
    rapidjson::Value keys(rapidjson::kArrayType);
    for (const std::string& k : state.keys)
        keys.PushBack(text(k, a), a);
    o.AddMember("keys", keys, a);
    o.AddMember("gemsNeed", static_cast<int>(design.gemsNeed), a);
    o.AddMember("gems", static_cast<int>(state.gems), a);
    o.AddMember("starsNeed", static_cast<int>(design.starsNeed), a);
    o.AddMember("stars", static_cast<int>(state.stars), a);
    o.AddMember("bossNeed", text(design.bossNeed, a), a);
    o.AddMember("worldmapobj", text(design.worldmapobj, a), a);
    o.AddMember("filename", text(design.filename, a), a);
    o.AddMember("zoneName", text(design.zoneName, a), a);
    o.AddMember("zoneIcon", text(design.zoneIcon, a), a);
    rapidjson::Value drops(rapidjson::kArrayType);
    for (uint16_t id : design.petDrops)
        drops.PushBack(static_cast<int>(id), a);
    o.AddMember("petDrops", drops, a);
    // The days are taken from the state lock, unlike the other conditions, so a design lock with
    // different days does not change them.
    rapidjson::Value days(rapidjson::kArrayType);
    for (int d : state.day)
        days.PushBack(d, a);
    o.AddMember("day", days, a);
    // The object is wrapped in an array of one, so callers receive an array and not the bare lock.
    rapidjson::Value inner(rapidjson::kArrayType);
    inner.PushBack(o, a);
    return inner;
}

// An unknown zone counts as not beaten, so a lock that waits for it stays unmet.
bool bossOfZoneKilled(const std::string& zoneFileName) {
    const std::shared_ptr<LevelZone> zone =
        LevelZoneContainer::Instance()->getLevelZone(CampaignFiles::withoutJsonSuffix(zoneFileName));
    return zone && zone->getBossKilledNum() != 0;
}

}  // namespace

ZoneLock* ZoneLock::create() {
    return engine::makeRef<ZoneLock>();
}

// The null test belongs here because init() reads the other lock without one.
ZoneLock* ZoneLock::create(const ZoneLock* other) {
    return other == nullptr ? nullptr : engine::makeRef<ZoneLock>(other);
}

// Copies field by field, so a new field must be added here as well as in loadJson and lockObject.
// worldObject is the exception: it is copied, but neither read from JSON nor written to it.
bool ZoneLock::init(const ZoneLock* other) {
    worldmapobj = other->worldmapobj;
    filename = other->filename;
    zoneName = other->zoneName;
    zoneIcon = other->zoneIcon;
    locked = other->locked;
    keysNeed = other->keysNeed;
    keys = other->keys;
    petDrops = other->petDrops;
    gemsNeed = other->gemsNeed;
    gems = other->gems;
    starsNeed = other->starsNeed;
    stars = other->stars;
    bossNeed = other->bossNeed;
    worldObject = other->worldObject;
    day = other->day;
    return true;
}

// Replaces all fields but worldObject. The lists are cleared before they are filled, so loading
// twice into one lock does not add up old and new entries.
void ZoneLock::loadJson(const rapidjson::Value& o) {
    worldmapobj = stringOr(o, "worldmapobj");
    filename = stringOr(o, "filename");
    zoneName = stringOr(o, "zoneName");
    zoneIcon = stringOr(o, "zoneIcon");
    // Any value but 0 keeps the zone locked: a damaged flag never opens it.
    locked = intOr(o, "locked", 0) != 0 ? 1 : 0;
    keysNeed = intAs<int16_t>(o, "keysNeed");
    keys.clear();
    if (const rapidjson::Value* list = array(o, "keys")) {
        for (const rapidjson::Value& k : list->GetArray()) {
            if (k.IsString())
                keys.emplace_back(k.GetString(), k.GetStringLength());
        }
    }
    petDrops.clear();
    if (const rapidjson::Value* list = array(o, "petDrops")) {
        for (const rapidjson::Value& id : list->GetArray()) {
            int64_t kind = 0;
            // Ids outside 0..65535 are dropped, since the cast would turn them into other pets'
            // ids.
            if (asInt(id, kind) && kind >= 0 && kind <= 0xFFFF)
                petDrops.push_back(static_cast<uint16_t>(kind));
        }
    }
    gemsNeed = intAs<int16_t>(o, "gemsNeed");
    gems = intAs<int16_t>(o, "gems");
    starsNeed = intAs<int16_t>(o, "starsNeed");
    stars = intAs<int16_t>(o, "stars");
    bossNeed = stringOr(o, "bossNeed");
    day.clear();
    if (const rapidjson::Value* list = array(o, "day")) {
        for (const rapidjson::Value& d : list->GetArray()) {
            if (d.IsInt())
                day.insert(d.GetInt());
        }
    }
}

// Null when the zone is not known; callers must test for it.
std::shared_ptr<LevelZone> ZoneLock::getLevelZone() const {
    return LevelZoneContainer::Instance()->getLevelZone(CampaignFiles::withoutJsonSuffix(filename));
}

// Days count as in tm_wday, from 0 for Sunday to 6 for Saturday, in local time: {0, 6} opens the
// zone at weekends. An empty set means every day, and a number outside 0..6 never matches.
bool ZoneLock::isinAvailableDay() const {
    if (day.empty())
        return true;
    const engine::Clock& clock = engine::Clock::get();
    const std::tm today = clock.localTime(static_cast<int64_t>(clock.nowUnixSeconds()));
    return day.count(today.tm_wday) != 0;
}

bool ZoneLock::isPreviousZoneBossDefeated() const {
    return bossNeed.empty() || bossOfZoneKilled(bossNeed);
}

// Adds a friend's key once and opens the lock when the number needed is reached. With keysNeed 3
// and two keys held, a new friend makes it three and sets locked to 0, while a friend already in
// the list changes nothing. Nothing is saved here.
void ZoneLock::addKey(const std::string& friendId) {
    const bool known = std::find(keys.begin(), keys.end(), friendId) != keys.end();
    // The size is cast to int so that a negative keysNeed compares as negative; unsigned, it would
    // become a huge limit.
    if (static_cast<int>(keys.size()) < keysNeed && !known)
        keys.push_back(friendId);
    // Tested even if no key was added, so a lock that needs 0 keys and holds none opens at the
    // first call.
    if (static_cast<int>(keys.size()) == keysNeed)
        locked = 0;
}

// The lock serves as both state and design, so its own values are written unchanged.
rapidjson::Value ZoneLock::getJsonValue(rapidjson::Document::AllocatorType& allocator) const {
    return lockObject(*this, *this, allocator);
}

// Keeps this lock's progress and takes the conditions, names and pet drops from assetLock; with
// null it writes the same as getJsonValue. Neither lock is changed.
rapidjson::Value ZoneLock::getSyncedJsonValue(const ZoneLock* assetLock,
                                              rapidjson::Document::AllocatorType& allocator) const {
    return lockObject(*this, assetLock != nullptr ? *assetLock : *this, allocator);
}
