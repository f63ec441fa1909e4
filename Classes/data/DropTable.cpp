/*
 * Generates a drop table from the design's zone locks and walks such a table again. write() fixes
 * the nesting and leaves the number of levels and the drops themselves to its callbacks;
 * forEachLevel() undoes the same nesting and hands each usable level to its own callback. A change
 * to the layout has to be made in both.
 */
#include "data/DropTable.h"

#include "data/JsonRead.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "utils/GFFileUtils.h"

namespace DropTable {

namespace {

// Copies the characters into the document's allocator, so the value outlives the string it came
// from.
rapidjson::Value text(const std::string& s, rapidjson::Document::AllocatorType& a) {
    return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
}

}  // namespace

rapidjson::Document write(const char* file, const char* listKey,
                          const std::function<int(const std::string&)>& levels, const LevelDrops& drops) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    for (const auto& zone : ZoneLockContainer::flatten(ZoneLockContainer::Instance()->loadDirZoneLocks())) {
        rapidjson::Value list(rapidjson::kArrayType);
        // A count of 0 still yields the zone's element, with an empty level list.
        const int count = levels(zone.first);
        for (int level = 0; level < count; ++level) {
            rapidjson::Value levelEntry(rapidjson::kObjectType);
            // StringRef stores only the pointer, so listKey must live as long as the returned
            // document; a string literal does.
            levelEntry.AddMember(rapidjson::StringRef(listKey), drops(*zone.second, level, a), a);
            levelEntry.AddMember("filename", text(zone.first, a), a);
            list.PushBack(levelEntry, a);
        }
        rapidjson::Value inner(rapidjson::kObjectType);
        // Each AddMember and PushBack moves its value, so a level, list or zone is completed
        // before it is attached to its parent.
        inner.AddMember("entry", list, a);
        rapidjson::Value element(rapidjson::kObjectType);
        element.AddMember(text(zone.first, a), inner, a);
        entry.PushBack(element, a);
    }
    doc.AddMember("entry", entry, a);
    GFFileUtils::getInstance()->writeJsonToFile(file, doc, true);
    return doc;
}

void forEachLevel(
    const rapidjson::Value& document, const char* listKey,
    const std::function<void(const std::string& zoneKey, const rapidjson::Value& list)>& level) {
    const rapidjson::Value* entry = JsonRead::entryArray(document);
    if (entry == nullptr)
        return;
    for (const rapidjson::Value& zone : entry->GetArray()) {
        if (!zone.IsObject() || zone.MemberCount() == 0)
            continue;
        // The zone key is the name of the element's first member; other members are not looked at,
        // and the key reported later comes from "filename".
        const rapidjson::Value* levels = JsonRead::entryArray(zone.MemberBegin()->value);
        if (levels == nullptr)
            continue;
        for (const rapidjson::Value& one : levels->GetArray()) {
            const rapidjson::Value* list = JsonRead::array(one, listKey);
            if (JsonRead::hasString(one, "filename") && list != nullptr)
                level(JsonRead::stringOr(one, "filename"), *list);
        }
    }
}

}  // namespace DropTable
