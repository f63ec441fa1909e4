/*
 * Loads the enemy table into a map by id and builds battle-ready enemies from it. The constructor
 * reads everything once, so later lookups touch no file, and both lookups return copies that a
 * caller may change without altering the table.
 */
#include "data/EnemyMaster.h"

#include "data/JsonRead.h"
#include "utils/GFFileUtils.h"

namespace {
EnemyMaster* gInstance = nullptr;
}

EnemyMaster* EnemyMaster::getInstance() {
    if (gInstance == nullptr)
        gInstance = new EnemyMaster();
    return gInstance;
}

void EnemyMaster::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

EnemyMaster::EnemyMaster() {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadJsonFromFile("enemy.json", true);
    const rapidjson::Value* entry = JsonRead::entryArray(doc);
    if (entry == nullptr)
        return;
    for (const rapidjson::Value& row : entry->GetArray()) {
        const EnemyMasterMember kind = EnemyMasterMember::fromJson(row);
        // emplace does not overwrite: if two rows share an ID, the first one stays.
        kinds_.emplace(kind.ID, kind);
    }
}

EnemyMasterMember EnemyMaster::getEnemyMasterMemberById(uint16_t id) const {
    const auto it = kinds_.find(id);
    return it == kinds_.end() ? EnemyMasterMember() : it->second;
}

EnemyMember EnemyMaster::getEnemyByIdAndTier(uint16_t id, uint16_t tier) const {
    EnemyMember enemy;
    const auto it = kinds_.find(id);
    // A row without an ID is stored under 0, so 0 is refused even when the map holds it.
    if (id == 0 || it == kinds_.end())
        return enemy;
    enemy.setEnemyMasterMember(it->second);
    enemy.tier = tier;
    // getTierHP() works from the kind and the tier, so both are set first. With Basehp 40, Addhp 5
    // and tier 3, the enemy starts at 50 of 50.
    enemy.maxHp = static_cast<int16_t>(enemy.getTierHP());
    enemy.setCurrentHp(enemy.maxHp);
    enemy.cooldown = it->second.Cooldown;
    enemy.cooldownCounter = it->second.Cooldown;
    return enemy;
}
