/*
 * Builds the pause overlay and answers its buttons. init draws the blurred background and dark
 * layers first and the menu after them, so the buttons lie on top, and it reports failure if there
 * is no menu. The music and sound switches change Settings and their own picture in place.
 * Continue, retry and give up disable the menu and then pass the press to the delegate, which is
 * set separately after creation and is checked for null before each use.
 */
#include "stage/PauseScreen.h"

#include "Settings.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "stage/PauseScreenDelegate.h"
#include "stage/StageKit.h"
#include "ui/BackgroundBlur.h"
#include "utils/GFAudio.h"

namespace {

constexpr const char* kPressSound = "buttonpress.mp3";

}  // namespace

PauseScreen* PauseScreen::create(PauseMode mode) {
    return engine::makeRef<PauseScreen>(mode);
}

bool PauseScreen::init(PauseMode mode) {
    if (!engine::Node::init())
        return false;
    setName("PauseScreen");
    // Must be stored before the menu is drawn, since drawGameButton chooses its buttons by it.
    mode_ = mode;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameui.plist");
    preloadSound();
    drawBackground();
    drawPauseMenu();
    return menu_ != nullptr;
}

void PauseScreen::preloadSound() {
    GFAudio::preloadSound("continue.mp3");
    GFAudio::preloadSound(kPressSound);
}

void PauseScreen::drawBackground() {
    const engine::Size win = stagekit::winSize();
    // If the blur can't be made, the dark layer alone covers the stage.
    if (BackgroundBlur* blur = BackgroundBlur::create(10, 7)) {
        if (engine::Sprite* blurred = blur->getBlurredSprite()) {
            blurred->setPosition(win.width / 2, win.height / 2);
            addChild(blurred);
        }
    }
    engine::Sprite* dark = stagekit::colourSprite(engine::Color3B::BLACK, win);
    dark->setPosition(win.width / 2, win.height / 2);
    // 178 of 255, about 70 percent dark.
    dark->setOpacity(178);
    addChild(dark);
    engine::Sprite* banner = stagekit::colourSprite(engine::Color3B::BLACK, engine::Size(win.width, 40));
    banner->setName("pauseBanner");
    banner->setPosition(win.width / 2, win.height / 2 + 160);
    addChild(banner);
    engine::Label* title = stagekit::fontLabel("gamepaused42.fnt", stagekit::localized("Settings"));
    title->setName("pauseTitle");
    // In the banner's coordinates: the banner is as wide as the window and 40 high, so this is its
    // centre.
    title->setPosition(win.width / 2, 20);
    banner->addChild(title);
}

// Needs menu_ to exist already. Returns null if the button can't be made, and callers check for
// that.
engine::SpriteMenuItem* PauseScreen::addButton(const char* frame, const char* name,
                                               void (PauseScreen::*press)()) {
    engine::SpriteMenuItem* button =
        stagekit::frameButton(frame, [this, press](engine::Ref*) { (this->*press)(); });
    if (button == nullptr)
        return nullptr;
    button->setName(name);
    menu_->addChild(button);
    return button;
}

void PauseScreen::drawPauseMenu() {
    const engine::Size win = stagekit::winSize();
    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return;
    menu_->setPosition(0, 0);
    addChild(menu_);
    Settings* settings = Settings::getInstance();
    // The first picture reflects the stored setting; later presses swap it.
    musicToggle_ = addButton(settings->isMusicEnabled() ? "butt_musicon.png" : "butt_musicoff.png",
                             "musicBtn", &PauseScreen::onMusicBtnToggled);
    soundToggle_ = addButton(settings->isSoundEnabled() ? "butt_soundon.png" : "butt_soundoff.png",
                             "soundBtn", &PauseScreen::onSoundBtnToggled);
    if (musicToggle_ != nullptr) {
        const engine::Size size = musicToggle_->getContentSize();
        // In a 320 x 480 window with buttons of 60 x 40, music is at (134, 340) and sound, placed
        // relative to it, at (209, 340).
        musicToggle_->setPosition(win.width / 2 - size.width / 2 + 4, win.height / 2 + size.height * 2.5f);
        if (soundToggle_ != nullptr)
            soundToggle_->setPosition(musicToggle_->getPositionX() + size.width * 1.25f,
                                      musicToggle_->getPositionY());
    }
    drawGameButton();
}

void PauseScreen::drawGameButton() {
    const engine::Size win = stagekit::winSize();
    // The buttons are stacked downward from the music switch. With that switch at 340 and buttons
    // 40 high, continue is at 268, retry at 208 and give up at 156. Without retry, give up moves
    // up to 208, so no gap is left.
    const float musicY = musicToggle_ != nullptr ? musicToggle_->getPositionY() : win.height / 2;
    auto place = [&](engine::SpriteMenuItem* button, float heights) {
        if (button != nullptr)
            button->setPosition(win.width / 2, musicY - button->getContentSize().height * heights);
    };
    place(addButton("butt_continue.png", "continueBtn", &PauseScreen::onContinueBtnClicked), 1.8f);
    if (mode_ == ContinueRetryGiveUp || mode_ == ContinueRetry)
        place(addButton("butt_retry.png", "retryBtn", &PauseScreen::onRetryBtnClicked), 3.3f);
    if (mode_ == ContinueRetryGiveUp || mode_ == ContinueGiveUp)
        place(addButton("butt_giveup.png", "leaveBtn", &PauseScreen::onLeaveBtnClicked),
              mode_ == ContinueRetryGiveUp ? 4.6f : 3.3f);
}

void PauseScreen::onMusicBtnToggled() {
    GFAudio::playSound(kPressSound);
    Settings* settings = Settings::getInstance();
    if (settings->isMusicEnabled()) {
        GFAudio::stopBackgroundMusic();
        settings->setMusicEnabled(false);
        stagekit::setButtonFrame(musicToggle_, "butt_musicoff.png");
    } else {
        // Switched on before the delegate is asked to play, so playback that consults the setting
        // finds music enabled.
        settings->setMusicEnabled(true);
        if (delegate_ != nullptr)
            delegate_->playBackgroundMusic();
        stagekit::setButtonFrame(musicToggle_, "butt_musicon.png");
    }
}

// Needs no delegate: sounds stopped here are not resumed when the switch goes back on, only the
// setting and the picture change.
void PauseScreen::onSoundBtnToggled() {
    GFAudio::playSound(kPressSound);
    Settings* settings = Settings::getInstance();
    if (settings->isSoundEnabled()) {
        GFAudio::stopAllSound();
        settings->setSoundEnabled(false);
        stagekit::setButtonFrame(soundToggle_, "butt_soundoff.png");
    } else {
        settings->setSoundEnabled(true);
        stagekit::setButtonFrame(soundToggle_, "butt_soundon.png");
    }
}

void PauseScreen::onContinueBtnClicked() {
    // Disabled first, so a second tap can't report another press. The delegate's call comes last
    // here and in the two handlers below, so none of them touches the overlay again if the
    // delegate removes it.
    setEnabled(false);
    if (delegate_ != nullptr)
        delegate_->onPauseContinueBtnClicked();
}

void PauseScreen::onRetryBtnClicked() {
    setEnabled(false);
    if (delegate_ != nullptr)
        delegate_->onPauseRetryBtnClicked();
}

void PauseScreen::onLeaveBtnClicked() {
    setEnabled(false);
    if (delegate_ != nullptr)
        delegate_->onPauseLeaveBtnClicked();
}

void PauseScreen::setEnabled(bool enabled) {
    if (menu_ != nullptr)
        menu_->setEnabled(enabled);
}
