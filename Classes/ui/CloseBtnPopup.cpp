/*
 * Adds a corner X to Popup and turns a click on it into an animated close. The header set-up
 * creates the button, so closeBtn_ is null until then and its users check for that. close() also
 * disables the X itself, which covers callers that close the popup without a click.
 */
#include "ui/CloseBtnPopup.h"

#include "engine/scene/Label.h"
#include "ui/ButtonQM.h"
#include "utils/GFAudio.h"

namespace {
constexpr const char* kCloseSound = "buttonback.mp3";
}

void CloseBtnPopup::setEnabled(bool enabled) {
    if (closeBtn_ != nullptr)
        closeBtn_->setEnabled(enabled);
}

void CloseBtnPopup::close(bool animated, engine::CallFunc* callback) {
    if (closeBtn_ != nullptr)
        closeBtn_->setEnabled(false);
    Popup::close(animated, callback);
}

void CloseBtnPopup::setupMsgBox() {
    Popup::setupMsgBox();
}

std::string CloseBtnPopup::getBackgroundSpriteFrameName() {
    return "popupfat_base.png";
}

void CloseBtnPopup::preloadSound() {
    GFAudio::preloadSound(kCloseSound);
}

engine::Label* CloseBtnPopup::setupPopupHeader() {
    // The X must exist first because its height places the label. In a popup 400 high with an X 48
    // high, the label sits at 400 - 30 = 370 and the X at 400 - 32 = 368.
    setupCloseBtn();
    engine::Label* label = Popup::setupPopupHeader();
    if (label != nullptr && closeBtn_ != nullptr) {
        const engine::Size size = getContentSize();
        label->setPosition(size.width * 0.5f, size.height - closeBtn_->getContentSize().height / 1.6f);
    }
    return label;
}

void CloseBtnPopup::beforeClose() {
    GFAudio::playSound(kCloseSound);
}

ButtonQM* CloseBtnPopup::setupCloseBtn() {
    ButtonQM* button = ButtonQM::create("butt_x.png", "", "", engine::ui::Widget::TextureType::FRAME);
    if (button == nullptr)
        return nullptr;
    const engine::Size size = getContentSize();
    const engine::Size buttonSize = button->getContentSize();
    button->setPosition(size.width - buttonSize.width / 1.5f, size.height - buttonSize.height / 1.5f);
    button->addClickEventListener([this](engine::Ref*) { onCloseBtnPressed(); });
    button->setName("closeBtn");
    addChild(button);
    // A plain pointer without a reference of its own: it is valid only while the button stays a
    // child.
    closeBtn_ = button;
    return button;
}

void CloseBtnPopup::onCloseBtnPressed() {
    if (closeBtn_ != nullptr)
        closeBtn_->setEnabled(false);
    close(true, nullptr);
}
