#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

// One layer of a TileMap: a grid of raw GIDs (flip bits masked off), row 0 at the top.
class TileLayer : public Node {
public:
    // gids holds width × height entries, row by row from the top.
    static TileLayer* create(const std::string& name, int width, int height, std::vector<uint32_t> gids,
                             const Size& tileSizeInPixels, Texture* texture);
    using Node::init;  // the plain init() stays visible beside this one
    bool init(const std::string& name, int width, int height, std::vector<uint32_t> gids,
              const Size& tileSizeInPixels, Texture* texture);

    const std::string& getLayerName() const { return layerName_; }
    // In tiles.
    Size getLayerSize() const;
    // Column and row, row 0 at the top; 0, with a log line, outside the layer.
    uint32_t getTileGIDAt(const Vec2& tileCoord) const;
    const std::vector<uint32_t>& getTiles() const { return gids_; }
    // The map's first tileset texture (it carries the anti-alias flag).
    Texture* getTexture() const { return texture_.get(); }

    void setProperties(const ValueMap& properties) { properties_ = properties; }
    const ValueMap& getProperties() const { return properties_; }
    // NONE when missing.
    const Value& getProperty(const std::string& name) const;

private:
    std::string layerName_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> gids_;
    RefPtr<Texture> texture_;
    ValueMap properties_;
};

}  // namespace engine
