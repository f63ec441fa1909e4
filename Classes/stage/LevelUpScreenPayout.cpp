// The level-up screen's pay-out: what a won stage gives is stored before anything is drawn.
#include "stage/LevelUpScreen.h"

#include <algorithm>
#include <limits>

#include "PlayerInfo.h"
#include "RequestSent.h"
#include "data/ItemDetailContainer.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/base/Log.h"
#include "social/ParseHelper.h"
#include "ui/ItemCollected.h"
#include "utils/QMtm.h"

namespace {

// The three friends the friend-pet picker offers to everyone: their gifts go nowhere.
bool isBuiltInFriend(const std::string& userId) {
    // Compared as text: "2" is not "02". Requests to these ids are still recorded by
    // saveItemCollected; only the gift is left out.
    return userId == "0" || userId == "02" || userId == "00";
}

}  // namespace

// Applies all gains in memory first, then saves box and player at most once each. Nothing here
// remembers an earlier call, so a second one would grant everything again.
void LevelUpScreen::saveItemCollected() {
    PetBox* box = PetBox::getInstance();
    PlayerInfo* player = PlayerInfo::getInstance();
    bool boxChanged = false;
    bool playerChanged = false;
    std::vector<ItemOrPetDropInfo> requests;
    std::vector<ItemOrPetDropInfo> gifts;

    // Eggs come into the box even when it is full: the box then only stops the next stage.
    auto hatch = [box, &boxChanged](int id) {
        // Ids outside the table's range would wrap onto another pet.
        const bool inRange = id >= 0 && id <= std::numeric_limits<unsigned short>::max();
        // Left as constructed when the id is out of range, which the validity test below must
        // reject. Without the range check 65537 would become pet 1.
        PetMember pet;
        if (inRange)
            pet = PetMaster::Instance()->getPetById(static_cast<unsigned short>(id));
        if (pet.isValid()) {
            box->addToPetBox(pet);
            boxChanged = true;
        } else {
            engine::log("LevelUpScreen::saveItemCollected Error: unknown pet %d", id);
        }
    };
    for (const ItemOrPetDropInfo& drop : result_.drops) {
        if (drop.kind == "egg") {
            hatch(drop.id);
        } else if (drop.kind == "item" || drop.kind == "gift") {
            // The same guard for the signed short that item ids use.
            const bool inRange =
                drop.id >= std::numeric_limits<short>::min() && drop.id <= std::numeric_limits<short>::max();
            ItemDetail item;
            if (inRange)
                item = ItemDetailContainer::getInstance()->getItemDetailById(static_cast<short>(drop.id));
            // A negative amount becomes 0 before the cast; -1 would otherwise turn into 65535.
            const auto amount = static_cast<uint16_t>(std::max<int16_t>(item.Amount, 0));
            // An unknown item gives nothing and is logged, but the friend part below still runs
            // for its drop.
            if (item.ID == 0 || !inRange) {
                engine::log("LevelUpScreen::saveItemCollected Error: unknown item %d", drop.id);
            } else if (item.Type == "gem") {
                player->addGem(amount);
                playerChanged = true;
            } else if (item.Type == "heart") {
                player->addLive(amount);
                playerChanged = true;
            } else if (item.Type == "bean") {
                player->addBeans(amount);
                playerChanged = true;
            }
        }
        // Independent of the drop's kind: a friend's pet must have been along, where -1 means
        // none, and the friend's id must be known.
        if (drop.friendLeaderPetId != -1 && !drop.friendUserId.empty()) {
            requests.push_back(drop);
            if (!isBuiltInFriend(drop.friendUserId))
                gifts.push_back(drop);
        }
    }

    // The egg gem's pet is the one the reveal shows.
    if (result_.eggGot)
        hatch(result_.eggPetId);

    // Saving waits until the egg gem's pet is in the box too, so one save covers every hatched
    // pet.
    if (boxChanged)
        box->save();
    if (playerChanged)
        player->savePlayerInfo();
    if (!requests.empty())
        saveRequestSent(requests);
    if (!gifts.empty())
        sendGiftToFriend(gifts);
}

void LevelUpScreen::saveRequestSent(const std::vector<ItemOrPetDropInfo>& drops) {
    engine::ValueVector requests;
    // Taken once, so all requests of one stage carry the same time.
    const double now = getNowTimeStampDouble();
    for (const ItemOrPetDropInfo& drop : drops) {
        requests.emplace_back(engine::ValueMap{
            {"messageObject", engine::Value(engine::ValueMap{{"type", engine::Value(kGiftRequestType)}})},
            {"toUserID", engine::Value(drop.friendUserId)},
            {"requestTime", engine::Value(now)}});
    }
    RequestSent::saveRequest(requests);
}

// Hands over the whole batch in one call, and makes no call for an empty one.
void LevelUpScreen::sendGiftToFriend(const std::vector<ItemOrPetDropInfo>& drops) {
    if (!drops.empty())
        ParseHelper::sendGiftToFriend(drops);
}
