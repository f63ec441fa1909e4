#pragma once

// Told when the boss popup's button is pressed; the owner closes the popup.
class BossKilledPopupDelegate {
public:
    virtual ~BossKilledPopupDelegate() = default;
    virtual void onBossKilledPopupBackBtnPressed() = 0;
};
