#include "stage/LevelUpScreen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "MenuState.h"
#include "PlayerInfo.h"
#include "RequestSent.h"
#include "Settings.h"
#include "data/ItemDetailContainer.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "data/PetMasterMember.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "engine/tilemap/TileLayer.h"
#include "engine/tilemap/TileMap.h"
#include "petbox/PetBoxScreen.h"
#include "social/Arena.h"
#include "social/ParseHelper.h"
#include "stage/LevelUpPetPanelItem.h"
#include "stage/LevelUpText.h"
#include "stage/StageKit.h"
#include "stage/StageScreen.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialConfig.h"
#include "ui/BackgroundBlur.h"
#include "ui/CSB_GF.h"
#include "ui/HeaderBar.h"
#include "ui/ItemCollected.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"
#include "ui/SceneChange.h"
#include "ui/UiUtils.h"
#include "utils/DataBulletinManager.h"
#include "utils/GFAudio.h"
#include "utils/PetUtils.h"
#include "utils/QMtm.h"
#include "utils/TrackingManager.h"
#include "worldmap/WorldMap.h"

namespace {

constexpr const char* kCounterSound = LevelUpPetPanelItem::kCountSound;
constexpr int kTopZ = 9;
constexpr int kHeaderZ = 10;
constexpr int kTutorialZ = 11;
constexpr int kMenuZ = 2;
constexpr int kMaxStarsShown = 3;

// The three friends the friend-pet picker offers to everyone: their gifts go nowhere.
bool isBuiltInFriend(const std::string& userId) {
    return userId == "0" || userId == "02" || userId == "00";
}

engine::Size winSize() {
    return engine::Director::getInstance()->getWinSize();
}

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

engine::Scene* LevelUpScreen::createScene(LevelZone* zone, StageResult result) {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName("LevelUpScreen scene");
    if (LevelUpScreen* layer = create(zone, std::move(result)))
        scene->addChild(layer);
    return scene;
}

LevelUpScreen* LevelUpScreen::create(LevelZone* zone, StageResult result) {
    return engine::makeRef<LevelUpScreen>(zone, std::move(result));
}

LevelUpScreen::~LevelUpScreen() = default;

bool LevelUpScreen::init(LevelZone* zone, StageResult result) {
    if (!engine::Layer::init())
        return false;
    result_ = std::move(result);
    // Paid out before anything is drawn, so that leaving early loses nothing; even a result
    // without its zone still holds the player's winnings.
    saveItemCollected();
    if (zone == nullptr) {
        engine::logLine("LevelUpScreen::init Error: no zone");
        return false;
    }
    setName("LevelUpScreen");
    zone_ = zone;
    arena_ = Arena::IsArena(zone);

    const engine::Size win = winSize();
    engine::Sprite* cover = stagekit::colourSprite(engine::Color3B::BLACK, win);
    cover->setName("tempBg");
    cover->setPosition(win.width / 2, win.height / 2);
    addChild(cover, 100);
    runAction(engine::Sequence::create(engine::DelayTime::create(kCoverSeconds),
                                       engine::CallFunc::create([this] { initScreen(); })));
    return true;
}

int LevelUpScreen::stageIndex() const {
    return zone_ ? zone_->getSelectedIdx() : -1;
}

engine::ValueMap LevelUpScreen::trackingParams() const {
    return engine::ValueMap{{"Stage", engine::Value(stageIndex())},
                            {"Area", engine::Value(zone_ ? zone_->getZoneName() : std::string())}};
}

void LevelUpScreen::logAction(const std::string& event) const {
    TrackingManager::logEvent(event, trackingParams());
}

// ---------------------------------------------------------------- pay-out

void LevelUpScreen::saveItemCollected() {
    PetBox* box = PetBox::getInstance();
    PlayerInfo* player = PlayerInfo::getInstance();
    bool boxChanged = false;
    bool playerChanged = false;
    std::vector<ItemOrPetDropInfo> requests;
    std::vector<ItemOrPetDropInfo> gifts;

    // Eggs come into the box even when it is full: the box then only stops the next stage.
    auto hatch = [box, &boxChanged](int id) {
        // Ids outside the table's range would wrap onto another pet.
        const bool inRange = id >= 0 && id <= std::numeric_limits<unsigned short>::max();
        PetMember pet;
        if (inRange)
            pet = PetMaster::Instance()->getPetById(static_cast<unsigned short>(id));
        if (pet.isValid()) {
            box->addToPetBox(pet);
            boxChanged = true;
        } else {
            engine::log("LevelUpScreen::saveItemCollected Error: unknown pet %d", id);
        }
    };
    for (const ItemOrPetDropInfo& drop : result_.drops) {
        if (drop.kind == "egg") {
            hatch(drop.id);
        } else if (drop.kind == "item" || drop.kind == "gift") {
            const bool inRange =
                drop.id >= std::numeric_limits<short>::min() && drop.id <= std::numeric_limits<short>::max();
            ItemDetail item;
            if (inRange)
                item = ItemDetailContainer::getInstance()->getItemDetailById(static_cast<short>(drop.id));
            const auto amount = static_cast<uint16_t>(std::max<int16_t>(item.Amount, 0));
            if (item.ID == 0 || !inRange) {
                engine::log("LevelUpScreen::saveItemCollected Error: unknown item %d", drop.id);
            } else if (item.Type == "gem") {
                player->addGem(amount);
                playerChanged = true;
            } else if (item.Type == "heart") {
                player->addLive(amount);
                playerChanged = true;
            } else if (item.Type == "bean") {
                player->addBeans(amount);
                playerChanged = true;
            }
        }
        if (drop.friendLeaderPetId != -1 && !drop.friendUserId.empty()) {
            requests.push_back(drop);
            if (!isBuiltInFriend(drop.friendUserId))
                gifts.push_back(drop);
        }
    }

    // The egg gem's pet is the one the reveal shows.
    if (result_.eggGot)
        hatch(result_.eggPetId);

    if (boxChanged)
        box->save();
    if (playerChanged)
        player->savePlayerInfo();
    if (!requests.empty())
        saveRequestSent(requests);
    if (!gifts.empty())
        sendGiftToFriend(gifts);
}

void LevelUpScreen::saveRequestSent(const std::vector<ItemOrPetDropInfo>& drops) {
    engine::ValueVector requests;
    const double now = getNowTimeStampDouble();
    for (const ItemOrPetDropInfo& drop : drops) {
        requests.emplace_back(engine::ValueMap{
            {"messageObject", engine::Value(engine::ValueMap{{"type", engine::Value(kGiftRequestType)}})},
            {"toUserID", engine::Value(drop.friendUserId)},
            {"requestTime", engine::Value(now)}});
    }
    RequestSent::saveRequest(requests);
}

void LevelUpScreen::sendGiftToFriend(const std::vector<ItemOrPetDropInfo>& drops) {
    if (!drops.empty())
        ParseHelper::sendGiftToFriend(drops);
}

// ---------------------------------------------------------------- the screen

void LevelUpScreen::initScreen() {
    // The scene may already be on its way out (its zone released).
    if (!zone_ || screenBuilt_)
        return;
    if (engine::Node* cover = getChildByName("tempBg"))
        removeChild(cover);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("gameui.plist");
    frames->addSpriteFramesWithFile("gems.plist");
    preloadSound();
    setupMap(zone_->getSelectedStageInfo().tmx.c_str());
    drawHeader();
    drawResult();
    drawBtn();
    drawPetPanel();
    drawCollectedItems();
    setupOnTouchListener();
    initTutorial();
    if (!tutorial_ && result_.eggGot)
        setupPetAnimation();
    screenBuilt_ = true;
    setEnabled(false);
    if (enterFinished_)
        startEatingGems();
}

void LevelUpScreen::preloadSound() {
    GFAudio::preloadSound(kCounterSound);
    GFAudio::preloadSound(kButtonSound);
}

void LevelUpScreen::setupMap(const char* tmx) {
    const engine::Size win = winSize();
    const std::string name = tmx != nullptr ? tmx : "";
    if (engine::TileMap* map = UiUtils::createTMXTiledMap("maps/" + name, true)) {
        map->setName("map");
        const engine::Size size = map->getContentSize();
        map->setPosition((win.width - size.width) / 2, win.height - size.height);
        if (engine::TileLayer* objects = map->getLayer("Objects"))
            objects->setVisible(false);
        addChild(map);
    } else {
        engine::log("LevelUpScreen::setupMap Error: maps/%s cannot be loaded", name.c_str());
    }
    drawBlurBg();
}

void LevelUpScreen::drawBlurBg() {
    const engine::Size win = winSize();
    engine::RenderTexture* target = engine::RenderTexture::create(static_cast<int>(std::lround(win.width)),
                                                                  static_cast<int>(std::lround(win.height)));
    if (target != nullptr) {
        target->beginWithClear(0, 0, 0, 1);
        visit();
        target->end();
        BackgroundBlur* blur = BackgroundBlur::createWithTexture(target->getSprite()->getTexture(), 10, 7);
        if (engine::Sprite* blurred = blur != nullptr ? blur->getBlurredSprite() : nullptr) {
            blurred->setName("blurBg");
            blurred->setPosition(win.width / 2, win.height / 2);
            addChild(blurred);
        }
    }
    engine::Sprite* tint = stagekit::colourSprite(engine::Color3B(255, 231, 175), win);
    tint->setName("tintBg");
    tint->setOpacity(160);
    tint->setPosition(win.width / 2, win.height / 2);
    addChild(tint);

    itemsBar_ = stagekit::colourSprite(engine::Color3B::WHITE, engine::Size(win.width, 42));
    itemsBar_->setName("itemsBar");
    itemsBar_->setOpacity(127);
    itemsBar_->setPosition(win.width / 2, win.height - 84);
    addChild(itemsBar_);
    darkFrame_ = stagekit::colourSprite(engine::Color3B::WHITE, engine::Size(win.width, 200));
    darkFrame_->setName("darkFrame");
    darkFrame_->setOpacity(127);
    darkFrame_->setPosition(win.width / 2, 166.67f);
    addChild(darkFrame_);
}

void LevelUpScreen::drawHeader() {
    if (HeaderBar* header = HeaderBar::create())
        addChild(header, kHeaderZ);
    const engine::Size bar = itemsBar_->getContentSize();
    engine::Sprite* caption = stagekit::frameSprite("text_results.png");
    caption->setName("resultsText");
    caption->setPosition(caption->getContentSize().width / 2 + 8, bar.height / 2);
    itemsBar_->addChild(caption);

    const LevelZone::StageInfo stage = zone_->getSelectedStageInfo();
    std::string title;
    if (arena_) {
        title = LevelUpText::fill(LevelUpText::tr("Trial %d - %s"), stageIndex() + 1);
        title = LevelUpText::fill(title, "%s", stage.levelname);
    } else {
        title = LevelUpText::tr(stage.levelname);
    }
    engine::Label* label = stagekit::fontLabel("font_maintopheader.fnt", title);
    label->setName("stageTitle");
    label->setScale(0.8f);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(caption->getPositionX() + caption->getContentSize().width / 2 + 8, bar.height / 2);
    itemsBar_->addChild(label);
}

void LevelUpScreen::drawResult() {
    const engine::Size win = winSize();
    const engine::Size bar = itemsBar_->getContentSize();
    engine::Label* score = stagekit::fontLabel("font_scoreresults.fnt", std::to_string(result_.score));
    score->setName("scoreLabel");
    score->setAnchorPoint(engine::Vec2(1, 0.5f));
    score->setPosition(win.width - 8, bar.height / 2);
    itemsBar_->addChild(score);

    if (result_.newRecord) {
        engine::Sprite* record = stagekit::frameSprite("noti_newrecord.png");
        record->setName("newRecord");
        const float width = record->getContentSize().width;
        record->setPosition(win.width + width, bar.height);
        itemsBar_->addChild(record, 1);
        record->runAction(engine::EaseBackOut::create(
            engine::MoveTo::create(0.5f, engine::Vec2(win.width - width / 3.4f, bar.height))));
        engine::ValueMap params = trackingParams();
        params["Params"] = engine::Value(static_cast<int>(result_.score));
        TrackingManager::logEvent("Action Level Up Higher Score", params);
    }

    const int stars = std::min<int>(result_.stars, kMaxStarsShown);
    for (int i = 0; i < stars; ++i) {
        engine::Sprite* star = stagekit::frameSprite("scorebarstar2.png");
        star->setName("star" + std::to_string(i));
        star->setPosition(win.width - star->getContentSize().width - 20.0f * static_cast<float>(i),
                          bar.height);
        itemsBar_->addChild(star);
    }
    engine::ValueMap params = trackingParams();
    params["Params"] = engine::Value(static_cast<int>(result_.stars));
    TrackingManager::logEvent("Action Level Up Star Got", params);
}

void LevelUpScreen::drawBtn() {
    const engine::Size win = winSize();
    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return;
    menu_->setName("buttonMenu");
    menu_->setPosition(0, 0);
    addChild(menu_, kMenuZ);
    auto add = [this](const char* frame, const char* name, void (LevelUpScreen::*press)()) {
        engine::SpriteMenuItem* button =
            stagekit::frameButton(frame, [this, press](engine::Ref*) { (this->*press)(); });
        if (button != nullptr) {
            button->setName(name);
            menu_->addChild(button);
        }
        return button;
    };
    engine::SpriteMenuItem* map = add("butt_backtomap.png", "worldMapBtn", &LevelUpScreen::goToWorldMap);
    engine::SpriteMenuItem* replay =
        arena_ ? nullptr : add("butt_replay.png", "replayBtn", &LevelUpScreen::replayLevel);
    engine::SpriteMenuItem* next = add("butt_next.png", "nextBtn", &LevelUpScreen::goToNextLevel);
    const engine::Size size = map != nullptr ? map->getContentSize() : engine::Size(80, 40);
    const float y = size.height / 2 + 12;
    // Without replay the other two close up around the middle.
    const float gap = replay != nullptr ? size.width * 1.1f : size.width * 0.6f;
    if (map != nullptr)
        map->setPosition(win.width / 2 - gap, y);
    if (replay != nullptr)
        replay->setPosition(win.width / 2, y);
    if (next != nullptr)
        next->setPosition(win.width / 2 + gap, y);

    if (!Settings::getInstance()->isStarterPicked())
        return;
    petBoxMenu_ = engine::Menu::create();
    if (petBoxMenu_ == nullptr)
        return;
    petBoxMenu_->setName("petBoxMenu");
    petBoxMenu_->setPosition(0, 0);
    darkFrame_->addChild(petBoxMenu_, kMenuZ);
    engine::SpriteMenuItem* pet =
        stagekit::frameButton("butt_pet.png", [this](engine::Ref*) { goToPetBox(); });
    if (pet != nullptr) {
        pet->setName("petBoxBtn");
        const engine::Size frame = darkFrame_->getContentSize();
        pet->setPosition(frame.width - pet->getContentSize().width / 2 - 8, frame.height / 2);
        petBoxMenu_->addChild(pet);
    }
}

void LevelUpScreen::drawPetPanel() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("PetAtlas/pbpets1.plist");
    engine::Node* layout = CSB_GF::csbLoadFullScreen(kPetStatsLayout);
    if (layout == nullptr) {
        engine::log("LevelUpScreen::drawPetPanel Error: %s cannot be loaded", kPetStatsLayout);
    } else {
        layout->setName("petStatsLayout");
        petStatsLayout_ = WrapRetained(layout, false);
        petStatsBg_ = WrapRetained(seekNodeByName(layout, "bg"), false);
        const engine::Size win = winSize();
        const float scale = layout->getScale();
        const engine::Size size = layout->getContentSize();
        // Centred, with the top of "bg" on the bottom edge of the items bar.
        const float barBottom = itemsBar_->getPositionY() - itemsBar_->getContentSize().height / 2;
        float bgTop = size.height;
        if (petStatsBg_) {
            const engine::Rect box = petStatsBg_->getBoundingBox();
            bgTop = box.origin.y + box.size.height;
        }
        layout->setAnchorPoint(engine::Vec2::ZERO);
        layout->setPosition((win.width - size.width * scale) / 2, barBottom - bgTop * scale);
        addChild(layout, kTopZ);
    }

