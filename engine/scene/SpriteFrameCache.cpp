#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Assets.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// Keeps the trailing slash so a file name can be appended directly: "ui/hud.plist" gives "ui/",
// and a bare name gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts as an extension only after the last slash: "ui.v2/hud" becomes "ui.v2/hud.png", not
// "ui.png".
std::string withPngExtension(const std::string& plist) {
    const size_t slash = plist.find_last_of('/');
    const size_t dot = plist.find_last_of('.');
    const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                 ? plist
                                 : plist.substr(0, dot);
    return stem + ".png";
}

// One frame as read from the plist, in picture pixels. The division by the content scale comes
// later, because a placeholder picture is sized from these pixels.
struct FrameSpec {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
    int sourceW = 0, sourceH = 0;
    float offsetX = 0, offsetY = 0;
};

bool hasKey(const ValueMap& m, const char* key) {
    return m.find(key) != m.end();
}

// The atlas picture: next to the plist, then through the search paths, else a placeholder that
// covers every rect.
RefPtr<Texture> atlasTexture(const std::string& plist, const std::string& plistFull, const std::string& name,
                             const std::vector<FrameSpec>& specs) {
    FileUtils* files = FileUtils::getInstance();
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // The file beside the plist wins over one of the same name in the search paths. An empty name
    // skips both tests and goes straight to the placeholder.
    const std::string beside = directoryOf(plistFull) + name;
    std::string found;
    if (!name.empty() && files->isFileExist(beside)) {
        found = beside;
    } else if (!name.empty() && !files->fullPathForFilename(name).empty()) {
        found = name;
    }
    if (!found.empty()) {
        // A picture that exists but does not load falls through to the placeholder, so the plist's
        // frames stay usable.
        if (Texture* t = cache->addImage(found))
            return t;
        log("SpriteFrameCache: the picture %s of %s is not a PNG; using a placeholder", name.c_str(),
            plist.c_str());
    }
    // Starts at 1 so that a plist without usable frames still gets a 1 × 1 picture. Frames at (0,
    // 0) of 64 × 32 and at (60, 40) of 20 × 10 give 80 × 50.
    int extentW = 1;
    int extentH = 1;
    for (const FrameSpec& s : specs) {
        extentW = std::max(extentW, s.x + s.w);
        extentH = std::max(extentH, s.y + s.h);
    }
    return Texture::create(name, extentW, extentH, true);
}
}  // namespace

// Created on first use and never deleted, so the pointer stays valid until the program ends.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

