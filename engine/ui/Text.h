#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A TrueType text widget on the label's headless metrics. The content size follows the text (or the
// text area when it has a width) unless fixed. A font name ending in ".ttf" or ".otf" is a font
// file (a missing one logs); any other name uses the same metrics without a file.
class Text : public Widget {
public:
    static constexpr float kDefaultFontSize = 10;

    Text();
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    // In code points.
    int getStringLength() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    // A width wraps the text at it.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return areaSize_; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return hAlignment_; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return vAlignment_; }
    // Stored on the label.
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2));
    void enableOutline(const Color4B& color, int outlineSize = 1);

    // The label that measures the text; kept outside the node tree.
    Label* getRenderer() const { return label_.get(); }

protected:
    Size getVirtualRendererSize() const override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void rebuildLabel();

    std::string fontName_;
    float fontSize_ = kDefaultFontSize;
    Size areaSize_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    RefPtr<Label> label_;
};

}  // namespace engine::ui
