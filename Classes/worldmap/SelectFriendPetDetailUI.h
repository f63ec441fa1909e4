#pragma once
#include <memory>
#include <string>

#include "engine/scene/Node.h"

class ButtonQM;
class FriendData;
struct PetTraitMember;

// The card of a friend's leader pet over the friend-pet picker: type, evolution stage, card level,
// the four stats at that level, trait and blast area. It has only a close button; the picker slides
// it in and listens for its two events.
class SelectFriendPetDetailUI : public engine::Node {
public:
    static constexpr const char* kEventStartClosing = "SELECT_FRIEND_PET_DETAIL_UI_START_CLOSING";
    static constexpr const char* kEventClosed = "SELECT_FRIEND_PET_DETAIL_UI_CLOSED";
    static constexpr int kLayoutZ = 100;

    // Deleter RefReleaser.
    static std::shared_ptr<SelectFriendPetDetailUI> Create(std::shared_ptr<FriendData> friendData);
    bool setUp(std::shared_ptr<FriendData> friendData);

    // The close button's enabled flag.
    void enableMenu();
    void disableMenu();

    std::shared_ptr<FriendData> getFriendData() const { return friend_; }
    std::shared_ptr<PetTraitMember> getTrait() const { return trait_; }
    engine::Node* getBase() const { return base_.get(); }
    ButtonQM* getCloseButton() const { return closeButton_.get(); }
    // A node of the layout by name; null when missing.
    engine::Node* getSlot(const std::string& name) const;

private:
    void close();

    std::shared_ptr<FriendData> friend_;
    std::shared_ptr<PetTraitMember> trait_;
    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<engine::Node> base_;
    std::shared_ptr<ButtonQM> closeButton_;
};
