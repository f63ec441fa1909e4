#pragma once

// The owner of the opened gear (the menu bar): "etc" opens the settings menu.
class SettingPopupDelegate {
public:
    virtual ~SettingPopupDelegate() = default;
    virtual void onEtcBtnPressed() = 0;
};
