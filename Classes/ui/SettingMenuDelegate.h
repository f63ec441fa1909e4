#pragma once

// The owner of the settings menu (the menu bar), told once the menu has slid out.
class SettingMenuDelegate {
public:
    virtual ~SettingMenuDelegate() = default;
    virtual void onSettingMenuClosed() = 0;
};
