/*
 * Runs the scene in which a mascot is pulled down to reveal drawn pets. The starter pick, a paid
 * draw and the welcome bundle each fill queue_ during init, so the pets are settled before
 * anything is shown. A pull passes through the touch handlers to raiseGem, afterGemRaise and
 * createPetEggGotUI. When that reveal closes, the next queued pet is shown without another pull
 * or, with the queue empty, reloadScreen picks the next scene. The flags ready_, released_ and
 * leaving_ keep a step from starting too early or twice.
 */
#include "shop/KingScreen.h"

#include <cmath>
#include <new>

#include "MenuState.h"
#include "Settings.h"
#include "data/LuckyDraw.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/actions/actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Create.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "petbox/PetBoxScreen.h"
#include "shop/FreeZureDavePopup.h"
#include "shop/PetEggGotUI.h"
#include "shop/ShopLook.h"
#include "shop/ShopScreen.h"
#include "shop/StorePurchases.h"
#include "shop/ZureDave.h"
#include "ui/SceneChange.h"
#include "utils/GFAudio.h"
#include "utils/TrackingManager.h"
#include "worldmap/WorldMap.h"

namespace {

constexpr const char* kSounds[] = {"buttonback.mp3",  "buttonpress.mp3", "confirm.mp3",  "dialogue.mp3",
                                   "kingrelease.mp3", "kingsquish.mp3",  "kinghold.mp3", "kingeggbegin.mp3"};
constexpr const char* kSceneName = "KingScreen scene";

// A null layer, as after a paid draw that gave no pet, comes back as a null scene, so callers have
// to test the result.
engine::Scene* sceneWith(KingScreen* layer) {
    if (layer == nullptr)
        return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName(kSceneName);
    scene->addChild(layer);
    return scene;
}

// Gives the three ways in one creation path, each passing its own init as a lambda.
template <class Init>
KingScreen* createKing(Init init) {
    return engine::detail::createWith<KingScreen>(init);
}

}  // namespace

// ---------------------------------------------------------------- creation

engine::Scene* KingScreen::createSceneForStarterPick() {
    return sceneWith(createForStarterPick());
}

engine::Scene* KingScreen::createScene(DrawItem* item) {
    return sceneWith(createWithDrawItem(item));
}

engine::Scene* KingScreen::createSceneForWelcomeBundle() {
    return sceneWith(createForWelcomeBundle());
}

KingScreen* KingScreen::createForStarterPick() {
    return createKing([](KingScreen& k) { return k.initForStarterPick(); });
}

KingScreen* KingScreen::createWithDrawItem(DrawItem* item) {
    return createKing([item](KingScreen& k) { return k.initWithDrawItem(item); });
}

KingScreen* KingScreen::createForWelcomeBundle() {
    return createKing([](KingScreen& k) { return k.initForWelcomeBundle(); });
}

// The set-up common to all three ways in. It draws no pet, so a failure here costs the player
// nothing.
bool KingScreen::setUpScene() {
    if (!engine::Layer::init())
        return false;
    setName("KingScreen layer");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("kingextras.plist");
    for (const char* sound : kSounds)
        GFAudio::preloadSound(sound);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    ShopLook::addSkyBackdrop(this);
    engine::Sprite* bg = engine::Sprite::create("bg/vavoriz.png");
    // An empty sprite stands in for a missing picture, because the mascot is attached to this node
    // and raiseGem later moves it.
    if (bg == nullptr)
        bg = engine::Sprite::create();
    if (bg == nullptr)
        return false;
    bg->setPosition(win.width / 2, bg->getContentSize().height / 2);
    const float scale = ShopLook::wideScale();
    if (scale != 1.0f)
        bg->setScale(scale);
    bg->setName("bg");
    addChild(bg, 1);
    menu_ = engine::Menu::create();
    if (menu_ != nullptr) {
        menu_->setPosition(0, 0);
        addChild(menu_, 2);
    }

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The handle is kept so that the listener, which calls back through this, can be removed when
    // the scene leaves.
    listeners_.emplace_back(dispatcher->addCustomEventListener(
        PetEggGotUI::kCloseEvent, [this](engine::CustomEvent* event) { onPetEggGotUIClose(event); }, 1,
        this));
    setTouchEnabled(true);
    setSwallowsTouches(true);
    return true;
}

