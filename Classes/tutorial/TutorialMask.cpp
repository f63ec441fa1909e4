/*
 * Draws the mask picture off screen and wraps it in a sprite. create() clears a window-sized
 * render texture to opaque black, visits a temporary HighlightArea node for each area between
 * beginWithClear() and end(), then passes the finished texture to initWithTexture(). A node that
 * cannot be made leaves its area dark.
 */
#include "tutorial/TutorialMask.h"

#include "engine/director/Director.h"
#include "engine/scene/Create.h"
#include "engine/scene/RenderTexture.h"
#include "tutorial/HighlightArea.h"

TutorialMask* TutorialMask::create(std::vector<TutorialConfig::Sequence::Area> areas,
                                   std::map<std::string, engine::Vec2> framePositions) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::RefPtr<engine::RenderTexture> texture =
        engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!texture)
        return nullptr;
    texture->beginWithClear(0, 0, 0, 1);
    for (const auto& area : areas) {
        HighlightArea* hole = HighlightArea::create();
        if (hole == nullptr)
            continue;
        hole->setName(area.Frame);
        hole->setPreferredSize(area.size);
        const auto found = framePositions.find(area.Frame);
        const engine::Vec2 frame = found != framePositions.end() ? found->second : engine::Vec2::ZERO;
        const engine::Vec2 centre =
            frame + engine::Vec2(area.X, area.Y) + engine::Vec2(area.size.width / 2, area.size.height / 2);
        // Areas count down from the top, the engine up from the bottom. In a window 480 high,
        // frame y 100, Y 20 and height 40 give a centre 140 down, drawn at 340.
        hole->setPosition(centre.x, win.height - centre.y);
        hole->visit();
    }
    texture->end();
    engine::Texture* picture = texture->getSprite()->getTexture();
    return engine::detail::createWith<TutorialMask>(
        [picture](TutorialMask& mask) { return mask.initWithTexture(picture); });
}

bool TutorialMask::initWithTexture(engine::Texture* texture) {
    if (texture == nullptr)
        return false;
    if (!Sprite::initWithTexture(texture, engine::Rect(engine::Vec2::ZERO, texture->getContentSize()), false))
        return false;
    setFlippedY(true);
    return true;
}
