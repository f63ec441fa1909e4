#pragma once
#include <vector>

#include "engine/base/RefPtr.h"
#include "ui/Popup.h"

namespace engine {
class CustomListener;
class Menu;
}  // namespace engine
class LivesEmptyPopupDelegate;

// "No more lives!": a row of empty hearts, one per heart slot, and the X, buy-lives and ask-friends
// buttons. A pressed button turns the whole menu off; the ask-friends button leaves it off until the
// friend picker posts MULTI_FRIEND_SELECTOR_UI_CLOSED. Named "livesMsgBox".
class LivesEmptyPopup : public Popup {
public:
    static LivesEmptyPopup* create();
    bool init() override;
    ~LivesEmptyPopup() override;

    void setDelegate(LivesEmptyPopupDelegate* delegate) { delegate_ = delegate; }
    engine::Menu* getMenu() const { return menu_; }

    void preloadSound() override;
    std::string getHeaderText() override;
    std::string getContentText() override;
    // The content label, the hearts and the buttons; the label then sits above the buy button.
    engine::Label* setupPopupContent() override;

private:
    void addButtons();
    void onBackBtnPressed();
    void onAddBtnPressed();
    void onAskFriendBtnPressed();

    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    engine::Menu* menu_ = nullptr;  // a child
    LivesEmptyPopupDelegate* delegate_ = nullptr;
};
