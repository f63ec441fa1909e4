#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "data/Blast.h"

// The board's stores of blast patterns: each id's file is read on its first request and kept (an
// empty pattern too).
class PetBlastCache {
public:
    static PetBlastCache* getInstance();
    // Tests: the next getInstance() starts again from the files.
    static void resetInstance();
    std::vector<Blast> getPetBlastArr(uint16_t petId);
    // The board empties it when its scene leaves, so the next stage reads the patterns again.
    void clear() { blasts_.clear(); }

private:
    PetBlastCache() = default;
    std::map<uint16_t, std::vector<Blast>> blasts_;
};

// Never emptied during a run.
class EnemyBlastCache {
public:
    static EnemyBlastCache* getInstance();
    // Tests: the next getInstance() starts again from the files.
    static void resetInstance();
    std::vector<Blast> getEnemyBlastArr(uint16_t enemyId);

private:
    EnemyBlastCache() = default;
    std::map<uint16_t, std::vector<Blast>> blasts_;
};
