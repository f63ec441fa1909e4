/*
 * Works out which zones a landmark lists today, in what state, and whether the landmark itself is
 * open. levelJSON is the link: the locks that name it come from ZoneLockContainer, and each lock
 * leads to its LevelZone, which holds the player's progress. Nothing is cached here, so each call
 * sees the containers' present state.
 */
#include "data/WorldObject.h"

#include <ctime>

#include "data/CampaignFiles.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"

namespace {

// The date needs 11 characters with its end mark for a four-digit year, so 16 are enough. A
// weekday outside 0..6 falls back to index 0 to stay inside the table.
void logToday() {
    static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const engine::Clock& clock = engine::Clock::get();
    const std::tm today = clock.localTime(static_cast<int64_t>(clock.nowUnixSeconds()));
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &today);
    const int wday = today.tm_wday >= 0 && today.tm_wday < 7 ? today.tm_wday : 0;
    engine::log("WorldObject::getDisplayableLevelZones today is %s %s", date, kWeekdays[wday]);
}

// Stars of every zone the player's locks name, each zone once.
uint16_t totalStarsOfAllLocks() {
    ZoneLockContainer* locks = ZoneLockContainer::Instance();
    uint16_t total = 0;
    for (const auto& entry : ZoneLockContainer::flatten(locks->getFSMap())) {
        if (const std::shared_ptr<LevelZone> zone = entry.second->getLevelZone())
            total = static_cast<uint16_t>(total + zone->getTotalStars());
    }
    return total;
}

}  // namespace

WorldObject* WorldObject::create() {
    return engine::makeRef<WorldObject>();
}

ZoneLock* WorldObject::findLatestUnlockedLevel() const {
    return ZoneLockContainer::Instance()->findLatestUnlockedLevelinWorldMapObj(levelJSON);
}

// Zones that cannot be found are kept as null, so positions match the lock list; callers must test
// each entry.
std::vector<std::shared_ptr<LevelZone>> WorldObject::getLevelZoneList() const {
    std::vector<std::shared_ptr<LevelZone>> zones;
    for (ZoneLock* lock : ZoneLockContainer::Instance()->getZoneLockListByWorldObjectName(levelJSON))
        zones.push_back(lock->getLevelZone());
    return zones;
}

// A landmark that names no zone is open. One that names an unknown zone stays closed, the same as
// one whose boss has not been killed yet.
bool WorldObject::IsDefeatedBossForUnlock() const {
    if (worldbossNeed.empty())
        return true;
    const std::shared_ptr<LevelZone> zone =
        LevelZoneContainer::Instance()->getLevelZone(CampaignFiles::withoutJsonSuffix(worldbossNeed));
    return zone && zone->getBossKilledNum() != 0;
}

// A zone is left out when it is unknown or not listed, when the boss stage it waits for has no
// score, or when today is not one of its days. Being locked or short of stars does not hide it;
// that is only reported in the entry.
std::vector<WorldObjectZoneDisplayInfo> WorldObject::getDisplayableLevelZones() const {
    logToday();
    // Summed once before the loop, since it covers the locks of all landmarks and is the same for
    // each zone shown.
    const uint16_t total = totalStarsOfAllLocks();
    std::vector<WorldObjectZoneDisplayInfo> shown;
    for (ZoneLock* lock : ZoneLockContainer::Instance()->getZoneLockListByWorldObjectName(levelJSON)) {
        const std::shared_ptr<LevelZone> zone = lock->getLevelZone();
        if (!zone || !zone->isListed())
            continue;
        WorldObjectZoneDisplayInfo info;
        info.zone = zone;
        info.locked = lock->locked != 0;
        // With 40 stars in total and 50 needed this is true; with exactly 50 it is false.
        info.notEnoughStars = total < lock->starsNeed;
        info.starsRequired = static_cast<uint16_t>(lock->starsNeed);
        info.totalStars = total;
        if (!lock->bossNeed.empty()) {
            // A gate zone that is unknown or has no boss stage gives a null boss, which hides the
            // waiting zone like an unplayed one.
            const std::shared_ptr<LevelZone> gate = LevelZoneContainer::Instance()->getLevelZone(
                CampaignFiles::withoutJsonSuffix(lock->bossNeed));
            const std::shared_ptr<LevelZone::StageProgress> boss =
                gate ? gate->getLastBossStageProgress() : nullptr;
            // Hidden until the zone it waits for has a scored boss stage.
            if (!boss || (boss->maxscore == 0 && boss->lmaxscore == 0))
                continue;
            // Set only for a lock that names a boss zone; for others gemPrice stays 0 even if
            // gemsNeed is not.
            info.gemPrice = static_cast<uint16_t>(lock->gemsNeed);
        }
        if (lock->isinAvailableDay())
            shown.push_back(info);
    }
    return shown;
}
