#pragma once
#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "data/ItemDetail.h"

// An item's weight in a zone's item drops.
struct ItemDropInfo {
    int32_t id = 0;
    int16_t percentage = 0;
    ItemDetail detail;

    bool operator<(const ItemDropInfo& o) const { return id < o.id; }
};

// The item drop table "itemdrop.json" of the writable folder, regenerated at every start from the
// item table for every zone of the design's zone locks.
class ItemDrop {
public:
    static ItemDrop* getInstance();
    // Tests: the next getInstance() reads the table again.
    static void resetInstance();

    // Writes the table (16 levels per zone, 100 for the arena) and loads it.
    void shuffleItemDrops();
    // Generates the table first when the writable folder has none.
    void loadItemDrops();
    // By item id; empty for a zone the table lacks.
    std::set<ItemDropInfo> getItemDropsByZone(const std::string& zone) const;

private:
    ItemDrop();
    // The table as written; it is read back from the document that was written.
    void readItemDrops(const rapidjson::Value& document);

    std::map<std::string, std::set<ItemDropInfo>> drops_;
};
