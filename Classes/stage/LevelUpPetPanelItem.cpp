/*
 * Builds one pet row and animates gems that have in fact already been eaten. setUp() copies the
 * team pet, draws the row in its old state and only then feeds and saves the pet, so the animation
 * never changes stored data. From there before_ keeps the old pet, after_ the saved one, and
 * shown_ is what the bar and level label display. startEatGem() moves shown_ towards after_ tick
 * by tick, while stop() jumps there at once; both reach levelup(), which shows its effect a single
 * time.
 */
#include "stage/LevelUpPetPanelItem.h"

#include <algorithm>
#include <new>

#include "data/PetBox.h"
#include "data/PetCardLevel.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "stage/LevelUpText.h"
#include "stage/StageKit.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"
#include "utils/PetUtils.h"

namespace {

constexpr const char* kCountFont = "font_title.fnt";
constexpr const char* kEffectFont = "font_maintopheader.fnt";
// From this card level on the bar stays full and the label stops rising.
constexpr int kTopCardLevel = 3;

// Zero gives an empty text, so the counter disappears instead of showing 0.
std::string countText(int gems) {
    return gems > 0 ? std::to_string(gems) : std::string();
}

// A missing node is logged and does not end the set-up; callers test the slot before adding to it.
std::shared_ptr<engine::Node> findSlot(engine::Node* root, const char* name) {
    engine::Node* node = seekNodeByName(root, name);
    if (node == nullptr)
        engine::log("LevelUpPetPanelItem::setUp Error: the layout has no node %s", name);
    return WrapRetained(node, false);
}

}  // namespace

std::shared_ptr<LevelUpPetPanelItem> LevelUpPetPanelItem::Create(PetType type, int gems) {
    auto* item = new (std::nothrow) LevelUpPetPanelItem();
    if (item == nullptr)
        return nullptr;
    // The holder takes over before init() and setUp(), so a failure in either releases the item
    // through RefReleaser.
    std::shared_ptr<LevelUpPetPanelItem> held(item, RefReleaser);
    if (!item->init() || !item->setUp(type, gems))
        return nullptr;
    return held;
}

PetMember LevelUpPetPanelItem::feedTeamPet(PetType type, int gems) {
    PetBox* box = PetBox::getInstance();
    if (!box->hasTypeInTeam(type))
        return PetMember();
    PetMember pet = box->getTypeInTeam(type);
    // Clamped before the cast, because -1 as unsigned would become a huge meal.
    pet.eatGems(static_cast<unsigned>(std::max(gems, 0)));
    // The gems were eaten by a local copy; it has to be written back before the team is saved.
    box->setTeamMember(pet);
    box->saveTeam();
    return pet;
}

