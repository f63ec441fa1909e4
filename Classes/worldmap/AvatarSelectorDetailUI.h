#pragma once
#include <memory>

#include "engine/ui/Widget.h"
#include "worldmap/AvatarInfo.h"

class ButtonQM;

// The "More Stars Required" card of a locked avatar ("csb/AvatarSelectorItemDetailUI.csb"). It drops
// in from above; either of its buttons sends it out below the window, posting
// "AVATAR_SELECTOR_DETAIL_UI_START_CLOSING" at the start and "AVATAR_SELECTOR_DETAIL_UI_CLOSED" at the
// end, with the card as user data.
class AvatarSelectorDetailUI : public engine::ui::Widget {
public:
    static constexpr const char* kEventStartClosing = "AVATAR_SELECTOR_DETAIL_UI_START_CLOSING";
    static constexpr const char* kEventClosed = "AVATAR_SELECTOR_DETAIL_UI_CLOSED";

    // Deleter RefReleaser; empty when the layout cannot be set up.
    static std::shared_ptr<AvatarSelectorDetailUI> Create(const AvatarInfo& info);
    bool setUp(const AvatarInfo& info);

    bool isEnoughStar() const { return info_.isUnlocked(); }
    // Its two buttons.
    void enableMenu();
    void disableMenu();
    const AvatarInfo& getAvatarInfo() const { return info_; }

    engine::Node* getBase() const { return base_.get(); }
    engine::Node* getSlot(const std::string& name) const;
    ButtonQM* getCloseButton() const { return closeButton_.get(); }
    ButtonQM* getBackButton() const { return backButton_.get(); }

private:
    void close();

    std::shared_ptr<ButtonQM> closeButton_;
    std::shared_ptr<ButtonQM> backButton_;
    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<engine::Node> base_;
    AvatarInfo info_;
    std::shared_ptr<engine::Node> avatarSlot_;
    std::shared_ptr<engine::Node> titleSlot_;
    std::shared_ptr<engine::Node> needStarSlot_;
    std::shared_ptr<engine::Node> moreToGoSlot_;
};
