#pragma once

// The owner of the stage popup (the stage list).
class LevelZonePopupDelegate {
public:
    virtual ~LevelZonePopupDelegate() = default;
    virtual void onLevelZonePopupStartBtnClicked() = 0;
};
