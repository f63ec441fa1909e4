// The level-up screen's picture: the blurred map, the header, the result, the buttons, the colour
// rows, the reward cards and the egg reveal.
#include "stage/LevelUpScreen.h"

#include <algorithm>

#include "Settings.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "data/PetMasterMember.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "engine/tilemap/TileLayer.h"
#include "engine/tilemap/TileMap.h"
#include "stage/LevelUpPetPanelItem.h"
#include "stage/LevelUpText.h"
#include "stage/StageKit.h"
#include "tutorial/Tutorial.h"
#include "ui/BackgroundBlur.h"
#include "ui/CSB_GF.h"
#include "ui/HeaderBar.h"
#include "ui/ItemCollected.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"
#include "ui/UiUtils.h"
#include "utils/GFAudio.h"
#include "utils/PetUtils.h"
#include "utils/TrackingManager.h"
#include "worldmap/WorldMap.h"

namespace {

constexpr const char* kCounterSound = LevelUpPetPanelItem::kCountSound;
// Draw order of the screen's direct children: the backdrops go in at the default order, the button
// menu above them, then the pet panel and cards, and the header over everything.
constexpr int kTopZ = 9;
constexpr int kHeaderZ = 10;
constexpr int kMenuZ = 2;
// Caps only the stars that are drawn; the tracking event in drawResult still carries the full
// count.
constexpr int kMaxStarsShown = 3;

}  // namespace

// Builds the screen once. The order of the steps matters: setupMap ends in drawBlurBg, which
// creates itemsBar_ and darkFrame_, and the later draw steps use both without a null check.
// drawCollectedItems also needs the panel that drawPetPanel has placed.
void LevelUpScreen::initScreen() {
    // The scene may already be on its way out (its zone released).
    if (!zone_ || screenBuilt_)
        return;
    // The cover must go before setupMap, because drawBlurBg renders the screen's current children
    // and would capture the cover too.
    if (engine::Node* cover = getChildByName("tempBg"))
        removeChild(cover);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The atlases are loaded first since the draw steps below look frames up by name.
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
    // tutorial_ is read only after initTutorial. With a tutorial present the egg reveal is not
    // started here.
    if (!tutorial_ && result_.eggGot)
        setupPetAnimation();
    screenBuilt_ = true;
    setEnabled(false);
    // The enter transition can end before or after the building. The gems start being eaten here
    // only if it has already ended.
    if (enterFinished_)
        startEatingGems();
}

void LevelUpScreen::preloadSound() {
    GFAudio::preloadSound(kCounterSound);
    GFAudio::preloadSound(kButtonSound);
}

// A null name becomes an empty one. A map that fails to load is only logged, and the rest of the
// screen is still built on the plain backdrop.
void LevelUpScreen::setupMap(const char* tmx) {
    const engine::Size win = stagekit::winSize();
    const std::string name = tmx != nullptr ? tmx : "";
    if (engine::TileMap* map = UiUtils::createTMXTiledMap("maps/" + name, true)) {
        map->setName("map");
        const engine::Size size = map->getContentSize();
        // Centred sideways and aligned to the top of the window: a 400 x 600 map in a 320 x 480
        // window goes to (-40, -120), so what doesn't fit is cut evenly at the sides and at the
        // bottom.
        map->setPosition((win.width - size.width) / 2, win.height - size.height);
        // Hidden before the capture, so the blurred picture shows the map without this layer.
        if (engine::TileLayer* objects = map->getLayer("Objects"))
            objects->setVisible(false);
        addChild(map);
    } else {
        engine::log("LevelUpScreen::setupMap Error: maps/%s cannot be loaded", name.c_str());
    }
    // Runs even without a map, because the bars made there hold most of what follows.
    drawBlurBg();
}

