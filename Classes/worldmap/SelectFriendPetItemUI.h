#pragma once
#include <memory>
#include <string>

#include "engine/ui/Widget.h"

class ButtonQM;
class FriendData;

// One friend of the friend-pet picker: avatar, name, the leader pet and its gem. A friend who has not
// played for 12 hours, or who has no usable leader pet, is grey and cannot be tapped.
class SelectFriendPetItemUI : public engine::ui::Widget {
public:
    static constexpr const char* kEventSelected = "SELECT_FRIEND_FD_PET_ITEM_UI_SELECTED";
    static constexpr double kOfflineSeconds = 43200;

    // Deleter RefReleaser.
    static std::shared_ptr<SelectFriendPetItemUI> Create(std::shared_ptr<FriendData> friendData);
    bool setUp(std::shared_ptr<FriendData> friendData);

    std::shared_ptr<FriendData> getFriendData() const { return friend_; }
    // Null for a friend who cannot be chosen.
    ButtonQM* getButton() const { return button_.get(); }
    bool isOffline() const { return offline_; }
    // The avatar frame the cell shows; empty for none.
    const std::string& getAvatarFrame() const { return avatarFrame_; }
    engine::Node* getSlot(const std::string& name) const;

    // The cell's width and height for the window's width.
    static float cellWidth();
    static float cellHeight() { return 1.75f * cellWidth(); }

private:
    std::shared_ptr<FriendData> friend_;
    std::shared_ptr<ButtonQM> button_;
    std::shared_ptr<engine::Node> root_;
    std::string avatarFrame_;
    bool offline_ = false;
};