// Must give the same key that addSpriteFramesWithFile stores, the full path. A plist that cannot
// be resolved keeps its own name, which then serves only as a key to look for.
std::string SpriteFrameCache::fileKey(const std::string& plist) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(plist);
    if (full.empty()) {
        log("SpriteFrameCache::addSpriteFramesWithFile: %s not found", plist.c_str());
        return false;
    }
    // A second load is a success that reads nothing; removeSpriteFramesFromFile has to come first
    // to load the file afresh.
    if (files_.count(full))
        return true;
    const ValueMap root = files->getValueMapFromFile(full);
    const auto framesIt = root.find("frames");
    if (framesIt == root.end() || framesIt->second.getType() != Value::Type::MAP) {
        log("SpriteFrameCache::addSpriteFramesWithFile: %s holds no \"frames\" dict", plist.c_str());
        return false;
    }

    std::vector<FrameSpec> specs;
    for (const auto& [name, value] : framesIt->second.asValueMap()) {
        const ValueMap& d = value.asValueMap();
        // The four rect keys are required, but a bad frame is only skipped: the others still load
        // and the call still returns true.
        if (!hasKey(d, "x") || !hasKey(d, "y") || !hasKey(d, "w") || !hasKey(d, "h")) {
            log("SpriteFrameCache::addSpriteFramesWithFile: frame %s of %s lacks its rect; skipped",
                name.c_str(), plist.c_str());
            continue;
        }
        FrameSpec s;
        s.name = name;
        s.x = lookup(d, "x").asInt();
        s.y = lookup(d, "y").asInt();
        s.w = lookup(d, "w").asInt();
        s.h = lookup(d, "h").asInt();
        if (s.w < 0 || s.h < 0) {
            log("SpriteFrameCache::addSpriteFramesWithFile: frame %s of %s has a negative size; skipped",
                name.c_str(), plist.c_str());
            continue;
        }
        // The placeholder picture must cover every rect, so each edge has to fit an int.
        if (int64_t(s.x) + s.w > INT_MAX || int64_t(s.y) + s.h > INT_MAX) {
            log("SpriteFrameCache::addSpriteFramesWithFile: frame %s of %s reaches past any picture; skipped",
                name.c_str(), plist.c_str());
            continue;
        }
        s.rotated = lookup(d, "rotated").asBool();
        s.sourceW = lookup(d, "sourceW").asInt();
        s.sourceH = lookup(d, "sourceH").asInt();
        s.offsetX = lookup(d, "offsetX").asFloat();
        s.offsetY = lookup(d, "offsetY").asFloat();
        specs.push_back(s);
    }

    const auto textureIt = root.find("texture");
    // Without a "texture" entry the picture is named after the plist, minus its directory:
    // "ui/hud.plist" gives "hud.png". With no slash, npos + 1 wraps to 0 and the whole name is
    // used.
    const std::string textureName = textureIt != root.end()
                                        ? textureIt->second.asString()
                                        : withPngExtension(plist.substr(plist.find_last_of('/') + 1));
    const RefPtr<Texture> texture = atlasTexture(plist, full, textureName, specs);

    const float scale = Director::getInstance()->getContentScaleFactor();
    // Makes the entry even if no frame is accepted, so the file counts as loaded. It comes after
    // the early returns, so a plist that failed can be tried again.
    std::vector<std::string>& defined = files_[full];
    for (const FrameSpec& s : specs) {
        // A skipped duplicate is not listed under this file either, so removing this file later
        // leaves the other definition in place.
        if (frames_.count(s.name)) {
            log("SpriteFrameCache::addSpriteFramesWithFile: frame %s of %s is already defined; the first "
                "definition stays",
                s.name.c_str(), plist.c_str());
            continue;
        }
        // Pixels to points: at scale 2, x 64 and width 32 become 32 and 16. Scale is a float, so
        // odd pixel counts keep their half.
        const Rect rect(s.x / scale, s.y / scale, s.w / scale, s.h / scale);
        // Both source dimensions must be positive to count; otherwise the frame is treated as
        // untrimmed.
        const Size original =
            s.sourceW > 0 && s.sourceH > 0 ? Size(s.sourceW / scale, s.sourceH / scale) : rect.size;
        RefPtr<SpriteFrame> frame(SpriteFrame::create(texture.get(), rect, s.rotated,
                                                      Vec2(s.offsetX / scale, s.offsetY / scale), original));
        frame->setName(s.name);
        frames_[s.name] = frame;
        placeholders_.erase(s.name);
        defined.push_back(s.name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        log("SpriteFrameCache::addSpriteFrame: null frame for %s", name.c_str());
        return;
    }
    if (frames_.count(name)) {
        log("SpriteFrameCache::addSpriteFrame: frame %s is already defined; the first definition stays",
            name.c_str());
        return;
    }
    // A frame that already has a name keeps it, so its getName can differ from the name it is
    // cached under.
    if (frame->getName().empty())
        frame->setName(name);
    // Not entered in files_, so removing a plist does not take this frame away.
    frames_[name] = frame;
    placeholders_.erase(name);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return files_.count(fileKey(plist)) != 0;
}

// Forgets the frames this file defined and the file itself, so it can be loaded again. Sprites
// showing such a frame still hold it.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = files_.find(fileKey(plist));
    if (it == files_.end())
        return;
    for (const std::string& name : it->second)
        frames_.erase(name);
    files_.erase(it);
}

// Also takes the name off each file's list; otherwise removing that file later would erase a new
// frame added under the same name. The file still counts as loaded, so adding it again does not
// bring the frame back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
    for (auto& [file, names] : files_)
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

// The three tables are cleared together: with files_ left filled, a later load would return true
// without restoring its frames.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    placeholders_.clear();
    files_.clear();
}

// Looks at real frames only; it neither logs nor makes a placeholder.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (SpriteFrame* frame = findSpriteFrame(name))
        return frame;
    if (!Assets::usesPlaceholders()) {
        log("SpriteFrameCache::getSpriteFrameByName: frame %s not found", name.c_str());
        return nullptr;
    }
    if (auto it = placeholders_.find(name); it != placeholders_.end())
        return it->second.get();
    log("SpriteFrameCache::getSpriteFrameByName: frame %s not found; using a placeholder", name.c_str());
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The picture needs whole pixels, so the side is rounded and the frame's size is worked back
    // from the result. A side of 10 points at scale 1.25 is 12.5, rounded to 13 pixels, which
    // gives a frame of 10.4 points.
    const int side = static_cast<int>(std::lround(Assets::kPlaceholderSide * scale));
    RefPtr<Texture> texture(Texture::create(name, side, side, true));
    RefPtr<SpriteFrame> frame(SpriteFrame::create(texture.get(), Rect(0, 0, side / scale, side / scale)));
    frame->setName(name);
    // Kept so that later calls return the same frame without logging or making a picture again;
    // the table's reference also keeps the returned pointer alive.
    placeholders_[name] = frame;
    return frame.get();
}

// Empties the tables but keeps the instance, so pointers from getInstance remain usable.
void SpriteFrameCache::reset() {
    removeSpriteFrames();
}

}  // namespace engine
