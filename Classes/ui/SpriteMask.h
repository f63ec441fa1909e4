#pragma once
#include <string>

#include "engine/base/Color.h"

namespace engine {
class Sprite;
}

// Makers of plain-colour sprites and coloured silhouettes, drawn through render textures.
class SpriteMask {
public:
    // A width × height sprite of the colour (opaque).
    static engine::Sprite* spriteWithColor(const engine::Color3B& color, float width, float height);
    // The sprite's silhouette in the colour: coloured where the picture is opaque, transparent where
    // it is not; upright, of the sprite's content size. The sprite is drawn at the centre of that size
    // and gets its own position back after. Null for a null sprite.
    static engine::Sprite* spriteWithMasksWithColor(const engine::Color3B& color, engine::Sprite* sprite);
    // The same for a sprite of the picture file; null when the file is missing.
    static engine::Sprite* spriteWithMasksWithColor(const engine::Color3B& color,
                                                    const std::string& fileName);

private:
    SpriteMask() = delete;
};
