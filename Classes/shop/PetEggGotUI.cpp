/*
 * Plays the reveal of a pet as a chain of timed actions in which one step's closing callback
 * starts the next: setUp drops the egg, eggPetSwapAction trades it for the pet, endActionDialog
 * brings in the panel and drawCongratText types the text. The finished_ flag decides what a tap
 * does: while it is false the tap jumps to the final picture through skipAnim, afterwards it posts
 * the close event. Both routes share the add helpers, two of which take a final flag that leaves
 * the animation out. The sprite members are plain pointers to children, so they must be renewed
 * when the children are removed.
 */
#include "shop/PetEggGotUI.h"

#include <new>

#include "data/PetMember.h"
#include "engine/actions/actions.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "shop/ShopLook.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"
#include "ui/UiKit.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"
#include "utils/PetUtils.h"

namespace {

constexpr const char* kBounceSound = "kingeggbounce.mp3";
constexpr const char* kDialogueSound = "dialogue.mp3";
constexpr const char* kTaDaSound = "kingeggtada.mp3";

using UiKit::winSize;

// Up 2 points and back every 0.4 s, forever.
void bob(engine::Node* node) {
    // The two moves are relative and cancel out, so the node keeps its place however long it bobs.
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(0.2f, engine::Vec2(0, 2)),
                                 engine::MoveBy::create(0.2f, engine::Vec2(0, -2)))));
}

// The bobbing "next" arrow in the dialogue panel's lower right corner.
void addArrow(engine::Sprite* panel) {
    engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("arrow.png");
    if (arrow == nullptr)
        return;
    const engine::Size size = panel->getContentSize();
    // Measured from the panel's right edge: an arrow 20 wide in a panel 300 wide sits at x = 300 -
    // 24 = 276.
    arrow->setPosition(size.width - 1.2f * arrow->getContentSize().width,
                       1.8f * arrow->getContentSize().height);
    arrow->setName("arrow");
    panel->addChild(arrow);
    bob(arrow);
}

}  // namespace

std::shared_ptr<PetEggGotUI> PetEggGotUI::Create(std::shared_ptr<PetMember> pet) {
    auto* ui = new (std::nothrow) PetEggGotUI();
    if (ui == nullptr)
        return std::shared_ptr<PetEggGotUI>();
    // Held before init runs, so a failed init also gives the object back through RefReleaser.
    // setUp comes last because it adds children and starts actions, which need an initialised
    // node.
    std::shared_ptr<PetEggGotUI> held(ui, RefReleaser);
    if (!ui->init())
        return std::shared_ptr<PetEggGotUI>();
    ui->setUp(std::move(pet));
    return held;
}

engine::Color3B PetEggGotUI::backdropColor(unsigned rarity) {
    switch (rarity) {
        case 2:
            return engine::Color3B(150, 234, 31);
        case 3:
            return engine::Color3B(27, 91, 222);
        case 4:
            return engine::Color3B(187, 150, 0);
        case 5:
            return engine::Color3B(255, 208, 20);
        default:
            // Rarity 1 lands here too. setUp starts with the same colour, so its later tint then
            // changes nothing on screen.
            return ShopLook::kSky;
    }
}

unsigned PetEggGotUI::rarity() const {
    // Without a pet the show still runs, with one star and the egg of rarity 1.
    return pet_ ? pet_->getPetRarity() : 1;
}

void PetEggGotUI::preloadSound() {
    GFAudio::preloadSound(kBounceSound);
    GFAudio::preloadSound(kDialogueSound);
}

void PetEggGotUI::playTaDaSound() {
    // setUp and skipAnim both ask for the sound; the flag lets just the first call through.
    if (taDaPlayed_)
        return;
    GFAudio::playSound(kTaDaSound);
    taDaPlayed_ = true;
}

std::shared_ptr<engine::ui::Layout> PetEggGotUI::makeLayout(const engine::Color3B& color) {
    std::shared_ptr<engine::ui::Layout> layout = WrapRetained(engine::ui::Layout::create(), false);
    if (!layout)
        return layout;
    const engine::Size win = winSize();
    layout->setContentSize(engine::Size(win.width * 4, win.height * 4));
    layout->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(engine::Color3B(255, 255, 255));
    // The background stays white and the shade is set as the node's own colour, because that is
    // the property TintTo animates in setUp.
    layout->setColor(color);
    layout->setTouchEnabled(true);
    layout->setName("revealLayout");
    addChild(layout.get());
    return layout;
}

void PetEggGotUI::attachTapListener() {
    // The listener belongs to one layout, so a newly made layout needs this call again. Until then
    // it takes touches without acting on them.
    if (layout_)
        layout_->addClickEventListener([this](engine::Ref*) { onTap(); });
}

engine::Sprite* PetEggGotUI::addGlow() {
    engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName("getpetglow.png");
    if (glow == nullptr)
        return nullptr;
    glow->setPosition(winCentre());
    glow->setScale(1.6f);
    glow->setName("petGlow");
    glow->runAction(engine::RepeatForever::create(engine::RotateBy::create(6, 360)));
    addChild(glow);
    return glow;
}

