/*
 * Holds a sprite frame, its cap insets and a blend setting for a resizable sprite. Creation by
 * name looks the frame up in the cache and then takes the same path as creation from a frame,
 * ending in init(), which refuses a null frame.
 */
#include "engine/scene/NineSliceSprite.h"

#include "engine/base/Log.h"
#include "engine/base/Recorder.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("NineSliceSprite::createWithSpriteFrameName: no frame %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return makeRef<NineSliceSprite>(frame, capInsets);
}

NineSliceSprite::NineSliceSprite() {
    anchorPoint_ = Vec2::ANCHOR_MIDDLE;
}

bool NineSliceSprite::init(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) {
        logLine("NineSliceSprite::createWithSpriteFrame: the frame is null");
        return false;
    }
    frame_ = frame;
    capInsets_ = capInsets;
    setContentSize(frame->getOriginalSize());
    return true;
}

void NineSliceSprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logLine("NineSliceSprite::setSpriteFrame: the frame is null; the current one stays");
        return;
    }
    // The content size is left alone: a sprite sized 100 × 40 that gets a 20 × 20 frame stays 100
    // × 40, while getOriginalSize() now gives 20 × 20.
    frame_ = frame;
}

Size NineSliceSprite::getOriginalSize() const {
    // There is no frame until init() with a frame or setSpriteFrame() has run.
    return frame_ ? frame_->getOriginalSize() : Size::ZERO;
}

void NineSliceSprite::setBlendFunc(const BlendFunc& blend) {
    blendFunc_ = blend;
    Recorder::get().record("sprite", "setBlendFunc", {Value(name_), Value(blend.src), Value(blend.dst)});
}

}  // namespace engine
