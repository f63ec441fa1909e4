/*
 * Draws a box from a background and a check picture whose visibility follows selected_. A
 * completed tap arrives through releaseUpEvent, which toggles the state and tells the listener,
 * while setSelected changes it silently.
 */
#include "engine/ui/CheckBox.h"

namespace engine::ui {

CheckBox::CheckBox() = default;

CheckBox* CheckBox::create() {
    return makeRef<CheckBox>();
}

CheckBox* CheckBox::create(const std::string& background, const std::string& check, TextureType type) {
    return makeRef<CheckBox>(background, check, type);
}

bool CheckBox::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    setTouchEnabled(true);
    return true;
}

bool CheckBox::init(const std::string& background, const std::string& check, TextureType type) {
    if (!init())
        return false;
    loadTextureBackGround(background, type);
    loadTextureFrontCross(check, type);
    return true;
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureType type) {
    background_.load(name, type, "CheckBox::loadTextureBackGround()");
    updateContentSizeFromRenderer();
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureType type) {
    // showCheck must follow the load, so that the new sprite takes on the current state.
    check_.load(name, type, "CheckBox::loadTextureFrontCross()");
    showCheck();
}

void CheckBox::setSelected(bool selected) {
    selected_ = selected;
    showCheck();
}

// Without a check picture only the drawing is skipped; selected_ still changes.
void CheckBox::showCheck() {
    if (Sprite* s = check_.getSprite())
        s->setVisible(selected_);
}

void CheckBox::releaseUpEvent() {
    // Handlers run by the base call may drop the last outside reference, and members are still
    // used afterwards.
    RefPtr<CheckBox> keep(this);
    Widget::releaseUpEvent();
    // Comes after the base call, so click handlers still see the old state.
    setSelected(!selected_);
    if (eventCallback_) {
        // Calls a copy, because the listener may replace eventCallback_ while it is running.
        const EventCallback callback = eventCallback_;
        callback(this, selected_ ? CheckBoxEventType::SELECTED : CheckBoxEventType::UNSELECTED);
    }
}

Widget* CheckBox::createCloneInstance() const {
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(const Widget* model) {
    const auto* box = dynamic_cast<const CheckBox*>(model);
    if (!box)
        return;
    loadTextureBackGround(box->background_.getName(), box->background_.getType());
    loadTextureFrontCross(box->check_.getName(), box->check_.getType());
    // Selects without firing; the listener itself is not copied here.
    setSelected(box->selected_);
}

}  // namespace engine::ui