// Music still playing from before is stopped. Only a starter pick that arrives in silence starts a
// track of its own.
void KingScreen::startMusic() {
    if (engine::AudioEngine::get().isBackgroundMusicPlaying())
        GFAudio::stopBackgroundMusic();
    else if (starter_)
        GFAudio::playBackgroundMuisc("BG01.mp3", true);
}

// The order matters: kingReady makes the mascot that startArrow hangs the arrow on, and ready_
// comes last to let pulls in. A starter pick does not use this, since its explanation has to be
// closed first.
void KingScreen::startReveal() {
    startMusic();
    kingReady();
    startArrow();
    ready_ = true;
}

bool KingScreen::initForStarterPick() {
    // Set before the rest because startMusic, drawPet and kingReady all branch on it.
    starter_ = true;
    if (!setUpScene())
        return false;
    startMusic();
    drawPet();
    if (Settings* settings = Settings::getInstance(); settings != nullptr && !settings->isStarterPicked())
        settings->setStarterPickerd();
    // ready_ is left false here; closeStarterPopup sets it and adds the arrow.
    kingReady();
    return true;
}

bool KingScreen::initWithDrawItem(DrawItem* item) {
    if (item == nullptr) {
        engine::logLine("KingScreen::initWithDrawItem Error: no draw item");
        return false;
    }
    if (!setUpScene())
        return false;
    // Stored before the draw, since drawPet reads the currency, the kind and the cost from it.
    setUserObject(item);
    drawPet();
    // The shop takes the price only for a scene that holds a pet.
    if (drawn_.empty()) {
        engine::logLine("KingScreen::initWithDrawItem Error: the draw gave no pet");
        return false;
    }
    startReveal();
    return true;
}

bool KingScreen::initForWelcomeBundle() {
    // Tells drawPet to fetch the waiting pets instead of drawing new ones.
    welcome_ = true;
    if (!setUpScene())
        return false;
    drawPet();
    if (drawn_.empty()) {
        engine::logLine("KingScreen::initForWelcomeBundle: no bundle pets are waiting to be shown");
        return false;
    }
    startReveal();
    return true;
}

// ---------------------------------------------------------------- the draw

DrawItem* KingScreen::getDrawItem() const {
    return dynamic_cast<DrawItem*>(getUserObject());
}

// Starter and bundle scenes carry no item and count as gem draws, which gives them the gem
// pictures and positions.
bool KingScreen::isGemDraw() const {
    const DrawItem* item = getDrawItem();
    return item == nullptr || item->getCostType() == DrawItem::CostTypeGems;
}

// Puts a valid pet into the box, the show queue and drawn_. The queue empties as the show goes on,
// while drawn_ keeps the full list and tells whether the draw gave anything. The box is not saved
// here; the caller does that.
bool KingScreen::keep(const PetMember& pet) {
    if (!pet.isValid()) {
        engine::logLine("KingScreen::drawPet Error: the draw gave no pet; nothing is stored");
        return false;
    }
    PetBox::getInstance()->addToPetBox(pet);
    queue_.push_back(pet);
    drawn_.push_back(pet);
    return true;
}

void KingScreen::drawPet() {
    PetBox* box = PetBox::getInstance();
    if (starter_) {
        const PetMember pet = LuckyDraw::doPetDraw(LuckyDraw::StartersDraw);
        if (keep(pet)) {
            box->savePetBox();
            TrackingManager::logEvent("Action Zure Dave Lucky Draw Starter",
                                      {{"Params", engine::Value(pet.getPetID())}});
        }
        return;
    }
    if (welcome_) {
        // The store's answer drew and stored the bundle's pets; only their show is left.
        for (const PetMember& pet : StorePurchases::getInstance()->takePendingShow()) {
            // Goes around keep(), which would put the pet into the box a second time.
            queue_.push_back(pet);
            drawn_.push_back(pet);
        }
        return;
    }
    const DrawItem* item = getDrawItem();
    const bool gem = isGemDraw();
    // Ten pets need both the gem currency and the ten-draw kind; a bean item gives one whatever
    // its kind.
    const bool ten = gem && item != nullptr && item->getKingType() == DrawItem::KingTypeTenLuckyDraw;
    const int count = ten ? 10 : 1;
    for (int i = 0; i < count; ++i) {
        const PetMember pet = LuckyDraw::doPetDraw(gem ? LuckyDraw::GemDraw : LuckyDraw::OtherDraw);
        // A draw that gives nothing is skipped and not repeated, so a ten-draw with two failures
        // shows eight pets.
        if (!keep(pet))
            continue;
        TrackingManager::logEvent(
            gem ? "Action Shop King Bought By Gems" : "Action Shop King Bought By Beans",
            {{"PetID", engine::Value(pet.getPetID())},
             {"Price", engine::Value(item != nullptr ? item->getCost() : 0)}});
    }
    // One save after the loop covers all the pets, and none is made when nothing was drawn.
    if (!drawn_.empty())
        box->savePetBox();
}

