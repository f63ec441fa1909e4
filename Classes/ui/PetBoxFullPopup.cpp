/*
 * Fills the base popup with the box-full texts, an icon and one button whose effect depends on
 * menuState. Popup::init() calls the text, sound and content overrides, so the popup is complete
 * before its name is set. In the pet box the button goes through close(), which ends in
 * afterClose() and the delegate; elsewhere it replaces the scene.
 */
#include "ui/PetBoxFullPopup.h"

#include "MenuState.h"
#include "engine/scene/Create.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "petbox/PetBoxScreen.h"
#include "ui/PetBoxFullPopupDelegate.h"
#include "ui/SceneChange.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"

namespace {
constexpr const char* kBackSound = "buttonback.mp3";
constexpr const char* kPressSound = "buttonpress.mp3";
}  // namespace

PetBoxFullPopup* PetBoxFullPopup::create() {
    return engine::makeRef<PetBoxFullPopup>();
}

bool PetBoxFullPopup::init() {
    if (!Popup::init())
        return false;
    setName("petBoxMsgBox");
    return true;
}

void PetBoxFullPopup::preloadSound() {
    GFAudio::preloadSound(kPressSound);
    GFAudio::preloadSound(kBackSound);
}

std::string PetBoxFullPopup::getHeaderText() {
    return LangDict::Instance()->getLocalizedString("Raduzev Box is Full");
}

std::string PetBoxFullPopup::getContentText() {
    return LangDict::Instance()->getLocalizedString("Release pets or buy more grass patches");
}

engine::Label* PetBoxFullPopup::setupPopupContent() {
    engine::Label* label = Popup::setupPopupContent();
    const engine::Size size = getContentSize();
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName("icon_crampets.png")) {
        // With a popup 200 high and a label 20 high, the icon sits at y 122 and the label at 122 -
        // 36 = 86. Without the icon the label keeps the centre position the base gave it.
        icon->setPosition(size.width * 0.5f, size.height * 0.5f + 22.0f);
        addChild(icon);
        if (label != nullptr)
            label->setPosition(size.width * 0.5f,
                               icon->getPositionY() - 1.8f * label->getContentSize().height);
    }
    menu_ = engine::Menu::create();
    if (menu_ != nullptr) {
        menu_->setPosition(0, 0);
        addChild(menu_);
        if (auto* back = engine::SpriteMenuItem::createWithFrames(
                "butt_back2.png", "", "", [this](engine::Ref*) { onBackBtnPressed(); })) {
            back->setPosition(size.width * 0.5f, back->getContentSize().height);
            back->setName("backBtn");
            menu_->addChild(back);
        }
    }
    return label;
}

void PetBoxFullPopup::onBackBtnPressed() {
    // Turned off first so that a second press during the slide or the fade cannot start the action
    // again.
    menu_->setEnabled(false);
    if (menuState == MenuState::kPetBox) {
        GFAudio::playSound(kBackSound);
        close(true, nullptr);
        return;
    }
    GFAudio::playSound(kPressSound);
    menuState = MenuState::kPetBox;
    replaceSceneWithFade(PetBoxScreen::createScene(PetTypeNone));
}

void PetBoxFullPopup::afterClose() {
    // The delegate is told before the base removes the popup, since that may destroy it. The
    // pointer is not owned, so the delegate must outlive the popup or be reset to null.
    if (delegate_ != nullptr)
        delegate_->onPetBoxFullPopupClosed();
    Popup::afterClose();
}