// Renders what the screen holds so far into a texture and lays the blurred copy over it. Header,
// results and buttons must therefore be added later, or they would appear blurred in the
// background. If the texture or the blur fails, the tint and both bars are still created.
void LevelUpScreen::drawBlurBg() {
    const engine::Size win = stagekit::winSize();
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
    // 160 of 255, about 63 percent, so the blurred map still shows through.
    tint->setOpacity(160);
    tint->setPosition(win.width / 2, win.height / 2);
    addChild(tint);

    itemsBar_ = stagekit::colourSprite(engine::Color3B::WHITE, engine::Size(win.width, 42));
    itemsBar_->setName("itemsBar");
    itemsBar_->setOpacity(127);
    // With a height of 42 the bar spans from 105 to 63 below the top of the window; drawPetPanel
    // hangs the pet panel from its lower edge.
    itemsBar_->setPosition(win.width / 2, win.height - 84);
    addChild(itemsBar_);
    darkFrame_ = stagekit::colourSprite(engine::Color3B::WHITE, engine::Size(win.width, 200));
    darkFrame_->setName("darkFrame");
    darkFrame_->setOpacity(127);
    // Centred here with a height of 200, the frame spans from about 67 to 267 above the bottom of
    // the window.
    darkFrame_->setPosition(win.width / 2, 166.67f);
    addChild(darkFrame_);
}

void LevelUpScreen::drawHeader() {
    if (HeaderBar* header = HeaderBar::create())
        addChild(header, kHeaderZ);
    const engine::Size bar = itemsBar_->getContentSize();
    engine::Sprite* caption = stagekit::frameSprite("text_results.png");
    caption->setName("resultsText");
    // Children of the bar are placed in the bar's own coordinates, so half its height, 21, is its
    // middle line.
    caption->setPosition(caption->getContentSize().width / 2 + 8, bar.height / 2);
    itemsBar_->addChild(caption);

    const LevelZone::StageInfo stage = zone_->getSelectedStageInfo();
    std::string title;
    if (arena_) {
        // The number goes in first: index 2 gives "Trial 3 - %s", then the stage name replaces
        // "%s". If a translation put the name in front, filling it first would let a "%d" inside
        // the name be taken for the number's place.
        title = LevelUpText::fill(LevelUpText::tr("Trial %d - %s"), stageIndex() + 1);
        title = LevelUpText::fill(title, "%s", stage.levelname);
    } else {
        title = LevelUpText::tr(stage.levelname);
    }
    engine::Label* label = stagekit::fontLabel("font_maintopheader.fnt", title);
    label->setName("stageTitle");
    label->setScale(0.8f);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The caption is placed by its centre and the title by its left edge, so the title starts 8
    // past the caption's right edge whatever its length.
    label->setPosition(caption->getPositionX() + caption->getContentSize().width / 2 + 8, bar.height / 2);
    itemsBar_->addChild(label);
}

// Puts score, record badge and stars on the items bar. It also sends tracking events, so each
// further call would report the result again.
void LevelUpScreen::drawResult() {
    const engine::Size win = stagekit::winSize();
    const engine::Size bar = itemsBar_->getContentSize();
    engine::Label* score = stagekit::fontLabel("font_scoreresults.fnt", std::to_string(result_.score));
    score->setName("scoreLabel");
    // Anchored at the right edge: a longer score grows to the left and keeps its margin of 8.
    score->setAnchorPoint(engine::Vec2(1, 0.5f));
    score->setPosition(win.width - 8, bar.height / 2);
    itemsBar_->addChild(score);

    if (result_.newRecord) {
        engine::Sprite* record = stagekit::frameSprite("noti_newrecord.png");
        record->setName("newRecord");
        const float width = record->getContentSize().width;
        // Starts just outside the right edge and slides in. A badge 68 wide stops with its centre
        // 20 from the edge, so 14 of it stay cut off. The easing overshoots a little before it
        // settles.
        record->setPosition(win.width + width, bar.height);
        // Order 1 keeps the badge above the stars, which are added later at the default order.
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
        // Stars run from right to left, 20 apart: in a window 320 wide, stars 24 wide are centred
        // at 296, 276 and 256.
        star->setPosition(win.width - star->getContentSize().width - 20.0f * static_cast<float>(i),
                          bar.height);
        itemsBar_->addChild(star);
    }
    engine::ValueMap params = trackingParams();
    params["Params"] = engine::Value(static_cast<int>(result_.stars));
    TrackingManager::logEvent("Action Level Up Star Got", params);
}

