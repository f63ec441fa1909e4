#pragma once
#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Texture.h"

namespace engine {

// The pictures loaded so far, keyed by their resolved path. Reached through
// Director::getTextureCache().
class TextureCache {
public:
    // Resolves the name and reads only the PNG header (IHDR width and height). Null, with a log line,
    // for a missing file or one that is not a PNG; under the placeholder asset policy a missing file
    // gives a 32 × 32 point placeholder instead.
    Texture* addImage(const std::string& path);
    // A texture already loaded under this name or resolved path; null otherwise.
    Texture* getTextureForKey(const std::string& path) const;
    // The built-in 2 × 2 white texture of textureless sprites.
    Texture* getWhiteTexture();

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    // Back to the first state (tests).
    void reset();

    static constexpr const char* kWhiteTextureName = "/builtin/white-2x2";

private:
    std::map<std::string, RefPtr<Texture>> textures_;
    RefPtr<Texture> white_;
};

// Width and height from a PNG's IHDR chunk; false when the bytes are not a PNG header.
bool readPngSize(const unsigned char* bytes, size_t size, int& width, int& height);

}  // namespace engine
