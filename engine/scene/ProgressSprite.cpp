/*
 * Wraps a sprite and shares its size and tint. setSprite copies both from the sprite, while the
 * colour and opacity setters push later changes the other way.
 */
#include "engine/scene/ProgressSprite.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

ProgressSprite* ProgressSprite::create(Sprite* sprite) {
    return makeRef<ProgressSprite>(sprite);
}

ProgressSprite::ProgressSprite() {
    anchorPoint_ = Vec2::ANCHOR_MIDDLE;
}

bool ProgressSprite::init(Sprite* sprite) {
    if (!sprite) {
        logLine("ProgressSprite::create: the sprite is null");
        return false;
    }
    setSprite(sprite);
    return true;
}

void ProgressSprite::setSprite(Sprite* sprite) {
    if (!sprite) {
        logLine("ProgressSprite::setSprite: the sprite is null; the current one stays");
        return;
    }
    sprite_ = sprite;
    // Read once here; a later resize of the sprite is not followed.
    setContentSize(sprite->getContentSize());
    // The wrapper takes the sprite's tint, so wrapping changes nothing on screen.
    color_ = sprite->getColor();
    // Colour and opacity are written to the fields directly, because the setters would send them
    // back to the sprite.
    opacity_ = sprite->getOpacity();
}

void ProgressSprite::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressSprite::setColor(const Color3B& color) {
    Node::setColor(color);
    // No sprite is held before init succeeds, so until then only the node's own colour changes.
    if (sprite_)
        sprite_->setColor(color);
}

void ProgressSprite::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (sprite_)
        sprite_->setOpacity(opacity);
}

}  // namespace engine
