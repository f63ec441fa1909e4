#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "tutorial/TutorialConfig.h"

// The darkening layer of a tutorial step: a window-sized picture, opaque black but for a soft hole
// over every highlighted area.
class TutorialMask : public engine::Sprite {
public:
    // Areas are placed from their frame's top-left-origin position (a frame missing from the map
    // counts as (0, 0)). Null when the picture cannot be made.
    static TutorialMask* create(std::vector<TutorialConfig::Sequence::Area> areas,
                                std::map<std::string, engine::Vec2> framePositions);
    // The picture, flipped vertically as render-texture pictures come.
    bool initWithTexture(engine::Texture* texture);
};
