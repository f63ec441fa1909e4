/*
 * Lays out the boss reward popup and reports its end in two steps. The button only tells the
 * delegate, whose part it is to close the popup; afterClose() then sends the signal, so a close
 * without the button sends it too.
 */
#include "worldmap/BossKilledPopup.h"

#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "utils/LangDict.h"
#include "utils/SemaphoreSTManager.h"

BossKilledPopup* BossKilledPopup::create() {
    return engine::makeRef<BossKilledPopup>();
}

std::string BossKilledPopup::getHeaderText() {
    return LangDict::Instance()->getLocalizedString("Congrats you beat a Boss!");
}

engine::Label* BossKilledPopup::setupPopupContent() {
    engine::Label* label = Popup::setupPopupContent();
    const engine::Size size = getContentSize();
    // The base places the label first; this moves it to one and a half label heights below the top
    // edge.
    if (label != nullptr)
        label->setPosition(size.width * 0.5f, size.height - 1.5f * label->getContentSize().height);
    if (engine::Sprite* reward = engine::Sprite::createWithSpriteFrameName("gemrewardthree.png")) {
        reward->setPosition(size.width * 0.5f, size.height * 0.5f + 10.0f);
        addChild(reward, 1);
    }
    menu_ = engine::Menu::create();
    // Without a menu there is no button, but the popup still opens.
    if (menu_ != nullptr) {
        menu_->setPosition(0, 0);
        addChild(menu_);
        if (auto* button = engine::SpriteMenuItem::createWithFrames(
                "butt_imawesome.png", "", "", [this](engine::Ref*) { onBackBtnPressed(); })) {
            button->setPosition(size.width * 0.5f, button->getContentSize().height);
            button->setName("backBtn");
            menu_->addChild(button);
        }
    }
    return label;
}

void BossKilledPopup::onBackBtnPressed() {
    // One press is one close: a second tap during the slide-out must not tell the owner again.
    if (menu_ != nullptr)
        menu_->setEnabled(false);
    if (delegate_ != nullptr)
        delegate_->onBossKilledPopupBackBtnPressed();
}

void BossKilledPopup::afterClose() {
    // The base call removes the popup and may free it, so the signal after it uses no member of
    // this object.
    Popup::afterClose();
    SemaphoreSTManager::Instance()->signal(kClosedSignal, true, true);
}
