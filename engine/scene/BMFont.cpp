/*
 * Parses text font descriptions into tables of glyphs, kernings and page names, and shares the
 * parsed fonts through a cache keyed by resolved path. load() resolves the name, looks in the
 * cache, and otherwise parses and stores the font. Page pictures are fetched on demand by
 * pageTexture() and kept per font. The placeholder font has empty tables; glyph() answers for it
 * from two fixed glyphs.
 */
#include "engine/scene/BMFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Assets.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// The cache holds a reference to each font, so a pointer from load() stays valid until
// purgeCache() even if the caller does not retain it.
std::map<std::string, RefPtr<BMFont>>& cache() {
    static std::map<std::string, RefPtr<BMFont>> fonts;
    return fonts;
}

RefPtr<BMFont>& placeholderFont() {
    static RefPtr<BMFont> font;
    return font;
}

// The key=value pairs of one line; quoted values keep their spaces.
std::map<std::string, std::string> fields(const std::string& line, std::string& tag) {
    std::map<std::string, std::string> out;
    size_t i = 0;
    const size_t n = line.size();
    auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
    };
    skipSpace();
    const size_t tagStart = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        ++i;
    tag = line.substr(tagStart, i - tagStart);
    while (i < n) {
        skipSpace();
        const size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            ++i;
        const std::string key = line.substr(keyStart, i - keyStart);
        // A word without '=' becomes a key with an empty value. At the end of the line the key is
        // empty and nothing is stored.
        if (i >= n || line[i] != '=') {
            if (!key.empty())
                out[key] = std::string();
            continue;
        }
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            // Without a closing quote the rest of the line is the value. In size=32 face="My Font"
            // the quotes are dropped and the space is kept.
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string::npos ? n : close;
            value = line.substr(i + 1, end - i - 1);
            i = close == std::string::npos ? n : close + 1;
        } else {
            const size_t valueStart = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        if (!key.empty())
            out[key] = value;
    }
    return out;
}

// A missing field and one that is not a number both read as 0; `present` lets the caller tell a
// missing field from a real 0.
int intField(const std::map<std::string, std::string>& f, const char* key, bool* present = nullptr) {
    auto it = f.find(key);
    if (present)
        *present = it != f.end();
    return it == f.end() ? 0 : static_cast<int>(std::strtol(it->second.c_str(), nullptr, 10));
}

// The slash is kept so that a file name can be appended: "fonts/a.fnt" gives "fonts/", and a bare
// name gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

BMFont* BMFont::load(const std::string& fntPath) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = fntPath.empty() ? std::string() : files->fullPathForFilename(fntPath);
    if (full.empty()) {
        log("BMFont: %s not found", fntPath.c_str());
        return nullptr;
    }
    // Looking up by the resolved path lets two names for the same file share one font.
    if (auto it = cache().find(full); it != cache().end())
        return it->second.get();
    // The local reference owns the font while it is parsed. On failure it is released on return
    // and nothing is cached, so a later load() reads the file again.
    RefPtr<BMFont> font(makeRef<BMFont>());
    font->path_ = full;
    if (!font->parse(files->getStringFromFile(full), fntPath))
        return nullptr;
    cache()[full] = font;
    return font.get();
}

BMFont* BMFont::placeholder() {
    RefPtr<BMFont>& font = placeholderFont();
    if (!font) {
        font = makeRef<BMFont>();
        font->placeholder_ = true;
        font->path_ = "(placeholder font)";
        font->lineHeight_ = 16;
        font->base_ = 16;
    }
    return font.get();
}

// A font that someone still retains lives on, but the next load() of its path builds a new object.
void BMFont::purgeCache() {
    cache().clear();
    placeholderFont().reset();
}

// Lines may come in any order and unknown tags are ignored. When a glyph, page or kerning pair is
// repeated, the last one wins.
bool BMFont::parse(const std::string& text, const std::string& nameForLog) {
    std::istringstream in(text);
    std::string line;
    bool haveCommon = false;
    while (std::getline(in, line)) {
        std::string tag;
        const auto f = fields(line, tag);
        if (tag == "common") {
            // haveCommon records whether this line really has lineHeight, which the check at the
            // end needs.
            lineHeight_ = intField(f, "lineHeight", &haveCommon);
            base_ = intField(f, "base");
        } else if (tag == "page") {
            pages_[intField(f, "id")] = f.count("file") ? f.at("file") : std::string();
        } else if (tag == "char") {
            bool haveId = false;
            const int id = intField(f, "id", &haveId);
            // Without this check a missing id would read as 0, and a negative one would turn into
            // a huge code point in the cast.
            if (!haveId || id < 0)
                continue;
            Glyph g;
            g.x = intField(f, "x");
            g.y = intField(f, "y");
            g.width = intField(f, "width");
            g.height = intField(f, "height");
            g.xoffset = intField(f, "xoffset");
            g.yoffset = intField(f, "yoffset");
            g.xadvance = intField(f, "xadvance");
            g.page = intField(f, "page");
            glyphs_[static_cast<char32_t>(id)] = g;
        } else if (tag == "kerning") {
            const int first = intField(f, "first");
            const int second = intField(f, "second");
            if (first < 0 || second < 0)
                continue;
            kernings_[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] = intField(f, "amount");
        }
    }
    // A line height of 0 or less is refused as well, because Label stacks its lines by this value.
    if (!haveCommon || lineHeight_ <= 0) {
        log("BMFont: %s has no \"common lineHeight\"; not a bitmap font", nameForLog.c_str());
        return false;
    }
    return true;
}

const BMFont::Glyph* BMFont::glyph(char32_t codePoint) const {
    if (placeholder_) {
        // In points: the placeholder font is not scaled.
        static const Glyph kSpace{0, 0, 0, 0, 0, 0, 8, 0};
        static const Glyph kBox{0, 0, 8, 16, 0, 0, 8, 0};
        // The space has no area but the same advance of 8, so it moves the pen without getting a
        // letter sprite.
        return codePoint == U' ' ? &kSpace : &kBox;
    }
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// The pair is ordered: "AV" and "VA" are separate entries, and an unlisted pair adds 0.
int BMFont::kerning(char32_t first, char32_t second) const {
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0 : it->second;
}

Texture* BMFont::pageTexture(int page) const {
    if (auto it = pageTextures_.find(page); it != pageTextures_.end())
        return it->second.get();
    RefPtr<Texture> texture;
    auto pageIt = pages_.find(page);
    const std::string name = pageIt == pages_.end() ? std::string() : pageIt->second;
    FileUtils* files = FileUtils::getInstance();
    TextureCache* textures = Director::getInstance()->getTextureCache();
    // Page names are taken relative to the folder of the .fnt file.
    const std::string beside = directoryOf(path_) + name;
    if (!name.empty() && files->isFileExist(beside)) {
        const Data data = files->getDataFromFile(beside);
        int w = 0;
        int h = 0;
        if (readPngSize(data.getBytes(), data.getSize(), w, h))
            texture = textures->addImage(beside);
    }
    if (!texture)
        texture = Texture::create(name.empty() ? path_ : name, 1, 1, true);
    pageTextures_[page] = texture;
    return texture.get();
}

void BMFont::reportMissing(char32_t codePoint) const {
    // insert() reports whether the code point is new. Label measures the same letters many times
    // in one layout, and this keeps the log to one line.
    if (!reported_.insert(codePoint).second)
        return;
    log("BMFont: %s has no glyph for U+%04X", path_.c_str(), static_cast<unsigned>(codePoint));
}

}  // namespace engine
