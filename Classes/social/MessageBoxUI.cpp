#include "social/MessageBoxUI.h"

#include <new>

#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"
#include "ui/RefReleaser.h"

engine::Scene* MessageBoxUI::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName("MessageBoxUI scene");
    if (std::shared_ptr<MessageBoxUI> layer = Create())
        scene->addChild(layer.get());
    return scene;
}

std::shared_ptr<MessageBoxUI> MessageBoxUI::Create() {
    MessageBoxUI* layer = new (std::nothrow) MessageBoxUI();
    if (layer == nullptr)
        return nullptr;
    std::shared_ptr<MessageBoxUI> held(layer, RefReleaser);
    if (!layer->init() || !layer->setUp())
        return nullptr;
    return held;
}

bool MessageBoxUI::setUp() {
    setName("MessageBoxUI layer");
    return true;
}
