/*
 * Reads the zone locks twice from the same JSON format, once from the asset and once from the
 * writable copy, and groups each set by landmark. Instance() loads the design set at once, while
 * the player's set waits for loadFSZoneLocks(); the lookups search only what has been read so far.
 * Locks made here pass through keep(), so the lists and maps can share plain pointers. Loading the
 * player's set also replays its open locks through the story counter, which resetFSZoneLocks()
 * sets back together with that set.
 */
#include "data/ZoneLockContainer.h"

#include "data/CampaignFiles.h"
#include "data/JsonRead.h"
#include "data/LevelZone.h"
#include "data/WorldObjectContainer.h"
#include "data/ZoneLock.h"
#include "utils/GFFileUtils.h"

namespace {

const char* const kNotFoundLandmark = "LevelJsonWorldObjectNotFind";

// The writable copy is made byte for byte from the asset file when it is missing; the bytes copied,
// if any, so the asset file is not read again at once.
engine::Data ensureWritableLockFile() {
    // Stays empty when the writable file already exists; the asset reader still receives it then.
    engine::Data copied;
    if (!CampaignFiles::writableFileExists(CampaignFiles::kZoneLock))
        GFFileUtils::getInstance()->copyFileFromDirPathToFSPath(CampaignFiles::kZoneLock, &copied);
    return copied;
}

ZoneLock* findIn(const ZoneLockContainer::LockMap& map, const std::string& key) {
    for (const auto& landmark : map) {
        for (ZoneLock* lock : landmark.second) {
            if (lock->filename == key)
                return lock;
        }
    }
    return nullptr;
}

}  // namespace

static ZoneLockContainer* gInstance = nullptr;

ZoneLockContainer* ZoneLockContainer::Instance() {
    // The pointer is set before the load starts, so code reached from the load that calls
    // Instance() gets this object instead of starting a second one.
    if (gInstance == nullptr) {
        gInstance = new ZoneLockContainer();
        gInstance->loadDirZoneLocks();
    }
    return gInstance;
}

void ZoneLockContainer::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

// Null passes through unrecorded, so callers can test the result of create() after this call.
ZoneLock* ZoneLockContainer::keep(ZoneLock* lock) {
    if (lock != nullptr)
        owned_.emplace_back(lock);
    return lock;
}

ZoneLockContainer::LockList ZoneLockContainer::readLockFile(bool assetCopy, bool* readable) {
    // This has to come before either read, because the save file read below may not exist until
    // the copy is made.
    const engine::Data copied = ensureWritableLockFile();
    // Only the asset read can turn this false; for the writable copy the result rests on the
    // "entry" list alone.
    bool parsed = true;
    const rapidjson::Document doc =
        assetCopy ? CampaignFiles::loadAssetJson(CampaignFiles::kZoneLock, &parsed, copied)
                  : GFFileUtils::getInstance()->loadSaveFile(CampaignFiles::kZoneLock);
    LockList locks;
    const rapidjson::Value* entry = JsonRead::entryArray(doc);
    if (readable != nullptr)
        *readable = parsed && entry != nullptr;
    if (entry == nullptr)
        return locks;
    for (const rapidjson::Value& element : entry->GetArray()) {
        if (!element.IsObject() || element.MemberCount() == 0)
            continue;
        // An element is an object whose first member holds the record. The member's name is not
        // used: the zone key comes from the record's own fields.
        const rapidjson::Value* record = GFFileUtils::firstRecord(element.MemberBegin()->value);
        if (record == nullptr)
            continue;
        ZoneLock* lock = keep(ZoneLock::create());
        if (lock == nullptr)
            continue;
        lock->loadJson(*record);
        // The landmark is looked up after loadJson(), which fills in worldmapobj.
        lock->worldObject = WorldObjectContainer::Instance()->getWorldObject(lock->worldmapobj);
        locks.push_back(lock);
    }
    return locks;
}

ZoneLockContainer::LockMap ZoneLockContainer::loadDirZoneLocks() {
    if (!dirLoaded_) {
        // Set before the read, so a file that fails to load is not tried again in this run.
        dirLoaded_ = true;
        for (ZoneLock* lock : readLockFile(true, &dirReadable_)) {
            // A repeated zone key keeps its first lock here, while the list and the landmark map
            // take both.
            dirByKey_.emplace(lock->filename, lock);
            dirList_.push_back(lock);
            dirMap_[lock->worldmapobj].push_back(lock);
        }
    }
    return dirMap_;
}

ZoneLockContainer::LockMap ZoneLockContainer::loadFSZoneLocks() {
    if (!fsLoaded_) {
        // Marked before the story walk: the walk asks for zones, whose loading asks for these locks.
        fsLoaded_ = true;
        for (ZoneLock* lock : readLockFile(false))
            fsMap_[lock->worldmapobj].push_back(lock);
        // The walk goes over a copy, so a change to fsMap_ made while zones load cannot break the
        // iteration. The copy holds the same lock pointers.
        const LockMap walk = fsMap_;
        for (const auto& landmark : walk) {
            for (ZoneLock* lock : landmark.second)
                updateGlimmerStatusIndex(lock);
        }
    }
    return fsMap_;
}