    for (int i = 0; i < 6; ++i) {
        const auto type = static_cast<PetType>(i + 1);
        const int gems = result_.gemCount[static_cast<size_t>(i)];
        auto& item = items_[static_cast<size_t>(i)];
        if (layout != nullptr)
            item = LevelUpPetPanelItem::Create(type, gems);
        if (!item) {
            // The pets eat what the stage won whether or not a row can show it.
            engine::log("LevelUpScreen::drawPetPanel Error: no row for type %d", i + 1);
            LevelUpPetPanelItem::feedTeamPet(type, gems);
            continue;
        }
        const std::string slotName = std::string(PetUtils::getPetTypeElementName(type)) + "ItemSlot";
        engine::Node* slot = seekNodeByName(layout, slotName);
        if (slot == nullptr) {
            engine::log("LevelUpScreen::drawPetPanel Error: the layout has no %s", slotName.c_str());
            continue;
        }
        slot->addChild(item.get());
    }
}

void LevelUpScreen::drawCollectedItems() {
    engine::Sprite* text = stagekit::frameSprite("text_itemscoll.png");
    text->setName("itemText");
    const engine::Size textSize = text->getContentSize();
    float y = darkFrame_->getPositionY() + darkFrame_->getContentSize().height / 2 - textSize.height;
    if (petStatsLayout_ && petStatsBg_) {
        const engine::Rect box = petStatsBg_->getBoundingBox();
        const engine::Vec2 bottom = petStatsBg_->getParent()->convertToWorldSpace(box.origin);
        y = bottom.y - textSize.height;
    }
    text->setPosition(textSize.width / 2 + 8, y);
    addChild(text, kTopZ);

    for (size_t i = 0; i < result_.drops.size(); ++i) {
        ItemCollected* card = ItemCollected::create(result_.drops[i]);
        if (card == nullptr)
            continue;
        const engine::Size cardSize = card->getContentSize();
        const auto column = static_cast<float>(i % kCardsPerRow);
        const auto row = static_cast<float>(i / kCardsPerRow);
        card->setPosition(textSize.width / 3 + column * cardSize.width * 0.75f,
                          text->getPositionY() - 2 * textSize.height - row * cardSize.height);
        addChild(card, kTopZ);
        card->open(static_cast<float>(i) * kCardRevealInterval);
        cards_.push_back(WrapRetained(card, false));
    }
}

