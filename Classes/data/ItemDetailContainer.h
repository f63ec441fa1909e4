#pragma once
#include <map>
#include <vector>

#include "data/ItemDetail.h"

// The item table "item.json", read once from the asset folder.
class ItemDetailContainer {
public:
    static ItemDetailContainer* getInstance();
    // Tests: the next getInstance() reads the table again.
    static void resetInstance();

    // In file order.
    const std::vector<ItemDetail>& getItemDetails() const { return items_; }
    bool hasItem(short id) const { return byId_.count(id) != 0; }
    // A default record (ID 0) for an id the table lacks.
    ItemDetail getItemDetailById(short id) const;

private:
    ItemDetailContainer();

    std::vector<ItemDetail> items_;
    std::map<short, ItemDetail> byId_;
};
