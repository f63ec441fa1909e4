#include "data/ZoneLock.h"

#include <algorithm>

#include "data/CampaignRead.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "engine/base/Clock.h"

using namespace CampaignRead;

namespace {

std::string withoutJsonSuffix(const std::string& name) {
    const std::string suffix = ".json";
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return name.substr(0, name.size() - suffix.size());
    return name;
}

rapidjson::Value text(const std::string& s, rapidjson::Document::AllocatorType& a) {
    return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
}

// The lock object in the writers' key order: state fields from one lock, design fields from another.
rapidjson::Value lockObject(const ZoneLock& state, const ZoneLock& design,
                            rapidjson::Document::AllocatorType& a) {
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
    rapidjson::Value days(rapidjson::kArrayType);
    for (int d : state.day)
        days.PushBack(d, a);
    o.AddMember("day", days, a);
    rapidjson::Value inner(rapidjson::kArrayType);
    inner.PushBack(o, a);
    return inner;
}

bool bossOfZoneKilled(const std::string& zoneFileName) {
    const std::shared_ptr<LevelZone> zone =
        LevelZoneContainer::Instance()->getLevelZone(withoutJsonSuffix(zoneFileName));
    return zone && zone->getBossKilledNum() != 0;
}

}  // namespace

ZoneLock* ZoneLock::create() {
    return engine::makeRef<ZoneLock>();
}

ZoneLock* ZoneLock::create(const ZoneLock* other) {
    return other == nullptr ? nullptr : engine::makeRef<ZoneLock>(other);
}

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

void ZoneLock::loadJson(const rapidjson::Value& o) {
    worldmapobj = getString(o, "worldmapobj");
    filename = getString(o, "filename");
    zoneName = getString(o, "zoneName");
    zoneIcon = getString(o, "zoneIcon");
    locked = static_cast<uint16_t>(getInt(o, "locked"));
    keysNeed = static_cast<int16_t>(getInt(o, "keysNeed"));
    keys.clear();
    if (const rapidjson::Value* list = getArray(o, "keys")) {
        for (const rapidjson::Value& k : list->GetArray()) {
            if (k.IsString())
                keys.emplace_back(k.GetString(), k.GetStringLength());
        }
    }
    petDrops.clear();
    if (const rapidjson::Value* list = getArray(o, "petDrops")) {
        for (const rapidjson::Value& id : list->GetArray()) {
            if (id.IsInt64())
                petDrops.push_back(static_cast<uint16_t>(id.GetInt64()));
        }
    }
    gemsNeed = static_cast<int16_t>(getInt(o, "gemsNeed"));
    gems = static_cast<int16_t>(getInt(o, "gems"));
    starsNeed = static_cast<int16_t>(getInt(o, "starsNeed"));
    stars = static_cast<int16_t>(getInt(o, "stars"));
    bossNeed = getString(o, "bossNeed");
    day.clear();
    if (const rapidjson::Value* list = getArray(o, "day")) {
        for (const rapidjson::Value& d : list->GetArray()) {
            if (d.IsInt())
                day.insert(d.GetInt());
        }
    }
}

std::shared_ptr<LevelZone> ZoneLock::getLevelZone() const {
    return LevelZoneContainer::Instance()->getLevelZone(withoutJsonSuffix(filename));
}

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

void ZoneLock::addKey(const std::string& friendId) {
    const bool known = std::find(keys.begin(), keys.end(), friendId) != keys.end();
    if (static_cast<int>(keys.size()) < keysNeed && !known)
        keys.push_back(friendId);
    if (static_cast<int>(keys.size()) == keysNeed)
        locked = 0;
}

rapidjson::Value ZoneLock::getJsonValue(rapidjson::Document::AllocatorType& allocator) const {
    return lockObject(*this, *this, allocator);
}

rapidjson::Value ZoneLock::getSyncedJsonValue(const ZoneLock* assetLock,
                                              rapidjson::Document::AllocatorType& allocator) const {
    return lockObject(*this, assetLock != nullptr ? *assetLock : *this, allocator);
}
