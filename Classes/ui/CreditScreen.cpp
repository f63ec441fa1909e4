/*
 * Builds the credits scene from a static table and scrolls it upwards by itself. init() loads the
 * sprite frames, adds the backdrop and back arrow, then creates the scroll view that addContents()
 * fills from top to bottom. runningY_ carries the current height from one line to the next, and
 * each section's portraits are placed relative to it. update() then raises the inner container
 * frame by frame until it reaches kFinalContainerY.
 */
#include "ui/CreditScreen.h"

#include <cmath>
#include <vector>

#include "MenuState.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventListener.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "engine/ui/ScrollView.h"
#include "ui/SceneChange.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"
#include "utils/TrackingManager.h"
#include "worldmap/WorldMap.h"

namespace {

constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 480;
constexpr float kInnerHeightFactor = 5.1f;
constexpr float kFontSize = 12;
constexpr const char* kBackSound = "buttonback.mp3";

// One portrait of a section: x = centre + xSign * w / xDiv, y = running y - h / yDiv, w and h being
// the portrait's own size or, with firstSize, the size of the section's first portrait.
struct Portrait {
    const char* frame;
    int xSign;
    // Must not be zero even when xSign is 0, because the division is still carried out; centred
    // portraits use 1.
    float xDiv;
    float yDiv;
    // Only useful after the first portrait, since the first size is still empty while that one is
    // being placed.
    bool firstSize;
};

// Role and names are also the keys handed to the localisation lookup, so editing a text here
// changes what is looked up. Sections appear from top to bottom in table order, and the portrait
// list may be empty.
struct Section {
    const char* role;
    std::vector<const char*> names;
    std::vector<Portrait> portraits;
};

const std::vector<Section>& sections() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Section> kSections{
        {"Executive Producer",
         {"Marigold Thrush"},
         {{"836.png", -1, 4, 2, false}, {"842.png", 1, 4, 2, false}}},
        {"Project Directors", {"Oren Vale & Tamsin Reed"}, {{"845.png", 0, 1, 2, false}}},
        {"Lead Programmer", {"Ilya Marsh"}, {{"920.png", 0, 1, 2, false}}},
        {"Programmer", {"Nadia Quill"}, {{"848.png", 0, 1, 2, false}}},
        {"Senior Artist",
         {"Felix Harrow"},
         {{"10811.png", -1, 3, 1.5f, false}, {"1072.png", 1, 3, 1.5f, true}}},
        {"Artists", {"Poppy Lark", "Jonas Brook"}, {{"929.png", 0, 1, 1.5f, false}}},
        {"Level Design", {"Wren Ashby"}, {{"851.png", 0, 1, 2, false}}},
        {"Lead Programmer, Tidewell Studio",
         {"Casimir Dunn"},
         {{"843.png", -1, 2.2f, 1.4f, false},
          {"911.png", 0, 1, 2, false},
          {"917.png", 1, 2.2f, 1.4f, false}}},
        {"Additional Programmers",
         {"Hana Moss", "Elliot Fenn", "Rosa Kettle"},
         {{"935.png", -1, 2.2f, 2, false}, {"932.png", 0, 1, 2, false}, {"923.png", 1, 2.2f, 2, false}}},
        {"Concept Artists",
         {"Iris Penhallow", "Milo Sands", "Greta Vine"},
         {{"926.png", -1, 3.2f, 2, false}, {"938.png", 1, 3.2f, 2, false}}},
        {"Music", {"Theo Larkspur"}, {{"908.png", 0, 1, 2, false}}},
        {"Voice Actor", {"Juniper Hale"}, {{"914.png", 0, 1, 2, false}}},
        {"Project Coordinator", {"Beatrix Holm"}, {{"918.png", 0, 1, 2, false}}},
        {"Project Administration", {"Ansel Crane"}, {{"857.png", 0, 1, 1.5f, false}}},
        {"Manager, Tidewell Studio", {"Leona Frost"}, {{"941.png", 0, 1, 1.4f, false}}},
        {"Special Thanks",
         {"Our families", "Our friends", "The play testers", "The Glimmerfin community", "Ada Winslow",
          "Bram Okafor", "Clara Ives", "Dmitri Pell", "Esme Rowan", "Finn Calder", "Gwen Tally", "Hugo Marr",
          "Isla Brent", "And you, for playing!"},
         {}},
    };
    return kSections;
}

