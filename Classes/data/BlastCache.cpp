/*
 * Keeps one store for pets and one for enemies, each filled through its utility class on the first
 * request for an id and answered from its map afterwards. resetInstance() deletes the store, so a
 * pointer taken earlier must not be used after it.
 */
#include "data/BlastCache.h"

#include "data/EnemyUtils.h"
#include "utils/PetUtils.h"

namespace {
PetBlastCache* gPetInstance = nullptr;
EnemyBlastCache* gEnemyInstance = nullptr;
}  // namespace

PetBlastCache* PetBlastCache::getInstance() {
    if (gPetInstance == nullptr)
        gPetInstance = new PetBlastCache();
    return gPetInstance;
}

void PetBlastCache::resetInstance() {
    delete gPetInstance;
    gPetInstance = nullptr;
}

std::vector<Blast> PetBlastCache::getPetBlastArr(uint16_t petId) {
    auto it = blasts_.find(petId);
    if (it == blasts_.end())
        it = blasts_.emplace(petId, PetUtils::getBlast(petId)).first;
    // The caller gets a copy, so clear() cannot invalidate a pattern already handed out.
    return it->second;
}

EnemyBlastCache* EnemyBlastCache::getInstance() {
    if (gEnemyInstance == nullptr)
        gEnemyInstance = new EnemyBlastCache();
    return gEnemyInstance;
}

void EnemyBlastCache::resetInstance() {
    delete gEnemyInstance;
    gEnemyInstance = nullptr;
}

std::vector<Blast> EnemyBlastCache::getEnemyBlastArr(uint16_t enemyId) {
    auto it = blasts_.find(enemyId);
    if (it == blasts_.end())
        it = blasts_.emplace(enemyId, EnemyUtils::getBlast(enemyId)).first;
    return it->second;
}
