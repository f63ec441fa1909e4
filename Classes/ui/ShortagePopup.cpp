/*
 * Lays out a popup with a header, a picture and a back button, and runs its closing. The picture's
 * frame name and the closing notice come from getPictureFrameName() and notifyClosed(), which are
 * not defined here. A back press leads to close(), with the sound in beforeClose() and the notice
 * in afterClose().
 */
#include "ui/ShortagePopup.h"

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "utils/GFAudio.h"

namespace {
constexpr const char* kBackSound = "buttonback.mp3";
}

void ShortagePopup::preloadSound() {
    GFAudio::preloadSound(kBackSound);
}

void ShortagePopup::setupMsgBox() {
    setupPopupHeader();
    const engine::Size size = getContentSize();
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(getPictureFrameName())) {
        picture->setPosition(size.width * 0.5f, size.height * 0.5f + 10.0f);
        addChild(picture);
    }
    menu_ = engine::Menu::create();
    // The header and picture stay, but there is no back button.
    if (menu_ == nullptr)
        return;
    menu_->setPosition(0, 0);
    addChild(menu_);
    if (auto* back = engine::SpriteMenuItem::createWithFrames("butt_back2.png", "", "",
                                                              [this](engine::Ref*) { onBackBtnPressed(); })) {
        back->setPosition(size.width * 0.5f, back->getContentSize().height);
        back->setName("backBtn");
        menu_->addChild(back);
    }
}

void ShortagePopup::onBackBtnPressed() {
    // Disabled first, so a second tap during the closing cannot call close() again.
    menu_->setEnabled(false);
    close(true, nullptr);
}

void ShortagePopup::beforeClose() {
    GFAudio::playSound(kBackSound);
}

void ShortagePopup::afterClose() {
    // Sent before the base class finishes the closing, while the popup is still intact.
    notifyClosed();
    Popup::afterClose();
}
