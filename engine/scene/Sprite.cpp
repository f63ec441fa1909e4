/*
 * Builds sprites from files, frames or textures and keeps the texture, rect and frame in step.
 * Setting a frame copies its texture, rect and size into the sprite and makes it the current
 * frame. Setting a texture or rect directly only marks that frame stale, and getSpriteFrame makes
 * a new one when next asked. Code that changes texture_, rect_ or rectRotated_ must therefore set
 * frameStale_ as well, or getSpriteFrame would go on returning a frame that no longer matches.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/scene/Create.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
TextureCache* textureCache() {
    return Director::getInstance()->getTextureCache();
}
}  // namespace

Sprite* Sprite::create() {
    return makeRef<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    return detail::createWith<Sprite>([&](Sprite& s) { return s.initWithFile(file); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite::createWithSpriteFrameName: no frame %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return detail::createWith<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

// A null texture is split off before its size is read; it gives an untextured sprite with a zero
// rect.
Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture)
        return createWithTexture(nullptr, Rect::ZERO);
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    return detail::createWith<Sprite>([&](Sprite& s) { return s.initWithTexture(texture, rect, rotated); });
}

// Set in the constructor, so the anchor is already in place whichever init variant runs.
Sprite::Sprite() {
    anchorPoint_ = Vec2::ANCHOR_MIDDLE;
}

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = textureCache()->addImage(file);
    if (!texture) {
        log("Sprite::create: cannot make a sprite of %s", file.c_str());
        return false;
    }
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logLine("Sprite::createWithSpriteFrame: the frame is null");
        return false;
    }
    if (!Node::init())
        return false;
    setSpriteFrame(frame);
    return true;
}

// The texture may be null: the rect still gives the sprite its size. The rect's own size doubles
// as the untrimmed size.
bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!Node::init())
        return false;
    texture_ = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

// ------------------------------------------------------------------ frames

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logLine("Sprite::setSpriteFrame: the frame is null; the current one stays");
        return;
    }
    // Holds the frame through the assignments below, in case one of them drops the last other
    // reference to it.
    RefPtr<SpriteFrame> keep(frame);
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    rectRotated_ = frame->isRotated();
    // The node takes the untrimmed size, not the rect's: a 30 × 20 rect cut from a 40 × 40 picture
    // gives a 40 × 40 sprite.
    setContentSize(frame->getOriginalSize());
    spriteFrame_ = frame;
    // Cleared last: the copied fields and the frame now agree, so getSpriteFrame returns this very
    // frame.
    frameStale_ = false;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite::setSpriteFrame: no frame %s; the current one stays", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// Const, yet it may fill the mutable frame cache. A frame made here has a zero trim offset and no
// name, and takes the present content size as its original size. It is kept, so repeated calls
// return the same pointer until the texture or rect changes.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!texture_)
        return nullptr;
    if (!spriteFrame_ || frameStale_) {
        spriteFrame_ = SpriteFrame::create(texture_.get(), rect_, rectRotated_, Vec2::ZERO, contentSize_);
        frameStale_ = false;
    }
    return spriteFrame_.get();
}

// Compares pointers, not contents: an equal clone does not count, nor does the former frame once a
// texture or rect has been set directly.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && texture_ && !frameStale_ && spriteFrame_.get() == frame;
}

// ------------------------------------------------------------------ texture

Texture* Sprite::getTexture() const {
    return texture_ ? texture_.get() : textureCache()->getWhiteTexture();
}

void Sprite::setTexture(Texture* texture) {
    // Setting the same texture again leaves the frame valid, so isFrameDisplayed keeps its answer.
    if (texture == texture_.get())
        return;
    // The rect and content size stay as they were, even if the new texture has another size.
    texture_ = texture;
    frameStale_ = true;
}

void Sprite::setTexture(const std::string& file) {
    Texture* texture = textureCache()->addImage(file);
    if (!texture) {
        log("Sprite::setTexture: %s not loaded; the current texture stays", file.c_str());
        return;
    }
    setTexture(texture);
}

// Drops an earlier rotated flag and untrimmed size: the sprite becomes exactly as large as the
// rect.
void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
    frameStale_ = true;
}

void Sprite::setBlendFunc(const BlendFunc& blend) {
    blendFunc_ = blend;
    Recorder::get().record("sprite", "setBlendFunc", {Value(name_), Value(blend.src), Value(blend.dst)});
}

}  // namespace engine
