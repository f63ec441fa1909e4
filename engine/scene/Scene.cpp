/*
 * Sets up the root node at the origin, with the window size read once, at init.
 */
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace engine {

Scene* Scene::create() { return makeRef<Scene>(); }

bool Scene::init() {
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
