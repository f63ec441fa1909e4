/*
 * Sets up a window-sized layer that stores two colours, two opacities and a direction.
 */
#include "engine/scene/GradientLayer.h"

#include "engine/director/Director.h"
#include "engine/events/EventListener.h"

namespace engine {

GradientLayer::~GradientLayer() = default;

GradientLayer* GradientLayer::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
    return makeRef<GradientLayer>(start, end, direction);
}

bool GradientLayer::init(const Color4B& start, const Color4B& end, const Vec2& direction) {
    const Size win = Director::getInstance()->getWinSize();
    // The base gets the start colour with alpha 255, so the node's own opacity starts full. A
    // start alpha of 128 goes to startOpacity_ alone.
    if (!ColorLayer::init(Color4B(start.r, start.g, start.b, 255), win.width, win.height))
        return false;
    startColor_ = Color3B(start);
    endColor_ = Color3B(end);
    startOpacity_ = start.a;
    endOpacity_ = end.a;
    vector_ = direction;
    return true;
}

}  // namespace engine
