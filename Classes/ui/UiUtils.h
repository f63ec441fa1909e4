#pragma once
#include <string>

namespace engine {
class TileMap;
}

class UiUtils {
public:
    // The TMX map of the file, not added anywhere; with antiAlias every tile layer's texture filters
    // linearly. Null when the map cannot be loaded.
    static engine::TileMap* createTMXTiledMap(const std::string& path, bool antiAlias);

private:
    UiUtils() = delete;
};
