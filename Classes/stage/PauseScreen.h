#pragma once
#include "engine/scene/Node.h"

namespace engine {
class Menu;
class SpriteMenuItem;
}  // namespace engine
class PauseScreenDelegate;

// The pause overlay over a blurred capture of the stage: music and sound switches and the buttons
// that continue, retry or give up. It decides nothing; every press goes to its delegate.
class PauseScreen : public engine::Node {
public:
    enum PauseMode {
        ContinueGiveUp = 0,
        ContinueRetryGiveUp = 1,
        ContinueRetry = 2,
    };

    static PauseScreen* create(PauseMode mode);
    virtual bool init(PauseMode mode);
    using engine::Node::init;

    void setDelegate(PauseScreenDelegate* delegate) { delegate_ = delegate; }
    PauseScreenDelegate* getDelegate() const { return delegate_; }
    virtual void setEnabled(bool enabled);
    virtual void preloadSound();
    virtual void drawBackground();
    virtual void drawPauseMenu();
    virtual void drawGameButton();
    virtual void onMusicBtnToggled();
    virtual void onSoundBtnToggled();
    virtual void onContinueBtnClicked();
    virtual void onRetryBtnClicked();
    virtual void onLeaveBtnClicked();

    PauseMode getMode() const { return mode_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::SpriteMenuItem* getMusicToggle() const { return musicToggle_; }
    engine::SpriteMenuItem* getSoundToggle() const { return soundToggle_; }

protected:
    // A button of the menu, named, calling the member.
    engine::SpriteMenuItem* addButton(const char* frame, const char* name, void (PauseScreen::*press)());

    engine::Menu* menu_ = nullptr;  // child
    PauseMode mode_ = ContinueGiveUp;
    engine::SpriteMenuItem* musicToggle_ = nullptr;  // in the menu
    engine::SpriteMenuItem* soundToggle_ = nullptr;  // in the menu
    PauseScreenDelegate* delegate_ = nullptr;
};
