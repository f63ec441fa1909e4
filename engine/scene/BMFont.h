#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Texture.h"

namespace engine {

// A bitmap font read from the text ".fnt" format: "common lineHeight base", "page id file",
// "char id x y width height xoffset yoffset xadvance" and "kerning first second amount". Values stay
// in file pixels; Label divides them by the content scale factor. Loaded fonts are cached by path.
class BMFont : public Ref {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;
        int xoffset = 0, yoffset = 0, xadvance = 0;
        int page = 0;
    };

    // Null, with a log line, when the file cannot be read or has no "common lineHeight".
    static BMFont* load(const std::string& fntPath);
    // The stand-in font of the placeholder asset policy: 8 × 16 glyphs for every character. Its
    // values are points already, not file pixels.
    static BMFont* placeholder();
    static void purgeCache();

    bool init() { return true; }
    bool parse(const std::string& text, const std::string& nameForLog);

    const std::string& getPath() const { return path_; }
    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    // Null when the font has no glyph for the code point.
    const Glyph* glyph(char32_t codePoint) const;
    int kerning(char32_t first, char32_t second) const;
    // The picture of a page; a placeholder when it is absent headless.
    Texture* pageTexture(int page) const;
    bool isPlaceholder() const { return placeholder_; }
    // Logs a missing glyph once per font and code point.
    void reportMissing(char32_t codePoint) const;

private:
    std::string path_;
    int lineHeight_ = 0;
    int base_ = 0;
    std::map<char32_t, Glyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, int> kernings_;
    std::map<int, std::string> pages_;
    mutable std::map<int, RefPtr<Texture>> pageTextures_;
    mutable std::set<char32_t> reported_;
    bool placeholder_ = false;
};

}  // namespace engine
