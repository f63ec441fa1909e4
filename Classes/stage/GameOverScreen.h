#pragma once
#include "stage/PauseScreen.h"

// The continue offer of a lost stage: more moves (or seconds) for a gem, retry or give up; always in
// the pause overlay's mode 1, without the music and sound switches.
class GameOverScreen : public PauseScreen {
public:
    enum GameOverMode {
        AddMoves = 0,
        AddTime = 1,
    };

    static GameOverScreen* create(GameOverMode mode);
    bool init(GameOverMode mode);
    using PauseScreen::init;

    // Also shows the three buttons exactly while enabled: a press hides them until the stage
    // enables the offer again.
    void setEnabled(bool enabled) override;
    void drawBackground() override;
    void drawPauseMenu() override;
    void drawGameButton() override;

    GameOverMode getGameOverMode() const { return gameOverMode_; }

private:
    GameOverMode gameOverMode_ = AddMoves;
};
