/*
 * Holds ranking rows in memory and moves them to and from the list's file. Create sets the file
 * name before loading, because both loadJson and saveJson depend on it. restoreFromValueVector
 * replaces the rows in memory only, so the caller has to call saveJson to keep them.
 */
#include "social/ArenaRankingList.h"

#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"

std::shared_ptr<ArenaRankingList> ArenaRankingList::Create(const std::string& fileName) {
    auto list = std::make_shared<ArenaRankingList>();
    list->fileName_ = std::make_shared<std::string>(fileName);
    list->loadJson();
    return list;
}

bool ArenaRankingList::loadJson() {
    GFFileUtils* files = GFFileUtils::getInstance();
    if (fileName_->empty() || !engine::FileUtils::getInstance()->isFileExist(files->getFSPath() + *fileName_))
        return false;
    const rapidjson::Document doc = files->loadJsonFromFile(*fileName_, true);
    const rapidjson::Value* entry = JsonRead::array(doc, "entry");
    // Reached only when the file exists. From here the old rows are gone, and a file without an
    // entry array still returns true with an empty list. The vector itself is kept, so holders of
    // getRows() see the new content.
    rows_->clear();
    if (entry == nullptr) {
        engine::log("ArenaRankingList::loadJson() WARN: %s has no entry list", fileName_->c_str());
        return true;
    }
    for (const rapidjson::Value& row : entry->GetArray()) {
        // Elements that are not objects are skipped, so no default rows appear in their place.
        if (row.IsObject())
            rows_->push_back(ArenaRankData::Create(row));
    }
    return true;
}

bool ArenaRankingList::saveJson() const {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    for (const auto& row : *rows_)
        entry.PushBack(row->getJsonValue(a), a);
    doc.AddMember("entry", entry, a);
    const bool ok = GFFileUtils::getInstance()->writeJsonToFile(*fileName_, doc, true);
    if (!ok)
        engine::log("ArenaRankingList::saveJson() Error: %s not written", fileName_->c_str());
    return ok;
}

void ArenaRankingList::restoreFromValueVector(const engine::ValueVector& rows) {
    rows_->clear();
    for (const engine::Value& row : rows) {
        // Values that are not maps are dropped: five values with one string among them give four
        // rows.
        if (const engine::ValueMap* map = JsonRead::Reply::asMap(row))
            rows_->push_back(ArenaRankData::Create(*map));
    }
}

std::shared_ptr<ArenaRankData> ArenaRankingList::findByFBIdFromParse(const std::string& id) const {
    // Searches in list order and returns the first exact match, shared with the list, so changes
    // to it show there too.
    for (const auto& row : *rows_) {
        if (row->FBIdFromParse == id)
            return row;
    }
    return nullptr;
}
