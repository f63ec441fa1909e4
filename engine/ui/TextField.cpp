/*
 * Shows one of two strings, the text or the placeholder, through a single Label. Both strings live
 * in the widget and refresh() chooses between them, so the label's string is only what is on show
 * and getString() never returns the placeholder. Font changes replace the label, and each change
 * of string or font ends by adapting the content size. The colour is held by the label alone.
 */
#include "engine/ui/TextField.h"

#include "engine/ui/Text.h"

namespace engine::ui {

TextField::TextField() = default;

TextField* TextField::create() {
    return makeRef<TextField>();
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    return makeRef<TextField>(placeholder, fontName, fontSize);
}

bool TextField::init() {
    return init("", "", Text::kDefaultFontSize);
}

bool TextField::init(const std::string& placeholder, const std::string& fontName, float fontSize) {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    placeholder_ = placeholder;
    fontName_ = fontName;
    fontSize_ = fontSize;
    // Font files are not opened: the metrics do not need them.
    label_ = Label::createWithSystemFont(placeholder_, fontName_, fontSize_);
    if (!label_)
        return false;
    updateContentSizeFromRenderer();
    return true;
}

void TextField::refresh() {
    label_->setString(text_.empty() ? placeholder_ : text_);
    updateContentSizeFromRenderer();
}

void TextField::setString(const std::string& text) {
    text_ = text;
    refresh();
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

void TextField::setFontName(const std::string& name) {
    fontName_ = name;
    // Setting the unchanged size again rebuilds the label, which now picks up the new name.
    setFontSize(fontSize_);
}

void TextField::setFontSize(float size) {
    fontSize_ = size;
    // The string comes from the old label, so whichever of text and placeholder was on show stays
    // on show without another choice.
    Label* fresh = Label::createWithSystemFont(label_->getString(), fontName_, fontSize_);
    if (!fresh)
        return;
    fresh->setTextColor(label_->getTextColor());
    label_ = fresh;
    updateContentSizeFromRenderer();
}

void TextField::setTextColor(const Color4B& color) {
    label_->setTextColor(color);
}

Size TextField::getVirtualRendererSize() const {
    return label_ ? label_->getContentSize() : Size::ZERO;
}

Widget* TextField::createCloneInstance() const {
    return TextField::create();
}

void TextField::copySpecialProperties(const Widget* model) {
    const auto* field = dynamic_cast<const TextField*>(model);
    if (!field)
        return;
    text_ = field->text_;
    placeholder_ = field->placeholder_;
    fontName_ = field->fontName_;
    // fontName_ must be set by now, since the new label is made with it. That label still has the
    // clone's old string, which is why refresh() comes last.
    setFontSize(field->fontSize_);
    setTextColor(field->getTextColor());
    refresh();
}

}  // namespace engine::ui
