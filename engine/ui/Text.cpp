/*
 * Shows text through a Label that holds the string, colour, shadow and outline itself, while the
 * font, text area and alignment are also kept in the widget. A font change goes through
 * rebuildLabel(), which makes a new label and carries over what only the old one knew; the other
 * setters change the label in place. Changes to the string, font or text area end in
 * updateContentSizeFromRenderer(), which reads the new size back through getVirtualRendererSize().
 * The setters use label_ without a null check, so init() has to succeed before they are called.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
bool endsWith(const std::string& s, const char* suffix) {
    const std::string tail(suffix);
    // The length test must come first: the sizes are unsigned, so a shorter name would wrap the
    // start index. For "a.ttf" and ".ttf" it compares from 5 − 4 = 1; "ttf" (3 < 4) stops at the
    // length test. Case matters.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isFontFile(const std::string& name) {
    return endsWith(name, ".ttf") || endsWith(name, ".otf");
}
}  // namespace

Text::Text() = default;

Text* Text::create() {
    return makeRef<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return makeRef<Text>(text, fontName, fontSize);
}

bool Text::init() {
    return init("", "", kDefaultFontSize);
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    fontName_ = fontName;
    fontSize_ = fontSize;
    // This first label only carries the text: rebuildLabel() takes the string from label_, not
    // from a parameter, and then makes the label with the real font.
    label_ = Label::createWithSystemFont(text, "", fontSize_);
    if (!label_)
        return false;
    rebuildLabel();
    return label_ != nullptr;
}

void Text::rebuildLabel() {
    const std::string text = label_ ? label_->getString() : std::string();
    const Color4B color = label_ ? label_->getTextColor() : Color4B::WHITE;
    Label* fresh =
        isFontFile(fontName_)
            ? Label::createWithTTF(text, fontName_, fontSize_, areaSize_, hAlignment_, vAlignment_)
            : Label::createWithSystemFont(text, fontName_, fontSize_, areaSize_, hAlignment_, vAlignment_);
    // A label that cannot be made keeps the old one.
    if (!fresh)
        return;
    // Shadow and outline have no fields in the widget, so a rebuild that did not read them from
    // the old label would lose them.
    const bool hadShadow = label_ && label_->isShadowEnabled();
    const bool hadOutline = label_ && label_->isOutlineEnabled();
    if (hadShadow)
        fresh->enableShadow(label_->getShadowColor(), label_->getShadowOffset());
    if (hadOutline)
        fresh->enableOutline(label_->getOutlineColor(), label_->getOutlineSize());
    fresh->setTextColor(color);
    // Everything needed from the old label must be read before this line, as label_ may hold the
    // last reference to it.
    label_ = fresh;
    updateContentSizeFromRenderer();
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    updateContentSizeFromRenderer();
}

const std::string& Text::getString() const {
    return label_->getString();
}

int Text::getStringLength() const {
    return label_->getStringLength();
}

void Text::setFontName(const std::string& name) {
    fontName_ = name;
    rebuildLabel();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    rebuildLabel();
}

void Text::setTextColor(const Color4B& color) {
    label_->setTextColor(color);
}

const Color4B& Text::getTextColor() const {
    return label_->getTextColor();
}

void Text::setTextAreaSize(const Size& size) {
    areaSize_ = size;
    label_->setDimensions(size.width, size.height);
    updateContentSizeFromRenderer();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    hAlignment_ = alignment;
    label_->setAlignment(hAlignment_, vAlignment_);
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    vAlignment_ = alignment;
    label_->setAlignment(hAlignment_, vAlignment_);
}

void Text::enableShadow(const Color4B& color, const Size& offset) {
    label_->enableShadow(color, offset);
}

void Text::enableOutline(const Color4B& color, int outlineSize) {
    label_->enableOutline(color, outlineSize);
}

Size Text::getVirtualRendererSize() const {
    return label_ ? label_->getContentSize() : Size::ZERO;
}

Widget* Text::createCloneInstance() const {
    return Text::create();
}

void Text::copySpecialProperties(const Widget* model) {
    const auto* text = dynamic_cast<const Text*>(model);
    if (!text)
        return;
    fontName_ = text->fontName_;
    fontSize_ = text->fontSize_;
    areaSize_ = text->areaSize_;
    hAlignment_ = text->hAlignment_;
    vAlignment_ = text->vAlignment_;
    // The text and effects go onto the clone's present label first, because the closing
    // rebuildLabel() picks them up from there while taking font, area and alignment from the
    // fields above.
    label_->setString(text->getString());
    label_->setTextColor(text->getTextColor());
    if (text->label_->isShadowEnabled())
        label_->enableShadow(text->label_->getShadowColor(), text->label_->getShadowOffset());
    if (text->label_->isOutlineEnabled())
        label_->enableOutline(text->label_->getOutlineColor(), text->label_->getOutlineSize());
    rebuildLabel();
}

}  // namespace engine::ui
