#pragma once

// Told when the stage-name banner has run.
class LevelNamePopupDelegate {
public:
    virtual ~LevelNamePopupDelegate() = default;
    virtual void onLevelNamePopupDone() = 0;
};
