#pragma once
#include <memory>
#include <vector>

#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "ui/UiKit.h"

namespace engine {
class Menu;
class MenuItem;
namespace ui {
class Widget;
}
}  // namespace engine
class ButtonQM;
class FriendData;
class LevelZone;
class MultiFriendSelectorItemUI;
class MultiFriendSelectorUIDelegate;
class ScrollViewQM;

// The friend multi-picker that asks several friends at once, through Facebook, for a key of a locked
// zone (mode 1) or for a life (mode 2). Friends asked for the same within 12 hours, and in key mode
// friends whose key has arrived, cannot be selected.
class MultiFriendSelectorUI : public engine::Node {
public:
    static constexpr const char* kEventClosed = "MULTI_FRIEND_SELECTOR_UI_CLOSED";
    static constexpr const char* kSelectors = "MultiFriendSelectorUISelectors";
    static constexpr short kModeKey = 1;
    static constexpr short kModeLives = 2;
    static constexpr int kCellsPerRow = 5;

    // Deleter RefReleaser; empty when the node cannot be made.
    static std::shared_ptr<MultiFriendSelectorUI> Create(std::shared_ptr<LevelZone> zone, short mode);
    bool setUp(std::shared_ptr<LevelZone> zone);

    void setMode(short mode);
    short getMode() const { return mode_; }
    void setDelegate(MultiFriendSelectorUIDelegate* delegate) { delegate_ = delegate; }
    MultiFriendSelectorUIDelegate* getDelegate() const { return delegate_; }
    std::shared_ptr<LevelZone> getZone() const { return zone_; }

    // The request button, both check-all buttons, the scroll view and the menu.
    void setEnabled(bool enabled);
    bool isPickerEnabled() const { return pickerEnabled_; }

    void onBackBtnClicked();
    // The request button's press: asks the selected friends.
    void onRequestBtnClicked();
    // Older names: Back, and the report of a finished request.
    void onBackBtnPressed() { onBackBtnClicked(); }
    void onStartBtnPressed();

    // Posts MULTI_FRIEND_SELECTOR_UI_CLOSED with the picker as user data, then leaves its parent
    // with clean-up.
    void close();

    // The friends of the selected cells, in cell order.
    std::vector<std::shared_ptr<FriendData>> getSelectedFriends() const;

    // Java-bridge replies.
    void askFriendForKeyDidComplete(engine::Node* node, const engine::Value& value);
    void askFriendForKeyDidCancel(engine::Node* node, const engine::Value& value);
    void askFriendForKeyDidFail(engine::Node* node, const engine::Value& value);
    void askFriendForLifeDidComplete(engine::Node* node, const engine::Value& value);
    void askFriendForLifeDidCancel(engine::Node* node, const engine::Value& value);
    void askFriendForLifeDidFail(engine::Node* node, const engine::Value& value);

    void setUpData(std::shared_ptr<LevelZone> zone);
    void setUpScrollViewContent();
    float getGridXPos(int index) const;
    float getGridYPos(int index) const;

    void onExitTransitionDidStart() override;

    const std::vector<std::shared_ptr<FriendData>>& getFriends() const { return friends_; }
    int getFriendCount() const { return friendCount_; }
    int getRowCount() const { return rows_; }
    const std::vector<std::shared_ptr<MultiFriendSelectorItemUI>>& getItems() const { return items_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getBackItem() const { return backItem_; }
    ScrollViewQM* getScrollView() const { return scrollView_.get(); }
    engine::ui::Widget* getContent() const { return content_.get(); }
    ButtonQM* getCheckAllOnButton() const { return checkAllOn_.get(); }
    ButtonQM* getCheckAllOffButton() const { return checkAllOff_.get(); }
    ButtonQM* getRequestButton() const { return requestButton_.get(); }

private:
    void selectAll(bool selected);
    // A reply of either kind: records a completed request, then reports.
    void onReply(const char* logLine, const engine::Value* completed);

    std::shared_ptr<LevelZone> zone_;
    short mode_ = kModeKey;
    std::vector<std::shared_ptr<FriendData>> friends_;
    int friendCount_ = 0;
    int rows_ = 0;
    engine::Menu* menu_ = nullptr;  // child
    engine::MenuItem* backItem_ = nullptr;
    std::shared_ptr<ScrollViewQM> scrollView_;
    std::shared_ptr<engine::ui::Widget> content_;
    std::shared_ptr<engine::Node> base_;
    std::shared_ptr<ButtonQM> checkAllOn_;
    std::shared_ptr<ButtonQM> checkAllOff_;
    std::shared_ptr<ButtonQM> requestButton_;
    std::vector<std::shared_ptr<MultiFriendSelectorItemUI>> items_;
    UiKit::Listeners listeners_;
    MultiFriendSelectorUIDelegate* delegate_ = nullptr;
    bool pickerEnabled_ = true;
};

// The picker asking for a zone key.
class MultiFriendSelectorForKeyUI {
public:
    static std::shared_ptr<MultiFriendSelectorUI> Create(std::shared_ptr<LevelZone> zone) {
        return MultiFriendSelectorUI::Create(std::move(zone), MultiFriendSelectorUI::kModeKey);
    }
};

// The picker asking for lives.
class MultiFriendSelectorForLiveUI {
public:
    static std::shared_ptr<MultiFriendSelectorUI> Create() {
        return MultiFriendSelectorUI::Create(nullptr, MultiFriendSelectorUI::kModeLives);
    }
};
