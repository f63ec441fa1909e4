/*
 * Builds the title screen and turns a touch or a completed Facebook login into a fade to the world
 * map. init() loads the sprite atlases before the logo and the login button that take frames from
 * them, and the sparkles wait until the logo has faded in. The blocking layout doubles as the
 * state flag: while it exists the screen counts as disabled, and startGame() and loginFacebook()
 * return at once, so a second touch cannot start a second transition. Both give the screen back
 * when they fail.
 */
#include "StartScreen.h"

#include <cmath>

#include "Settings.h"

#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "engine/ui/Layout.h"
#include "social/FBInfo.h"
#include "social/FacebookLogin.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"
#include "ui/SceneChange.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"
#include "worldmap/WorldMap.h"

namespace {

constexpr const char* kBackdrop = "bg/bg01.png";
constexpr const char* kLogoName = "gflogo";
constexpr const char* kLoginAtlas = "menuUI.plist";
constexpr const char* kLoginFrame = "butt_login.png";
constexpr const char* kSounds[] = {"hiquillmoth.mp3", "histartgame.mp3", "start.mp3", "buttonpress.mp3"};
constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 480;

// A missing key reads as 0, so a sparkle without "x" sits at the origin's x and one without
// "delay1" starts at once.
float number(const engine::ValueMap& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() ? it->second.asFloat() : 0.0f;
}

}  // namespace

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
    setupScale();
    preloadSounds();
    setupSpriteFrames();
    setupBackground();
    setupLogo();
    setupButton();
    setupTouch();
    GFAudio::playSound("hiquillmoth.mp3");
    return true;
}

void StartScreen::setupScale() {
    engine::logLine("StartScreen::setupScale");
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    // The exact comparison holds for any window of the same proportions: 320 x 480 and 640 x 960
    // divide to the same float, and the layer keeps its scale.
    if (win.width / win.height == kDesignWidth / kDesignHeight)
        return;
    const engine::GLView* view = director->getOpenGLView();
    const bool fixedWidth =
        view != nullptr && view->getResolutionPolicy() == engine::ResolutionPolicy::FIXED_WIDTH;
    // The scale follows the side that the resolution policy leaves free. With a fixed width, a 320
    // x 568 window gives 568 / 480, about 1.18; otherwise a 360 x 480 window gives 360 / 320 =
    // 1.125. Without a view the width is used.
    setScale(fixedWidth ? win.height / kDesignHeight : win.width / kDesignWidth);
}

void StartScreen::preloadSounds() {
    engine::logLine("StartScreen::preloadSounds");
    for (const char* sound : kSounds)
        GFAudio::preloadSound(sound);
}

void StartScreen::setupSpriteFrames() {
    engine::logLine("StartScreen::setupSpriteFrames");
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("startscreen.plist");
    frames->addSpriteFramesWithFile("kingextras.plist");
    frames->addSpriteFramesWithFile(kLoginAtlas);
}

std::shared_ptr<engine::Sprite> StartScreen::getWaterDeerStandBG() {
    return WrapRetained(engine::Sprite::create(kBackdrop), false);
}

void StartScreen::setupBackground() {
    engine::logLine("StartScreen::setupBackground");
    // This pointer holds its own reference until the function returns, by which time the backdrop
    // is a child of the layer.
    const std::shared_ptr<engine::Sprite> backdrop = getWaterDeerStandBG();
    if (!backdrop)
        return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    backdrop->setPosition(win.width * 0.5f, win.height * 0.5f);
    backdrop->setName("bg");
    // Starts transparent, so the picture does not show at full strength before the fade begins.
    backdrop->setOpacity(0);
    addChild(backdrop.get(), 0);
    backdrop->runAction(engine::FadeIn::create(kFadeSeconds));
}

void StartScreen::setupLogo() {
    engine::logLine("StartScreen::setupLogo");
    engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName("gflogo.png");
    if (logo == nullptr)
        return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    // The height offset uses the logo's content size, not its size after the 0.7 scale below: in a
    // window 480 high, a logo 120 high is placed at 480 - 120 / 1.2 = 380.
    logo->setPosition(director->getVisibleOrigin().x + win.width / 2,
                      win.height - logo->getContentSize().height / 1.2f);
    logo->setName(kLogoName);
    logo->setScale(0.7f);
    addChild(logo, 1);
    // The sparkles are created by the second step of the sequence, so none appears over a logo
    // that is still fading in.
    logo->runAction(engine::Sequence::create(engine::FadeIn::create(kFadeSeconds),
                                             engine::CallFunc::create([this] { setupSparkles(); })));
}

void StartScreen::setupButton() {
    engine::logLine("StartScreen::setupButton");
    menu_ = engine::Menu::create();
    if (menu_ != nullptr) {
        // With the menu at the layer's origin, the position of an item in it is also its position
        // in the layer.
        menu_->setPosition(0, 0);
        addChild(menu_, 1);
        setupLoginButton();
    }
    engine::Label* label = engine::Label::createWithBMFont(
        GFFONT("font_maintopheader.fnt"), LangDict::Instance()->getLocalizedString("Touch to begin"));
    if (label == nullptr)
        return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    label->setPosition(win.width * 0.5f, win.height / 3.5f);
    label->setName("touchLabel");
    addChild(label, 1);
    // One pulse takes 0.8 + 0.1 + 0.8 + 0.1 = 1.8 seconds: down to 85 percent, a short rest, back
    // to full size and another rest.
    label->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.8f, 0.85f), engine::DelayTime::create(0.1f),
                                 engine::ScaleTo::create(0.8f, 1.0f), engine::DelayTime::create(0.1f))));
}