void LevelUpScreen::setupOnTouchListener() {
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

bool LevelUpScreen::onTouchBegan(engine::Touch*, engine::Event*) {
    // Nothing to skip under the black cover: the rows and cards are not made yet.
    if (skipped_ || !screenBuilt_)
        return true;
    skipped_ = true;
    GFAudio::stopAllSound();
    for (const auto& card : cards_)
        card->stop();
    for (const auto& item : items_) {
        if (item)
            item->stop();
    }
    // A step on screen keeps the buttons until it ends.
    if (!tutorialShowing_)
        setEnabled(true);
    return true;
}

void LevelUpScreen::setEnabled(bool enabled) {
    if (menu_ != nullptr)
        menu_->setEnabled(enabled);
    if (petBoxMenu_ != nullptr) {
        petBoxMenu_->setVisible(enabled);
        petBoxMenu_->setEnabled(enabled);
    }
}

void LevelUpScreen::startEatingGems() {
    if (itemsEating_ || skipped_)
        return;
    itemsEating_ = true;
    for (const auto& item : items_) {
        if (item)
            item->startEatGem();
    }
}

void LevelUpScreen::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    enterFinished_ = true;
    if (screenBuilt_)
        startEatingGems();
}

void LevelUpScreen::onExitTransitionDidStart() {
    engine::Layer::onExitTransitionDidStart();
    zone_.reset();
}

