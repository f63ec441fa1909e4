#include "StartScreen.h"

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/director/FadeTransition.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "worldmap/WorldMap.h"

namespace {
constexpr const char* kJustLogoutKey = "JustLogoutFB";
}

engine::Scene* StartScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene)
        return nullptr;
    scene->setName("StartScreen scene");
    if (StartScreen* layer = create()) {
        layer->setName("StartScreen layer");
        scene->addChild(layer);
    }
    return scene;
}

StartScreen* StartScreen::create() {
    return engine::makeRef<StartScreen>();
}

bool StartScreen::init() {
    if (!engine::Layer::init())
        return false;
    listener_ = engine::TouchListener::create();
    if (!listener_)
        return false;
    listener_->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        engine::logLine("StartScreen touched");
        startGame();
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener_.get(), this);
    return true;
}

void StartScreen::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    if (store->getBoolForKey(kJustLogoutKey, false))
        store->setBoolForKey(kJustLogoutKey, false);
}

void StartScreen::onExitTransitionDidStart() {
    engine::Layer::onExitTransitionDidStart();
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
}

void StartScreen::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (listener_)
        listener_->setEnabled(enabled);
}

void StartScreen::startGame() {
    if (!enabled_)
        return;
    engine::logLine("StartScreen::startGame");
    setEnabled(false);
    stopAllActions();
    engine::Scene* map = WorldMap::createScene();
    if (!map) {
        engine::logLine("StartScreen::startGame() Error: no world map scene");
        setEnabled(true);
        return;
    }
    engine::Director::getInstance()->replaceScene(engine::FadeTransition::create(kFadeSeconds, map));
}
