/*
 * Builds sprites for one ranked player from a row whose status, team leader or player may be
 * missing. The pet sprite gives up with null in that case, while the avatar falls back to a
 * default.
 */
#include "social/ArenaUIKit.h"

#include <string>

#include "data/PetMember.h"
#include "engine/scene/Sprite.h"
#include "social/ArenaRankData.h"
#include "worldmap/AvatarInfo.h"

namespace ArenaUIKit {

engine::Sprite* leaderPetSprite(const ArenaRankData& row) {
    const PlayerStatus* status = row.playerStatus.get();
    if (status == nullptr || !status->TeamLeader)
        return nullptr;
    const std::shared_ptr<PetMember> leader = status->TeamLeader->GetLeader();
    if (!leader || !PetMember::IsIdValid(static_cast<short>(leader->getPetID())))
        return nullptr;
    return engine::Sprite::create("pets/" + std::to_string(leader->getPetID()) + ".png");
}

engine::Sprite* avatarSprite(const ArenaRankData& row) {
    // A row without a status or player shows avatar 1.
    const int avatar = row.playerStatus && row.playerStatus->Player ? row.playerStatus->Player->Avatar : 1;
    return engine::Sprite::createWithSpriteFrameName(AvatarInfo::frameName(avatar));
}

void addCrown(engine::Sprite* avatar, int place) {
    static const char* const kCrowns[] = {"ico_crowngold.png", "ico_crownsilver.png", "ico_crowncopper.png"};
    // This check also guards the array index below: place 1 reads entry 0, place 3 entry 2.
    if (avatar == nullptr || place < 1 || place > 3)
        return;
    engine::Sprite* crown = engine::Sprite::createWithSpriteFrameName(kCrowns[place - 1]);
    if (crown == nullptr)
        return;
    crown->setName("crown");
    const engine::Size size = avatar->getContentSize();
    // The offset scales with the avatar: a size of 211 by 113 gives about (100, 100).
    crown->setPosition(size.width / 2.11f, size.height / 1.13f);
    avatar->addChild(crown);
}

}  // namespace ArenaUIKit
