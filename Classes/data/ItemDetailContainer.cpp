#include "data/ItemDetailContainer.h"

#include "data/CampaignFiles.h"
#include "data/CampaignRead.h"

using namespace CampaignRead;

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
        if (!isComplete(row))
            continue;
        ItemDetail item;
        item.ID = static_cast<int16_t>(getNumber(row, "ID"));
        item.Name = getString(row, "Name");
        item.ItemRarity = static_cast<int32_t>(getNumber(row, "ItemRarity"));
        item.Zone = getString(row, "Zone");
        item.Droprate = static_cast<int16_t>(getNumber(row, "Droprate"));
        item.Type = getString(row, "Type");
        item.Amount = static_cast<int16_t>(getNumber(row, "Amount"));
        items_.push_back(item);
        byId_.emplace(item.ID, item);
    }
}

ItemDetail ItemDetailContainer::getItemDetailById(short id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? ItemDetail() : it->second;
}