// Makes two menus: menu_ on the screen itself and petBoxMenu_ inside darkFrame_. If the first
// can't be created, the second isn't attempted either.
void LevelUpScreen::drawBtn() {
    const engine::Size win = stagekit::winSize();
    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return;
    menu_->setName("buttonMenu");
    menu_->setPosition(0, 0);
    addChild(menu_, kMenuZ);
    // Returns null when the button can't be made. The caller then leaves that button out and still
    // places the others.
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
    // The map button's size sets the spacing of the whole row. With the fallback of 80 x 40 the
    // centres are at height 32; three buttons stand 88 apart with 8 between them, while two stand
    // 48 either side of the middle with 16 between them.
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

    // Until a starter is picked there is no pet box button, and petBoxMenu_ is not created.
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
        // In the frame's coordinates: 8 inside its right edge, halfway up.
        pet->setPosition(frame.width - pet->getContentSize().width / 2 - 8, frame.height / 2);
        petBoxMenu_->addChild(pet);
    }
}

// Places the pet statistics layout under the items bar and fills its six rows. Without the layout
// no row is created, but each type's gems are still fed to the team.
void LevelUpScreen::drawPetPanel() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("PetAtlas/pbpets1.plist");
    engine::Node* layout = CSB_GF::csbLoadFullScreen(kPetStatsLayout);
    if (layout == nullptr) {
        engine::log("LevelUpScreen::drawPetPanel Error: %s cannot be loaded", kPetStatsLayout);
    } else {
        layout->setName("petStatsLayout");
        petStatsLayout_ = WrapRetained(layout, false);
        petStatsBg_ = WrapRetained(seekNodeByName(layout, "bg"), false);
        const engine::Size win = stagekit::winSize();
        const float scale = layout->getScale();
        const engine::Size size = layout->getContentSize();
        // Centred, with the top of "bg" on the bottom edge of the items bar.
        const float barBottom = itemsBar_->getPositionY() - itemsBar_->getContentSize().height / 2;
        // Without a "bg" node the layout's own top edge is used instead.
        float bgTop = size.height;
        if (petStatsBg_) {
            const engine::Rect box = petStatsBg_->getBoundingBox();
            bgTop = box.origin.y + box.size.height;
        }
        layout->setAnchorPoint(engine::Vec2::ZERO);
        // bgTop is in unscaled layout units, hence the factor. In a window 480 high the bar ends
        // at 375; a bgTop of 400 at scale 0.5 puts the layout's lower left corner at 175, and its
        // "bg" top at 375 again.
        layout->setPosition((win.width - size.width * scale) / 2, barBottom - bgTop * scale);
        addChild(layout, kTopZ);
    }

    for (int i = 0; i < 6; ++i) {
        // Types count from 1 and both arrays from 0, so type 1 has its gems in gemCount[0] and its
        // row in items_[0].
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
        // The slot names in the layout must follow this pattern: an element name of "Fire" needs a
        // node called "FireItemSlot".
        const std::string slotName = std::string(PetUtils::getPetTypeElementName(type)) + "ItemSlot";
        engine::Node* slot = seekNodeByName(layout, slotName);
        if (slot == nullptr) {
            engine::log("LevelUpScreen::drawPetPanel Error: the layout has no %s", slotName.c_str());
            // The row stays in items_ but is not attached to any node, so it isn't shown.
            continue;
        }
        slot->addChild(item.get());
    }
}

