#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TileLayer.h"

namespace engine {

// An orthogonal TMX map in XML; anchor (0, 0). Layer data may be CSV, base64 (raw, zlib or gzip) or
// <tile gid> elements. GIDs stay raw (no tileset coverage check), with the flip bits masked off.
// Layers are children in file order at z = their index; object groups are read past.
class TileMap : public Node {
public:
    struct Tileset {
        uint32_t firstGid = 0;
        std::string name;
        Size tileSize;  // pixels
        std::string image;
        Size imageSize;  // pixels, as the file states
    };

    // Null, with a log line, for a missing file or a broken map.
    static TileMap* create(const std::string& tmxFile);
    using Node::init;  // the plain init() stays visible beside this one
    bool init(const std::string& tmxFile);

    const std::string& getFile() const { return file_; }
    // In tiles.
    Size getMapSize() const { return mapSize_; }
    // In file pixels; the content size is map size × tile size / content scale factor.
    Size getTileSize() const { return tileSize_; }
    // Null when missing.
    TileLayer* getLayer(const std::string& name) const;
    std::vector<TileLayer*> getLayers() const;
    const std::vector<Tileset>& getTilesets() const { return tilesets_; }
    const ValueMap& getProperties() const { return properties_; }
    // NONE when missing.
    const Value& getProperty(const std::string& name) const;
    size_t getObjectGroupCount() const { return objectGroups_; }

    static constexpr uint32_t kFlipMask = 0xE0000000u;

private:
    std::string file_;
    Size mapSize_;
    Size tileSize_;
    std::vector<Tileset> tilesets_;
    std::vector<RefPtr<TileLayer>> layers_;
    ValueMap properties_;
    size_t objectGroups_ = 0;
};

}  // namespace engine
