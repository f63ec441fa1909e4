#pragma once
#include <rapidjson/document.h>

#include <memory>

#include "engine/base/Value.h"

class LevelZone;

// Arena progress: the season it belongs to, the floor reached (trials won this season, also the index
// of the next trial), the score of the highest trial, the trials won in total and the best final rank.
// The player's own progress is the singleton, kept in "arena.json" and "arenaBestSeason.json"; other
// instances (a friend's progress inside a snapshot) never save.
class Arena {
public:
    static constexpr const char* kFile = "arena.json";
    static constexpr const char* kBestSeasonFile = "arenaBestSeason.json";
    static constexpr int kMaxFloor = 70;

    // The player's progress; the first call loads it.
    static std::shared_ptr<Arena> Instance();
    static std::shared_ptr<Arena> Create();
    // A separate instance from the cloud's value-vector form (a value holding the vector).
    static std::shared_ptr<Arena> Create(const engine::Value& value);
    // Tests: the next Instance() loads the files again.
    static void resetInstance();

    // The arena presented as a zone (its JSON file name is "arena").
    static bool IsArena(const LevelZone* zone);

    // While the debug arena override is on, these use the override's floor and score instead.
    int getFloor() const;
    void setFloor(int floor);
    int getScore() const;
    void setScore(int score);

    // True when no season is known yet or the previous season's final rank was not fetched in this one.
    bool isNeedUpdateBestSeason() const { return season == 0 || lastUpdatedSeason < season; }
    // A won trial: a higher floor takes floor and score, the same floor a better score; then saves and,
    // while connected, uploads (nothing of that while the debug override is on).
    void saveArenaProgressAtFloor(int newFloor, int newScore);
    // A smaller rank is better; 0 is none yet. Saves in every case.
    void tryUpdateBestSeason(int rank, int rankSeason);
    // A new season has begun: its number and window; floor and score back to 0. Saves.
    void resetByArenaSeason(const engine::ValueMap& arenaLevel);

    // Singleton only; the best season is read before anything is written back.
    void loadJson();
    // Singleton only, and not while the debug override is on: "arena.json", then the best-season file.
    void saveJson();
    void loadBestSeasonJson();
    void saveBestSeasonJson();
    // One "arena.json" record. Numbers of the wrong kind keep the current value; values are brought
    // into their ranges.
    void restoreFromJsonValue(const rapidjson::Value& record);
    // [{"season", "floor", "score", "conquered", "timeFrom", "timeTo"}].
    engine::ValueVector getValueVector() const;
    // Cloud data and snapshots: an empty vector or a first element that is no map changes nothing
    // (false); a missing or mistyped key keeps the current value; numbers are brought into range.
    bool restoreFromValueVector(const engine::ValueVector& vector);
    // The "arena.json" record.
    rapidjson::Value getJsonValue(rapidjson::Document::AllocatorType& allocator) const;

    bool isSingleton() const { return singleton_; }

    int season = 0;
    int conquered = 0;
    double timeFrom = 0;
    double timeTo = 0;
    int bestseason = 0;
    int bestseasonrank = 0;
    int lastUpdatedSeason = 0;
    int floor = 0;
    int score = 0;

private:
    // Applies a best rank without saving; true when it was taken.
    bool takeBestSeason(int rank, int rankSeason);
    void clampFields();
    bool savesAllowed() const;

    bool singleton_ = false;
    static inline std::shared_ptr<Arena> _Instance;
};
