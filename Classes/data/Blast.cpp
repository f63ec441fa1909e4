/*
 * Turns a blast pattern file into relative cells with their delays, keeping the file's order and
 * passing over elements that do not fit.
 */
#include "data/Blast.h"

#include <string>

#include "data/JsonRead.h"
#include "utils/GFFileUtils.h"

std::vector<Blast> loadBlastPattern(unsigned id) {
    std::vector<Blast> blasts;
    const rapidjson::Document doc =
        GFFileUtils::getInstance()->loadJsonFromFile(std::to_string(id) + ".json", false);
    const rapidjson::Value* entry = JsonRead::entryArray(doc);
    if (entry == nullptr)
        return blasts;
    for (const rapidjson::Value& cell : entry->GetArray()) {
        const rapidjson::Value* x = JsonRead::member(cell, "X");
        const rapidjson::Value* y = JsonRead::member(cell, "Y");
        const rapidjson::Value* delay = JsonRead::member(cell, "Delay");
        // The kinds are tested before the unchecked getters run. Offsets must be JSON integers, so
        // "X": 1.0 drops the cell, while "Delay" may be 1 or 0.5.
        if (x == nullptr || y == nullptr || delay == nullptr || !x->IsInt64() || !y->IsInt64() ||
            !delay->IsNumber())
            continue;
        Blast blast;
        blast.X = static_cast<int16_t>(x->GetInt64());
        blast.Y = static_cast<int16_t>(y->GetInt64());
        blast.Delay = static_cast<float>(delay->GetDouble());
        blasts.push_back(blast);
    }
    return blasts;
}
