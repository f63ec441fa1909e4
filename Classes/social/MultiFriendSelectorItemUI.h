#pragma once
#include <memory>

#include "RequestSent.h"
#include "engine/ui/Widget.h"

class ButtonQM;
class FriendData;
class LevelZone;

// One friend of the multi-picker: avatar, name and a check mark. A friend asked for the same kind of
// request within 12 hours, or (keys) whose key for the zone has arrived, is grey and cannot be
// selected.
class MultiFriendSelectorItemUI : public engine::ui::Widget {
public:
    static constexpr const char* kEventSelected = "MULTI_FRIEND_SELECTOR_FD_ITEM_UI_SELECTED";
    // Asked friends stay grey as long as the request log keeps the request.
    static constexpr double kRecentSeconds = RequestSent::kKeepSeconds;

    // Deleter RefReleaser.
    static std::shared_ptr<MultiFriendSelectorItemUI> Create(std::shared_ptr<LevelZone> zone, short mode,
                                                             std::shared_ptr<FriendData> friendData);
    bool setUp(std::shared_ptr<LevelZone> zone, short mode, std::shared_ptr<FriendData> friendData);

    // An expired cell keeps its state.
    void setSelected(bool selected);
    bool getSelected() const { return selected_; }
    void setExpired(bool expired) { expired_ = expired; }
    bool getExpired() const { return expired_; }
    std::shared_ptr<FriendData> getFriendInfo() const { return friend_; }
    // A "key" (mode 1) or "life" (mode 2) request to this friend in "requestsent.json" younger than
    // 12 hours.
    bool isRequestSentRecently() const;
    // Mode 1: the friend's key for the zone is in the zone's writable lock.
    bool isKeyReceived() const;

    // Null for an expired cell.
    ButtonQM* getButton() const { return button_.get(); }
    engine::Node* getSlot(const std::string& name) const;

    // The cell's width for the window's width; its height is 1.6 times that.
    static float cellWidth();

private:
    std::shared_ptr<FriendData> friend_;
    std::shared_ptr<LevelZone> zone_;
    short mode_ = 1;
    bool expired_ = false;
    bool selected_ = false;
    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<engine::Node> iconCheck_;
    std::shared_ptr<engine::Node> spotlightBlue_;
    std::shared_ptr<engine::Node> spotlightNeutral_;
    std::shared_ptr<ButtonQM> button_;
};
