#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"

// The current arena season as the arena downloads describe it: its dates, number, window and the
// floorId of each trial in climbing order (floorId n is stage n of "Levels/arenalevels.json"). One
// shared instance, empty in every run until a season is downloaded.
class ArenaSeason {
public:
    static constexpr const char* kFile = "arenaseason.json";
    static constexpr size_t kMaxFloors = 70;

    static std::shared_ptr<ArenaSeason> Instance();
    // Tests: the next Instance() starts empty.
    static void resetInstance() { _Instance.reset(); }

    // The first element of "entry" (the download's "levelDesc"). A missing or malformed description,
    // or one whose numbers are out of range, changes nothing and returns false (logged); a floor that
    // is not a number becomes 0 (names no trial), and floors past the 70th are dropped. Saves
    // "arenaseason.json".
    bool restoreFromValueMap(const engine::ValueMap& levelDesc);
    // The "season", "timeFrom" and "timeTo" of a season map, each when present: a whole number from 0
    // below the top of the int range, and a window of finite Unix seconds up to the year 9999 that
    // does not end before it starts.
    static bool numbersInRange(const engine::ValueMap& map);
    void saveJson() const;

    std::shared_ptr<std::string> dateFrom = std::make_shared<std::string>();
    std::shared_ptr<std::string> dateTo = std::make_shared<std::string>();
    int season = 0;
    double timeFrom = 0;
    double timeTo = 0;  // 0 until a season was downloaded in this run
    std::shared_ptr<std::vector<int>> floors = std::make_shared<std::vector<int>>();

private:
    static inline std::shared_ptr<ArenaSeason> _Instance;
};
