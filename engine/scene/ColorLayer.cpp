/*
 * Sets up a filled rectangle by storing its colour, opacity and size in the node itself. Without
 * an explicit size it takes the window size at the moment of creation.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/director/Director.h"
#include "engine/events/EventListener.h"

namespace engine {

ColorLayer::~ColorLayer() = default;

ColorLayer* ColorLayer::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    return makeRef<ColorLayer>(color, width, height);
}

bool ColorLayer::init(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    setColor(Color3B(color));
    // The alpha goes to the node's opacity: 128 gives a half-transparent layer.
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

}  // namespace engine