ZoneLock* ZoneLockContainer::getDirZoneLock(const std::string& key) const {
    return findIn(dirMap_, key);
}

ZoneLock* ZoneLockContainer::getFSZoneLock(const std::string& key) const {
    return findIn(fsMap_, key);
}

ZoneLockContainer::LockList ZoneLockContainer::getZoneLockListByWorldObjectName(
    const std::string& landmark) const {
    const auto it = fsMap_.find(landmark);
    return it == fsMap_.end() ? LockList() : it->second;
}

std::map<std::string, ZoneLock*> ZoneLockContainer::flatten(const LockMap& map) {
    std::map<std::string, ZoneLock*> flat;
    for (const auto& landmark : map) {
        for (ZoneLock* lock : landmark.second)
            flat.emplace(lock->filename, lock);
    }
    return flat;
}

// Needs the player's locks loaded first; with an empty FS map every design key would look new. A
// key given twice is added once, since the second pass finds the fresh copy. New locks go to the
// end of their landmark's list, and reorderFSMap() puts them in place.
ZoneLockContainer::LockList ZoneLockContainer::addGetLocksFromDirToFSByName(
    const std::vector<std::string>& keys) {
    LockList added;
    for (const std::string& key : keys) {
        const ZoneLock* design = getDirZoneLock(key);
        if (design == nullptr || getFSZoneLock(key) != nullptr)
            continue;
        ZoneLock* copy = keep(ZoneLock::create(design));
        if (copy == nullptr)
            continue;
        fsMap_[copy->worldmapobj].push_back(copy);
        added.push_back(copy);
    }
    return added;
}

// Matches locks by zone key within one landmark. With design A, B, C and player C, X, A the list
// becomes A, C and X is a stray. Landmarks missing from the design map are not visited and keep
// their lists.
void ZoneLockContainer::reorderFSMap() {
    LockList strays;
    for (const auto& landmark : dirMap_) {
        LockList old = fsMap_[landmark.first];
        LockList ordered;
        for (const ZoneLock* design : landmark.second) {
            for (auto it = old.begin(); it != old.end(); ++it) {
                if ((*it)->filename == design->filename) {
                    ordered.push_back(*it);
                    // Erasing invalidates the iterator, so the loop has to end here. It also means
                    // one design entry takes one lock, and a duplicate is left over as a stray.
                    old.erase(it);
                    break;
                }
            }
        }
        strays.insert(strays.end(), old.begin(), old.end());
        fsMap_[landmark.first] = ordered;
    }
    if (!strays.empty()) {
        LockList& notFound = fsMap_[kNotFoundLandmark];
        notFound.insert(notFound.end(), strays.begin(), strays.end());
    }
}

// The counter runs up to 8, after which nothing is examined. Finishing level 2 of "prologue2"
// gives 2; each chain zone gives its index plus 3.
void ZoneLockContainer::updateGlimmerStatusIndex(const ZoneLock* lock) {
    if (lock == nullptr || lock->locked != 0 || glimmerStatusIndex_ >= 8)
        return;
    // Zones whose opening moves the story on, to the counters 3 .. 8.
    static const char* const kChain[] = {"red4", "blue4", "green4", "yellow4", "purple3", "orange3"};
    size_t first = 0;
    if (glimmerStatusIndex_ <= 1) {
        if (lock->filename == "prologue2") {
            const std::shared_ptr<LevelZone> zone = lock->getLevelZone();
            if (zone && zone->getStageAtLevel(2).isFinished()) {
                glimmerStatusIndex_ = 2;
                return;
            }
        }
    } else {
        // The search starts after the zone already reached, which is what keeps the counter from
        // going back. At 5 it starts at index 3, "yellow4", which gives 6. A later open zone may
        // skip steps: "yellow4" found at 2 also gives 6.
        first = static_cast<size_t>(glimmerStatusIndex_ - 2);
    }
    for (size_t i = first; i < sizeof kChain / sizeof kChain[0]; ++i) {
        if (lock->filename == kChain[i]) {
            glimmerStatusIndex_ = static_cast<int32_t>(i + 3);
            return;
        }
    }
}

ZoneLock* ZoneLockContainer::findLatestUnlockedLevelinWorldMapObj(const std::string& landmark) const {
    const LockList list = getZoneLockListByWorldObjectName(landmark);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->isPreviousZoneBossDefeated())
            return *it;
    }
    return nullptr;
}

// The map is emptied along with the flag, or the next load would append every lock a second time.
// The counter returns to 1 so that the walk in that load rebuilds it from the locks just read.
void ZoneLockContainer::resetFSZoneLocks() {
    fsMap_.clear();
    fsLoaded_ = false;
    glimmerStatusIndex_ = 1;
}
