/*
 * Builds one team slot from its layout and redraws it when the shown pet or the leader changes.
 * setUp has to run first, because it looks up the child slots and the button that the later
 * redraws empty and fill. A new pet goes through setShowingPet, which redraws the tile and then
 * the star, while a leader change redraws the star alone. Taps and the end of the swap animation
 * go out as custom events carrying the item's pointer, so the slot needs no link to its header.
 */
#include "petbox/PetBoxHeaderItem.h"

#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "data/PetTrait.h"
#include "engine/actions/actions.h"
#include "engine/events/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "petbox/PetBoxKit.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/RefReleaser.h"
#include "ui/UiKit.h"

namespace {

constexpr const char* kOwner = "PetBoxHeaderItem";

void empty(const std::shared_ptr<engine::Node>& slot) {
    if (slot)
        slot->removeAllChildren();
}

}  // namespace

std::shared_ptr<PetBoxHeaderItem> PetBoxHeaderItem::Create(PetMember& pet, int slot) {
    return UiKit::createShared<PetBoxHeaderItem>(pet, slot);
}

// The leader listener captures a plain this, so it has to leave the dispatcher before the item is
// gone.
PetBoxHeaderItem::~PetBoxHeaderItem() {
    PetBoxKit::removeListeners(listeners_);
}

bool PetBoxHeaderItem::setUp(PetMember& pet, int slot) {
    index_ = slot;
    layout_ = WrapRetained(CSB_GF::csbLoadFullScreen(kLayout), false);
    if (!layout_)
        return false;
    addChild(layout_.get());
    engine::Node* root = layout_.get();
    if (engine::Node* base = PetBoxKit::slot(root, "base", kOwner))
        setContentSize(base->getContentSize());
    // With the anchor in the middle, the swap animation shrinks and grows the slot around its
    // centre instead of a corner.
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    spriteSlot_ = WrapRetained(PetBoxKit::slot(root, "spriteSlot", kOwner), false);
    levelLabelSlot_ = WrapRetained(PetBoxKit::slot(root, "levelLabelSlot", kOwner), false);
    leaderIconSlot_ = WrapRetained(PetBoxKit::slot(root, "leaderIconSlot", kOwner), false);
    traitIconSlot_ = WrapRetained(PetBoxKit::slot(root, "traitIconSlot", kOwner), false);
    if (traitIconSlot_)
        traitIconSlot_->setScale(0.5f);
    nameSlot_ = WrapRetained(PetBoxKit::slot(root, "nameSlot", kOwner), false);
    button_ = PetBoxKit::replaceButton(root, "button", kOwner);
    setShowingPet(pet);
    PetBoxKit::listen(listeners_, PetLeader::kEventChanged, this,
                      [this](engine::CustomEvent*) { setupLeader(); });
    return true;
}

void PetBoxHeaderItem::setShowingPet(PetMember& pet) {
    // Keeps a copy, because the caller's pet may be a local that dies right after the call, as in
    // setShowingPetWithAnim.
    showingPet_ = std::make_shared<PetMember>(pet);
    const PetBoxKit::PetTileSlots slots{spriteSlot_, levelLabelSlot_, traitIconSlot_, nameSlot_};
    PetBoxKit::emptyPetTile(slots);
    // An emptied slot keeps no star either.
    setupLeader();
    if (!pet.isValid()) {
        // Drops the handler of the pet shown before, so a tap on the emptied slot posts nothing.
        if (button_)
            button_->addClickEventListener(nullptr);
        return;
    }
    PetBoxKit::fillPetTile(slots, pet, 1.0f);
    if (button_) {
        button_->addClickEventListener([this](engine::Ref*) { PetBoxKit::post(kPressedEvent, this); });
    }
}

void PetBoxHeaderItem::setShowingPetWithAnim(const PetMember&) {
    stopAllActions();
    runAction(engine::Sequence::create(
        engine::EaseElasticIn::create(engine::ScaleTo::create(kSwapSeconds, 0), kElasticPeriod),
        engine::CallFunc::create([this] {
            // Read only once the slot has shrunk, so a team change made during those first 0.4 s
            // is already shown.
            PetMember now = PetBox::getInstance()->getTeamMember(index_);
            setShowingPet(now);
            // ScaleTo starts from the current scale, so an exact 0 here lets the slot grow from
            // nothing.
            setScale(0);
        }),
        engine::EaseBackInOut::create(engine::ScaleTo::create(kSwapSeconds, 1)),
        engine::CallFunc::create([this] { PetBoxKit::post(kEnableMenuEvent, this); })));
}

void PetBoxHeaderItem::setupLeader() {
    // The old star goes before the checks, so a pet that lost the lead loses it and repeated calls
    // never stack two stars.
    empty(leaderIconSlot_);
    PetLeader* leader = PetLeader::Instance();
    std::shared_ptr<PetMember> pet = leader->GetLeader();
    if (!pet || !pet->isValid() || !showingPet_ || !leader->IsLeader(*showingPet_))
        return;
    if (engine::Sprite* star = engine::Sprite::createWithSpriteFrameName("icon_leaderstar.png")) {
        // getLeaderStar finds the star by this name, so the two must stay the same.
        star->setName("leaderStar");
        if (leaderIconSlot_)
            leaderIconSlot_->addChild(star);
    }
}

engine::Node* PetBoxHeaderItem::getLeaderStar() const {
    return leaderIconSlot_ ? leaderIconSlot_->getChildByName("leaderStar") : nullptr;
}

void PetBoxHeaderItem::setTouchEnable(bool enabled) {
    if (button_)
        button_->setTouchEnabled(enabled);
}
