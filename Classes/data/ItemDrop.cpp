#include "data/ItemDrop.h"

#include "data/CampaignFiles.h"
#include "data/ItemDetailContainer.h"
#include "data/JsonRead.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "utils/GFFileUtils.h"

using namespace JsonRead;

namespace {

constexpr const char* kFile = "itemdrop.json";
ItemDrop* gInstance = nullptr;

rapidjson::Value text(const std::string& s, rapidjson::Document::AllocatorType& a) {
    return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
}

}  // namespace

ItemDrop* ItemDrop::getInstance() {
    if (gInstance == nullptr)
        gInstance = new ItemDrop();
    return gInstance;
}

void ItemDrop::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

ItemDrop::ItemDrop() {
    loadItemDrops();
}

void ItemDrop::shuffleItemDrops() {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    const std::vector<ItemDetail>& items = ItemDetailContainer::getInstance()->getItemDetails();
    rapidjson::Value entry(rapidjson::kArrayType);
    ZoneLockContainer* locks = ZoneLockContainer::Instance();
    for (const auto& zone : ZoneLockContainer::flatten(locks->loadDirZoneLocks())) {
        const int levels = zone.first == "arena" ? 100 : 16;
        rapidjson::Value list(rapidjson::kArrayType);
        for (int level = 0; level < levels; ++level) {
            rapidjson::Value gemitems(rapidjson::kArrayType);
            for (const ItemDetail& item : items) {
                rapidjson::Value drop(rapidjson::kObjectType);
                drop.AddMember("gemitemid", static_cast<int>(item.ID), a);
                drop.AddMember("percentage", static_cast<int>(item.Droprate), a);
                gemitems.PushBack(drop, a);
            }
            rapidjson::Value levelEntry(rapidjson::kObjectType);
            levelEntry.AddMember("gemitems", gemitems, a);
            levelEntry.AddMember("filename", text(zone.first, a), a);
            list.PushBack(levelEntry, a);
        }
        rapidjson::Value inner(rapidjson::kObjectType);
        inner.AddMember("entry", list, a);
        rapidjson::Value element(rapidjson::kObjectType);
        element.AddMember(text(zone.first, a), inner, a);
        entry.PushBack(element, a);
    }
    doc.AddMember("entry", entry, a);
    GFFileUtils::getInstance()->writeJsonToFile(kFile, doc, true);
    readItemDrops(doc);
}

void ItemDrop::loadItemDrops() {
    if (!CampaignFiles::writableFileExists(kFile)) {
        shuffleItemDrops();
        return;
    }
    readItemDrops(GFFileUtils::getInstance()->loadSaveFile(kFile));
}

void ItemDrop::readItemDrops(const rapidjson::Value& doc) {
    drops_.clear();
    const rapidjson::Value* entry = entryArray(doc);
    if (entry == nullptr)
        return;
    const ItemDetailContainer* items = ItemDetailContainer::getInstance();
    for (const rapidjson::Value& zone : entry->GetArray()) {
        if (!zone.IsObject() || zone.MemberCount() == 0)
            continue;
        const rapidjson::Value* levels = entryArray(zone.MemberBegin()->value);
        if (levels == nullptr)
            continue;
        for (const rapidjson::Value& level : levels->GetArray()) {
            const rapidjson::Value* gemitems = array(level, "gemitems");
            if (!hasString(level, "filename") || gemitems == nullptr)
                continue;
            std::set<ItemDropInfo>& set = drops_[stringOr(level, "filename")];
            for (const rapidjson::Value& drop : gemitems->GetArray()) {
                ItemDropInfo info;
                info.id = intAs<int32_t>(drop, "gemitemid");
                if (set.count(info) != 0)
                    continue;
                info.percentage = intAs<int16_t>(drop, "percentage");
                info.detail = items->getItemDetailById(static_cast<short>(info.id));
                set.insert(std::move(info));
            }
        }
    }
}

std::set<ItemDropInfo> ItemDrop::getItemDropsByZone(const std::string& zone) const {
    const auto it = drops_.find(zone);
    return it == drops_.end() ? std::set<ItemDropInfo>() : it->second;
}
