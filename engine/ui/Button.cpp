/*
 * Keeps up to three pictures and shows the one that fits the press state. The loaders, the press
 * hooks and the zoom switch all end in showState, the one place that sets visibility and scale, so
 * pictures can be swapped even during a press. Only the normal picture feeds the content size.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

Button::Button() = default;

Button* Button::create() {
    return makeRef<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureType type) {
    return makeRef<Button>(normal, pressed, disabled, type);
}

bool Button::init() {
    if (!Widget::init())
        return false;
    // Set before the longer init loads its pictures, so that the size follows the normal one from
    // the first load.
    ignoreSize_ = true;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureType type) {
    if (!init())
        return false;
    loadTextures(normal, pressed, disabled, type);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureType type) {
    normal_.load(name, type, "Button::loadTextureNormal()");
    updateContentSizeFromRenderer();
    // The load can change which sprites exist, so the current state is applied again.
    showState(state_);
}

// Leaves the content size alone, since getVirtualRendererSize reads only the normal picture.
void Button::loadTexturePressed(const std::string& name, TextureType type) {
    pressed_.load(name, type, "Button::loadTexturePressed()");
    showState(state_);
}

void Button::loadTextureDisabled(const std::string& name, TextureType type) {
    disabled_.load(name, type, "Button::loadTextureDisabled()");
    showState(state_);
}

Sprite* Button::getShownRenderer() const {
    if (state_ == State::PRESSED && pressed_.isLoaded())
        return pressed_.getSprite();
    if (state_ == State::DISABLED && disabled_.isLoaded())
        return disabled_.getSprite();
    return normal_.getSprite();
}

// Applies the state again, so a change made during a press shows at once.
void Button::setPressedActionEnabled(bool enabled) {
    pressedActionEnabled_ = enabled;
    showState(state_);
}

void Button::showState(State state) {
    state_ = state;
    Sprite* shown = getShownRenderer();
    // The scale is reset on each sprite, not just the shown one; otherwise a picture hidden after
    // a press would keep its zoom.
    for (Sprite* s : {normal_.getSprite(), pressed_.getSprite(), disabled_.getSprite()}) {
        if (!s)
            continue;
        s->setVisible(s == shown);
        s->setScale(1.0f);
    }
    // When there is no pressed picture, `shown` is the normal one and gets the zoom instead. The
    // scale is absolute, so repeated calls do not add up.
    if (shown && state == State::PRESSED && pressedActionEnabled_)
        shown->setScale(kPressedZoom);
}

void Button::onPressStateChangedToNormal() {
    showState(State::NORMAL);
}
void Button::onPressStateChangedToPressed() {
    showState(State::PRESSED);
}
void Button::onPressStateChangedToDisabled() {
    showState(State::DISABLED);
}

Widget* Button::createCloneInstance() const {
    return Button::create();
}

// Loads the pictures again by name and type, so a missing one stays missing under the same name. A
// model that is not a Button changes nothing, and state_ is not copied here.
void Button::copySpecialProperties(const Widget* model) {
    const auto* button = dynamic_cast<const Button*>(model);
    if (!button)
        return;
    loadTextureNormal(button->normal_.getName(), button->normal_.getType());
    loadTexturePressed(button->pressed_.getName(), button->pressed_.getType());
    loadTextureDisabled(button->disabled_.getName(), button->disabled_.getType());
    setPressedActionEnabled(button->pressedActionEnabled_);
}

}  // namespace engine::ui
