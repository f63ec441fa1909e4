#include "engine/scene/TextureCache.h"

#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Assets.h"

namespace engine {

namespace {
// Each byte is widened to uint32_t before the shift; a plain byte would become a signed int, which
// a shift by 24 can overflow.
uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The largest side we accept from a header; a PNG can state at most 2^31 - 1.
constexpr uint32_t kMaxSide = 0x7fffffff;
}  // namespace

// Checks the fixed start of a PNG: signature at bytes 0 to 7, chunk type at 12, width at 16,
// height at 20, hence the minimum of 24 bytes. The outputs are written only on success.
bool readPngSize(const unsigned char* bytes, size_t size, int& width, int& height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, chunk length, "IHDR", width, height.
    if (!bytes || size < 24)
        return false;
    if (std::memcmp(bytes, kSignature, 8) != 0)
        return false;
    if (std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = bigEndian32(bytes + 16);
    const uint32_t h = bigEndian32(bytes + 20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

Texture* TextureCache::addImage(const std::string& path) {
    if (Texture* known = getTextureForKey(path))
        return known;
    FileUtils* files = FileUtils::getInstance();
    const std::string full = path.empty() ? std::string() : files->fullPathForFilename(path);
    if (full.empty()) {
        if (!Assets::usesPlaceholders()) {
            log("TextureCache::addImage: %s not found", path.c_str());
            return nullptr;
        }
        log("TextureCache::addImage: %s not found; using a placeholder picture", path.c_str());
        const float scale = Director::getInstance()->getContentScaleFactor();
        // The side is scaled up to pixels so that getContentSize divides it back to points: 32
        // points at factor 2 make 64 pixels.
        const int side = static_cast<int>(std::lround(Assets::kPlaceholderSide * scale));
        RefPtr<Texture> placeholder(Texture::create(path, side, side, true));
        // There is no resolved path to use as key. Later calls with the same name get this entry,
        // without another log line, until it is removed.
        textures_[path] = placeholder;
        return placeholder.get();
    }
    if (auto it = textures_.find(full); it != textures_.end())
        return it->second.get();
    const Data data = files->getDataFromFile(full);
    int width = 0;
    int height = 0;
    if (!readPngSize(data.getBytes(), data.getSize(), width, height)) {
        log("TextureCache::addImage: %s is not a PNG picture", path.c_str());
        return nullptr;
    }
    RefPtr<Texture> texture(Texture::create(full, width, height));
    textures_[full] = texture;
    return texture.get();
}

Texture* TextureCache::getTextureForKey(const std::string& path) const {
    if (auto it = textures_.find(path); it != textures_.end())
        return it->second.get();
    if (path.empty())
        return nullptr;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty())
        return nullptr;
    auto it = textures_.find(full);
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::getWhiteTexture() {
    if (!white_)
        white_ = Texture::create(kWhiteTextureName, 2, 2);
    return white_.get();
}

void TextureCache::removeTexture(Texture* texture) {
    // Walks the whole map because the key is not known from the texture; erase returns the next
    // valid iterator.
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = it->second.get() == texture ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    // The raw name comes first because placeholders are keyed by it; a real picture named by a
    // short path is found through the resolved one.
    if (textures_.erase(path) != 0)
        return;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (!full.empty())
        textures_.erase(full);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::reset() {
    textures_.clear();
    // Unlike removeAllTextures, this drops the white texture too; getWhiteTexture makes a new one
    // on demand.
    white_.reset();
}

}  // namespace engine
