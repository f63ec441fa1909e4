#pragma once
#include "engine/scene/NineSliceSprite.h"

// One soft-edged hole of the tutorial mask: the "tutorialmask.png" frame stretched to the area, drawn
// so that it clears the mask where the picture is opaque.
class HighlightArea : public engine::NineSliceSprite {
public:
    static HighlightArea* create();
    // Needs the "dialogue.plist" frames (loaded here); false without the frame.
    bool init() override;
};
