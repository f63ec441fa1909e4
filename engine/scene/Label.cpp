/*
 * Turns UTF-8 text into measured, wrapped lines and, for bitmap fonts, into letter sprites. The
 * text is decoded into codePoints_, from which layout() builds letters_ and the lines_ that index
 * into it. Widths and heights come from the bitmap font when there is one, otherwise from
 * estimates based on the font size. Setters that affect text, font, size or alignment end in
 * layout(), which also sets the content size. getLetter() creates sprites on demand, and layout()
 * then moves or removes them.
 */
#include "engine/scene/Label.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Assets.h"
#include "engine/scene/BMFont.h"
#include "engine/scene/Create.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// Tolerance for rounding, so that a line whose summed width should equal the limit does not wrap.
constexpr float kWrapSlack = 1e-4f;
// Without a bitmap font, code points from here up advance by the full font size and lower ones by
// 0.6 of it.
constexpr char32_t kWideFrom = 0x2E80;
constexpr char32_t kReplacement = 0xFFFD;

// Invalid or truncated sequences read as U+FFFD, one byte at a time.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // The lead byte tells how many continuation bytes follow, and its remaining bits start the
        // code point.
        const unsigned char c = p[i];
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text: a lone C3 at the end needs one more
        // byte and fails here.
        bool ok = i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char cc = p[i + k];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // kMin holds the smallest value each length may encode, so the overlong C0 80 (value 0,
        // minimum 0x80) is refused, as are surrogates and values above 0x10FFFF.
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Skipping a single byte lets reading resume at the next valid one: E2 82 41 gives two
            // U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The reverse of decodeUtf8(): 0x20AC becomes E2 82 AC. There is no range check, because the code
// points it gets have passed through decodeUtf8().
std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Null is possible only when placeholders are off; callers treat it as failure.
BMFont* loadFont(const std::string& fntPath) {
    if (BMFont* font = BMFont::load(fntPath))
        return font;
    if (!Assets::usesPlaceholders())
        return nullptr;
    log("Label: %s not readable; using 8 x 16 placeholder glyphs", fntPath.c_str());
    return BMFont::placeholder();
}
}  // namespace

// ------------------------------------------------------------------ creation

Label* Label::createWithBMFont(const std::string& fntPath, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth) {
    return detail::createWith<Label>(
        [&](Label& l) { return l.initBMFont(fntPath, text, hAlignment, maxLineWidth); });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontPath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return detail::createWith<Label>([&](Label& l) {
        return l.initTTF(text, fontPath, fontSize, dimensions, hAlignment, vAlignment, true);
    });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    return detail::createWith<Label>([&](Label& l) {
        return l.initTTF(text, fontName, fontSize, dimensions, hAlignment, vAlignment, false);
    });
}

Label::Label() {
    anchorPoint_ = Vec2::ANCHOR_MIDDLE;
}

Label::~Label() = default;

bool Label::initTTF(const std::string& text, const std::string& fontPath, float fontSize,
                    const Size& dimensions, TextHAlignment h, TextVAlignment v, bool checkFile) {
    // A missing file is logged but does not fail creation, since the metrics use the size alone.
    // System font names are not paths, so that factory passes false.
    if (checkFile && !FileUtils::getInstance()->isFileExist(fontPath)) {
        log("Label::createWithTTF: font %s not found; the headless metrics need none", fontPath.c_str());
    }
    ttfPath_ = fontPath;
    // A size of 0 is valid and makes advances and line height 0.
    ttfSize_ = fontSize > 0 ? fontSize : 0;
    dimensions_ = dimensions;
    hAlignment_ = h;
    vAlignment_ = v;
    text_ = text;
    codePoints_ = decodeUtf8(text);
    layout(true);
    return true;
}

bool Label::initBMFont(const std::string& fntPath, const std::string& text, TextHAlignment h,
                       float maxLineWidth) {
    // The font is resolved before any member changes. On failure the factory deletes the label and
    // returns null.
    BMFont* font = loadFont(fntPath);
    if (!font) {
        log("Label::createWithBMFont: cannot read %s", fntPath.c_str());
        return false;
    }
    font_ = font;
    bmFontPath_ = fntPath;
    hAlignment_ = h;
    maxLineWidth_ = maxLineWidth > 0 ? maxLineWidth : 0;
    text_ = text;
    codePoints_ = decodeUtf8(text);
    layout(true);
    return true;
}

