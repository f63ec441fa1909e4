#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A text box for display only: it never opens an input method. It shows its text, or the
// placeholder while the text is empty, on the TrueType metrics; the content size follows what it
// shows unless fixed.
class TextField : public Widget {
public:
    TextField();
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& placeholder, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return label_->getTextColor(); }

    // What is on show (the text, or the placeholder); kept outside the node tree.
    Label* getRenderer() const { return label_.get(); }

protected:
    Size getVirtualRendererSize() const override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void refresh();

    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 10;
    RefPtr<Label> label_;
};

}  // namespace engine::ui
