/*
 * Loads a tile map and, if asked, smooths the textures of its layers before handing it over.
 */
#include "ui/UiUtils.h"

#include "engine/scene/Texture.h"
#include "engine/tilemap/TileLayer.h"
#include "engine/tilemap/TileMap.h"

engine::TileMap* UiUtils::createTMXTiledMap(const std::string& path, bool antiAlias) {
    engine::TileMap* map = engine::TileMap::create(path);
    if (map == nullptr || !antiAlias)
        return map;
    for (engine::Node* child : map->getChildren()) {
        // Children that are not tile layers fail the cast and are skipped.
        auto* layer = dynamic_cast<engine::TileLayer*>(child);
        if (layer != nullptr && layer->getTexture() != nullptr)
            layer->getTexture()->setAntiAlias(true);
    }
    return map;
}
