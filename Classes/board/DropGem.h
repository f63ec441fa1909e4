#pragma once
#include <string>

#include "board/CollectibleGems.h"
#include "data/ItemOrPetDropInfo.h"

// A stage drop flying from its cell to the drop counter, where it stays at scale 0.55 until its
// parent removes it. Its picture follows the kind: an egg by the pet kind's rarity, a treasure by
// the item's rarity, or the gift box.
class DropGem : public SpecialGem {
public:
    static constexpr const char* kDidCollectEvent = "DROP_GEM_DID_COLLECT";

    // Null for a kind other than "egg", "item" and "gift", or when the picture is missing.
    static DropGem* create(const ItemOrPetDropInfo& drop);
    bool initWithDropInfo(const ItemOrPetDropInfo& drop);

    std::string getSpriteFrameName() const override { return spriteFrameName_; }
    std::string getSpriteFramesFileName() const override { return "gems.plist"; }
    engine::Vec2 getItemPositionOffset() override;

    ItemOrPetDropInfo getItemOrPetDropInfo() const { return drop_; }
    // The flight, ending in stay().
    void collect();
    // Posts "DROP_GEM_DID_COLLECT" with this drop as user data.
    void stay();

private:
    ItemOrPetDropInfo drop_;
    std::string spriteFrameName_;
};
