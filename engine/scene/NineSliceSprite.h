#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/BlendProtocol.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// A frame stretched around fixed corners (cap insets, in points); anchor (0.5, 0.5). Headless only
// the sizes and settings are kept. Its content size starts as the frame's original size.
class NineSliceSprite : public Node, public BlendProtocol {
public:
    // Null, with a log line, when the frame is missing.
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets = Rect::ZERO);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    NineSliceSprite();
    using Node::init;  // the plain init() stays visible beside this one
    bool init(SpriteFrame* frame, const Rect& capInsets);

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    // Sets the content size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return contentSize_; }
    Size getOriginalSize() const;

    // Stored and recorded ("sprite", "setBlendFunc": name, src, dst).
    void setBlendFunc(const BlendFunc& blend) override;
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }

private:
    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
