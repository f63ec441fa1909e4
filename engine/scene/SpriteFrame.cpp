/*
 * Holds a texture region as plain values, with the texture shared and not copied. create passes
 * its arguments on to init, and clone goes through create again.
 */
#include "engine/scene/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return makeRef<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    // Only an exact zero size is replaced: a 30 × 20 rect with original size (0, 0) reports 30 ×
    // 20.
    originalSize_ = originalSize == Size::ZERO ? rect.size : originalSize;
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* copy = create(texture_.get(), rect_, rotated_, offset_, originalSize_);
    // The name is copied separately because create does not take one.
    if (copy)
        copy->setName(name_);
    return copy;
}

}  // namespace engine
