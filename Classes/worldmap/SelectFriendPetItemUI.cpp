/*
 * Builds one cell of the picker from a friend's data: pet, gem, name and avatar go into the
 * layout's slots, then the time of the last update decides whether the cell can be used. An
 * offline friend or one without a valid pet is greyed and gets no button, which still counts as
 * success. Other cells get a button over the base that posts kEventSelected with the cell as user
 * data; the picker compares that pointer with its own cells.
 */
#include "worldmap/SelectFriendPetItemUI.h"

#include "data/PetMember.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "social/FriendData.h"
#include "ui/ButtonQM.h"
#include "ui/NodeUtils.h"
#include "ui/UiKit.h"
#include "utils/PetUtils.h"
#include "utils/QMtm.h"
#include "worldmap/AvatarInfo.h"

using namespace UiKit;

namespace {

constexpr const char* kLayout = "csb/SelectFriendPetItemUI.csb";
constexpr const char* kOwner = "SelectFriendPetItemUI::setUp";

// Picks the avatar frame. Flagged friends are matched by their UserID as text, so "0" and "00" are
// different friends; these ids must stay the same as those in SelectFriendPetUI. "02" has no
// avatar, and the empty result makes setUp skip the sprite. Everyone else uses the player's Avatar
// number, or 1 when the player data is missing.
std::string avatarFrameOf(const FriendData& friendData) {
    const std::shared_ptr<PlayerStatus> status = friendData.getPlayerStatus();
    if (friendData.getFlag() && status) {
        if (status->UserID == "0")
            return "avatar_tolla.png";
        if (status->UserID == "00")
            return "avatar_pimbo.png";
        if (status->UserID == "02")
            return "";
    }
    return AvatarInfo::frameName(status && status->Player ? status->Player->Avatar : 1);
}

}  // namespace

std::shared_ptr<SelectFriendPetItemUI> SelectFriendPetItemUI::Create(std::shared_ptr<FriendData> friendData) {
    return createShared<SelectFriendPetItemUI>(std::move(friendData));
}

float SelectFriendPetItemUI::cellWidth() {
    // Four cells share the window after five gaps of 15 are taken off, the same gap getPetGridXPos
    // uses. A window 475 wide gives cells of 100 by 175.
    return (winSize().width - 75) * 0.25f;
}

bool SelectFriendPetItemUI::setUp(std::shared_ptr<FriendData> friendData) {
    engine::log("SelectFriendPetItemUI::setUp");
    setName("SelectFriendPetItemUI");
    friend_ = friendData ? std::move(friendData) : std::make_shared<FriendData>();
    // Has to come before the size is set, so that the widget keeps the given cell size and does
    // not adapt to its content.
    ignoreContentAdaptWithSize(false);
    setContentSize(engine::Size(cellWidth(), cellHeight()));
    addAtlas("worldobjects.plist");
    root_ = addLayout(this, kLayout, kOwner);
    if (!root_)
        return false;
    engine::Node* base = slot(root_.get(), "base", kOwner);
    if (base == nullptr)
        return false;
    engine::Node* avatarSlot = slot(base, "avatorSlot", kOwner);
    engine::Node* gemSlot = slot(base, "gemSlot", kOwner);
    engine::Node* petSlot = slot(base, "petSlot", kOwner);
    engine::Node* nameSlot = slot(base, "friendNameSlot", kOwner);
    engine::Node* giftSlot = slot(base, "icoGiftboxSlot", kOwner);
    engine::Node* offlineSlot = slot(root_.get(), "offlineSlot", kOwner);

    const std::shared_ptr<PetMember> pet = friend_->getLeaderPet();
    const bool petValid = pet->isValid();
    if (petValid) {
        if (petSlot != nullptr) {
            if (engine::Sprite* picture =
                    engine::Sprite::create("pets/" + std::to_string(pet->getPetID()) + ".png")) {
                picture->setName("pet");
                petSlot->addChild(picture);
            }
        }
        const std::string gem = PetUtils::getPetTypeGemFrame(pet->getType());
        if (gemSlot != nullptr && !gem.empty()) {
            if (engine::Sprite* sprite = frameSprite(gem)) {
                sprite->setName("gem");
                gemSlot->addChild(sprite);
            }
        }
    }
    if (nameSlot != nullptr) {
        nameSlot->setScale(0.75f);
        if (engine::Label* name = bmLabel("font_simplebrownmed.fnt", tr(*friend_->getFirstName()))) {
            name->setName("name");
            nameSlot->addChild(name);
        }
    }
    avatarFrame_ = avatarFrameOf(*friend_);
    if (avatarSlot != nullptr && !avatarFrame_.empty()) {
        if (engine::Sprite* avatar = frameSprite(avatarFrame_)) {
            avatar->setName("avatar");
            avatarSlot->addChild(avatar);
        }
    }

    const std::shared_ptr<PlayerStatus> status = friend_->getPlayerStatus();
    // A friend without a status counts as last seen at 0 and is therefore offline.
    const double updatedAt = status ? getSeconds(status->updatedAt) : 0;
    // The limit itself is still online: a friend seen 43200 seconds ago can be chosen, one seen
    // 43201 seconds ago cannot.
    offline_ = static_cast<double>(getNowTimeStamp64()) - updatedAt > kOfflineSeconds;
    if (offline_ || !petValid) {
        const engine::Color3B grey(128, 128, 128);
        for (engine::Node* node : {base, avatarSlot, petSlot, nameSlot, giftSlot}) {
            if (node != nullptr)
                node->setColor(grey);
        }
        // The label is for offline friends only; a cell that is grey because of its pet gets no
        // explanation.
        if (offline_ && offlineSlot != nullptr) {
            if (engine::Label* label = bmLabel("font_maintopheader.fnt", tr("Offline"))) {
                label->setName("offline");
                label->setScale(0.75f);
                offlineSlot->addChild(label);
            }
        }
        // Success with button_ still null: the cell is shown but cannot be tapped.
        return true;
    }

    // The list must still scroll when a drag starts on a cell.
    button_ = ButtonQM::addCellButton(base, [this] {
        // The listener may remove this cell while the event is being posted, so it is held until
        // the call returns.
        engine::RefPtr<SelectFriendPetItemUI> keep(this);
        play("buttonpress.mp3");
        post(kEventSelected, this);
    });
    // A selectable friend without a button would look usable and do nothing, so setUp reports
    // failure instead.
    return button_ != nullptr;
}

engine::Node* SelectFriendPetItemUI::getSlot(const std::string& name) const {
    return root_ ? seekNodeByName(root_.get(), name) : nullptr;
}
