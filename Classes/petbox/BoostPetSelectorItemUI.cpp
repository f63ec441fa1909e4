/*
 * Fills one row of the layout with a pet's data and announces clicks on it. A click does not
 * change the row's own selection: it sends the row as the event's data, and the listener decides
 * and calls setSelected(). The row's size is taken from the layout, which lets the chooser compute
 * its lines from it.
 */
#include "petbox/BoostPetSelectorItemUI.h"

#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "petbox/PetBoxKit.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/UiKit.h"

namespace {

constexpr const char* kOwner = "BoostPetSelectorItemUI";
constexpr const char* kFont = "font_petnamesbold.fnt";

engine::Label* addLabel(engine::Node* root, const char* slot, const std::string& text) {
    return PetBoxKit::addLabel(PetBoxKit::slot(root, slot, kOwner), kFont, text);
}

}  // namespace

std::shared_ptr<BoostPetSelectorItemUI> BoostPetSelectorItemUI::Create(std::shared_ptr<PetMember> pet) {
    return UiKit::createShared<BoostPetSelectorItemUI>(std::move(pet));
}

bool BoostPetSelectorItemUI::setUp(std::shared_ptr<PetMember> pet) {
    // A null pet is replaced by a default one, so pet_ can be used without a check here and by
    // callers of getPet().
    pet_ = pet ? std::move(pet) : std::make_shared<PetMember>();
    root_ = CSB_GF::csbLoadBaseLayout(kLayout);
    if (!root_)
        return false;
    addChild(root_.get());
    setContentSize(root_->getContentSize());
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));

    // The frame name is the pet's id, so id 12 shows "12.png". A missing slot or frame only leaves
    // the picture out.
    if (engine::Node* picture = PetBoxKit::slot(root_.get(), "petSpriteSlot", kOwner)) {
        if (engine::Sprite* sprite =
                engine::Sprite::createWithSpriteFrameName(std::to_string(pet_->getPetID()) + ".png"))
            picture->addChild(sprite);
    }
    addLabel(root_.get(), "nameLabelSlot", PetBoxKit::tr(pet_->getName()));
    if (engine::Label* level =
            addLabel(root_.get(), "levelLabelSlot", PetBoxKit::trNumber("Lv %d", pet_->CardLevel)))
        level->setColor(pet_->getCardLevelColor());
    if (engine::Label* exp =
            addLabel(root_.get(), "expLabelSlot", PetBoxKit::trNumber("+%d EXP", pet_->getAsFeedGems()))) {
        exp->setColor(engine::Color3B(255, 216, 36));
        exp->setScale(1.1f);
    }
    button_ = PetBoxKit::replaceButton(root_.get(), "button", kOwner);
    if (button_) {
        // Touches are passed on as well, so that a drag begun on a row can still scroll the list
        // around it.
        button_->setSwallowTouches(false);
        button_->addClickEventListener([this](engine::Ref*) {
            // The event goes to every listener of this name, so a receiver has to check that the
            // row is one of its own.
            engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kSelectedEvent, this);
        });
    }
    return true;
}

// Leaving early on an unchanged state prevents a second check mark on top of the first. The state
// is recorded before the slot is looked up, so isSelected() is right even if the layout has no
// such slot.
void BoostPetSelectorItemUI::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    engine::Node* check = PetBoxKit::slot(root_.get(), "iconCheckSlot", kOwner);
    if (check == nullptr)
        return;
    if (!selected) {
        check->removeAllChildren();
        return;
    }
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("msgBoxUI.plist");
    if (engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("icon_check.png"))
        check->addChild(mark);
}

void BoostPetSelectorItemUI::setTouchEnabled(bool enabled) {
    if (button_)
        button_->setTouchEnabled(enabled);
}