// On a screen wider than 2:3 the window keeps the design height, so the credits are widened with it.
float wideScale(const engine::Size& win) {
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const bool fixedHeight =
        view != nullptr && view->getResolutionPolicy() == engine::ResolutionPolicy::FIXED_HEIGHT;
    // The small tolerance keeps float rounding from counting as another aspect. With the
    // fixed-height policy, a 360x480 window has aspect 0.75 instead of 0.667 and gives 360 / 320 =
    // 1.125; a 320x480 window gives 1.
    const bool otherAspect = std::fabs(win.width / win.height - kDesignWidth / kDesignHeight) > 1e-6f;
    return fixedHeight && otherAspect ? win.width / kDesignWidth : 1.0f;
}

}  // namespace

engine::Scene* CreditScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName("CreditScreen scene");
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (CreditScreen* layer = create())
        scene->addChild(layer);
    return scene;
}

CreditScreen* CreditScreen::create() {
    return engine::makeRef<CreditScreen>();
}

bool CreditScreen::init() {
    if (!engine::Layer::init())
        return false;
    setName("CreditScreen layer");
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float scale = wideScale(win);
    if (scale != 1.0f)
        setScale(scale);
    GFAudio::preloadSound(kBackSound);
    // Has to come before the parts below, which look up sprites by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("credits.plist");

    addBackground(win, scale);
    addBackArrow(win);
    scroller_ = engine::ui::ScrollView::create();
    if (scroller_ == nullptr)
        return false;
    scroller_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scroller_->setContentSize(win);
    scroller_->setPosition(engine::Vec2(0, 0));
    scroller_->setInnerContainerSize(engine::Size(win.width, win.height * kInnerHeightFactor));
    scroller_->setBounceEnabled(false);
    scroller_->setCascadeOpacityEnabled(false);
    // Added at the default z after the backdrop, so the credits draw over it but pass beneath the
    // back arrow (z 2) and the bottom picture (z 3).
    addChild(scroller_);
    addContents(win);
    scheduleUpdate();
    return true;
}

void CreditScreen::addBackground(const engine::Size& win, float wideScale) {
    if (engine::Sprite* plain = engine::Sprite::create()) {
        // A sprite without a picture serves as a flat colour panel; the rectangle gives it the
        // window's size.
        plain->setTextureRect(engine::Rect(0, 0, win.width, win.height));
        plain->setPosition(win.width * 0.5f, win.height * 0.5f);
        plain->setColor(engine::Color3B(68, 179, 251));
        addChild(plain);
    }
    if (engine::Sprite* bg = engine::Sprite::create("bg/vavoriz.png")) {
        if (wideScale != 1.0f)
            bg->setScale(wideScale);
        bg->setPosition(win.width * 0.5f, bg->getContentSize().height * 0.5f);
        bg->setName("bg");
        addChild(bg);
    }
    if (engine::Sprite* bottom = engine::Sprite::createWithSpriteFrameName("iphone4bottom.png")) {
        bottom->setPosition(win.width * 0.5f, bottom->getContentSize().height * 0.5f);
        addChild(bottom, 3);
    }
}

void CreditScreen::addBackArrow(const engine::Size& win) {
    engine::Menu* menu = engine::Menu::create();
    if (menu == nullptr)
        return;
    // With the menu at the origin, the item's position below can be given in the layer's
    // coordinates.
    menu->setPosition(0, 0);
    addChild(menu, 2);
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName("arrowback1.png");
    engine::Sprite* selected = engine::Sprite::createWithSpriteFrameName("arrowback1.png");
    if (normal == nullptr)
        return;
    auto* back =
        engine::SpriteMenuItem::create(normal, selected, [this](engine::Ref*) { onBackBtnPressed(); });
    if (back == nullptr)
        return;
    const engine::Size item = back->getContentSize();
    // Leaves a margin of 10 to the left and top edges: a 40x30 item in a window 480 high is
    // centred at (30, 455).
    back->setPosition(item.width * 0.5f + 10, win.height - item.height * 0.5f - 10);
    back->setName("backBtn");
    menu->addChild(back);
}

// Adds the label to the scroll view but leaves placing it to the caller. When it returns null, the
// title and name helpers leave runningY_ alone, so a failed line takes up no space.
engine::Label* CreditScreen::addLine(const std::string& text) {
    engine::Label* label =
        engine::Label::createWithTTF(LangDict::Instance()->getLocalizedString(text),
                                     LangDict::Instance()->getLocalizedFontsTT(), kFontSize);
    if (label == nullptr)
        return nullptr;
    label->setTextColor(engine::Color4B::WHITE);
    scroller_->addChild(label);
    return label;
}

