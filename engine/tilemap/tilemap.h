#pragma once
// Umbrella header of the tile-map module.
#include "engine/tilemap/TileLayer.h"
#include "engine/tilemap/TileMap.h"
