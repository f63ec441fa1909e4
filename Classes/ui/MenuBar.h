#pragma once
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"
#include "ui/PetBoxFullPopupDelegate.h"
#include "ui/SettingMenuDelegate.h"
#include "ui/SettingPopupDelegate.h"

namespace engine {
class CallFunc;
class Label;
class Menu;
class MenuItem;
}  // namespace engine
class MenuBarDelegate;
class PetBoxFullPopup;
class SettingMenu;
class SettingPopup;

// The bottom bar of the main screens: map, pet box, shop and friends (mail) buttons and the gear of
// the settings popup. Each button changes the main screen through a 0.6 s fade and sets menuState;
// the running screen's button is disabled. A badge on the friends button counts the new mail. Named
// "menuBar".
class MenuBar : public engine::Sprite,
                public SettingPopupDelegate,
                public SettingMenuDelegate,
                public PetBoxFullPopupDelegate {
public:
    static constexpr float kHeight = 32;
    static constexpr uint8_t kOpacity = 128;
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr const char* kMailCountEvent = "MESSAGE_BOX_NEW_MESSAGE_COUNT_UPDATED";
    // The stage of "prologue2" that opens the pet-box and shop buttons once finished.
    static constexpr const char* kGateZone = "prologue2";
    static constexpr unsigned kGateStage = 5;

    static MenuBar* create();
    MenuBar() = default;
    ~MenuBar() override;
    bool init() override;

    void setDelegate(MenuBarDelegate* delegate) { delegate_ = delegate; }
    MenuBarDelegate* getDelegate() const { return delegate_; }

    // The menu and the settings popup.
    void setDisable();
    void setEnable();
    // The bar cascades, fades out, then runs the callback (when given).
    void fadeOut(engine::CallFunc* callback = nullptr);
    // The bar's own opacity goes to 128, then the buttons show at full opacity again, then the
    // callback.
    void fadeIn(engine::CallFunc* callback = nullptr);

    void loadMap();
    void loadPetBox();
    void loadShop();
    // With a full pet box it shows the pet-box-full popup instead of the mail.
    void loadFriends();
    void expandSettings();

    void onEtcBtnPressed() override;
    void onSettingMenuClosed() override;
    void onPetBoxFullPopupClosed() override;

    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getButton(const std::string& name) const;
    SettingPopup* getSettingPopup() const { return settingPopup_; }
    SettingMenu* getSettingMenu() const { return settingMenu_; }
    PetBoxFullPopup* getPetBoxFullPopup() const { return petBoxFullPopup_; }
    engine::Sprite* getMailBadge() const { return mailBadge_.get(); }
    engine::Label* getMailCounter() const { return mailCounter_.get(); }

private:
    void initMenuItems();
    engine::MenuItem* addButton(const char* name, float x, const char* itemName);
    void initMailBadge(engine::MenuItem* friends);
    void updateMailBadge();
    void initTouchListener();

    // Children of the bar, or null.
    engine::Menu* menu_ = nullptr;
    SettingPopup* settingPopup_ = nullptr;
    SettingMenu* settingMenu_ = nullptr;
    PetBoxFullPopup* petBoxFullPopup_ = nullptr;
    MenuBarDelegate* delegate_ = nullptr;
    std::shared_ptr<engine::Sprite> mailBadge_;
    std::shared_ptr<engine::Label> mailCounter_;
    std::vector<engine::RefPtr<engine::EventListener>> listeners_;
};
