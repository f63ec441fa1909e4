#pragma once
#include <memory>

#include "engine/ui/Widget.h"
#include "worldmap/AvatarInfo.h"

class ButtonQM;

// One cell of the avatar picker ("csb/AvatarSelectorItemUI.csb"): the avatar, the selection mark of
// the player's avatar, and for a locked avatar its lock and the stars it needs. A touch posts
// "AVATAR_SELECTOR_AVATAR_ITEM_UI_SELECTED" with the cell as user data.
class AvatarSelectorItemUI : public engine::ui::Widget {
public:
    static constexpr const char* kEventSelected = "AVATAR_SELECTOR_AVATAR_ITEM_UI_SELECTED";

    // Deleter RefReleaser; empty when the layout cannot be set up.
    static std::shared_ptr<AvatarSelectorItemUI> Create(const AvatarInfo& info);
    bool setUp(const AvatarInfo& info);

    bool isEnoughStar() const { return info_.isUnlocked(); }
    // A locked cell only ever hides its mark. An unlocked cell shows or hides it; checked, its avatar
    // becomes the player's and the player record is saved.
    void setChecked(bool checked);
    bool isChecked() const;
    const AvatarInfo& getAvatarInfo() const { return info_; }

    engine::Node* getBase() const { return base_.get(); }
    engine::Node* getSlot(const std::string& name) const;
    ButtonQM* getButton() const { return button_.get(); }

private:
    AvatarInfo info_;
    std::shared_ptr<ButtonQM> button_;
    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<engine::Node> base_;
    std::shared_ptr<engine::Node> selectedSlot_;
    std::shared_ptr<engine::Node> avatarSlot_;
    std::shared_ptr<engine::Node> starSlot_;
    std::shared_ptr<engine::Node> lockSlot_;
};
