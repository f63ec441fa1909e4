#pragma once
#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/StageScoreProgress.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class ZoneLock;

// One campaign zone: its names, its landmark position, its lock, the progress of its stages, the
// selected stage and the boss kill count. Made by create() and shared through
// LevelZoneContainer::getLevelZone; the lock belongs to the ZoneLockContainer.
class LevelZone : public engine::Ref {
public:
    // One stage of "Levels/zone.json" (or of the arena's table). Field names are the file's keys.
    struct StageInfo {
        std::string levelname;
        uint16_t puzzlelevel = 0;
        std::array<uint16_t, 4> maxbar{};   // old score scale
        std::array<uint16_t, 4> lmaxbar{};  // current score scale
        bool red = false;
        bool orange = false;
        bool yellow = false;
        bool green = false;
        bool blue = false;
        bool purple = false;
        std::string tmx;
        int32_t moves = 0;
        bool egg = false;  // enemies of this stage may drop eggs
        int32_t eggcap = 0;
        uint16_t eggrate = 0;  // percent of an enemy's "Dropegg"
        bool heart = false;
        int32_t heartcap = 0;
        uint16_t heartrate = 0;
        bool treasure = false;
        int32_t treasurecap = 0;
        uint16_t treasurerate = 0;
        int32_t objective = 0;
        int32_t timeseconds = 0;
        int32_t objectivescore = 0;
        bool bosslevel = false;
        int32_t bossnumber = 0;  // enemy kind of the stage's boss; 0 = none
        int32_t tier = 0;
        int32_t zonelevel = 0;
        std::vector<int32_t> zonelevels = std::vector<int32_t>(9, 0);  // "zonelevel1" .. "zonelevel9"
        std::vector<std::pair<uint16_t, uint16_t>>
            petChances;  // pet kind and count; the tables leave it empty

        // Score or sludge against the clock: "timeseconds" counts instead of "moves".
        bool isTimeMode() const { return objective == 9 || objective == 10; }
    };

    // The player's progress on one stage; usable as its score pair.
    struct StageProgress : StageScoreProgress {
        bool locked = false;
        uint16_t stars = 0;
        bool boss = false;
        uint32_t completed = 0;
    };

    static LevelZone* create();
    LevelZone() = default;
    ~LevelZone() override = default;
    virtual bool init() { return true; }

    virtual std::vector<StageProgress> getAllStage() const;
    virtual std::string getZoneName() const;
    // Out-of-range indexes select nothing new and give an all-zero progress.
    virtual StageProgress selectStage(uint16_t index);
    virtual StageInfo getSelectedStageInfo() const;
    virtual ZoneLock* getZoneLock() const;

    void setZoneName(const std::string& name) { zoneName_ = name; }
    void setWorldMapPosition(const engine::Vec2& position) { worldMapPosition_ = position; }
    engine::Vec2 getWorldMapPosition() const { return worldMapPosition_; }
    void setSpriteFrameName(const std::string& name) { spriteFrameName_ = name; }
    // The zone's full file name, "<key>.json".
    std::string getSpriteFrameName() const { return spriteFrameName_; }
    // Also sets the short name: the name without a trailing ".json".
    void setJsonFileName(const std::string& name);
    std::string getJsonFileName() const { return jsonFileName_; }
    // The zone key.
    std::string getZoneShortName() const { return shortName_; }
    std::string getZoneProgressName() const { return shortName_ + "Progress"; }
    void setZoneLock(ZoneLock* lock) { zoneLock_ = lock; }

    StageProgress getStageProgress(unsigned index) const;
    // 1-based stage number.
    StageProgress getStageAtLevel(unsigned level) const;
    StageProgress getSelectedStage() const;
    int16_t getSelectedIdx() const { return selectedIdx_; }
    void setSelectedIdx(int index) { selectedIdx_ = static_cast<int16_t>(index); }
    void unselectStage() { selectedIdx_ = -1; }

    // The stage after the selected one; false when the selected stage is the last or none is selected.
    bool isNextStageLocked() const;
    void unlockNextStage();
    // Scores and stars into the selected stage; its locked, boss and completed flags stay.
    void updateProgress(const StageProgress& progress);

    void addBossKilledNum() { ++bossKilledNum_; }
    uint16_t getBossKilledNum() const { return bossKilledNum_; }
    bool isBossEverBeKilled() const { return bossKilledNum_ != 0; }
    bool isLastStageEverFinished() const;
    uint16_t getMaxStars() const;
    uint16_t getTotalStars() const;
    bool gotAllStars() const { return getTotalStars() >= getMaxStars(); }

    // Empty outside the zone's list.
    StageInfo getSelectedStageInfo(int index) const;
    std::vector<StageInfo> getStageInfoList() const;
    // Empty when the zone has no boss stage.
    std::shared_ptr<StageProgress> getLastBossStageProgress() const;

    bool isZoneClear() const { return zoneClear_; }
    void setZoneClear(bool clear) { zoneClear_ = clear; }
    // False when the zone's key is missing from "Levels/zone.json" (such zones are not shown).
    bool isListed() const { return listed_; }
    void setListed(bool listed) { listed_ = listed; }

    // Stages and summary in the form of "Levels/zoneProgress.json".
    rapidjson::Value getStageProgressJson(rapidjson::Document::AllocatorType& allocator) const;
    // Every element of the list but the last is a stage; the last is the summary.
    void loadStageProgressJson(const rapidjson::Value& list);
    void setStageProgressList(std::vector<StageProgress> stages) { stages_ = std::move(stages); }

    bool saveStageProgress() const;
    bool saveZoneLock() const;
    void ZoneLockAddKey(const std::string& friendId, bool save);
    // Opens the zones that wait for this zone's boss, when the player's stars reach their need.
    void unlockNextZone();

    // Takes every field of a freshly loaded zone of the same key; the selection stays.
    void updateFrom(const LevelZone& fresh);

    // The first element with a non-null member of that name; null when none.
    static const rapidjson::Value* findZoneInArray(const rapidjson::Value& array, const std::string& name);

    // Start-up conversions of the campaign's save files.
    static void convertOldProgress(bool force);
    static void convertOldScore(bool force);
    static void copyLockIfNeeded(bool force);
    // Skipped, with a log line, when the design's lock file is unreadable or holds no lock.
    static void syncLockIfNeeded(bool force);

protected:
    engine::Vec2 worldMapPosition_;
    std::string spriteFrameName_;
    std::string jsonFileName_;
    std::string zoneName_;
    std::string shortName_;
    ZoneLock* zoneLock_ = nullptr;
    std::vector<StageProgress> stages_;
    int16_t selectedIdx_ = -1;
    bool zoneClear_ = false;
    uint16_t bossKilledNum_ = 0;
    bool listed_ = true;
};

// Tutorial hosts: zones without stages of their own, used to look tutorials up by zone and stage.
class LevelZoneWorldMap : public LevelZone {
public:
    static LevelZoneWorldMap* create();
    bool init() override;
    // Sets the index and returns an all-zero progress.
    StageProgress selectStage(uint16_t index) override;
};

class LevelZonePetBox : public LevelZone {
public:
    static LevelZonePetBox* create();
    bool init() override;
    StageProgress selectStage(uint16_t index) override;
};

class LevelZoneLevelUp : public LevelZone {
public:
    static LevelZoneLevelUp* create();
    bool init() override;
    StageProgress selectStage(uint16_t index) override;
};

// Holds a zone in a shared pointer; the last holder releases the engine object.
std::shared_ptr<LevelZone> makeSharedLevelZone(LevelZone* zone);