void LevelUpScreen::setupPetAnimation() {
    // Once, however many tutorial steps end.
    if (darkFrame_ == nullptr || eggRevealed_)
        return;
    eggRevealed_ = true;
    const PetMasterMember kind = PetMaster::Instance()->getPetMasterMemberById(result_.eggPetId);
    engine::Sprite* pet =
        kind.ID != 0 ? engine::Sprite::create("pets/" + std::to_string(result_.eggPetId) + ".png") : nullptr;
    if (pet == nullptr) {
        // Nothing to hatch; whoever waits for the reveal still hears of its end.
        engine::log("LevelUpScreen::setupPetAnimation Error: no picture of pet %d", result_.eggPetId);
        dispatcher()->dispatchCustomEvent(kEggPetShownEvent);
        return;
    }
    engine::Sprite* egg =
        engine::Sprite::createWithSpriteFrameName("ico_egg" + std::to_string(kind.PetRarity) + ".png");
    if (egg == nullptr)
        egg = engine::Sprite::createWithSpriteFrameName("ico_egg1.png");
    if (egg == nullptr)
        egg = engine::Sprite::create();
    egg->setName(kEggNode);
    const engine::Size win = winSize();
    const engine::Size eggSize = egg->getContentSize();
    const engine::Size frame = darkFrame_->getContentSize();
    const engine::Vec2 at(win.width - 3 * eggSize.width, frame.height - eggSize.height - 5);
    egg->setPosition(at);
    darkFrame_->addChild(egg, 1);

    pet->setName("eggPet");
    pet->setPosition(at);
    pet->setOpacity(0);
    pet->setScale(4);
    darkFrame_->addChild(pet, 2);
    pet->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.7f),
        engine::Spawn::create(engine::FadeIn::create(0.4f), engine::ScaleTo::create(0.4f, 1))));
    egg->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.7f),
        engine::Spawn::create(engine::FadeOut::create(0.5f), engine::ScaleTo::create(0.5f, 4)),
        engine::CallFunc::create([] { dispatcher()->dispatchCustomEvent(kEggPetShownEvent); }),
        engine::RemoveSelf::create()));
}

