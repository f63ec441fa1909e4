#pragma once
#include "ui/Popup.h"

namespace engine {
class Menu;
class MenuItem;
}  // namespace engine
class SettingMenuDelegate;

// The settings menu: credits, support, the social account line with its login or logout button, the
// app version and a back button. Logging out clears the player's local game data and returns to the
// title screen.
class SettingMenu : public Popup {
public:
    static SettingMenu* create();

    void setDelegate(SettingMenuDelegate* delegate) { delegate_ = delegate; }
    engine::Menu* getMenu() const { return menu_; }

    void addSpriteFrameToCache() override;
    std::string getBackgroundSpriteFrameName() override;
    void preloadSound() override;
    std::string getHeaderText() override;
    std::string getContentText() override;
    // Its own title, buttons and lines in place of the header and content.
    void setupMsgBox() override;
    // Tells the delegate, then removes the menu.
    void afterClose() override;

    void onBackBtnPressed();
    void onCreditBtnPressed();
    void onSupportBtnPressed();
    void onLoginBtnPressed();
    void onLogoutBtnPressed();

    // Settings logged out, and the player record, the zone progress and the pet box back to their
    // defaults, each in its same object (holders keep working records); the account's mail, its last
    // place and the world map's kept position are forgotten.
    static void clearGameData();

private:
    engine::MenuItem* addItem(const char* frame, void (SettingMenu::*handler)(), const char* name);

    engine::Menu* menu_ = nullptr;  // a child
    SettingMenuDelegate* delegate_ = nullptr;
};