// Needs menu_ to exist, so setupButton() calls it only after creating the menu. The login flag is
// read once, while the screen is built.
void StartScreen::setupLoginButton() {
    if (Settings::getInstance()->isFBConnected())
        return;
    engine::MenuItem* login = engine::SpriteMenuItem::createWithFrames(
        kLoginFrame, "", "", [this](engine::Ref*) { loginFacebook(); });
    if (login == nullptr) {
        engine::log("StartScreen::setupLoginButton Error: no %s", kLoginFrame);
        return;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    login->setName(kLoginButtonName);
    login->setPosition(win.width * kLoginXRatio, win.height / kLoginYDivisor);
    menu_->addChild(login);
}

void StartScreen::setupTouch() {
    engine::logLine("StartScreen::setupTouch");
    listener_ = engine::TouchListener::create();
    if (!listener_)
        return;
    // The touch is claimed even when startGame() ignores it because the screen is disabled.
    listener_->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        engine::logLine("StartScreen::onTouchBegan");
        startGame();
        return true;
    };
    // The listener is ranked by the layer's place in the scene graph, which leaves the login
    // button, deeper in the same tree, to handle its own touches.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener_.get(), this);
}

void StartScreen::setupSparkles() {
    engine::logLine("StartScreen::setupSparkles");
    // Found by name because the logo is not kept in a field; setupLogo() must have added it under
    // the same name.
    const engine::Node* logo = getChildByName(kLogoName);
    if (logo == nullptr)
        return;
    // Origin and offsets are truncated separately, so sparkles sit on whole coordinates. A logo at
    // y 380.4 gives 396, and an offset of -3.7 becomes -3, since truncation goes towards zero.
    const float originX = std::trunc(logo->getPositionX());
    const float originY = std::trunc(logo->getPositionY() + 16);

    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::Vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= 4; ++i) {
        // A frame that is not in the cache is left out, so the animation may be shorter than four
        // pictures.
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName("bling" + std::to_string(i) + ".png"))
            frames.pushBack(frame);
    }
    const engine::ValueVector sparkles =
        engine::FileUtils::getInstance()->getValueVectorFromFile(kSparkleFile);
    for (const engine::Value& entry : sparkles) {
        if (entry.getType() != engine::Value::Type::MAP)
            continue;
        const engine::ValueMap& sparkle = entry.asValueMap();
        engine::Sprite* sprite = engine::Sprite::create();
        // Each sparkle gets its own animation over the shared frames; four frames of 0.083 seconds
        // play in about 0.33 seconds.
        engine::Animation* animation =
            engine::Animation::createWithSpriteFrames(frames, kSparkleFrameSeconds, 1);
        if (sprite == nullptr || animation == nullptr)
            continue;
        sprite->setPosition(originX + std::trunc(number(sparkle, "x")),
                            originY + std::trunc(number(sparkle, "y")));
        addChild(sprite, 1);
        // The two delays set each sparkle's rhythm and keep them from blinking together: "delay1"
        // 0.5 and "delay2" 1 repeat about every 1.83 seconds.
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(number(sparkle, "delay1")), engine::Animate::create(animation),
            engine::DelayTime::create(number(sparkle, "delay2")))));
    }
}

void StartScreen::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    // The logout mark is used up here: once the screen is reached it is cleared and flushed, so it
    // does not carry over to a later start. When it is not set, nothing is written.
    if (store->getBoolForKey(WorldMap::kJustLogoutKey, false)) {
        store->setBoolForKey(WorldMap::kJustLogoutKey, false);
        store->flush();
    }
}

void StartScreen::onExitTransitionDidStart() {
    engine::Layer::onExitTransitionDidStart();
    // This is the group name that loginFacebook() passes to FacebookLogin::start(), whose callback
    // captures this layer; the group is removed as the screen starts to leave.
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
}

void StartScreen::setEnabled(bool enabled) {
    if (!enabled) {
        // Disabling twice keeps the one layout, so a single setEnabled(true) is enough to undo it.
        // Its z-order of 5 puts it above the backdrop at 0 and the other children at 1.
        if (blockingLayout_ == nullptr) {
            blockingLayout_ = createBlockingLayout();
            if (blockingLayout_ != nullptr)
                addChild(blockingLayout_, kBlockingZ);
        }
        if (menu_ != nullptr)
            menu_->setEnabled(false);
        return;
    }
    if (blockingLayout_ != nullptr) {
        blockingLayout_->removeFromParentAndCleanup(true);
        // The pointer must be cleared along with the removal: isEnabled() tests it, and the layout
        // may be gone by now.
        blockingLayout_ = nullptr;
    }
    if (menu_ != nullptr)
        menu_->setEnabled(true);
}

void StartScreen::loginFacebook() {
    if (!isEnabled())
        return;
    engine::logLine("StartScreen::loginFacebook");
    // Disabled before the login starts, so that a touch during the wait neither opens the world
    // map nor starts another login.
    setEnabled(false);
    FacebookLogin::start(this, kSelectors, [this](bool loggedIn) {
        // Enabling has to come before startGame(), which returns at once on a disabled screen;
        // after a failed login it is all that happens.
        setEnabled(true);
        if (loggedIn)
            startGame();
    });
}

void StartScreen::startGame() {
    if (!isEnabled())
        return;
    engine::logLine("StartScreen::startGame");
    // The screen stays disabled through a successful fade, so further touches are ignored. It is
    // enabled again only when the scene change is refused, and the player can then try once more.
    setEnabled(false);
    stopAllActions();
    GFAudio::playSound("histartgame.mp3");
    if (!replaceSceneWithFade(WorldMap::createScene())) {
        engine::logLine("StartScreen::startGame Error: no world map scene");
        setEnabled(true);
    }
}
