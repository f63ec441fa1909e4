/*
 * Holds one layer of a tile map as a flat, row-by-row list of tile ids. init() checks that the
 * list fits the grid, and the lookup relies on that when it turns a coordinate into an index.
 */
#include "engine/tilemap/TileLayer.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {

TileLayer* TileLayer::create(const std::string& name, int width, int height, std::vector<uint32_t> gids,
                             const Size& tileSizeInPixels, Texture* texture) {
    return makeRef<TileLayer>(name, width, height, std::move(gids), tileSizeInPixels, texture);
}

bool TileLayer::init(const std::string& name, int width, int height, std::vector<uint32_t> gids,
                     const Size& tileSizeInPixels, Texture* texture) {
    // Negative sizes are refused before the casts, which would turn them into huge numbers.
    if (width < 0 || height < 0 || gids.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        log("TileLayer::create: layer %s holds %zu tiles for %d x %d", name.c_str(), gids.size(), width,
            height);
        return false;
    }
    layerName_ = name;
    setName(name);
    width_ = width;
    height_ = height;
    gids_ = std::move(gids);
    texture_ = texture;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Pixels become points here: 10 tiles of 32 pixels at a scale factor of 2 are 160 points wide.
    setContentSize(Size(width * tileSizeInPixels.width / scale, height * tileSizeInPixels.height / scale));
    return true;
}

Size TileLayer::getLayerSize() const {
    return Size(static_cast<float>(width_), static_cast<float>(height_));
}

uint32_t TileLayer::getTileGIDAt(const Vec2& tileCoord) const {
    const float x = std::floor(tileCoord.x);
    const float y = std::floor(tileCoord.y);
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    // Flooring first makes -0.5 count as -1, outside the layer, where a plain cast would give 0.
    if (!(x >= 0 && y >= 0 && x < static_cast<float>(width_) && y < static_cast<float>(height_))) {
        log("TileLayer::getTileGIDAt: (%g, %g) is outside layer %s (%d x %d)",
            static_cast<double>(tileCoord.x), static_cast<double>(tileCoord.y), layerName_.c_str(), width_,
            height_);
        return 0;
    }
    // In a layer 10 tiles wide, (3, 2) is index 2 * 10 + 3 = 23.
    return gids_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

const Value& TileLayer::getProperty(const std::string& name) const {
    return lookup(properties_, name);
}

}  // namespace engine