// Writes the caption and lays the dropped items out in rows below it, revealing them one after
// another.
void LevelUpScreen::drawCollectedItems() {
    engine::Sprite* text = stagekit::frameSprite("text_itemscoll.png");
    text->setName("itemText");
    const engine::Size textSize = text->getContentSize();
    // The place used without the pet panel: one caption height below the top of darkFrame_, about
    // 247 for a caption 20 high.
    float y = darkFrame_->getPositionY() + darkFrame_->getContentSize().height / 2 - textSize.height;
    if (petStatsLayout_ && petStatsBg_) {
        const engine::Rect box = petStatsBg_->getBoundingBox();
        // The bounding box is given in the parent's coordinates, so the parent converts it;
        // converting through the node itself would add its offset twice.
        const engine::Vec2 bottom = petStatsBg_->getParent()->convertToWorldSpace(box.origin);
        y = bottom.y - textSize.height;
    }
    text->setPosition(textSize.width / 2 + 8, y);
    addChild(text, kTopZ);

    for (size_t i = 0; i < result_.drops.size(); ++i) {
        ItemCollected* card = ItemCollected::create(result_.drops[i]);
        // Position and delay follow the drop's index, so a card that can't be made leaves a gap in
        // the grid, and cards_ can be shorter than the drops.
        if (card == nullptr)
            continue;
        const engine::Size cardSize = card->getContentSize();
        const auto column = static_cast<float>(i % kCardsPerRow);
        // The integer division gives the row and the remainder the column: with four cards per
        // row, drop 5 would be in column 1 of row 1.
        const auto row = static_cast<float>(i / kCardsPerRow);
        card->setPosition(textSize.width / 3 + column * cardSize.width * 0.75f,
                          text->getPositionY() - 2 * textSize.height - row * cardSize.height);
        addChild(card, kTopZ);
        // The first card opens without delay, each later one an interval after the one before.
        card->open(static_cast<float>(i) * kCardRevealInterval);
        cards_.push_back(WrapRetained(card, false));
    }
}

void LevelUpScreen::setupPetAnimation() {
    // Once, however many tutorial steps end.
    if (darkFrame_ == nullptr || eggRevealed_)
        return;
    // Set before anything can fail, so a missing picture is neither tried again nor announced
    // twice.
    eggRevealed_ = true;
    const PetMasterMember kind = PetMaster::Instance()->getPetMasterMemberById(result_.eggPetId);
    engine::Sprite* pet =
        kind.ID != 0 ? engine::Sprite::create("pets/" + std::to_string(result_.eggPetId) + ".png") : nullptr;
    if (pet == nullptr) {
        // Nothing to hatch; whoever waits for the reveal still hears of its end.
        engine::log("LevelUpScreen::setupPetAnimation Error: no picture of pet %d", result_.eggPetId);
        // Sent from inside this call rather than after an animation. When initScreen is the
        // caller, screenBuilt_ is not yet set at this point.
        stagekit::dispatcher()->dispatchCustomEvent(kEggPetShownEvent);
        return;
    }
    engine::Sprite* egg =
        engine::Sprite::createWithSpriteFrameName("ico_egg" + std::to_string(kind.PetRarity) + ".png");
    // Falls back to the first egg picture and then to an empty sprite, because the egg's action
    // sends the event that ends the reveal.
    if (egg == nullptr)
        egg = engine::Sprite::createWithSpriteFrameName("ico_egg1.png");
    if (egg == nullptr)
        egg = engine::Sprite::create();
    egg->setName(kEggNode);
    const engine::Size win = stagekit::winSize();
    const engine::Size eggSize = egg->getContentSize();
    const engine::Size frame = darkFrame_->getContentSize();
    // An egg of 30 x 40 in a window 320 wide and a frame 200 high is centred at (230, 155). The
    // window's width serves here because the frame is equally wide.
    const engine::Vec2 at(win.width - 3 * eggSize.width, frame.height - eggSize.height - 5);
    egg->setPosition(at);
    darkFrame_->addChild(egg, 1);

    pet->setName("eggPet");
    pet->setPosition(at);
    pet->setOpacity(0);
    pet->setScale(4);
    darkFrame_->addChild(pet, 2);
    // The pet waits with the egg, then shrinks from four times its size and is settled at 1.1
    // seconds, before the egg's event at 1.2.
    pet->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.7f),
        engine::Spawn::create(engine::FadeIn::create(0.4f), engine::ScaleTo::create(0.4f, 1))));
    // The event goes out before the egg removes itself, so the egg node still exists when it is
    // sent.
    egg->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.7f),
        engine::Spawn::create(engine::FadeOut::create(0.5f), engine::ScaleTo::create(0.5f, 4)),
        engine::CallFunc::create([] { stagekit::dispatcher()->dispatchCustomEvent(kEggPetShownEvent); }),
        engine::RemoveSelf::create()));
}
