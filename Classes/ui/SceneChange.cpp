/*
 * Changes scenes through a timed fade to black. The public functions share fadeTo(), which checks
 * the scene, builds the transition and, for a replacement, blocks the running scene; they then
 * hand the transition to the director. A false result means that no fade was started.
 */
#include "ui/SceneChange.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "ui/NodeUtils.h"

namespace {

constexpr float kFadeSeconds = 0.6f;

engine::FadeTransition* fadeTo(engine::Scene* scene, const char* op, bool blockRunning) {
    if (scene == nullptr) {
        engine::log("%s Error: no scene to change to", op);
        return nullptr;
    }
    engine::FadeTransition* fade =
        engine::FadeTransition::create(kFadeSeconds, scene, engine::Color3B::BLACK);
    if (fade == nullptr) {
        engine::log("%s Error: the fade could not be made", op);
        return nullptr;
    }
    // Blocking comes after both failure exits, so a scene that stays because the fade failed can
    // still be touched.
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (blockRunning && running != nullptr)
        addBlockingLayoutTop(running);
    return fade;
}

}  // namespace

bool replaceSceneWithFade(engine::Scene* scene) {
    engine::FadeTransition* fade = fadeTo(scene, "replaceSceneWithFade", true);
    if (fade == nullptr)
        return false;
    engine::Director::getInstance()->replaceScene(fade);
    return true;
}

bool pushSceneWithFade(engine::Scene* scene) {
    engine::FadeTransition* fade = fadeTo(scene, "pushSceneWithFade", false);
    if (fade == nullptr)
        return false;
    engine::Director::getInstance()->pushScene(fade);
    return true;
}

bool replaceRootWithFade(engine::Scene* scene) {
    // Checked before the pop, so a null scene leaves the stack as it was.
    if (scene == nullptr) {
        engine::logLine("replaceRootWithFade Error: no scene to change to");
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    // Holds its own reference, so popping the stack cannot free the scene that is put back below.
    engine::RefPtr<engine::Scene> running = director->getRunningScene();
    director->popToRootScene();
    if (running)
        director->replaceScene(running.get());
    return replaceSceneWithFade(scene);
}
