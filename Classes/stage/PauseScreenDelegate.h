#pragma once

// The stage's answers to the pause overlay and the continue offer.
class PauseScreenDelegate {
public:
    virtual ~PauseScreenDelegate() = default;
    virtual void onPauseContinueBtnClicked() = 0;
    virtual void onPauseRetryBtnClicked() = 0;
    virtual void onPauseLeaveBtnClicked() = 0;
    // Music was switched back on.
    virtual void playBackgroundMusic() = 0;
};
