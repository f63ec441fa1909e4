/*
 * Draws plain-colour and silhouette sprites off screen and returns sprites that use the render
 * textures' pictures. A silhouette takes two passes: the source is drawn alone on a transparent
 * target, then that picture is blended over a target already filled with the colour. The file-name
 * form loads a sprite and goes through the same two passes.
 */
#include "ui/SpriteMask.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace {

int pixels(float points) {
    // Rounds to the nearest whole pixel: 99.5 gives 100, where a plain cast would cut it to 99.
    return static_cast<int>(std::lround(points));
}

}  // namespace

engine::Sprite* SpriteMask::spriteWithColor(const engine::Color3B& color, float width, float height) {
    engine::RenderTexture* target = engine::RenderTexture::create(pixels(width), pixels(height));
    if (target == nullptr)
        return nullptr;
    // Nothing is drawn between begin and end; the clear alone paints the picture.
    target->beginWithClear(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f);
    target->end();
    return engine::Sprite::createWithTexture(target->getSprite()->getTexture());
}

engine::Sprite* SpriteMask::spriteWithMasksWithColor(const engine::Color3B& color, engine::Sprite* sprite) {
    if (sprite == nullptr) {
        engine::logLine("SpriteMask::spriteWithMasksWithColor() Error: no sprite");
        return nullptr;
    }
    const engine::Size size = sprite->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);

    engine::RenderTexture* picture = engine::RenderTexture::create(pixels(size.width), pixels(size.height));
    if (picture == nullptr)
        return nullptr;
    // The caller's sprite is only borrowed for the drawing.
    const engine::Vec2 position = sprite->getPosition();
    picture->beginWithClear(0, 0, 0, 0);
    sprite->setPosition(centre);
    sprite->visit();
    picture->end();
    sprite->setPosition(position);

    engine::RefPtr<engine::Sprite> shape(
        engine::Sprite::createWithTexture(picture->getSprite()->getTexture()));
    engine::RenderTexture* mask = engine::RenderTexture::create(pixels(size.width), pixels(size.height));
    if (!shape || mask == nullptr)
        return nullptr;
    // A render texture's picture is upside down as a plain sprite, so it is flipped for this pass
    // and the result is flipped again below.
    shape->setFlippedY(true);
    shape->setPosition(centre);
    // Keeps the clear colour where the picture is opaque, nothing where it is transparent.
    shape->setBlendFunc(engine::BlendFunc{engine::BlendFunc::ZERO, engine::BlendFunc::SRC_ALPHA});
    // Each pixel ends as this colour times the picture's alpha: red 1.0 under alpha 0.5 leaves red
    // 0.5 and alpha 0.5.
    mask->beginWithClear(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f);
    shape->visit();
    mask->end();

    engine::Sprite* result = engine::Sprite::createWithTexture(mask->getSprite()->getTexture());
    if (result != nullptr)
        result->setFlippedY(true);
    return result;
}

engine::Sprite* SpriteMask::spriteWithMasksWithColor(const engine::Color3B& color,
                                                     const std::string& fileName) {
    engine::Sprite* sprite = engine::Sprite::create(fileName);
    if (sprite == nullptr)
        return nullptr;
    return spriteWithMasksWithColor(color, sprite);
}
