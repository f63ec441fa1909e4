/*
 * Shows one centred picture for a fixed time, then hands over to the application. createScene()
 * wraps the layer in a scene, init() places the picture and arms a one-shot timer, and the timer's
 * callback asks the AppDelegate to start the game.
 */
#include "SlashScreen.h"

#include "AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kPicture = "slash.png";
}

engine::Scene* SlashScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene)
        return nullptr;
    scene->setName("SlashScreen scene");
    if (SlashScreen* layer = create())
        scene->addChild(layer);
    return scene;
}

SlashScreen* SlashScreen::create() {
    return engine::makeRef<SlashScreen>();
}

bool SlashScreen::init() {
    if (!engine::Layer::init())
        return false;
    engine::Director* director = engine::Director::getInstance();
    // The path is looked up first, so a missing picture is logged and the splash carries on
    // without it.
    if (!engine::FileUtils::getInstance()->fullPathForFilename(kPicture).empty()) {
        if (engine::Sprite* picture = engine::Sprite::create(kPicture)) {
            const engine::Vec2 origin = director->getVisibleOrigin();
            const engine::Size win = director->getWinSize();
            picture->setName("slash");
            // The centre is measured from the visible origin: origin (0, 0) and a 320 x 480 window
            // give (160, 240).
            picture->setPosition(origin.x + win.width / 2, origin.y + win.height / 2);
            addChild(picture);
        }
    } else {
        engine::log("SlashScreen::init() %s is not in the asset folder; the splash stays empty", kPicture);
    }
    // Armed whether or not the picture was found, so a missing asset does not hold up the start.
    scheduleOnce([this](float dt) { changeScreen(dt); }, kSeconds, "changeScreen");
    return true;
}

void SlashScreen::changeScreen(float) {
    if (AppDelegate* app = AppDelegate::getInstance()) {
        app->startGame();
    } else {
        engine::logLine("SlashScreen::changeScreen() Error: no application object to start the game");
    }
}