// Takes the first pet off the queue and puts the mascot on stage. It runs once per scene; later
// pets come through spawnNextPet.
void KingScreen::kingReady() {
    if (!queue_.empty()) {
        currentPet_ = queue_.front();
        queue_.pop_front();
    }
    TrackingManager::logEvent(
        isGemDraw() ? "Action Zure Dave Lucky Draw Normal" : "Action Zure Dave Lucky Draw Normal By Beans",
        {{"PetID", engine::Value(currentPet_.getPetID())}});
    const DrawItem* item = getDrawItem();
    zureDave_ = ZureDave::createWithDrawType(item != nullptr ? item->getCostType() : DrawItem::CostTypeGems);
    // As a child of the background the mascot slides away with it in raiseGem and needs no move of
    // its own.
    if (zureDave_ && background() != nullptr)
        background()->addChild(zureDave_.get());
    GFAudio::playSound("confirm.mp3");
    if (starter_)
        popupStarter();
    // Blinking is the resting state, and one of the two in which onTouchMoved accepts a pull.
    if (zureDave_)
        zureDave_->setKingState(ZureDave::ActionBlinking);
}

// Looked up by name on each call, as the node is gone once raiseGem has slid it out; callers have
// to handle null.
engine::Node* KingScreen::background() const {
    return getChildByName("bg");
}

// ---------------------------------------------------------------- the explanation and the arrow

void KingScreen::popupStarter() {
    // While this member is set, onTouchBegan treats a touch as the wish to close the explanation.
    starterPopup_ = FreeZureDavePopup::create();
    if (!starterPopup_)
        return;
    starterPopup_->setTargetPosition(engine::Vec2(engine::Director::getInstance()->getWinSize().width / 2,
                                                  starterPopup_->getContentSize().height));
    addChild(starterPopup_.get(), 3);
    starterPopup_->popup(true, nullptr);
}

void KingScreen::closeStarterPopup() {
    GFAudio::playSound("buttonback.mp3");
    if (starterPopup_)
        starterPopup_->close(true, nullptr);
    // Dropped straight after the close is asked for, so the next touch goes to the mascot even if
    // the popup is still on its way out.
    starterPopup_.reset();
    startArrow();
    ready_ = true;
}

void KingScreen::startArrow() {
    if (!zureDave_)
        return;
    const bool gem = isGemDraw();
    const engine::Size mascot = zureDave_->getContentSize();
    if (engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("pointypet.png")) {
        const float h = arrow->getContentSize().height;
        // Measured down from the mascot's top in arrow heights: with a mascot 300 high and an
        // arrow 20 high, the arrow sits at 230 for gems and at 130 for beans.
        arrow->setPosition(mascot.width / 2, mascot.height - h * (gem ? 3.5f : 8.5f));
        arrow->setName("arrow");
        zureDave_->addChild(arrow);
        arrow->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(0.2f, engine::Vec2(0, 4)),
                                     engine::MoveBy::create(0.2f, engine::Vec2(0, -4)))));
    }
    if (engine::Label* pull = ShopLook::headerLabel("Swipe Down")) {
        const float h = pull->getContentSize().height;
        // The text belongs to the layer and not to the mascot, and stands above it: with a mascot
        // 300 high and text 20 high, at 390 for gems and 336 for beans.
        pull->setPosition(engine::Director::getInstance()->getWinSize().width / 2,
                          mascot.height + h * (gem ? 4.5f : 1.8f));
        pull->setName("pullText");
        addChild(pull, 2);
        // Pulses between a fifth of full opacity (51 of 255) and full.
        pull->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(1.2f, 51), engine::FadeTo::create(1.2f, 255))));
    }
}

// The arrow and the text have different parents, so each is looked up and removed on its own.
// Calling this when they are gone does nothing.
void KingScreen::fadeOutArrow() {
    if (zureDave_) {
        if (engine::Node* arrow = zureDave_->getChildByName("arrow"))
            arrow->removeFromParent();
    }
    if (engine::Node* pull = getChildByName("pullText"))
        pull->removeFromParent();
}

