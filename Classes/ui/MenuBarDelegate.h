#pragma once

// The screen that owns a MenuBar: the bar takes its input away while it shows something modal (the
// settings menu, the pet-box-full popup) and gives it back afterwards.
class MenuBarDelegate {
public:
    virtual ~MenuBarDelegate() = default;
    virtual void onMenuBarDisableInteraction() = 0;
    virtual void onMenuBarEnableInteraction() = 0;
};