bool LevelUpPetPanelItem::setUp(PetType type, int gems) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("PetAtlas/pbpets1.plist");
    frames->addSpriteFramesWithFile("gems.plist");
    type_ = type;
    gems_ = std::max(gems, 0);
    eaten_ = 0;
    startProgress_ = 0;

    // Loaded before any feeding, so a failed layout returns with the pet and the saved team
    // untouched.
    engine::Node* root = CSB_GF::csbLoadFullScreen(kLayout);
    if (root == nullptr) {
        engine::log("LevelUpPetPanelItem::setUp Error: %s cannot be loaded", kLayout);
        return false;
    }
    addChild(root, kLayoutZ);
    bg_ = findSlot(root, "bg");
    panelGem_ = findSlot(root, "panelGem");
    // Without panelGem the slots are searched for in the whole layout.
    engine::Node* panel = panelGem_ ? panelGem_.get() : root;
    petSlot_ = findSlot(panel, "petSlot");
    levelSlot_ = findSlot(panel, "levelSlot");
    gemCountSlot_ = findSlot(panel, "gemCountSlot");
    traitAddSlot_ = findSlot(panel, "traitAddSlot");
    levelUpSlot_ = findSlot(panel, "levelUpSlot");

    gemCountLabel_ = engine::Label::createWithBMFont(GFFONT(kCountFont), countText(gems_));
    if (gemCountLabel_ != nullptr && gemCountSlot_) {
        // Anchored at its right edge, so that edge stays put when the count loses a digit, as from
        // 10 to 9.
        gemCountLabel_->setAnchorPoint(engine::Vec2(1, 0.5f));
        gemCountSlot_->addChild(gemCountLabel_);
    }

    PetBox* box = PetBox::getInstance();
    if (box->hasTypeInTeam(type)) {
        // All three copies start as the unfed pet; after_ is replaced once the old state is on
        // screen.
        after_ = box->getTypeInTeam(type);
        before_ = after_;
        shown_ = after_;
        startProgress_ = static_cast<int>(std::min<uint32_t>(after_.CardCurrent, 0x7FFFFFFF));
        engine::Sprite* portrait =
            engine::Sprite::createWithSpriteFrameName(std::to_string(after_.getPetID()) + ".png");
        if (portrait != nullptr && petSlot_)
            petSlot_->addChild(portrait);
        levelLabel_ = engine::Label::createWithBMFont(GFFONT(kCountFont), "");
        if (levelLabel_ != nullptr && levelSlot_)
            levelSlot_->addChild(levelLabel_);
        showLevel(shown_);
    }

    if (engine::Node* barSlot = seekNodeByName(root, "loadingBarSlot")) {
        // The slot is only a placeholder: it is hidden, and the real bar takes over its anchor,
        // position and z-order.
        barSlot->setVisible(false);
        expBar_ = createGemProgressTimer("expbar_fill.png");
        if (expBar_ != nullptr && barSlot->getParent() != nullptr) {
            expBar_->setAnchorPoint(barSlot->getAnchorPoint());
            expBar_->setPosition(barSlot->getPosition());
            barSlot->getParent()->addChild(expBar_, barSlot->getLocalZOrder());
        }
    } else {
        engine::logLine("LevelUpPetPanelItem::setUp Error: the layout has no node loadingBarSlot");
    }

    if (after_.isValid()) {
        // Must come before the feeding, so the bar starts from the old progress. A row without a
        // team pet skips both steps.
        showPercent(progressPercent(shown_, static_cast<float>(startProgress_)));
        after_ = feedTeamPet(type, gems_);
    }

    if (engine::Node* gemSlot = seekNodeByName(root, "gemSlot")) {
        const std::string frame = PetUtils::getPetTypeGemFrame(type);
        if (!frame.empty()) {
            if (engine::Sprite* gem = engine::Sprite::createWithSpriteFrameName(frame))
                gemSlot->addChild(gem);
        }
        gemSlot->setScale(0.8f);
    }
    return true;
}

float LevelUpPetPanelItem::progressPercent(const PetMember& pet, float progress) {
    if (pet.CardLevel >= kTopCardLevel)
        return 100;
    const int needed = PetCardLevel::Instance()->getPetCardLevelRelative(pet.getPetRarity(), pet.CardLevel);
    // A level the table does not know has nothing left to fill.
    if (needed <= 0)
        return 100;
    // With 40 needed, a progress of 10 gives 25 %, and 50 is capped at 100 %.
    return std::min(100.0f, progress / static_cast<float>(needed) * 100);
}

void LevelUpPetPanelItem::showLevel(const PetMember& pet) {
    if (levelLabel_ == nullptr)
        return;
    const int level = pet.CardLevel >= kTopCardLevel ? kTopCardLevel : pet.CardLevel;
    levelLabel_->setString(LevelUpText::fill(LevelUpText::tr("Lv %d"), level));
}

void LevelUpPetPanelItem::showPercent(float percent) {
    if (expBar_ != nullptr)
        expBar_->setPercentage(percent);
}

