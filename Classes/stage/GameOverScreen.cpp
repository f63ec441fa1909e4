/*
 * Builds the overlay shown over a lost stage on top of PauseScreen: the base does the set-up, and
 * the overrides here change the banner title and lay out three buttons. The chosen mode only picks
 * the picture of the continue button. Presses go to PauseScreen's own handlers, and setEnabled()
 * later finds the buttons again by the names given here.
 */
#include "stage/GameOverScreen.h"

#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "stage/StageKit.h"

GameOverScreen* GameOverScreen::create(GameOverMode mode) {
    return engine::makeRef<GameOverScreen>(mode);
}

bool GameOverScreen::init(GameOverMode mode) {
    // The offer's mode first: the buttons are drawn knowing it.
    gameOverMode_ = mode;
    if (!PauseScreen::init(ContinueRetryGiveUp))
        return false;
    setName("GameOverScreen");
    return true;
}

// The base must draw first, since the title is looked up inside the banner it makes. If either
// node is missing, the title is left alone.
void GameOverScreen::drawBackground() {
    PauseScreen::drawBackground();
    engine::Node* banner = getChildByName("pauseBanner");
    auto* title =
        banner != nullptr ? dynamic_cast<engine::Label*>(banner->getChildByName("pauseTitle")) : nullptr;
    if (title != nullptr)
        title->setString(stagekit::localized("Continue?"));
}

void GameOverScreen::drawPauseMenu() {
    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return;
    // With the menu at the origin, button positions can be given in window coordinates.
    menu_->setPosition(0, 0);
    addChild(menu_);
    drawGameButton();
}

void GameOverScreen::drawGameButton() {
    const engine::Size win = stagekit::winSize();
    engine::SpriteMenuItem* more =
        addButton(gameOverMode_ == AddTime ? "butt_addtime.png" : "butt_addmoves.png", "continueBtn",
                  &PauseScreen::onContinueBtnClicked);
    if (more != nullptr) {
        const engine::Size size = more->getContentSize();
        // Offsets use each button's own height. In a 960 high window with 100 high buttons,
        // continue sits at 630, retry at 498 and give up at 368.
        more->setPosition(win.width / 2, win.height / 2 + size.height * 1.5f);
        engine::Sprite* badge = stagekit::frameSprite("butt_addmovesgem.png");
        const engine::Size badgeSize = badge->getContentSize();
        // Relative to the button, as the badge is its child: a 200x80 button with a 40x40 badge
        // gives (162, 60).
        badge->setPosition(size.width - badgeSize.width + 2, size.height - badgeSize.height / 2);
        more->addChild(badge);
    }
    engine::SpriteMenuItem* retry = addButton("butt_retry.png", "retryBtn", &PauseScreen::onRetryBtnClicked);
    // The window's middle stands in if there is no retry button, so give up still gets a place.
    float retryY = win.height / 2;
    if (retry != nullptr) {
        retryY = win.height / 2 + retry->getContentSize().height * 0.18f;
        retry->setPosition(win.width / 2, retryY);
    }
    engine::SpriteMenuItem* leave = addButton("butt_giveup.png", "leaveBtn", &PauseScreen::onLeaveBtnClicked);
    if (leave != nullptr)
        leave->setPosition(win.width / 2, retryY - leave->getContentSize().height * 1.3f);
}

void GameOverScreen::setEnabled(bool enabled) {
    PauseScreen::setEnabled(enabled);
    if (menu_ == nullptr)
        return;
    for (const char* name : {"continueBtn", "retryBtn", "leaveBtn"}) {
        if (engine::Node* button = menu_->getChildByName(name))
            button->setVisible(enabled);
    }
}
