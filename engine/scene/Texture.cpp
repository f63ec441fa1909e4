/*
 * Holds the description of a picture, its path and pixel size, and derives the size in points from
 * the content scale factor.
 */
#include "engine/scene/Texture.h"

#include "engine/base/Recorder.h"
#include "engine/director/Director.h"

namespace engine {

Texture* Texture::create(const std::string& path, int pixelsWide, int pixelsHigh, bool placeholder) {
    return makeRef<Texture>(path, pixelsWide, pixelsHigh, placeholder);
}

bool Texture::init(const std::string& path, int pixelsWide, int pixelsHigh, bool placeholder) {
    // Zero sides are accepted; only negative ones make init fail.
    if (pixelsWide < 0 || pixelsHigh < 0)
        return false;
    path_ = path;
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    placeholder_ = placeholder;
    return true;
}

Size Texture::getContentSizeInPixels() const {
    return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
}

Size Texture::getContentSize() const {
    // The factor is read on each call, so the result follows a later change: 64 pixels give 32
    // points at factor 2.
    return getContentSizeInPixels() / Director::getInstance()->getContentScaleFactor();
}

void Texture::setAntiAlias(bool antiAlias) {
    antiAlias_ = antiAlias;
    Recorder::get().record("texture", "setAntiAlias", {Value(path_), Value(antiAlias)});
}

}  // namespace engine
