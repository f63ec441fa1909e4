#pragma once
#include "engine/scene/ColorLayer.h"

namespace engine {

// A rectangle shaded from a start colour to an end colour along a direction. Headless the values are
// only stored.
class GradientLayer : public ColorLayer {
public:
    // Window-sized; the direction points from the start colour to the end colour.
    static GradientLayer* create(const Color4B& start, const Color4B& end,
                                 const Vec2& direction = Vec2(0, -1));
    bool init(const Color4B& start, const Color4B& end, const Vec2& direction);
    ~GradientLayer() override;

    void setStartColor(const Color3B& color) { startColor_ = color; }
    const Color3B& getStartColor() const { return startColor_; }
    void setEndColor(const Color3B& color) { endColor_ = color; }
    const Color3B& getEndColor() const { return endColor_; }
    void setStartOpacity(uint8_t opacity) { startOpacity_ = opacity; }
    uint8_t getStartOpacity() const { return startOpacity_; }
    void setEndOpacity(uint8_t opacity) { endOpacity_ = opacity; }
    uint8_t getEndOpacity() const { return endOpacity_; }
    void setVector(const Vec2& direction) { vector_ = direction; }
    const Vec2& getVector() const { return vector_; }

private:
    Color3B startColor_;
    Color3B endColor_;
    uint8_t startOpacity_ = 255;
    uint8_t endOpacity_ = 255;
    Vec2 vector_{0, -1};
};

}  // namespace engine
