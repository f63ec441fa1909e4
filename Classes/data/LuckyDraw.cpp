/*
 * Draws one pet by weight: the mode selects a table of ids and weights, each row becomes as many
 * tickets as its weight, and one ticket is picked after a shuffle. The godly table is built in
 * code, the others are read from JSON files on each draw.
 */
#include "data/LuckyDraw.h"

#include <utility>

#include "data/JsonRead.h"
#include "data/PetMaster.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "utils/GFFileUtils.h"

// Equal weights give each of the eight ids a chance of 1 in 8.
std::vector<DrawEntity> LuckyDraw::getGodlyDrawEntities() {
    std::vector<DrawEntity> rows;
    for (uint32_t id : {872u, 875u, 878u, 881u, 884u, 887u, 997u, 1075u})
        rows.push_back({id, 1});
    return rows;
}

std::vector<DrawEntity> LuckyDraw::readDrawTable(const char* fileName) {
    std::vector<DrawEntity> rows;
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadJsonFromFile(fileName, true);
    const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
    if (entry == nullptr || !entry->IsArray())
        return rows;
    for (const auto& row : entry->GetArray()) {
        int64_t id = 0;
        int64_t weight = 0;
        if (!JsonRead::getInt(row, "PetID", id) || !JsonRead::getInt(row, "Weight", weight)) {
            engine::log("LuckyDraw::readDrawTable() WARN: %s has a row without PetID or Weight", fileName);
            // Only the incomplete row is dropped; the rest of the table still takes part in the
            // draw.
            continue;
        }
        rows.push_back({JsonRead::clampTo<uint32_t>(id), JsonRead::clampTo<uint16_t>(weight)});
    }
    return rows;
}

PetMember LuckyDraw::doPetDraw(Mode mode) {
    std::vector<DrawEntity> rows;
    if (mode == GodlyDraw) {
        rows = getGodlyDrawEntities();
    } else {
        const char* fileName = mode == StartersDraw ? "startersdraw.json"
                               : mode == OtherDraw  ? "freedraw.json"
                                                    : "draw.json";
        engine::log("LuckyDraw::doPetDraw fileName: %s", fileName);
        rows = readDrawTable(fileName);
    }
    // An unreadable or empty table gives id 0, which goes to the pet lookup like any other id.
    const uint16_t id = luckyDrawRandomSelect(rows);
    engine::log("LuckyDraw::doPetDraw PetID: %d", static_cast<int>(id));
    return PetMaster::Instance()->getPetById(id);
}

uint16_t LuckyDraw::luckyDrawRandomSelect(const std::vector<DrawEntity>& entities) {
    std::vector<uint16_t> tickets;
    // Weights 3 and 1 make four tickets, so the first pet has a chance of 3 in 4; a row of weight
    // 0 gets none. The list is as long as the sum of all weights.
    for (const DrawEntity& row : entities)
        tickets.insert(tickets.end(), row.weight, static_cast<uint16_t>(row.petId & 0xFFFF));
    if (tickets.empty())
        return 0;
    luckyDrawSuffle(tickets);
    const int index = engine::Random::randomInt(0, static_cast<int>(tickets.size()) - 1);
    engine::log("luckyDrawRandomSelect random: %d, Total size: %lu", index,
                static_cast<unsigned long>(tickets.size()));
    return tickets[static_cast<size_t>(index)];
}

void LuckyDraw::luckyDrawSuffle(std::vector<uint16_t>& ids) {
    if (ids.size() < 2)
        return;
    // Swaps each position with itself or a later one. With four tickets the offset ranges over 0
    // to 3, then 0 to 2, then 0 to 1; the last position has no later partner and needs no step.
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        const int j = engine::Random::randomInt(0, static_cast<int>(ids.size() - 1 - i));
        std::swap(ids[i], ids[i + static_cast<size_t>(j)]);
    }
}
