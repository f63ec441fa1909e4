/*
 * Runs the gear's column of buttons: two check boxes tied to the stored music and sound settings,
 * a pet collection button and an "etc" button. setupMsgBox() puts them in one container, and
 * popup() and close() show or hide the popup and enable or disable that container together. The
 * toggles write to Settings, the "etc" press goes to the delegate, and the pet button changes the
 * scene itself.
 */
#include "ui/SettingPopup.h"

#include "MenuState.h"
#include "Settings.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/scene/Create.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "petbox/PetDexUI.h"
#include "ui/ButtonQM.h"
#include "ui/RefReleaser.h"
#include "ui/SceneChange.h"
#include "ui/SettingPopupDelegate.h"
#include "utils/GFAudio.h"

namespace {
constexpr const char* kPressSound = "buttonpress.mp3";
constexpr const char* kMusic = "BG01.mp3";
using TextureType = engine::ui::Widget::TextureType;
}  // namespace

SettingPopup* SettingPopup::create() {
    return engine::makeRef<SettingPopup>();
}

bool SettingPopup::init() {
    // The base class must run first, since the blocking layout hidden below belongs to it.
    if (!Popup::init())
        return false;
    if (blockingLayout_ != nullptr)
        blockingLayout_->setVisible(false);
    setVisible(false);
    return true;
}

void SettingPopup::addSpriteFrameToCache() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("menuUI.plist");
}

std::string SettingPopup::getBackgroundSpriteFrameName() {
    return "butt_gearopen.png";
}

void SettingPopup::preloadSound() {
    GFAudio::preloadSound(kPressSound);
}

void SettingPopup::setupMsgBox() {
    const engine::Size size = getContentSize();
    container_ = engine::ui::Widget::create();
    // With no container there are no buttons: the button members stay null, and popup() and
    // close() check for that.
    if (container_ == nullptr)
        return;
    container_->setPosition(engine::Vec2(0, 0));
    // Starts disabled to match the hidden popup; popup() enables it.
    container_->setEnabled(false);
    container_->setCascadeOpacityEnabled(true);
    addChild(container_);

    // The extra reference keeps the box valid for this class apart from the container's hold on
    // it. Passing false selects RefReleaser, which gives the reference back at once when the
    // pointer is reset.
    musicCheckBox_ = WrapRetained(
        engine::ui::CheckBox::create("butt_musicoff.png", "butt_musicon.png", TextureType::FRAME), false);
    soundCheckBox_ = WrapRetained(
        engine::ui::CheckBox::create("butt_soundoff.png", "butt_soundon.png", TextureType::FRAME), false);
    // y moves down by 1.1 times the height of the button about to be placed. With a height of 200
    // and buttons 40 high, the centres are at 180, 136, 92 and 48. A step is taken only for a
    // button that exists, so a missing pet button leaves no gap.
    float y = size.height * 0.9f;
    if (musicCheckBox_) {
        musicCheckBox_->setPosition(size.width * 0.5f, y);
        musicCheckBox_->setSelected(Settings::getInstance()->isMusicEnabled());
        musicCheckBox_->addEventListener(
            [this](engine::Ref*, engine::ui::CheckBoxEventType) { onMusicToggled(); });
        container_->addChild(musicCheckBox_.get());
    }
    if (soundCheckBox_) {
        y -= soundCheckBox_->getContentSize().height * 1.1f;
        soundCheckBox_->setPosition(size.width * 0.5f, y);
        soundCheckBox_->setSelected(Settings::getInstance()->isSoundEnabled());
        soundCheckBox_->addEventListener(
            [this](engine::Ref*, engine::ui::CheckBoxEventType) { onSoundToggled(); });
        container_->addChild(soundCheckBox_.get());
    }

    petDexButton_ = ButtonQM::create("butt_petdex.png", "", "", TextureType::FRAME);
    if (petDexButton_ != nullptr) {
        y -= petDexButton_->getContentSize().height * 1.1f;
        petDexButton_->setPosition(size.width * 0.5f, y);
        // On the pet collection screen the button would lead to the same screen, so it is disabled
        // and gets no listener. The choice is made once, when the popup is built.
        if (menuState == MenuState::kPetDex)
            petDexButton_->setEnabled(false);
        else
            petDexButton_->addClickEventListener([this](engine::Ref*) { onPetDexBtnPressed(); });
        container_->addChild(petDexButton_);
    }
    etcButton_ = ButtonQM::create("butt_etc.png", "", "", TextureType::FRAME);
    if (etcButton_ != nullptr) {
        y -= etcButton_->getContentSize().height * 1.1f;
        etcButton_->setPosition(size.width * 0.5f, y);
        etcButton_->addClickEventListener([this](engine::Ref*) { onEtcBtnPressed(); });
        container_->addChild(etcButton_);
    }
}

void SettingPopup::popup(bool, engine::CallFunc* callback) {
    setVisible(true);
    if (container_ != nullptr) {
        container_->setVisible(true);
        container_->setEnabled(true);
    }
    // Runs before popup() returns, so the caller must be ready for it by then.
    if (callback != nullptr)
        callback->execute();
}

void SettingPopup::close(bool, engine::CallFunc* callback) {
    setVisible(false);
    if (container_ != nullptr) {
        container_->setVisible(false);
        container_->setEnabled(false);
    }
    if (callback != nullptr)
        callback->execute();
}

void SettingPopup::onEtcBtnPressed() {
    GFAudio::playSound(kPressSound);
    if (delegate_ != nullptr)
        delegate_->onEtcBtnPressed();
}

void SettingPopup::onMusicToggled() {
    GFAudio::playSound(kPressSound);
    Settings* settings = Settings::getInstance();
    // The stored setting decides the direction, not the event type, which the listener ignores.
    // setSelected() then makes the box agree with the setting even if the tap had left it
    // otherwise.
    if (settings->isMusicEnabled()) {
        GFAudio::stopBackgroundMusic();
        settings->setMusicEnabled(false);
        musicCheckBox_->setSelected(false);
    } else {
        settings->setMusicEnabled(true);
        GFAudio::playBackgroundMuisc(kMusic, true);
        musicCheckBox_->setSelected(true);
    }
}

void SettingPopup::onSoundToggled() {
    GFAudio::playSound(kPressSound);
    Settings* settings = Settings::getInstance();
    // Works like onMusicToggled(), but turning sound on starts nothing, as effects play on demand.
    if (settings->isSoundEnabled()) {
        GFAudio::stopAllSound();
        settings->setSoundEnabled(false);
        soundCheckBox_->setSelected(false);
    } else {
        settings->setSoundEnabled(true);
        soundCheckBox_->setSelected(true);
    }
}

void SettingPopup::onPetDexBtnPressed() {
    GFAudio::playSound(kPressSound);
    // Set before the scene is built, so a SettingPopup set up for it finds kPetDex and disables
    // its own pet button.
    menuState = MenuState::kPetDex;
    // The local pointer keeps the scene alive until the fade has been handed over.
    std::shared_ptr<engine::Scene> scene = PetDexUI::createScene();
    replaceSceneWithFade(scene.get());
}