// ---------------------------------------------------------------- touches

bool KingScreen::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The touch that closes the explanation is used up by it; returning false keeps it from also
    // starting a pull.
    if (starterPopup_) {
        closeStarterPopup();
        return false;
    }
    // released_ is not cleared again, so a scene allows one completed pull, even for ten pets. The
    // parent is checked because the conversion below goes through it.
    if (!ready_ || released_ || !zureDave_ || zureDave_->getParent() == nullptr)
        return false;
    zureDave_->setKingState(ZureDave::ActionTouched);
    // The bounding box is in the parent's coordinates, so the touch has to be converted to that
    // space before the test.
    const engine::Vec2 point = zureDave_->getParent()->convertToNodeSpace(touch->getLocation());
    if (!zureDave_->getBoundingBox().containsPoint(point))
        return false;
    touchStartY_ = touch->getLocation().y;
    return true;
}

void KingScreen::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!zureDave_)
        return;
    const ZureDave::Action state = zureDave_->getKingState();
    // Once the mascot is held down its state is neither of these, so further movement is ignored
    // and the hold sound is not repeated.
    if (state != ZureDave::ActionBlinking && state != ZureDave::ActionTouched)
        return;
    const float d = touch->getLocation().y - touchStartY_;
    // Height grows upwards, so a downward pull is negative; a finger at or above its start changes
    // nothing.
    if (d >= 0)
        return;
    // The pull in tenths of the mascot's height: for one 300 high, a finger 90 below its start
    // gives 3.
    const float x = std::fabs(d) / (zureDave_->getContentSize().height / 10);
    // The fraction is cut off, so the frames used are 1 to 8: 3.7 shows frame 3.
    if (x > 1 && x < 9 && !held_)
        zureDave_->setAnimFrame(static_cast<unsigned short>(x));
    // Past two tenths the player has understood the gesture, so the hints go. squished_ stays set,
    // so they do not return if this pull is given up.
    if (x > 2 && !squished_) {
        GFAudio::playSound("kingsquish.mp3");
        fadeOutArrow();
        squished_ = true;
    }
    // More than half the mascot's height locks the pull, over 150 for one 300 high; from then on
    // lifting the finger releases it.
    if (x > 5) {
        GFAudio::playSound("kinghold.mp3");
        zureDave_->setKingState(ZureDave::ActionDownBounce);
        held_ = true;
    }
}

void KingScreen::onTouchEnded(engine::Touch*, engine::Event*) {
    if (!zureDave_)
        return;
    switch (zureDave_->getKingState()) {
        case ZureDave::ActionDownBounce:
            GFAudio::playSound("kingrelease.mp3");
            // Set before the delayed raiseGem, so a touch during those 0.16 seconds cannot start a
            // second pull.
            released_ = true;
            zureDave_->setKingState(ZureDave::ActionRelease);
            scheduleOnce([this](float) { raiseGem(); }, 0.16f, "KingScreen::raiseGem");
            break;
        // The pull was too short. The mascot goes back and, with released_ still false, the player
        // can try again.
        case ZureDave::ActionTouched:
            GFAudio::playSound("buttonback.mp3");
            zureDave_->bringBackKing(2);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- the show

engine::Sprite* KingScreen::addThrownSprite(bool visible) {
    // An earlier sprite is removed first, so the name "gem" finds the new one.
    if (engine::Node* old = getChildByName("gem"))
        old->removeFromParent();
    engine::Sprite* gem =
        engine::Sprite::createWithSpriteFrameName(isGemDraw() ? "gemthrown.png" : "beanthrown.png");
    if (gem == nullptr)
        return nullptr;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    gem->setPosition(win.width / 2 + 2, win.height / 2 + 1.55f * gem->getContentSize().height);
    gem->setName("gem");
    // For later pets the sprite is invisible and serves only to time the step to the reveal.
    if (!visible)
        gem->setOpacity(0);
    addChild(gem, 2);
    return gem;
}

void KingScreen::raiseGem() {
    engine::logLine("KingScreen::raiseGem()");
    if (engine::Node* bg = background()) {
        // The scaled height is what is seen on screen: 1000 at scale 1.2 needs a move of 1200 to
        // clear it.
        const float height = bg->getContentSize().height * bg->getScaleY();
        bg->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, -height)),
                                               engine::CallFunc::create([this, bg] {
                                                   bg->removeFromParent();
                                                   // Called when the slide has ended, so the gem does
                                                   // not fly off before the stage is empty.
                                                   afterGemRaise();
                                               })));
    } else {
        afterGemRaise();
    }
    addThrownSprite(true);
}

