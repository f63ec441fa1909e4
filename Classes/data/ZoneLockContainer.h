#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"

class ZoneLock;

// Two copies of every zone lock: the design's ("Dir", the asset "Levels/zoneLock.json") and the
// player's ("FS", the writable copy), grouped by landmark; and the glimmer story counter. The container
// owns every lock it makes and never frees one, so a zone may keep a plain pointer to its lock.
class ZoneLockContainer {
public:
    using LockList = std::vector<ZoneLock*>;
    using LockMap = std::map<std::string, LockList>;  // landmark key -> locks in file order

    static ZoneLockContainer* Instance();
    // Tests: the next Instance() starts again from the files.
    static void resetInstance();

    // Each file is read once per run; these return copies.
    LockMap loadDirZoneLocks();
    LockMap loadFSZoneLocks();
    LockList getDirVector() const { return dirList_; }
    // Whether the design file decrypted, parsed and held an "entry" list.
    bool isDirReadable() const { return dirReadable_; }
    // The FS map as read so far (never reads the file).
    const LockMap& getFSMap() const { return fsMap_; }

    // Null when no lock has that key.
    ZoneLock* getDirZoneLock(const std::string& key) const;
    ZoneLock* getFSZoneLock(const std::string& key) const;
    LockList getZoneLockListByWorldObjectName(const std::string& landmark) const;
    // Zone key -> lock; the first lock of a key wins.
    static std::map<std::string, ZoneLock*> flatten(const LockMap& map);

    // Writable copies of the design locks of zones an update added; those the player already has are
    // left out.
    LockList addGetLocksFromDirToFSByName(const std::vector<std::string>& keys);
    // Every landmark's FS list in the design order; locks the design no longer names are moved under
    // "LevelJsonWorldObjectNotFind".
    void reorderFSMap();

    int32_t getGlimmerStatusIndex() const { return glimmerStatusIndex_; }
    void setGlimmerStatusIndex(int32_t index) { glimmerStatusIndex_ = index; }
    // Moves the story counter forward for an open lock; never back.
    void updateGlimmerStatusIndex(const ZoneLock* lock);
    // The last lock of the landmark, walking back, whose boss condition is met; null when none.
    ZoneLock* findLatestUnlockedLevelinWorldMapObj(const std::string& landmark) const;

    // The data reset: forgets the player's locks (read again from the file) and the story counter.
    void resetFSZoneLocks();

private:
    ZoneLockContainer() = default;
    // `readable`, when given: the file decrypted cleanly, parsed and held an "entry" list.
    LockList readLockFile(bool assetCopy, bool* readable = nullptr);
    ZoneLock* keep(ZoneLock* lock);

    int32_t glimmerStatusIndex_ = 1;
    LockList dirList_;
    std::map<std::string, ZoneLock*> dirByKey_;
    LockMap dirMap_;
    LockMap fsMap_;
    bool dirLoaded_ = false;
    bool dirReadable_ = false;
    bool fsLoaded_ = false;
    std::vector<engine::RefPtr<ZoneLock>> owned_;
};
