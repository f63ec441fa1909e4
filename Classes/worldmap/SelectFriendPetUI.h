#pragma once
#include <memory>
#include <vector>

#include "data/PetMember.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "ui/UiKit.h"
#include "utils/HandoverKeys.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
class Sprite;
namespace ui {
class Layout;
class Widget;
}  // namespace ui
}  // namespace engine
class ButtonQM;
class FriendData;
class LevelZone;
class ScrollViewQM;
class SelectFriendPetDetailUI;
class SelectFriendPetItemUI;
class SelectFriendPetUIDelegate;

// The friend-pet picker shown before a stage, in a scene of its own: the player's team, the stage's
// name and colours, a grid of friends with their leader pets (Facebook friends while connected, then
// the built-in friends that boss kills unlocked) and the card of the tapped friend. Start saves the
// pet of the friend whose card is open (or no pet) as the borrowed pet and reports to the delegate.
class SelectFriendPetUI : public engine::Node {
public:
    static constexpr const char* kSelectors = "SelectFriendPetUISelectors";
    static constexpr const char* kInviteCallback = "selectFriendPetUIInviteFriend";
    static constexpr const char* kFacebookConnectedKey = HandoverKeys::kFacebookConnected;
    static constexpr int kCellsPerRow = 4;
    static constexpr int kDetailZ = 100;

    // Deleter RefReleaser; the zone (a campaign zone or the arena's) is not owned.
    static std::shared_ptr<SelectFriendPetUI> Create(LevelZone* zone);
    bool setUp(LevelZone* zone);

    void setDelegate(SelectFriendPetUIDelegate* delegate) { delegate_ = delegate; }
    SelectFriendPetUIDelegate* getDelegate() const { return delegate_; }
    LevelZone* getZone() const { return zone_; }

    // The friends' scroll view; while disabled a touch-blocking layout lies under every child.
    void setEnabled(bool enabled);
    bool isPickerEnabled() const { return pickerEnabled_; }

    void onBackBtnClicked();
    // The Start button's press.
    void onStartBtnClicked();
    // The connect button's press.
    void onFacebookConnectBtnClicked();
    // Older names of the three presses.
    void onBackBtnPressed() { onBackBtnClicked(); }
    void onStartBtnPressed() { onStartBtnClicked(); }
    void onFacebookConnectBtnPressed() { onFacebookConnectBtnClicked(); }

    // Java-bridge replies.
    void inviteFriendDidComplete(engine::Node* node, const engine::Value& value);
    void inviteFriendDidCancel(engine::Node* node, const engine::Value& value);
    void inviteFriendDidFail(engine::Node* node, const engine::Value& value);
    void isNetworkAvailableSucceed(engine::Node* node, const engine::Value& value);

    float getPetGridXPos(int index) const;
    float getPetGridYPos(int index) const;
    void setUpData(LevelZone* zone);
    void setUpScrollViewContent();

    // The built-in friends, each with its leader pet and a fresh snapshot.
    static std::shared_ptr<FriendData> getTolla();
    static std::shared_ptr<FriendData> getNPC2();
    static std::shared_ptr<FriendData> getPimbo();

    void onExitTransitionDidStart() override;

    const std::vector<std::shared_ptr<FriendData>>& getFriends() const { return friends_; }
    int getFriendCount() const { return friendCount_; }
    int getRowCount() const { return rows_; }
    bool isArena() const { return isArena_; }
    const std::vector<PetMember>& getTeam() const { return team_; }
    const std::vector<std::shared_ptr<SelectFriendPetItemUI>>& getItems() const { return items_; }
    std::shared_ptr<FriendData> getChosenFriend() const { return chosen_; }
    SelectFriendPetDetailUI* getDetail() const { return detail_.get(); }
    ScrollViewQM* getScrollView() const { return scrollView_.get(); }
    engine::ui::Widget* getContent() const { return content_.get(); }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getBackItem() const { return backItem_; }
    ButtonQM* getStartButton() const { return startButton_.get(); }
    ButtonQM* getInviteButton() const { return inviteButton_.get(); }
    ButtonQM* getConnectButton() const { return connectButton_.get(); }
    engine::Label* getOfflineLabel() const { return offlineLabel_; }
    engine::Node* getPanelBase() const { return panelBase_.get(); }
    engine::Node* getInfoBase() const { return infoBase_.get(); }
    engine::Node* getFriendPetSlot() const { return friendPetSlot_.get(); }
    engine::Node* getFriendPetArrowSlot() const { return friendPetArrowSlot_.get(); }
    engine::Node* getStartPanelSlot() const { return startPanelSlot_.get(); }
    engine::Sprite* getFriendPetPicture() const { return friendPet_.get(); }

private:
    // The node of the panel layout, else of the info layout.
    engine::Node* panelOrInfoSlot(const char* name) const;
    void setUpTeam();
    void setUpStageInfo();
    void onFriendChosen(SelectFriendPetItemUI* item);
    void onFriendReleased();
    void onInviteBtnClicked();

    LevelZone* zone_ = nullptr;
    bool isArena_ = false;
    std::vector<std::shared_ptr<FriendData>> friends_;
    int friendCount_ = 0;
    int rows_ = 0;
    std::vector<PetMember> team_;
    engine::Menu* menu_ = nullptr;  // child
    engine::MenuItem* backItem_ = nullptr;
    std::shared_ptr<ScrollViewQM> scrollView_;
    std::shared_ptr<engine::ui::Widget> content_;
    std::vector<std::shared_ptr<SelectFriendPetItemUI>> items_;
    std::shared_ptr<engine::Node> panelRoot_;
    std::shared_ptr<engine::Node> infoRoot_;
    std::shared_ptr<engine::Node> panelBase_;
    std::shared_ptr<engine::Node> infoBase_;
    std::shared_ptr<engine::Node> friendPetSlot_;
    std::shared_ptr<engine::Node> friendPetArrowSlot_;
    std::shared_ptr<engine::Node> startPanelSlot_;
    std::shared_ptr<ButtonQM> startButton_;
    std::shared_ptr<engine::Sprite> friendPet_;
    std::shared_ptr<ButtonQM> inviteButton_;
    std::shared_ptr<ButtonQM> connectButton_;
    engine::Label* offlineLabel_ = nullptr;  // child of the content
    std::shared_ptr<SelectFriendPetDetailUI> detail_;
    std::shared_ptr<FriendData> chosen_;
    bool reachabilityHandled_ = false;
    engine::ui::Layout* blockingLayout_ = nullptr;  // child while disabled
    bool pickerEnabled_ = true;
    UiKit::Listeners listeners_;
    SelectFriendPetUIDelegate* delegate_ = nullptr;
};