// ---------------------------------------------------------------- tutorial host

void LevelUpScreen::initTutorial() {
    if (zone_->getZoneShortName() != kTutorialZone)
        return;
    tutorialZone_ = LevelZoneLevelUp::create();
    if (!tutorialZone_)
        return;
    tutorialZone_->selectStage(static_cast<uint16_t>(std::max(0, stageIndex())));
    const std::vector<TutorialConfig> configs = TutorialConfig::getTutorialConfig(tutorialZone_.get());
    for (const TutorialConfig& config : configs) {
        Tutorial* runner = Tutorial::create(config);
        if (runner == nullptr)
            continue;
        // Only a runner that exists will end and give the buttons and the egg back.
        tutorial_ = true;
        runner->setPosition(0, 0);
        runner->setPlainDialogueBox();
        runner->setDelegate(this);
        addChild(runner, kTutorialZ);
    }
}

void LevelUpScreen::onTutorialLoaded() {
    dispatcher()->dispatchCustomEvent(kStartedEvent);
}

void LevelUpScreen::onTutorialStart(Tutorial*) {
    tutorialShowing_ = true;
    setEnabled(false);
}

void LevelUpScreen::onTutorialEnd() {
    tutorialShowing_ = false;
    if (result_.eggGot)
        setupPetAnimation();
    setEnabled(true);
}