bool PetEggGotUI::setUp(std::shared_ptr<PetMember> pet) {
    pet_ = std::move(pet);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Frames are found by name in this cache, so the atlases are loaded before the first sprite
    // below is made.
    for (const char* atlas : {"dialogue.plist", "kingextras.plist", "popup.plist"})
        frames->addSpriteFramesWithFile(atlas);
    preloadSound();

    layout_ = makeLayout(ShopLook::kSky);
    // Kept in a member because both the tint below and the layout rebuilt by skipAnim use it.
    backdrop_ = backdropColor(rarity());
    // The listener and the tint both wait for kTapDelay. The tint then ends at 0.8 + 0.3 = 1.1 s,
    // before the egg bursts at 1.25 s.
    attachAction_ =
        engine::Sequence::create(engine::DelayTime::create(kTapDelay), engine::CallFunc::create([this] {
                                     attachTapListener();
                                     if (layout_)
                                         layout_->runAction(engine::TintTo::create(0.3f, backdrop_));
                                 }));
    runAction(attachAction_.get());

    if (engine::Sprite* glow = addGlow()) {
        glow->setOpacity(0);
        // The glow stays hidden until 0.45 + 1.35 = 1.8 s, just after the egg has faded out at
        // 1.75 s. The bounce sound is timed by this same sequence.
        glow->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.45f),
                                     engine::CallFunc::create([] { GFAudio::playSound(kBounceSound); }),
                                     engine::DelayTime::create(1.35f), engine::FadeIn::create(0.2f)));
    }
    playTaDaSound();

    egg_ = engine::Sprite::createWithSpriteFrameName("egg" + std::to_string(rarity()) + ".png");
    if (egg_ != nullptr) {
        const engine::Size win = winSize();
        egg_->setName("eggy");
        egg_->setPosition(win.width / 2, win.height + egg_->getContentSize().height);
        addChild(egg_, 2);
        // The fall takes 0.85 s and the rest 0.4 s, so the swap starts 1.25 s after setUp.
        egg_->runAction(engine::Sequence::create(
            engine::EaseBounceOut::create(engine::MoveTo::create(0.85f, winCentre())),
            engine::DelayTime::create(0.4f), engine::CallFunc::create([this] { eggPetSwapAction(); })));
    }
    return true;
}

void PetEggGotUI::eggPetSwapAction() {
    const engine::Vec2 eggAt = egg_ != nullptr ? egg_->getPosition() : winCentre();
    petSprite_ =
        engine::Sprite::create("PetBoxPets/" + std::to_string(pet_ ? pet_->getPetID() : 0) + "pb.png");
    if (petSprite_ != nullptr) {
        // The pet sits 15% higher than the egg: with the egg at y = 240 it goes to 276, which
        // leaves room for the bar below.
        petSprite_->setPosition(eggAt.x, 1.15f * eggAt.y);
        petSprite_->setOpacity(25);
        petSprite_->setScale(4);
        petSprite_->setName("petPicture");
        // Added at the default order, below the egg's 2, so the egg swells and fades in front of
        // the pet while the pet shrinks into place.
        addChild(petSprite_);
        petSprite_->runAction(
            engine::Spawn::create(engine::FadeTo::create(0.4f, 255), engine::ScaleTo::create(0.4f, 1)));
    }
    if (egg_ != nullptr) {
        // The egg is only faded to nothing, not removed, so egg_ stays valid. The panel follows
        // when the 0.5 s burst ends.
        egg_->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeTo::create(0.5f, 0), engine::ScaleTo::create(0.5f, 4)),
            engine::CallFunc::create([this] { endActionDialog(); })));
    } else {
        // With no egg there is no burst to wait for, so the panel comes at once and the chain is
        // not broken.
        endActionDialog();
    }
    addRarityBar(eggAt.y, false);
}

engine::Sprite* PetEggGotUI::addRarityBar(float y, bool final) {
    engine::Sprite* bar = engine::Sprite::createWithSpriteFrameName("bar_rarity.png");
    if (bar == nullptr)
        return nullptr;
    bar->setPosition(winSize().width / 2, y - bar->getContentSize().height - 10);
    const float scale = ShopLook::wideScale();
    if (scale != 1.0f)
        bar->setScale(scale);
    bar->setName("rarityBar");
    addChild(bar, 2);
    if (!final) {
        bar->setOpacity(0);
        bar->runAction(engine::FadeIn::create(1.4f));
    }
    // Stars are placed in the bar's own unscaled space; as its children they follow the bar's
    // scale.
    const engine::Size size = bar->getContentSize();
    for (unsigned i = 0; i < rarity(); ++i) {
        engine::Sprite* star = engine::Sprite::createWithSpriteFrameName("shinystar.png");
        if (star == nullptr)
            continue;
        // With a bar 132 wide the stars stand at x = 20, 37, 54 and so on, 17 apart.
        star->setPosition(size.width / 6.6f + 17.0f * static_cast<float>(i), size.height / 2);
        star->setName("star");
        bar->addChild(star);
        if (final)
            continue;
        star->setScale(8);
        star->setOpacity(0);
        // Stars land one after another: the fifth waits 0.8 s and lands at 1.2 s, within the bar's
        // 1.4 s fade.
        star->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.2f * static_cast<float>(i)),
            engine::Spawn::create(engine::FadeIn::create(0.4f), engine::ScaleTo::create(0.4f, 1))));
    }
    return bar;
}

