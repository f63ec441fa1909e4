/*
 * Builds one picker cell from an avatar record and reports touches on it. A button laid over the
 * whole base posts the event and changes nothing itself; whoever receives it decides and calls
 * setChecked(). The cell keeps no checked flag: the visibility of the selection mark is the state,
 * and isChecked() reads it back.
 */
#include "worldmap/AvatarSelectorItemUI.h"

#include "PlayerInfo.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "ui/NodeUtils.h"
#include "ui/ButtonQM.h"
#include "ui/UiKit.h"

using namespace UiKit;

namespace {
constexpr const char* kLayout = "csb/AvatarSelectorItemUI.csb";
constexpr const char* kOwner = "AvatarSelectorItemUI::setUp";
}  // namespace

std::shared_ptr<AvatarSelectorItemUI> AvatarSelectorItemUI::Create(const AvatarInfo& info) {
    return createShared<AvatarSelectorItemUI>(info);
}

bool AvatarSelectorItemUI::setUp(const AvatarInfo& info) {
    info_ = info;
    addAtlas("popup.plist");
    addAtlas("worldobjects.plist");
    // Six cells fill the width of the window, and the picker takes its column width from this
    // size. In a window 480 wide a cell is 80 by 140.
    const float width = winSize().width / 6;
    ignoreContentAdaptWithSize(false);
    setContentSize(engine::Size(width, width * 1.75f));

    root_ = addLayout(this, kLayout, kOwner);
    if (!root_)
        return false;
    base_ = WrapRetained(slot(root_.get(), "base", kOwner), false);
    if (!base_)
        return false;
    selectedSlot_ = WrapRetained(slot(base_.get(), "avatarSelectedSlot", kOwner), false);
    avatarSlot_ = WrapRetained(slot(base_.get(), "avatarSlot", kOwner), false);
    starSlot_ = WrapRetained(slot(base_.get(), "starSlot", kOwner), false);
    lockSlot_ = WrapRetained(slot(base_.get(), "lockSlot", kOwner), false);

    if (selectedSlot_)
        selectedSlot_->setVisible(PlayerInfo::getInstance()->getAvatar() == info_.id);
    if (avatarSlot_) {
        if (engine::Sprite* avatar = frameSprite(AvatarInfo::frameName(info_.id))) {
            avatar->setName("avatar");
            avatarSlot_->addChild(avatar);
        }
    }
    if (starSlot_)
        starSlot_->setVisible(false);
    // Holding exactly the required stars is enough: at 50 of 50 the price stays hidden and the
    // lock goes. A locked cell leaves the lock as the layout shows it.
    if (!isEnoughStar()) {
        if (starSlot_) {
            starSlot_->setVisible(true);
            if (engine::Label* stars =
                    bmLabel("font_petnamesbold.fnt", std::to_string(info_.starsRequired))) {
                stars->setName("stars");
                starSlot_->addChild(stars);
            }
        }
    } else if (lockSlot_) {
        lockSlot_->setVisible(false);
    }

    // A cell without its button could not be chosen, so setup fails.
    button_ = WrapRetained(ButtonQM::create(), false);
    if (!button_)
        return false;
    const engine::Size baseSize = base_->getContentSize();
    button_->ignoreContentAdaptWithSize(false);
    button_->setContentSize(baseSize);
    // The touch is passed on rather than consumed, so that what lies under the button, such as the
    // scroll view, can follow it too.
    button_->setSwallowTouches(false);
    button_->setColor(engine::Color3B(128, 128, 128));
    button_->setPosition(baseSize.width / 2, baseSize.height / 2);
    button_->addClickEventListener([this](engine::Ref*) {
        // Holds the cell until the post has returned, whatever the listeners release.
        engine::RefPtr<AvatarSelectorItemUI> keep(this);
        play("buttonpress.mp3");
        post(kEventSelected, this);
    });
    base_->addChild(button_.get(), 9);
    return true;
}

// Unchecking touches only the mark, so the picker can clear its cells one after another and still
// save the player once, for the cell it then checks.
void AvatarSelectorItemUI::setChecked(bool checked) {
    if (!isEnoughStar()) {
        if (selectedSlot_)
            selectedSlot_->setVisible(false);
        return;
    }
    if (selectedSlot_)
        selectedSlot_->setVisible(checked);
    if (!checked)
        return;
    PlayerInfo* player = PlayerInfo::getInstance();
    player->setAvatar(info_.id);
    player->savePlayerInfo();
}

bool AvatarSelectorItemUI::isChecked() const {
    // Without a selection slot the answer is false, even for the cell whose avatar was just saved.
    return selectedSlot_ && selectedSlot_->isVisible();
}

engine::Node* AvatarSelectorItemUI::getSlot(const std::string& name) const {
    return base_ ? seekNodeByName(base_.get(), name) : nullptr;
}