engine::Vec2 LevelUpScreen::getReferenceFramePosition(std::string frame) {
    const engine::Size win = winSize();
    if (frame == "FRAME_LEVEL_UP_DARK_TOP_LEFT")
        return engine::Vec2(0, win.height * 0.5f - 58);
    if (frame == "FRAME_LEVEL_UP_PET_PANEL_TOP_LEFT") {
        // The colour rows stand in for a team panel here: the top-left corner of their background.
        if (petStatsBg_ && petStatsBg_->getParent() != nullptr) {
            const engine::Rect box = petStatsBg_->getBoundingBox();
            const engine::Vec2 topLeft = petStatsBg_->getParent()->convertToWorldSpace(
                engine::Vec2(box.origin.x, box.origin.y + box.size.height));
            return engine::Vec2(topLeft.x, win.height - topLeft.y);
        }
        return engine::Vec2::ZERO;
    }
    return engine::Vec2::ZERO;
}

// ---------------------------------------------------------------- buttons

void LevelUpScreen::leaveTo(engine::Scene* scene) {
    // An arena trial runs on scenes pushed over the world map: leaving it must not keep that stack.
    if (arena_)
        replaceRootWithFade(scene);
    else
        replaceSceneWithFade(scene);
}

void LevelUpScreen::leaveToWorldMap() {
    menuState = MenuState::kWorldMap;
    leaveTo(WorldMap::createScene());
}

