/*
 * Loads the item table from the asset folder into two containers: a vector that keeps file order
 * for callers that walk every item, and a map for lookups by id. Both are filled in the
 * constructor, which the first getInstance() call runs; no other method here changes them. An
 * absent or malformed table leaves both empty.
 */
#include "data/ItemDetailContainer.h"

#include "data/CampaignFiles.h"
#include "data/JsonRead.h"

using namespace JsonRead;

namespace {

ItemDetailContainer* gInstance = nullptr;

// Only rows with all seven members of their kinds are items.
bool isComplete(const rapidjson::Value& row) {
    return hasNumber(row, "ID") && hasString(row, "Name") && hasNumber(row, "ItemRarity") &&
           hasString(row, "Zone") && hasNumber(row, "Droprate") && hasString(row, "Type") &&
           hasNumber(row, "Amount");
}

}  // namespace

ItemDetailContainer* ItemDetailContainer::getInstance() {
    if (gInstance == nullptr)
        gInstance = new ItemDetailContainer();
    return gInstance;
}

// Pointers and references taken from the old instance dangle after this.
void ItemDetailContainer::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

ItemDetailContainer::ItemDetailContainer() {
    const rapidjson::Document doc = CampaignFiles::loadAssetJson("item.json");
    const rapidjson::Value* entry = entryArray(doc);
    if (entry == nullptr)
        return;
    for (const rapidjson::Value& row : entry->GetArray()) {
        // One bad row is skipped without affecting the rest.
        if (!isComplete(row))
            continue;
        ItemDetail item;
        item.ID = numberAs<int16_t>(row, "ID");
        item.Name = stringOr(row, "Name");
        item.ItemRarity = numberAs<int32_t>(row, "ItemRarity");
        item.Zone = stringOr(row, "Zone");
        item.Droprate = numberAs<int16_t>(row, "Droprate");
        item.Type = stringOr(row, "Type");
        item.Amount = numberAs<int16_t>(row, "Amount");
        items_.push_back(item);
        // emplace keeps the first row of a repeated id, while items_ holds both.
        byId_.emplace(item.ID, item);
    }
}

ItemDetail ItemDetailContainer::getItemDetailById(short id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? ItemDetail() : it->second;
}
