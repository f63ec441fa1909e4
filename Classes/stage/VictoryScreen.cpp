/*
 * Builds a short victory celebration as one node. init() schedules two one-shot bursts, at 0.1 s
 * and 0.6 s, and then has drawBanner() add the bow and banner with their own animations. Both
 * timers end in firework(), which pairs a particle effect with a sound. The pieces share no state
 * beyond the node they are added to.
 */
#include "stage/VictoryScreen.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/actions/ProgressTo.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "stage/StageKit.h"
#include "utils/GFAudio.h"

namespace {

constexpr const char* kFireworkSound = "firework.mp3";

}  // namespace

VictoryScreen* VictoryScreen::create() {
    return engine::makeRef<VictoryScreen>();
}

bool VictoryScreen::init() {
    if (!engine::Node::init())
        return false;
    setName("VictoryScreen");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameui.plist");
    GFAudio::preloadSound(kFireworkSound);
    const engine::Size win = stagekit::winSize();
    // The callbacks run after init() has returned, so the window size is captured by value. In a
    // 700 x 1200 window this burst sits at (250, 1000) and the later one at (500, about 462).
    scheduleOnce(
        [this, win](float) {
            firework("redfireworks.plist", engine::Vec2(win.width / 2.8f, win.height / 1.2f), 0.6f);
        },
        0.1f, "redFirework");
    scheduleOnce(
        [this, win](float) {
            firework("bluefireworks.plist", engine::Vec2(win.width / 1.4f, win.height / 2.6f), 1.0f);
        },
        0.6f, "blueFirework");
    drawBanner();
    return true;
}

void VictoryScreen::drawBanner() {
    const engine::Size win = stagekit::winSize();
    if (engine::ProgressSprite* bow = stagekit::leftBar("banner_victorybow.png")) {
        bow->setName("victoryBow");
        bow->setPosition(win.width / 2, win.height / 2);
        addChild(bow);
        bow->runAction(engine::ProgressTo::create(0.4f, 100));
    }
    engine::Sprite* banner = stagekit::frameSprite("banner_victory.png");
    banner->setName("victoryBanner");
    // The offset is a quarter of the picture's height: a banner 200 high gets y = win.height / 2 +
    // 50.
    banner->setPosition(win.width / 2, win.height / 2 + banner->getContentSize().height / 4);
    banner->setScale(4);
    addChild(banner);
    // Shrinks from four times the size; the back-out ease dips slightly below 1 before settling.
    banner->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1)));
}

void VictoryScreen::firework(const char* file, const engine::Vec2& position, float scale) {
    if (engine::ParticleNode* particles = engine::ParticleNode::create(file)) {
        particles->setPosition(position);
        particles->setScale(scale);
        addChild(particles, 13);
    }
    // Outside the null check, so the bang is heard even when the particle file gives no node.
    GFAudio::playSound(kFireworkSound);
}