void LevelUpScreen::goToWorldMap() {
    GFAudio::playSound(kButtonSound);
    setEnabled(false);
    logAction("Action Level Up World Map Button Pressed");
    leaveToWorldMap();
}

void LevelUpScreen::replayLevel() {
    GFAudio::playSound(kButtonSound);
    setEnabled(false);
    if (PetBox::getInstance()->isFull() || zone_->getTotalStars() == kZoneStarsAllWon) {
        leaveToWorldMap();
        return;
    }
    logAction("Action Level Up Replay Button Pressed");
    engine::KeyValueStore::getInstance()->setBoolForKey(kTutorialSkipKey, true);
    leaveTo(StageScreen::createScene(zone_.get()));
}

void LevelUpScreen::goToNextLevel() {
    GFAudio::playSound(kButtonSound);
    setEnabled(false);
    logAction("Action Level Up Next Button Pressed");
    const int index = stageIndex();
    if (arena_) {
        if (index > kLastArenaTrialWithNext) {
            leaveToWorldMap();
            return;
        }
        // The arena screen underneath pops this scene and starts the next trial.
        dispatcher()->dispatchCustomEvent(kNextArenaLevelEvent);
        return;
    }
    const bool last = index < 0 || static_cast<size_t>(index) + 1 >= zone_->getAllStage().size();
    if (last || PetBox::getInstance()->isFull() || zone_->getTotalStars() == kZoneStarsAllWon) {
        leaveToWorldMap();
        return;
    }
    zone_->selectStage(static_cast<uint16_t>(index + 1));
    leaveTo(StageScreen::createScene(zone_.get()));
}

void LevelUpScreen::goToPetBox() {
    GFAudio::playSound(kButtonSound);
    setEnabled(false);
    // Asked of the registry, whatever value type the stage posted the zone name as.
    const bool bossKilled = DataBulletinManager::Instance()->isExist(kBossKilledOnceTitle);
    if (bossKilled || engine::KeyValueStore::getInstance()->getBoolForKey(kAllStarsGotKey)) {
        // The world map plays its story first.
        leaveToWorldMap();
        return;
    }
    logAction("Action Level Up Pet Box Button Pressed");
    menuState = MenuState::kPetBox;
    leaveTo(PetBoxScreen::createScene(PetTypeNone));
}
