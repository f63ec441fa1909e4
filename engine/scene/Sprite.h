#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/BlendProtocol.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

namespace engine {

// A textured rectangle; anchor (0.5, 0.5). Factories return null on failure (a missing file or
// frame) with a log line; setters given a missing frame log and keep what they had. Flipping never
// changes the transform or the children.
class Sprite : public Node, public BlendProtocol {
public:
    // Untextured, (0, 0).
    static Sprite* create();
    // Picture pixels / content scale.
    static Sprite* create(const std::string& file);
    // The frame's original size.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The texture's size, or the rect (in points).
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);

    Sprite();
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);

    // The sprite retains the frame; null or an unknown name logs and keeps the current frame.
    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // The frame on show; one is made from the texture and rect when they were set directly. Null for
    // an untextured sprite.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // The texture, or the built-in 2 × 2 white one when untextured.
    Texture* getTexture() const;
    bool isTextured() const { return texture_ != nullptr; }
    // Null makes the sprite untextured again.
    void setTexture(Texture* texture);
    void setTexture(const std::string& file);
    // On an untextured sprite this makes a plain white rectangle of that size.
    virtual void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Stored and recorded ("sprite", "setBlendFunc": name, src, dst).
    void setBlendFunc(const BlendFunc& blend) override;
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }

protected:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rectRotated_ = false;
    mutable RefPtr<SpriteFrame> spriteFrame_;
    mutable bool frameStale_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
