#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

// Base of every piece that stands on a board cell: a sprite that knows its frame, its atlas and
// where its centre sits inside a cell. Pieces are made by static creates that value-initialise
// every field, so nothing a constructor leaves alone starts undefined.
class GridItem : public engine::Sprite {
public:
    // Loads the atlas, then shows the frame; false when the frame is missing.
    bool init() override;

    // cellOrigin is the cell node's position on the board.
    virtual void setCellPosition(const engine::Vec2& cellOrigin);
    virtual std::string getSpriteFrameName() const = 0;
    // "gems.plist" unless a piece says otherwise.
    virtual std::string getSpriteFramesFileName() const;
    // Where the sprite's centre sits inside the cell: (w / 2, h / 2).
    virtual engine::Vec2 getItemPositionOffset();
};
