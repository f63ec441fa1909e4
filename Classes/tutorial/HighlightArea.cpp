/*
 * Makes a nine-slice sprite from one atlas frame and sets it to erase what lies beneath it. init()
 * must load the atlas before looking up the frame, because the slice borders are computed from the
 * frame's size.
 */
#include "tutorial/HighlightArea.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {
const char* const kAtlas = "dialogue.plist";
const char* const kFrame = "tutorialmask.png";
}  // namespace

HighlightArea* HighlightArea::create() {
    return engine::makeRef<HighlightArea>();
}

bool HighlightArea::init() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(kAtlas);
    engine::SpriteFrame* frame = frames->getSpriteFrameByName(kFrame);
    if (frame == nullptr) {
        engine::log("HighlightArea::init() Error: no frame %s", kFrame);
        return false;
    }
    // The corners keep the soft edge; the opaque middle stretches.
    const engine::Size size = frame->getOriginalSize();
    // An 80 x 40 frame gives the middle (20, 10, 40, 20), leaving borders 20 wide and 10 high.
    const engine::Rect insets(size.width / 4, size.height / 4, size.width / 2, size.height / 2);
    if (!NineSliceSprite::init(frame, insets))
        return false;
    // The result is destination * (1 - source alpha): alpha 1 wipes the pixel, alpha 0 leaves it,
    // and the sprite's own colour never counts.
    setBlendFunc(engine::BlendFunc{engine::BlendFunc::ZERO, engine::BlendFunc::ONE_MINUS_SRC_ALPHA});
    return true;
}
