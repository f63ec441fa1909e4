#pragma once
#include "engine/scene/BlendProtocol.h"
#include "engine/scene/Layer.h"

namespace engine {

// A filled rectangle; its colour and opacity are the node's.
class ColorLayer : public Layer, public BlendProtocol {
public:
    // Window-sized.
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    using Layer::init;  // the plain init() stays visible beside this one
    bool init(const Color4B& color, float width, float height);
    ~ColorLayer() override;

    void changeWidth(float width) { setContentSize(Size(width, contentSize_.height)); }
    void changeHeight(float height) { setContentSize(Size(contentSize_.width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    void setBlendFunc(const BlendFunc& blend) override { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }

protected:
    BlendFunc blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
