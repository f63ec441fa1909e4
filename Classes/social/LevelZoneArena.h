#pragma once
#include <memory>
#include <vector>

#include "data/LevelZone.h"

class ArenaSeason;

// The current arena season presented as a zone: its selected stage index is the trial's index, and
// each trial's description comes from the arena stage table through the season's floor list.
class LevelZoneArena : public LevelZone {
public:
    using StageInfoList = std::vector<std::shared_ptr<LevelZone::StageInfo>>;

    static LevelZoneArena* create(std::shared_ptr<ArenaSeason> season);
    using LevelZone::init;
    bool init(std::shared_ptr<ArenaSeason> season) { return setUp(std::move(season)); }
    bool setUp(std::shared_ptr<ArenaSeason> season);

    // The trials of "Levels/arenalevels.json", read once per run.
    static std::shared_ptr<StageInfoList> getRawArenaLevels();
    // The next getRawArenaLevels() reads the table again.
    static void forgetRawArenaLevels() { _ArenaLevelsStageInfoList.reset(); }

    // No per-stage progress.
    std::vector<StageProgress> getAllStage() const override;
    // "arena<season>.json" with the player's arena season.
    std::string getZoneName() const override;
    // Selects nothing (the arena screen uses setSelectedIdx) and returns an all-zero progress.
    StageProgress selectStage(uint16_t index) override;
    // The trial of the season's floor at the selected index; empty outside the floors or the table.
    StageInfo getSelectedStageInfo() const override;
    using LevelZone::getSelectedStageInfo;
    ZoneLock* getZoneLock() const override { return nullptr; }

    std::shared_ptr<ArenaSeason> getSeason() const { return season_; }

private:
    std::shared_ptr<ArenaSeason> season_;
    static inline std::shared_ptr<StageInfoList> _ArenaLevelsStageInfoList;
};
