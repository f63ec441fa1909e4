#pragma once
#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
}

// The floating damage number over a hit cell: an empty sprite carrying one bitmap-font label of the
// amount, hidden until start().
class MinusHpSprite : public engine::Sprite {
public:
    static constexpr const char* kFont = "fonts/font_atknum.fnt";
    static constexpr const char* kCriticalFont = "fonts/font_atknumcrit.fnt";

    // Null when the label cannot be made.
    static MinusHpSprite* create(short amount, bool critical);
    bool init(short amount, bool critical);
    using engine::Sprite::init;

    // Shows the number, rises 20 points in 0.8 s while it fades out in 0.7 s, then leaves its parent.
    void start();
    // The colour gems' offset inside a cell.
    engine::Vec2 getItemPositionOffset() const;
    void cleanupCallback();

    engine::Label* getLabel() const { return label_; }

private:
    engine::Label* label_ = nullptr;  // child
};