// Each call handles one gem and schedules the next, so the chain ends at the call that finds no
// gems left. At 0.06 s a tick, 50 gems take about 3 s.
void LevelUpPetPanelItem::startEatGem() {
    if (gems_ <= 0)
        return;
    GFAudio::playSound(kCountSound);
    --gems_;
    ++eaten_;
    if (gemCountLabel_ != nullptr)
        gemCountLabel_->setString(countText(gems_));

    // Without a pet, or with one that was at the top level before eating, only the counter moves.
    if (after_.isValid() && before_.CardLevel != kTopCardLevel) {
        const int needed =
            PetCardLevel::Instance()->getPetCardLevelRelative(shown_.getPetRarity(), shown_.CardLevel);
        // Old progress counts too: with 15 of 20 at the start, the fifth gem gives (5 + 15) / 20,
        // a full bar. The casts keep the division from dropping the fraction.
        float x = needed > 0 ? static_cast<float>(eaten_ + startProgress_) / static_cast<float>(needed) * 100
                             : 100.0f;
        if (x >= 100) {
            // The shown pet jumps to its final card level at the first full bar.
            eaten_ = 0;
            shown_ = after_;
            // Later gems fill the new level from empty: if it needs 40, the next tick shows 2.5 %.
            startProgress_ = 0;
            levelup();
            x = 100;
        }
        showPercent(shown_.CardLevel >= kTopCardLevel ? 100.0f : x);
        showLevel(shown_);
    }

    runAction(engine::Sequence::create(engine::DelayTime::create(kTickSeconds),
                                       engine::CallFunc::create([this] { startEatGem(); })));
}

// Cancels the pending tick and clears the count, so a later startEatGem() returns at once. The bar
// then takes the saved pet's real progress, not the animated estimate.
void LevelUpPetPanelItem::stop() {
    stopAllActions();
    gems_ = 0;
    if (gemCountLabel_ != nullptr)
        gemCountLabel_->setString("");
    shown_ = after_;
    if (shown_.isValid()) {
        showPercent(progressPercent(shown_, static_cast<float>(shown_.CardCurrent)));
        showLevel(shown_);
    }
    levelup();
}

void LevelUpPetPanelItem::levelup() {
    // Both the count-down and stop() call this, so the flag keeps a second effect from being
    // added.
    if (levelUpShown_ || !after_.isValid() || after_.CardLevel <= before_.CardLevel)
        return;
    levelUpShown_ = true;

    // One icon at most: the first bonus that rose, tested in the order attack, defence, move.
    const char* icon = nullptr;
    if (after_.CardAddAtk > before_.CardAddAtk)
        icon = "staticon_atk.png";
    else if (after_.CardAddDef > before_.CardAddDef)
        icon = "staticon_def.png";
    else if (after_.CardAddMove > before_.CardAddMove)
        icon = "staticon_move.png";
    if (icon != nullptr && traitAddSlot_) {
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(icon)) {
            sprite->setName("traitAddIcon");
            if (engine::Label* plus = engine::Label::createWithBMFont(GFFONT(kEffectFont), "+1")) {
                const engine::Size size = sprite->getContentSize();
                // Relative to the icon and slightly past its right edge: a 50x30 icon puts the
                // text at (55, 10).
                plus->setPosition(size.width / 10 * 11, size.height / 3);
                sprite->addChild(plus);
            }
            traitAddSlot_->addChild(sprite);
        }
    }

    if (!levelUpSlot_)
        return;
    engine::Label* text = engine::Label::createWithBMFont(GFFONT(kEffectFont), LevelUpText::tr("Level Up!"));
    if (text == nullptr)
        return;
    text->setName("levelUpText");
    text->setScale(0.65f);
    text->setOpacity(128);
    levelUpSlot_->addChild(text);
    // The rise and the two fades both last 0.9 s; the text ends fully transparent but stays
    // attached to the slot.
    text->runAction(engine::Spawn::create(
        engine::MoveBy::create(0.9f, engine::Vec2(0, 20)),
        engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeOut::create(0.4f))));
}

engine::ProgressSprite* LevelUpPetPanelItem::createGemProgressTimer(std::string frameName) {
    // Unlike the stage's own bars, a row without its art shows no bar at all.
    if (engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName) == nullptr)
        return nullptr;
    return stagekit::leftBar(frameName);
}
