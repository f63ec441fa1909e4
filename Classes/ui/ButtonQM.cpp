/*
 * Keeps a base colour apart from the one the engine button displays, and builds such buttons
 * alone, in place of a loaded one, or over a list cell. The press-state hooks let the engine
 * button change its look first and then recolour it through Button::setColor, bypassing the
 * override so that the darkened tint never replaces the stored colour.
 */
#include "ui/ButtonQM.h"

#include <new>

#include "engine/base/Log.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"

ButtonQM* ButtonQM::create() {
    return engine::makeRef<ButtonQM>();
}

ButtonQM* ButtonQM::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                           TextureType textureType) {
    return engine::makeRef<ButtonQM>(normal, pressed, disabled, textureType);
}

std::shared_ptr<ButtonQM> ButtonQM::Create() {
    ButtonQM* button = new (std::nothrow) ButtonQM();
    if (button == nullptr)
        return std::shared_ptr<ButtonQM>();
    // Wrapped before init() so that a failed init releases the button through the deleter on
    // return.
    std::shared_ptr<ButtonQM> held(button, RefReleaser);
    if (!button->init())
        return std::shared_ptr<ButtonQM>();
    return held;
}

ButtonQM* ButtonQM::createAndReplaceButton(engine::ui::Button* loadedButton) {
    if (loadedButton == nullptr) {
        engine::logLine("ButtonQM::createAndReplaceButton() Error: no button to replace");
        return nullptr;
    }
    ButtonQM* button = create();
    if (button == nullptr)
        return nullptr;
    button->copyProperties(loadedButton);
    replaceFamilyPosition(button, loadedButton);
    return button;
}

std::shared_ptr<ButtonQM> ButtonQM::createPtrAndReplaceButton(engine::ui::Button* loadedButton) {
    return WrapRetained(createAndReplaceButton(loadedButton), false);
}

void ButtonQM::setColor(const engine::Color3B& color) {
    ownColor_ = color;
    Button::setColor(color);
}

void ButtonQM::onPressStateChangedToNormal() {
    Button::onPressStateChangedToNormal();
    Button::setColor(ownColor_);
}

void ButtonQM::onPressStateChangedToPressed() {
    Button::onPressStateChangedToPressed();
    // Each channel is halved and truncated: 255 becomes 127. The source is ownColor_, not the
    // colour on show, so repeated presses do not darken the button further.
    Button::setColor(engine::Color3B(static_cast<uint8_t>(ownColor_.r * 0.5f),
                                     static_cast<uint8_t>(ownColor_.g * 0.5f),
                                     static_cast<uint8_t>(ownColor_.b * 0.5f)));
}

void ButtonQM::onPressStateChangedToDisabled() {
    Button::onPressStateChangedToDisabled();
    Button::setColor(ownColor_);
}

// A clone must be a ButtonQM too, or copySpecialProperties() would have no own colour to fill in.
engine::ui::Widget* ButtonQM::createCloneInstance() const {
    return ButtonQM::create();
}

void ButtonQM::copySpecialProperties(const engine::ui::Widget* model) {
    Button::copySpecialProperties(model);
    // Only another ButtonQM has an own colour to hand over; for a plain button this step does
    // nothing.
    if (const auto* source = dynamic_cast<const ButtonQM*>(model))
        setColor(source->ownColor_);
}

std::shared_ptr<ButtonQM> ButtonQM::addCellButton(engine::Node* base, std::function<void()> onClick) {
    std::shared_ptr<ButtonQM> button = WrapRetained(ButtonQM::create(), false);
    if (!button || base == nullptr)
        return nullptr;
    const engine::Size baseSize = base->getContentSize();
    button->setName("cellButton");
    // Turned off before the size is set, so that the size holds instead of following the button's
    // content. The base's size is read once; later resizing of the base is not followed.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(baseSize);
    button->setSwallowTouches(false);
    button->setPosition(baseSize.width / 2, baseSize.height / 2);
    // Calling an empty std::function throws, so a cell without an action is checked for at the
    // click.
    button->addClickEventListener([onClick = std::move(onClick)](engine::Ref*) {
        if (onClick)
            onClick();
    });
    base->addChild(button.get(), 9);
    return button;
}
