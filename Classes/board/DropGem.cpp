/*
 * Turns a stage drop into a gem whose picture depends on its kind, then flies it to the collect
 * target. Unlike remove(), collect() ends in stay(), which keeps the node and announces its
 * arrival.
 */
#include "board/DropGem.h"

#include "data/ItemDetailContainer.h"
#include "data/PetMaster.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Create.h"

using namespace engine;

DropGem* DropGem::create(const ItemOrPetDropInfo& drop) {
    return detail::createWith<DropGem>([&](DropGem& gem) { return gem.initWithDropInfo(drop); });
}

bool DropGem::initWithDropInfo(const ItemOrPetDropInfo& drop) {
    drop_ = drop;
    if (drop.kind == "egg") {
        const unsigned rarity =
            PetMaster::Instance()->getPetMasterMemberById(static_cast<unsigned short>(drop.id)).PetRarity;
        // A pet of rarity 3, for example, gives "ico_egg3.png".
        spriteFrameName_ = "ico_egg" + std::to_string(rarity) + ".png";
    } else if (drop.kind == "item") {
        const int rarity =
            ItemDetailContainer::getInstance()->getItemDetailById(static_cast<short>(drop.id)).ItemRarity;
        spriteFrameName_ = "ico_treasure" + std::to_string(rarity) + ".png";
    } else if (drop.kind == "gift") {
        spriteFrameName_ = "ico_giftbox.png";
    } else {
        engine::log("DropGem::initWithDropInfo unknown drop kind: %s", drop.kind.c_str());
        return false;
    }
    engine::log("DropGem::initWithDropInfo _spriteFrameName: %s", spriteFrameName_.c_str());
    // Runs after the name is chosen, because getSpriteFrameName() returns spriteFrameName_.
    // SpecialGem::init() is bypassed, so initVars() must be called here or the flight durations
    // would stay 0.
    if (!GridItem::init())
        return false;
    initVars();
    return true;
}

Vec2 DropGem::getItemPositionOffset() {
    const Size& size = getContentSize();
    return Vec2(size.width / 2 - 6, size.height / 2);
}

void DropGem::collect() {
    runAction(Sequence::create(collectFlight(), CallFunc::create([this] { stay(); })));
}

void DropGem::stay() {
    // The default flight ends at scale 0.7 and opacity 0, so the gem must be made visible again
    // before listeners hear of it.
    setScale(0.55f);
    setOpacity(255);
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kDidCollectEvent, this);
}
