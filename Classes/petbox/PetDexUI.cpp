#include "petbox/PetDexUI.h"

#include <new>

#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"
#include "ui/RefReleaser.h"

std::shared_ptr<engine::Scene> PetDexUI::createScene() {
    std::shared_ptr<engine::Scene> scene = WrapRetained(engine::Scene::create(), false);
    if (!scene)
        return scene;
    scene->setName("PetDexUI scene");
    if (std::shared_ptr<PetDexUI> layer = Create())
        scene->addChild(layer.get());
    return scene;
}

std::shared_ptr<PetDexUI> PetDexUI::Create() {
    PetDexUI* layer = new (std::nothrow) PetDexUI();
    if (layer == nullptr)
        return nullptr;
    std::shared_ptr<PetDexUI> held(layer, RefReleaser);
    if (!layer->init() || !layer->setUp())
        return nullptr;
    return held;
}

bool PetDexUI::setUp() {
    setName("PetDexUI layer");
    return true;
}

void PetDexUI::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void PetDexUI::onMenuBarEnableInteraction() {
    setEnabled(true);
}

void PetDexUI::onMenuBarDisableInteraction() {
    setEnabled(false);
}