// ------------------------------------------------------------------ settings

void Label::setString(const std::string& text) {
    text_ = text;
    // layout() reads codePoints_ and not text_, so the two must be updated together before it
    // runs.
    codePoints_ = decodeUtf8(text);
    layout(true);
}

// Newlines are counted here but get no letter, so these positions can differ from getLetter()
// indices: "a\nb" has length 3, yet "b" is letter 1.
int Label::getStringLength() const {
    return static_cast<int>(codePoints_.size());
}

bool Label::setBMFontFilePath(const std::string& fntPath) {
    BMFont* font = loadFont(fntPath);
    if (!font) {
        log("Label::setBMFontFilePath: cannot read %s; the font stays", fntPath.c_str());
        return false;
    }
    font_ = font;
    bmFontPath_ = fntPath;
    // Glyph sizes and pages may all differ in the new font, so the lines are rebuilt and the looks
    // of existing letter sprites are reset.
    layout(true);
    return true;
}

void Label::setMaxLineWidth(float width) {
    // 0 means no limit. The value has no effect while dimensions_ has a width.
    maxLineWidth_ = width > 0 ? width : 0;
    layout(false);
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(width > 0 ? width : 0, height > 0 ? height : 0);
    layout(false);
}

void Label::setAlignment(TextHAlignment hAlignment) {
    hAlignment_ = hAlignment;
    // Letter positions depend on the alignment and are updated in layout(). Passing false keeps
    // the colours, scales and actions given to letters.
    layout(false);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    layout(false);
}

// The effect is only stored and does not enter the metrics, so no layout is needed. The last
// argument is ignored.
void Label::enableShadow(const Color4B& color, const Size& offset, int) {
    shadowEnabled_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    outlineEnabled_ = true;
    outlineColor_ = color;
    outlineSize_ = outlineSize;
}

void Label::disableEffect() {
    shadowEnabled_ = false;
    outlineEnabled_ = false;
}

// ------------------------------------------------------------------ metrics

float Label::unitScale() const {
    // Real fonts are in file pixels: with a content scale of 2, an advance of 20 becomes 10
    // points. Placeholder glyphs are in points already.
    if (!font_ || font_->isPlaceholder())
        return 1;
    return 1 / Director::getInstance()->getContentScaleFactor();
}

float Label::getLineHeight() const {
    if (font_)
        return static_cast<float>(font_->getLineHeight()) * unitScale();
    return 1.25f * ttfSize_;
}

float Label::advance(char32_t codePoint) const {
    // At size 20 a Latin letter advances 12 and a wide one 20, and a line is 25 high.
    if (!font_)
        return codePoint < kWideFrom ? 0.6f * ttfSize_ : ttfSize_;
    const BMFont::Glyph* g = font_->glyph(codePoint);
    // A letter without a glyph takes no width but keeps its place in letters_, so later indices do
    // not shift.
    if (!g) {
        font_->reportMissing(codePoint);
        return 0;
    }
    return static_cast<float>(g->xadvance) * unitScale();
}

float Label::kerning(char32_t first, char32_t second) const {
    return font_ ? static_cast<float>(font_->kerning(first, second)) * unitScale() : 0;
}

// Spaces dropped at a line break belong to no line and are missing from the result.
std::vector<std::string> Label::getLines() const {
    std::vector<std::string> out;
    for (const Line& line : lines_) {
        std::u32string text;
        for (int i : line.letters)
            text.push_back(letters_[static_cast<size_t>(i)].codePoint);
        out.push_back(encodeUtf8(text));
    }
    return out;
}

// ------------------------------------------------------------------ layout

