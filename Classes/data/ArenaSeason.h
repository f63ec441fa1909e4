#pragma once
#include <memory>
#include <string>
#include <vector>

// The current arena season as far as the arena zone needs it: its number and its list of floors.
// The arena's own code downloads and saves it.
class ArenaSeason {
public:
    static std::shared_ptr<ArenaSeason> Instance() {
        if (!_Instance)
            _Instance = std::make_shared<ArenaSeason>();
        return _Instance;
    }

    std::shared_ptr<std::string> dateFrom = std::make_shared<std::string>();
    std::shared_ptr<std::string> dateTo = std::make_shared<std::string>();
    int season = 0;
    double timeFrom = 0;
    double timeTo = 0;  // 0 until a season was downloaded in this run
    // The floorId of each trial in climbing order; floorId n is stage n of "Levels/arenalevels.json".
    std::shared_ptr<std::vector<int>> floors = std::make_shared<std::vector<int>>();

private:
    static inline std::shared_ptr<ArenaSeason> _Instance;
};
