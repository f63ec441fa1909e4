/*
 * Loads the table of damage factors on first use and answers lookups by pet type and enemy type.
 * The constructor copies the JSON into nested maps, so the document can go once it returns; after
 * that the table is only read.
 */
#include "data/TypeFactorMap.h"

#include "engine/base/Log.h"
#include "utils/GFFileUtils.h"

namespace {
TypeFactorMap* gInstance = nullptr;
}

TypeFactorMap* TypeFactorMap::getInstance() {
    if (gInstance == nullptr)
        gInstance = new TypeFactorMap();
    return gInstance;
}

void TypeFactorMap::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

// Without a usable record the table stays empty and every lookup gives 0. Rows that are not
// objects and factors that are not numbers are skipped one by one, so the rest still loads.
TypeFactorMap::TypeFactorMap() {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadJsonFromFile("typefactor.json", true);
    const rapidjson::Value* table = GFFileUtils::firstRecord(doc);
    if (table == nullptr) {
        engine::log("TypeFactorMap::TypeFactorMap() Error: typefactor.json has no entry");
        return;
    }
    for (const auto& petType : table->GetObject()) {
        if (!petType.value.IsObject())
            continue;
        auto& row = factors_[std::string(petType.name.GetString(), petType.name.GetStringLength())];
        for (const auto& enemyType : petType.value.GetObject()) {
            if (!enemyType.value.IsNumber())
                continue;
            // emplace keeps the first factor when a pair is given twice; a repeated pet type adds
            // to the row it already has.
            row.emplace(std::string(enemyType.name.GetString(), enemyType.name.GetStringLength()),
                        static_cast<float>(enemyType.value.GetDouble()));
        }
    }
}

// Uses find because operator[] would insert missing keys and cannot be called on a const map.
float TypeFactorMap::getValue(const std::string& petType, const std::string& enemyType) const {
    const auto row = factors_.find(petType);
    if (row == factors_.end())
        return 0.0f;
    const auto it = row->second.find(enemyType);
    return it == row->second.end() ? 0.0f : it->second;
}