// Sends the thrown sprite off the top and then opens the reveal. The sound is timed separately on
// the layer: it starts at 0.77 seconds, about 0.27 after the sprite's 0.5 second flight ends.
void KingScreen::afterGemRaise() {
    engine::logLine("KingScreen::afterGemRaise()");
    runAction(engine::Sequence::create(engine::DelayTime::create(0.77f), engine::CallFunc::create([] {
                                           GFAudio::playSound("kingeggbegin.mp3");
                                       })));
    engine::Node* gem = getChildByName("gem");
    // With no sprite to wait for, the reveal opens at once, so the show goes on without the
    // picture.
    if (gem == nullptr) {
        createPetEggGotUI();
        return;
    }
    // Window height plus its own height takes the sprite out of view from wherever it starts on
    // screen: 480 and 40 give 520.
    const float rise = engine::Director::getInstance()->getWinSize().height + gem->getContentSize().height;
    gem->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, rise)),
                                            engine::CallFunc::create([this] { createPetEggGotUI(); })));
}

void KingScreen::createPetEggGotUI() {
    PetMaster* master = PetMaster::Instance();
    // Shows the pet master's entry for the drawn id; a copy of the drawn pet is used when there is
    // no master.
    petEggGotUI_ = PetEggGotUI::Create(master != nullptr ? master->getPetPtrById(currentPet_.getPetID())
                                                         : std::make_shared<PetMember>(currentPet_));
    if (petEggGotUI_)
        addChild(petEggGotUI_.get(), 3);
}

void KingScreen::onPetEggGotUIClose(engine::CustomEvent* event) {
    // Only this scene's own reveal moves the show on, and only until the scene leaves.
    if (leaving_ || event == nullptr || !petEggGotUI_ || event->getUserData() != petEggGotUI_.get())
        return;
    // An empty queue means the pet just closed was the last one.
    if (queue_.empty())
        reloadScreen();
    else
        spawnNextPet();
}

// The queue must hold a pet, which onPetEggGotUIClose checks before calling. The mascot is not
// needed again: the show goes straight to the flight and the next reveal.
void KingScreen::spawnNextPet() {
    currentPet_ = queue_.front();
    queue_.pop_front();
    TrackingManager::logEvent("Action Zure Dave Lucky Draw Normal",
                              {{"PetID", engine::Value(currentPet_.getPetID())}});
    // Has to come before afterGemRaise, because it stops the layer's actions and would cancel the
    // sound started there.
    cleanUpPetSpawnElements();
    addThrownSprite(false);
    afterGemRaise();
}

void KingScreen::cleanUpPetSpawnElements() {
    engine::logLine("KingScreen::cleanUpPetSpawnElements");
    // Stops what runs on the layer itself, such as a sound still waiting for its delay; actions on
    // child nodes go on.
    stopAllActions();
    if (!petEggGotUI_)
        return;
    // The close comes from a tap inside the reveal; it is let go at the end of the frame.
    petEggGotUI_->retain();
    petEggGotUI_->autorelease();
    petEggGotUI_->removeFromParent();
    petEggGotUI_.reset();
}

void KingScreen::reloadScreen() {
    // Set first, so another close event during the fade cannot start a second scene change.
    leaving_ = true;
    engine::Scene* next = nullptr;
    // A full pet box is tested first and leads to the world map, even after a starter pick.
    if (PetBox::getInstance()->isFull()) {
        menuState = MenuState::kWorldMap;
        next = WorldMap::createScene();
    } else if (starter_) {
        menuState = MenuState::kPetBox;
        // Opens the pet box on the type of the pet shown last.
        next = PetBoxScreen::createScene(currentPet_.getType());
    } else {
        menuState = MenuState::kShop;
        next = ShopScreen::createScene();
    }
    replaceSceneWithFade(next);
}

// ---------------------------------------------------------------- entering and leaving

void KingScreen::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    TrackingManager::logEvent("Scene Zure Dave");
}

void KingScreen::onExitTransitionDidStart() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Done as the scene starts to leave, so that no close event reaches this layer afterwards
    // through the pointer the listener holds.
    for (const auto& listener : listeners_)
        dispatcher->removeEventListener(listener.get());
    listeners_.clear();
    GFAudio::unloadAllSound();
    engine::Layer::onExitTransitionDidStart();
}