void Label::layout(bool rebuildLetters) {
    letters_.clear();
    lines_.clear();
    // The width of the box takes precedence over the maximum line width. With neither set, lines
    // break at newlines only.
    const float limit = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;

    Line current;
    int lastSpace = -1;  // position within current.letters
    // Kerning is added between neighbours inside the range, so the first letter gets none.
    auto width = [&](const std::vector<int>& ids, size_t from, size_t to) {
        float w = 0;
        for (size_t k = from; k < to; ++k) {
            const char32_t cp = letters_[static_cast<size_t>(ids[k])].codePoint;
            if (k > from)
                w += kerning(letters_[static_cast<size_t>(ids[k - 1])].codePoint, cp);
            w += advance(cp);
        }
        return w;
    };
    auto finish = [&](Line& line) {
        line.width = width(line.letters, 0, line.letters.size());
        lines_.push_back(line);
        line = Line();
        // lastSpace is a position in the line just emptied, so it must not outlive it.
        lastSpace = -1;
    };

    // Empty text gives no lines and a text height of 0, while a single newline gives two empty
    // lines.
    bool any = !codePoints_.empty();
    for (char32_t cp : codePoints_) {
        if (cp == U'\n') {
            finish(current);
            continue;
        }
        const int id = static_cast<int>(letters_.size());
        // The line stays -1 for a space dropped at a break; getLetter() and the sprite update
        // below test for that.
        letters_.push_back(Letter{cp, -1, 0});
        // The first pass may move the last word down. If that word plus the new letter is still
        // too wide, the second pass breaks inside the word. An empty line accepts any letter, so
        // one wider than the limit gets a line to itself.
        for (int pass = 0; pass < 2 && limit > 0 && !current.letters.empty(); ++pass) {
            const char32_t prev = letters_[static_cast<size_t>(current.letters.back())].codePoint;
            const float w =
                width(current.letters, 0, current.letters.size()) + kerning(prev, cp) + advance(cp);
            if (w <= limit + kWrapSlack)
                break;
            if (cp == U' ')
                break;  // handled below: the space itself is the break
            // With a limit of 50 and advances of 10, "abc defg" overflows at "e": "abc" is
            // finished, "d" is carried down and "e" joins it.
            if (lastSpace >= 0) {
                // Break at the last space, which is dropped; the word after it moves down.
                std::vector<int> carry(current.letters.begin() + lastSpace + 1, current.letters.end());
                current.letters.resize(static_cast<size_t>(lastSpace));
                // The carried letters had to be copied before this, because finish() empties the
                // line.
                finish(current);
                current.letters = carry;
            } else {
                finish(current);
            }
        }
        if (cp == U' ' && limit > 0 && !current.letters.empty()) {
            const char32_t prev = letters_[static_cast<size_t>(current.letters.back())].codePoint;
            const float w =
                width(current.letters, 0, current.letters.size()) + kerning(prev, cp) + advance(cp);
            // With the same numbers, the space after "abcde" would make 60, so it ends the line
            // and vanishes. A second space would start the next line.
            if (w > limit + kWrapSlack) {
                finish(current);  // the overflowing space is the break and is dropped
                continue;
            }
        }
        // Taken before the push, the size is the index the space is about to get.
        if (cp == U' ')
            lastSpace = static_cast<int>(current.letters.size());
        current.letters.push_back(id);
    }
    if (any)
        finish(current);

    // Pen positions, line by line.
    float widest = 0;
    for (size_t l = 0; l < lines_.size(); ++l) {
        const Line& line = lines_[l];
        float pen = 0;
        for (size_t k = 0; k < line.letters.size(); ++k) {
            Letter& letter = letters_[static_cast<size_t>(line.letters[k])];
            // The same kerning rule as in width(), so the pen ends at line.width.
            if (k > 0)
                pen +=
                    kerning(letters_[static_cast<size_t>(line.letters[k - 1])].codePoint, letter.codePoint);
            letter.line = static_cast<int>(l);
            letter.x = pen;
            pen += advance(letter.codePoint);
        }
        widest = std::max(widest, line.width);
    }
    const float textHeight = getLineHeight() * static_cast<float>(lines_.size());
    Size size(widest, textHeight);
    // A fixed dimension replaces the measured one, even when the text is larger than the box.
    if (dimensions_.width > 0)
        size.width = dimensions_.width;
    if (dimensions_.height > 0)
        size.height = dimensions_.height;
    setContentSize(size);
    // textTop_ is the height of the first line's top above the bottom edge. For a box 100 high and
    // text 40 high it is 100 at the top, 70 centred and 40 at the bottom.
    switch (vAlignment_) {
        case TextVAlignment::TOP:
            textTop_ = size.height;
            break;
        case TextVAlignment::CENTER:
            textTop_ = (size.height + textHeight) / 2;
            break;
        case TextVAlignment::BOTTOM:
            textTop_ = textHeight;
            break;
    }

    // Letters already handed out follow the new layout; setString also resets their looks.
    std::vector<int> gone;
    for (auto& [index, sprite] : letterSprites_) {
        // A sprite that someone took out of the label is forgotten, not added back.
        const bool alive = sprite->getParent() == this;
        const Letter* letter =
            index < static_cast<int>(letters_.size()) ? &letters_[static_cast<size_t>(index)] : nullptr;
        // This lookup covers what placeLetter() dereferences unchecked: a letter that has both a
        // line and a glyph.
        const BMFont::Glyph* g =
            letter && font_ && letter->line >= 0 ? font_->glyph(letter->codePoint) : nullptr;
        if (!alive || !g || g->width <= 0 || g->height <= 0) {
            // Collected first and erased after the loop, since erasing an entry here would
            // invalidate the iteration.
            gone.push_back(index);
            continue;
        }
        if (rebuildLetters) {
            sprite->stopAllActions();
            sprite->setVisible(true);
            sprite->setOpacity(255);
            sprite->setColor(Color3B::WHITE);
            sprite->setScale(1);
            sprite->setRotation(0);
        }
        placeLetter(index, sprite.get());
    }
    for (int index : gone) {
        // The local reference keeps the sprite alive after its map entry is erased, until
        // removeChild() is done.
        RefPtr<Sprite> sprite = letterSprites_[index];
        letterSprites_.erase(index);
        if (sprite->getParent() == this)
            removeChild(sprite.get(), true);
    }
}

