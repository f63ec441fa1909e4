/*
 * Builds and serves the item drops of each zone. The table is generated from the item table when
 * the writable folder has none, otherwise the saved file is loaded; both ways end in
 * readItemDrops, which joins each drop with its item's details. Lookups then hand out copies of a
 * zone's set.
 */
#include "data/ItemDrop.h"

#include "data/CampaignFiles.h"
#include "data/DropTable.h"
#include "data/ItemDetailContainer.h"
#include "data/JsonRead.h"
#include "utils/GFFileUtils.h"

using namespace JsonRead;

namespace {

constexpr const char* kFile = "itemdrop.json";
ItemDrop* gInstance = nullptr;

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
    // gInstance is still null while this runs, so the loading methods work on this object and must
    // not call getInstance().
    loadItemDrops();
}

void ItemDrop::shuffleItemDrops() {
    const std::vector<ItemDetail>& items = ItemDetailContainer::getInstance()->getItemDetails();
    // The callback ignores zone and level, so each list it builds holds the same items and
    // weights, in item table order.
    readItemDrops(DropTable::write(
        kFile, "gemitems", [](const std::string& zone) { return zone == "arena" ? 100 : 16; },
        [&items](const ZoneLock&, int, rapidjson::Document::AllocatorType& a) {
            rapidjson::Value gemitems(rapidjson::kArrayType);
            for (const ItemDetail& item : items) {
                rapidjson::Value drop(rapidjson::kObjectType);
                drop.AddMember("gemitemid", static_cast<int>(item.ID), a);
                drop.AddMember("percentage", static_cast<int>(item.Droprate), a);
                gemitems.PushBack(drop, a);
            }
            return gemitems;
        }));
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
    const ItemDetailContainer* items = ItemDetailContainer::getInstance();
    DropTable::forEachLevel(doc, "gemitems",
                            [this, items](const std::string& zone, const rapidjson::Value& list) {
                                // Lists that arrive for the same zone are merged into one set.
                                std::set<ItemDropInfo>& set = drops_[zone];
                                for (const rapidjson::Value& drop : list.GetArray()) {
                                    ItemDropInfo info;
                                    info.id = intAs<int32_t>(drop, "gemitemid");
                                    // Sets compare by id alone, so the first drop of an id fixes
                                    // its percentage and later ones are skipped.
                                    if (set.count(info) != 0)
                                        continue;
                                    info.percentage = intAs<int16_t>(drop, "percentage");
                                    // An id the item table lacks still enters the set, with a
                                    // default detail (ID 0).
                                    info.detail = items->getItemDetailById(static_cast<short>(info.id));
                                    set.insert(std::move(info));
                                }
                            });
}

std::set<ItemDropInfo> ItemDrop::getItemDropsByZone(const std::string& zone) const {
    const auto it = drops_.find(zone);
    return it == drops_.end() ? std::set<ItemDropInfo>() : it->second;
}
