#include "petbox/PetBoxScreen.h"

#include "engine/base/Log.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Create.h"
#include "engine/scene/Scene.h"

engine::Scene* PetBoxScreen::createScene(PetType type) {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName("PetBoxScreen scene");
    PetBoxScreen* layer = type == PetTypeNone ? create() : createWithTutorial(type);
    if (layer != nullptr)
        scene->addChild(layer);
    return scene;
}

PetBoxScreen* PetBoxScreen::create() {
    return engine::makeRef<PetBoxScreen>();
}

PetBoxScreen* PetBoxScreen::createWithTutorial(PetType type) {
    return engine::detail::createWith<PetBoxScreen>(
        [type](PetBoxScreen& s) { return s.initWithTutorial(type); });
}

bool PetBoxScreen::init() {
    if (!engine::Layer::init())
        return false;
    setName("PetBoxScreen layer");
    return true;
}

bool PetBoxScreen::initWithTutorial(PetType type) {
    if (!init())
        return false;
    tutorialType_ = type;
    return true;
}

void PetBoxScreen::setEnabled(bool enabled) {
    engine::log("PetBoxScreen::setEnabled flag:%d", enabled ? 1 : 0);
    enabled_ = enabled;
}

void PetBoxScreen::onMenuBarEnableInteraction() {
    setEnabled(true);
}

void PetBoxScreen::onMenuBarDisableInteraction() {
    setEnabled(false);
}