// Requires a bitmap font, a valid index, a letter with a line and a glyph for it; layout() and
// getLetter() check this before calling.
void Label::placeLetter(int index, Sprite* sprite) const {
    const Letter& letter = letters_[static_cast<size_t>(index)];
    const BMFont::Glyph& g = *font_->glyph(letter.codePoint);
    const float unit = unitScale();
    const Line& line = lines_[static_cast<size_t>(letter.line)];
    float offset = 0;
    if (hAlignment_ == TextHAlignment::CENTER)
        offset = (contentSize_.width - line.width) / 2;
    if (hAlignment_ == TextHAlignment::RIGHT)
        offset = contentSize_.width - line.width;
    const float w = static_cast<float>(g.width) * unit;
    const float h = static_cast<float>(g.height) * unit;
    sprite->setTexture(font_->pageTexture(g.page));
    sprite->setTextureRect(Rect(static_cast<float>(g.x) * unit, static_cast<float>(g.y) * unit, w, h));
    const float lineTop = textTop_ - getLineHeight() * static_cast<float>(letter.line);
    // The position is the glyph's centre, and yoffset counts down from the top of the line: top
    // 70, yoffset 4 and height 10 give y = 61.
    sprite->setPosition(offset + letter.x + static_cast<float>(g.xoffset) * unit + w / 2,
                        lineTop - static_cast<float>(g.yoffset) * unit - h / 2);
}

Sprite* Label::getLetter(int index) {
    if (!font_) {
        logLine("Label::getLetter: letters exist for bitmap fonts only");
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(letters_.size()))
        return nullptr;
    // The same sprite is returned as long as it is still a child of the label; once removed, it is
    // replaced by a new one.
    if (auto it = letterSprites_.find(index); it != letterSprites_.end() && it->second->getParent() == this) {
        return it->second.get();
    }
    const Letter& letter = letters_[static_cast<size_t>(index)];
    const BMFont::Glyph* g = font_->glyph(letter.codePoint);
    // Spaces without area, spaces dropped at a break and characters without a glyph have no
    // sprite.
    if (letter.line < 0 || !g || g->width <= 0 || g->height <= 0)
        return nullptr;
    RefPtr<Sprite> sprite(Sprite::create());
    if (!sprite)
        return nullptr;
    placeLetter(index, sprite.get());
    // Recording the sprite lets later layouts move it, or remove it when its letter goes away.
    letterSprites_[index] = sprite;
    addChild(sprite.get());
    return sprite.get();
}

}  // namespace engine
