#pragma once
#include <memory>

#include "data/WorldObject.h"
#include "engine/scene/Node.h"

namespace engine {
namespace ui {
class Button;
}
}  // namespace engine
class ButtonQM;

// The locked-zone dialog ("csb/LevelLockedUI.csb"): the stars the player has and needs, the friend keys
// that arrived, and the ways to open the zone (three keys, asking friends, 1 or 5 gems). It changes
// nothing itself: every choice is posted with the dialog as user data. Whether the gems suffice is
// decided once, when it opens.
class LevelLockedUI : public engine::Node {
public:
    static constexpr const char* kEventClosed = "LEVEL_LOCKED_UI_CLOSED";
    static constexpr const char* kEventUnlockByGem = "LEVEL_LOCKED_UI_UNLOCK_BY_GEM";
    static constexpr const char* kEventNotEnoughGem = "LEVEL_LOCKED_UI_NOT_ENOUGH_GEM";
    static constexpr const char* kEventUnlockByKey = "LEVEL_LOCKED_UI_UNLOCK_BY_KEY";
    static constexpr const char* kEventAskFriend = "LEVEL_LOCKED_ASK_FRIEND_BUTTON_PRESSED";
    static constexpr int kLayoutZ = 100;
    static constexpr size_t kKeysToOpen = 3;

    // Deleter RefReleaser.
    static std::shared_ptr<LevelLockedUI> Create(const WorldObjectZoneDisplayInfo& info);
    bool setUp(const WorldObjectZoneDisplayInfo& info);

    WorldObjectZoneDisplayInfo getInfo() const { return info_; }
    // The two gem buttons, the key button and the close button; asking friends stays as it is.
    void enableMenu();
    void disableMenu();

    engine::Node* getRoot() const { return root_.get(); }
    engine::Node* getBase() const { return base_.get(); }
    engine::ui::Button* getAskFriendsButton() const { return askFriends_; }
    engine::ui::Button* getUnlockByKeyButton() const { return unlockByKey_; }
    engine::ui::Button* getUnlock1Button() const { return unlock1_; }
    ButtonQM* getUnlock5Button() const { return unlock5_.get(); }
    ButtonQM* getCloseButton() const { return close_.get(); }

private:
    void setUpKeys();
    void setUpGemButtons();
    // Slides out, then posts the event.
    void leaveAndPost(const char* event);
    void postNow(const char* event);

    WorldObjectZoneDisplayInfo info_;
    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<engine::Node> base_;
    engine::ui::Button* askFriends_ = nullptr;   // in the layout, as loaded
    engine::ui::Button* unlockByKey_ = nullptr;  // in the layout, as loaded
    engine::ui::Button* unlock1_ = nullptr;      // in the layout, as loaded
    std::shared_ptr<ButtonQM> unlock5_;
    std::shared_ptr<ButtonQM> close_;
};