void CreditScreen::addCreditTitle(const std::string& text) {
    if (engine::Label* label = addLine(text)) {
        // A title drops two line heights to set its section apart, a name only 1.1. With labels 15
        // high and runningY_ at 2000, the title lands at 1970 and the first name at 1953.5.
        runningY_ -= 2 * label->getContentSize().height;
        label->setPosition(scroller_->getContentSize().width * 0.5f, runningY_);
    }
}

void CreditScreen::addCreditLabel(const std::string& text) {
    if (engine::Label* label = addLine(text)) {
        runningY_ = static_cast<float>(runningY_ - 1.1 * static_cast<double>(label->getContentSize().height));
        label->setPosition(scroller_->getContentSize().width * 0.5f, runningY_);
    }
}

void CreditScreen::addContents(const engine::Size& win) {
    const float x = win.width * 0.5f;
    // Measured from the bottom of the inner container, which is 5.1 windows high. In a window 480
    // high the contents start at 2160 of 2448, leaving 288 free above.
    float y = win.height * 4.5f;
    if (engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName("quillmothlogo.png")) {
        // The logo drops by its full height, and the company line then follows 1 / 1.3 of that
        // height lower. From 2160, a logo 100 high sits at 2060 and the company name at about
        // 1983.
        y -= logo->getContentSize().height;
        logo->setPosition(x, y);
        scroller_->addChild(logo);
        y -= logo->getContentSize().height / 1.3f;
    }
    if (engine::Label* company = addLine("Quillmoth Games"))
        company->setPosition(x, y);
    if (engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("razirur.png")) {
        y -= mark->getContentSize().height / 1.2f;
        mark->setPosition(x, y);
        scroller_->addChild(mark);
    }
    runningY_ = y;

    for (const Section& section : sections()) {
        addCreditTitle(section.role);
        for (const char* name : section.names)
            addCreditLabel(name);
        engine::Size first;
        // Starting from runningY_ keeps the height unchanged for a section without portraits or
        // one whose first portrait is missing.
        float firstY = runningY_;
        for (size_t i = 0; i < section.portraits.size(); ++i) {
            const Portrait& p = section.portraits[i];
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(p.frame);
            if (sprite == nullptr)
                continue;
            const engine::Size own = sprite->getContentSize();
            // Borrowing the first portrait's size keeps a pair symmetrical even when the pictures
            // differ. With x at 160 and a first portrait of 90x60, divisors 3 and 1.5 put the two
            // at 130 and 190, both 40 below runningY_.
            const engine::Size size = p.firstSize ? first : own;
            const float px = x + static_cast<float>(p.xSign) * size.width / p.xDiv;
            const float py = runningY_ - size.height / p.yDiv;
            sprite->setPosition(px, py);
            scroller_->addChild(sprite);
            // This tests the table index, not the first sprite that loaded: if entry 0 is missing,
            // no later portrait takes over its role.
            if (i == 0) {
                first = own;
                firstY = py;
            }
        }
        // Updated only after the loop, so that the whole row is measured from the same height. The
        // next section continues from the first portrait's centre, whatever the heights of the
        // others.
        runningY_ = firstY;
    }
}

void CreditScreen::update(float dt) {
    engine::Layer::update(dt);
    if (scroller_ == nullptr)
        return;
    // The position is read back every frame, so the scroll carries on from wherever the container
    // is now. The step is one unit per frame and does not use dt, so the scrolling time depends on
    // the frame rate. A last step may pass the end by less than one unit; the next frame sets it
    // back to kFinalContainerY.
    engine::Vec2 position = scroller_->getInnerContainerPosition();
    if (position.y >= kFinalContainerY)
        position.y = kFinalContainerY;
    else
        position.y += 1;
    scroller_->setInnerContainerPosition(position);
}

void CreditScreen::onBackBtnPressed() {
    GFAudio::playSound(kBackSound);
    // Set before the world map is created, so that code reading it during creation already sees
    // the new state.
    menuState = MenuState::kWorldMap;
    replaceSceneWithFade(WorldMap::createScene());
}

void CreditScreen::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Logged once the transition in has finished, so a visit cut short before that is not counted.
    TrackingManager::logEvent("Scene Credits");
}

void CreditScreen::onExitTransitionDidStart() {
    engine::Layer::onExitTransitionDidStart();
    // Runs as the transition out begins, whichever way the screen is left, and drops more than the
    // back sound preloaded in init().
    GFAudio::unloadAllSound();
}