engine::Sprite* PetEggGotUI::addDialogue(bool final) {
    engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName("dialogueplain.png");
    if (panel == nullptr)
        return nullptr;
    const engine::Size win = winSize();
    panel->setPosition(win.width / 2, win.height / 2 - 1.2f * panel->getContentSize().height);
    panel->setName("dialogue");
    addChild(panel, 2);
    if (!final) {
        panel->setOpacity(0);
        // The arrow and text are left to drawCongratText, so they appear only once the panel is
        // fully visible.
        panel->runAction(engine::Sequence::create(engine::FadeIn::create(0.2f),
                                                  engine::CallFunc::create([this] { drawCongratText(); })));
        return panel;
    }
    addArrow(panel);
    addCongratText(panel);
    return panel;
}

void PetEggGotUI::endActionDialog() {
    addDialogue(false);
}

engine::Label* PetEggGotUI::addCongratText(engine::Sprite* panel) {
    const std::string name = ShopLook::localized(pet_ ? pet_->getName() : "");
    engine::Label* label = engine::Label::createWithBMFont(
        GFFONT("dialoguefnt.fnt"), ShopLook::fill("Congratulations! You got %s!", name),
        engine::TextHAlignment::LEFT);
    if (label == nullptr)
        return nullptr;
    // The x is a little under half the text width plus 32: a label 313 wide goes to 150 + 32 =
    // 182. For a label anchored at its middle, the left edge so stays near 32 whatever the name's
    // length.
    label->setPosition(label->getContentSize().width / 12.52f * 6 + 32, 72);
    label->setName("congratText");
    panel->addChild(label);
    return label;
}

void PetEggGotUI::drawCongratText() {
    GFAudio::playSound(kDialogueSound);
    // Looked up by the name that addDialogue gave the panel; the two strings must stay the same.
    engine::Sprite* panel = dynamic_cast<engine::Sprite*>(getChildByName("dialogue"));
    if (panel != nullptr) {
        addArrow(panel);
        if (engine::Label* label = addCongratText(panel)) {
            const engine::Color3B typeColor = PetUtils::getPetTypeColor(pet_ ? pet_->getType() : PetTypeRed);
            const int letters = label->getStringLength();
            for (int i = 0; i < letters; ++i) {
                engine::Sprite* letter = label->getLetter(i);
                if (letter == nullptr)
                    continue;
                if (i >= kNameLetter)
                    letter->setColor(typeColor);
                // Letters start hidden and appear 0.01 s apart, so the 40th shows after 0.39 s.
                // The index also counts letters skipped above, which keeps the pace and the name's
                // colour in step with the text.
                letter->setVisible(false);
                letter->runAction(engine::Sequence::create(
                    engine::DelayTime::create(0.01f * static_cast<float>(i)), engine::Show::create()));
            }
        }
    }
    // Set when the typing starts, not when it ends, so a tap while letters are still appearing
    // already posts the close event.
    finished_ = true;
}

void PetEggGotUI::onTap() {
    if (finished_) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kCloseEvent, this);
        return;
    }
    // Set before skipping, since skipAnim stops the chain that would have reached drawCongratText.
    // The next tap then closes.
    finished_ = true;
    skipAnim();
}

void PetEggGotUI::skipAnim() {
    // Comes first: a callback still pending from the show would otherwise add a second pet, bar or
    // panel to the rebuilt picture.
    stopAllActionsWithDescendant(this);
    attachAction_.reset();
    // The tap that skips runs inside the old layout; it goes at the end of the frame.
    if (layout_) {
        layout_->retain();
        layout_->autorelease();
    }
    removeAllChildren();
    // The egg went with the children and is not made again, so the pointer must not outlive it.
    // petSprite_ is reassigned below.
    egg_ = nullptr;

    // Made in the final colour at once, as the tint was stopped with the other actions. The
    // listener is attached without the delay.
    layout_ = makeLayout(backdrop_);
    attachTapListener();
    addGlow();
    playTaDaSound();
    const engine::Vec2 centre = winCentre();
    petSprite_ =
        engine::Sprite::create("PetBoxPets/" + std::to_string(pet_ ? pet_->getPetID() : 0) + "pb.png");
    if (petSprite_ != nullptr) {
        petSprite_->setPosition(centre.x, 1.15f * centre.y);
        petSprite_->setName("petPicture");
        addChild(petSprite_);
    }
    addRarityBar(centre.y, true);
    addDialogue(true);
}
