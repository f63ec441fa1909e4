#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/BlendProtocol.h"
#include "engine/scene/Node.h"

namespace engine {

class BMFont;
class Sprite;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A line of text in a bitmap font (".fnt") or a TrueType font; anchor (0.5, 0.5). The content size
// always follows the text: the widest line × (line height × lines), or the dimensions when they have
// a width.
//
// Headless TrueType metrics: the advance is 0.6 × size below U+2E80 and 1.0 × size from there on,
// the line height 1.25 × size. Bitmap-font values are file pixels over the content scale factor.
// Wrapping (max line width, or the dimensions' width) breaks at the last space before the limit and
// drops that space; a word wider than the limit is broken between characters; "\n" always breaks.
class Label : public Node, public BlendProtocol {
public:
    // Null, with a log line, when the font cannot be read (8 × 16 glyphs under the placeholder asset
    // policy instead).
    static Label* createWithBMFont(const std::string& fntPath, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0);
    // A missing font file logs a warning; the label is made all the same.
    static Label* createWithTTF(const std::string& text, const std::string& fontPath, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // The TrueType metrics, without a font file.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    Label();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // In code points.
    int getStringLength() const;

    // Switches to a bitmap font; false, with a log line, when it cannot be read (the font stays).
    bool setBMFontFilePath(const std::string& fntPath);
    const std::string& getBMFontFilePath() const { return bmFontPath_; }
    bool isBMFont() const { return font_ != nullptr; }
    const std::string& getTTFFontPath() const { return ttfPath_; }
    float getTTFFontSize() const { return ttfSize_; }

    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableOutline(const Color4B& color, int outlineSize = -1);
    void disableEffect();
    bool isShadowEnabled() const { return shadowEnabled_; }
    const Color4B& getShadowColor() const { return shadowColor_; }
    const Size& getShadowOffset() const { return shadowOffset_; }
    bool isOutlineEnabled() const { return outlineEnabled_; }
    const Color4B& getOutlineColor() const { return outlineColor_; }
    int getOutlineSize() const { return outlineSize_; }

    float getLineHeight() const;
    int getStringNumLines() const { return static_cast<int>(lines_.size()); }
    // The text of each line after wrapping (UTF-8).
    std::vector<std::string> getLines() const;

    // Bitmap fonts only. The index counts every code point except "\n". Null for a character without
    // a glyph or with an empty one (a space). Letters are children the label owns; setString rebuilds
    // them (their actions stop, their looks reset).
    Sprite* getLetter(int index);

    void setBlendFunc(const BlendFunc& blend) override { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }

private:
    struct Letter {
        char32_t codePoint = 0;
        int line = -1;  // -1: a space dropped at a wrap
        float x = 0;    // pen position within its line, in points
    };
    struct Line {
        std::vector<int> letters;
        float width = 0;
    };

    bool initTTF(const std::string& text, const std::string& fontPath, float fontSize, const Size& dimensions,
                 TextHAlignment h, TextVAlignment v, bool checkFile);
    bool initBMFont(const std::string& fntPath, const std::string& text, TextHAlignment h,
                    float maxLineWidth);
    float advance(char32_t codePoint) const;
    float kerning(char32_t first, char32_t second) const;
    float unitScale() const;
    void layout(bool rebuildLetters);
    void placeLetter(int index, Sprite* sprite) const;
    void dropLetterSprites();

    std::string text_;
    std::u32string codePoints_;
    RefPtr<BMFont> font_;
    std::string bmFontPath_;
    std::string ttfPath_;
    float ttfSize_ = 12;
    float maxLineWidth_ = 0;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;

    Color4B textColor_ = Color4B::WHITE;
    bool shadowEnabled_ = false;
    Color4B shadowColor_ = Color4B::BLACK;
    Size shadowOffset_;
    bool outlineEnabled_ = false;
    Color4B outlineColor_ = Color4B::BLACK;
    int outlineSize_ = 0;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;

    std::vector<Letter> letters_;
    std::vector<Line> lines_;
    float textTop_ = 0;
    std::map<int, RefPtr<Sprite>> letterSprites_;
};

}  // namespace engine
