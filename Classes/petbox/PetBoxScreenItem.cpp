/*
 * Builds one grid slot from its layout and fills or empties it as the grid assigns pets to it.
 * Create() runs setUp(), which looks up the named parts once and then draws the first pet through
 * setShowingPet(), the same path that later redraws use. A part that is not found leaves a null
 * pointer, so the code checks before using it. A tap on a filled slot is sent out as a custom
 * event carrying the item, so the slot knows nothing of the screen that reacts.
 */
#include "petbox/PetBoxScreenItem.h"

#include "data/PetTrait.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "petbox/PetBoxKit.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/RefReleaser.h"
#include "ui/UiKit.h"
#include "utils/GFAudio.h"

namespace {

constexpr const char* kOwner = "PetBoxScreenItem";

// Accepts null, so a layout without one of the parts still works.
void setSlotOpacity(const std::shared_ptr<engine::Node>& node, uint8_t opacity) {
    if (node)
        node->setOpacity(opacity);
}

}  // namespace

std::shared_ptr<PetBoxScreenItem> PetBoxScreenItem::Create(PetMember& pet, int index) {
    return UiKit::createShared<PetBoxScreenItem>(pet, index);
}

bool PetBoxScreenItem::setUp(PetMember& pet, int index) {
    index_ = index;
    layout_ = CSB_GF::csbLoadBaseLayout(kLayout);
    // Only a missing layout makes the set-up fail.
    if (!layout_)
        return false;
    addChild(layout_.get());
    setContentSize(layout_->getContentSize());
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    engine::Node* root = layout_.get();
    grass_ = WrapRetained(PetBoxKit::slot(root, "icon_grass", kOwner), false);
    spriteSlot_ = WrapRetained(PetBoxKit::slot(root, "spriteSlot", kOwner), false);
    levelLabelSlot_ = WrapRetained(PetBoxKit::slot(root, "levelLabelSlot", kOwner), false);
    traitIconSlot_ = WrapRetained(PetBoxKit::slot(root, "traitIconSlot", kOwner), false);
    if (traitIconSlot_)
        traitIconSlot_->setScale(0.5f);
    nameSlot_ = WrapRetained(PetBoxKit::slot(root, "nameSlot", kOwner), false);
    // The fades of the grid and the half-transparent slots reach the labels and pictures.
    root->setCascadeOpacityEnabled(true);
    for (const auto& node : {levelLabelSlot_, traitIconSlot_, nameSlot_, spriteSlot_}) {
        if (node)
            node->setCascadeOpacityEnabled(true);
    }
    button_ = PetBoxKit::replaceButton(root, "button", kOwner);
    // Lets a drag that starts on a slot reach the scroll view as well.
    if (button_)
        button_->setSwallowTouches(false);
    setShowingPet(pet);
    return true;
}

void PetBoxScreenItem::setShowingPet(PetMember& pet) {
    // A new object is made each time, so a pointer obtained earlier keeps the former pet. An
    // invalid pet is stored too, so after setUp() a non-null getShowingPet() does not mean that
    // the slot is filled.
    showingPet_ = std::make_shared<PetMember>(pet);
    const PetBoxKit::PetTileSlots slots{spriteSlot_, levelLabelSlot_, traitIconSlot_, nameSlot_};
    // The item is reused across redraws, so the former pet's contents must go before new ones are
    // added.
    PetBoxKit::emptyPetTile(slots);
    if (!pet.isValid()) {
        // A slot that held a pet before would otherwise still report presses.
        if (button_)
            button_->addClickEventListener(nullptr);
        return;
    }
    PetBoxKit::fillPetTile(slots, pet, 0.8f);
    if (button_) {
        button_->addClickEventListener([this](engine::Ref*) {
            GFAudio::playSound("buttonpress.mp3");
            engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kPressedEvent, this);
        });
    }
}

void PetBoxScreenItem::setTouchEnable(bool enabled) {
    if (button_)
        button_->setTouchEnabled(enabled);
}

void PetBoxScreenItem::setIsUsingOverPetSpace(bool over) {
    usingOverPetSpace_ = over;
    // The picture slot is left out below, so the pet itself stays fully opaque while its grass,
    // level, trait and name fade to about half.
    const uint8_t opacity = over ? 127 : 255;
    setSlotOpacity(grass_, opacity);
    setSlotOpacity(levelLabelSlot_, opacity);
    setSlotOpacity(traitIconSlot_, opacity);
    setSlotOpacity(nameSlot_, opacity);
}
