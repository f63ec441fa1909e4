#include "petbox/PetBoxScreenItem.h"

#include <new>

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
#include "utils/GFAudio.h"

namespace {

constexpr const char* kOwner = "PetBoxScreenItem";
constexpr const char* kFont = "font_petnamesbold.fnt";

void empty(const std::shared_ptr<engine::Node>& slot) {
    if (slot)
        slot->removeAllChildren();
}

void setSlotOpacity(const std::shared_ptr<engine::Node>& node, uint8_t opacity) {
    if (node)
        node->setOpacity(opacity);
}

}  // namespace

std::shared_ptr<PetBoxScreenItem> PetBoxScreenItem::Create(PetMember& pet, int index) {
    PetBoxScreenItem* item = new (std::nothrow) PetBoxScreenItem();
    if (item == nullptr)
        return nullptr;
    std::shared_ptr<PetBoxScreenItem> held(item, RefReleaser);
    if (!item->init() || !item->setUp(pet, index))
        return nullptr;
    return held;
}

bool PetBoxScreenItem::setUp(PetMember& pet, int index) {
    index_ = index;
    layout_ = CSB_GF::csbLoadBaseLayout(kLayout);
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
    if (button_)
        button_->setSwallowTouches(false);
    setShowingPet(pet);
    return true;
}

void PetBoxScreenItem::setShowingPet(PetMember& pet) {
    showingPet_ = std::make_shared<PetMember>(pet);
    empty(spriteSlot_);
    empty(levelLabelSlot_);
    empty(traitIconSlot_);
    empty(nameSlot_);
    if (!pet.isValid()) {
        if (button_)
            button_->addClickEventListener(nullptr);
        return;
    }
    if (spriteSlot_) {
        if (engine::Sprite* picture =
                engine::Sprite::createWithSpriteFrameName(std::to_string(pet.getPetID()) + ".png"))
            spriteSlot_->addChild(picture);
    }
    if (engine::Label* level = PetBoxKit::bmLabel(kFont, PetBoxKit::trNumber("Lv %d", pet.CardLevel))) {
        level->setColor(pet.getCardLevelColor());
        if (levelLabelSlot_)
            levelLabelSlot_->addChild(level);
    }
    if (engine::Label* name = PetBoxKit::bmLabel(kFont, PetBoxKit::tr(pet.getName()))) {
        name->setScale(0.8f);
        if (nameSlot_)
            nameSlot_->addChild(name);
    }
    if (std::shared_ptr<PetTraitMember> trait = PetTrait::Instance()->getPetTraitMemberPtrById(pet.TraitID)) {
        if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(trait->TraitIcon)) {
            if (traitIconSlot_)
                traitIconSlot_->addChild(icon);
        }
    }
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
    const uint8_t opacity = over ? 127 : 255;
    setSlotOpacity(grass_, opacity);
    setSlotOpacity(levelLabelSlot_, opacity);
    setSlotOpacity(traitIconSlot_, opacity);
    setSlotOpacity(nameSlot_, opacity);
}
