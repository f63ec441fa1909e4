/*
 * Builds the boost panel, tracks the fodder chosen for each slot and finally feeds it to the
 * target. A slot button opens a chooser; its selected event comes back through onSelectorSelected,
 * which redraws the slot from the shared fodder list and recounts the total. Level Up first slides
 * the panel out and then runs boost, which uses the total from the last recount. Buttons are
 * switched off during both slides, so no tap can start a second action midway.
 */
#include "petbox/PetBoostUpUI.h"

#include <string>

#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "data/PetMemberGroup.h"
#include "engine/events/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "petbox/BoostPetSelectorUI.h"
#include "petbox/PetBoxKit.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/RefReleaser.h"
#include "ui/UiKit.h"
#include "utils/GFAudio.h"

using PetBoxKit::post;

namespace {

constexpr const char* kOwner = "PetBoostUpUI";
constexpr const char* kFont = "font_simplebrownmed.fnt";
const engine::Color3B kLockedColor(128, 128, 128);

std::string slotName(const char* prefix, int i) {
    return std::string(prefix) + std::to_string(i);
}

}  // namespace

std::shared_ptr<PetBoostUpUI> PetBoostUpUI::Create(PetMember* target) {
    return UiKit::createShared<PetBoostUpUI>(target);
}

// The listener callbacks capture this, so they have to go before the object does.
PetBoostUpUI::~PetBoostUpUI() {
    PetBoxKit::removeListeners(listeners_);
}

bool PetBoostUpUI::setUp(PetMember* target) {
    target_ = target;
    root_ = WrapRetained(CSB_GF::csbLoadFullScreen(kLayout), false);
    if (root_)
        addChild(root_.get(), 100);
    // Each panel starts with a fresh list of kSlots null entries, so no choice from an earlier
    // panel carries over and every slot index is valid from the start.
    fodders_ = std::make_shared<PetList>(kSlots);
    PetMemberGroup::Instance()->setGroup(kFodderGroup, fodders_);

    engine::Node* root = root_.get();
    base_ = WrapRetained(PetBoxKit::slot(root, "base", kOwner), false);
    closeButton_ = PetBoxKit::replaceButton(root, "closeButton", kOwner);
    levelUpButton_ = PetBoxKit::replaceButton(root, "levelUpButton", kOwner);
    levelUpButtonLock_ = PetBoxKit::slot(root, "levelUpButtonLock", kOwner);
    // Locked until a chooser reports a change. enableMenu leaves this button alone, so the lock
    // outlasts the slide-in.
    if (levelUpButton_) {
        levelUpButton_->setColor(kLockedColor);
        levelUpButton_->setTouchEnabled(false);
        levelUpButton_->addClickEventListener([this](engine::Ref*) { onLevelUpClicked(); });
    }
    if (closeButton_)
        closeButton_->addClickEventListener([this](engine::Ref*) { onCloseClicked(); });
    if (engine::Node* slot = PetBoxKit::slot(root, "boostThisGemLvLabelSlot", kOwner)) {
        if (engine::Label* label = PetBoxKit::bmLabel(kFont, PetBoxKit::tr("Level Up")))
            slot->addChild(label);
    }
    if (engine::Node* blocking = PetBoxKit::slot(root, "blockingLayout", kOwner))
        blocking->setContentSize(PetBoxKit::winSize());

    // Each pass pushes one entry to all three vectors, null when the layout lacks the node, so
    // that index i means slot i in each of them.
    for (int i = 0; i < kSlots; ++i) {
        fodderImgSlots_.push_back(PetBoxKit::slot(root, slotName("fodderImgSlot_", i), kOwner));
        std::shared_ptr<ButtonQM> button =
            PetBoxKit::replaceButton(root, slotName("fodderButton_", i), kOwner);
        if (button) {
            button->setPressedActionEnabled(false);
            button->addClickEventListener([this, i](engine::Ref*) { openSelector(i); });
        }
        fodderButtons_.push_back(button);
        addTextSprites_.push_back(PetBoxKit::slot(root, slotName("addtxtSprite_", i), kOwner));
    }
    if (engine::Node* slot = PetBoxKit::slot(root, "gemExpLabelSlot", kOwner)) {
        totalLabel_ = PetBoxKit::bmLabel(kFont, PetBoxKit::tr("+0 Gem EXP"));
        if (totalLabel_ != nullptr)
            slot->addChild(totalLabel_);
    }

    // Taps stay off until the slide-in ends; otherwise Close could start the slide-out on a base
    // that is still moving in.
    disableMenu();
    PetBoxKit::slideInFromAbove(base_.get(), [this] {
        post(kShownEvent, this);
        enableMenu();
    });
    PetBoxKit::listen(listeners_, BoostPetSelectorUI::kSelectedEvent, this,
                      [this](engine::CustomEvent* event) { onSelectorSelected(event); });
    return true;
}

ButtonQM* PetBoostUpUI::getFodderButton(int slot) const {
    // Tested against the vector, not kSlots, so a call before setUp gets null.
    if (slot < 0 || slot >= static_cast<int>(fodderButtons_.size()))
        return nullptr;
    return fodderButtons_[static_cast<size_t>(slot)].get();
}

void PetBoostUpUI::enableMenu() {
    PetBoxKit::setWidgetEnabled(closeButton_.get(), true);
    for (const auto& button : fodderButtons_)
        PetBoxKit::setWidgetEnabled(button.get(), true);
    PetBoxKit::setWidgetEnabled(levelUpButtonLock_, true);
}

void PetBoostUpUI::disableMenu() {
    PetBoxKit::setWidgetEnabled(closeButton_.get(), false);
    for (const auto& button : fodderButtons_)
        PetBoxKit::setWidgetEnabled(button.get(), false);
    PetBoxKit::setWidgetEnabled(levelUpButtonLock_, false);
}

void PetBoostUpUI::openSelector(int slot) {
    GFAudio::playSound("buttonpress.mp3");
    selector_ = BoostPetSelectorUI::Create(target_, slot);
    if (selector_ && root_)
        root_->addChild(selector_.get(), 200);
}

void PetBoostUpUI::onSelectorSelected(engine::CustomEvent* event) {
    auto* chooser = static_cast<BoostPetSelectorUI*>(event->getUserData());
    // The event is heard by name, so it may come from a chooser that is not this panel's current
    // one; only the address is compared before the sender is used.
    if (chooser == nullptr || chooser != selector_.get())
        return;
    // A chooser closed without a change leaves the picture, the total and the Level Up lock as
    // they were.
    if (chooser->isChanged()) {
        if (levelUpButton_) {
            levelUpButton_->setColor(engine::Color3B(255, 255, 255));
            levelUpButton_->setTouchEnabled(true);
        }
        setFodderSlot(chooser->getSlot());
    }
}

// Reads the fodder from the shared list, so the list must hold the new choice before this is
// called. The list is indexed without a size check and must keep kSlots entries.
void PetBoostUpUI::setFodderSlot(int slot) {
    if (slot < 0 || slot >= kSlots)
        return;
    const size_t i = static_cast<size_t>(slot);
    engine::Node* picture = fodderImgSlots_[i];
    // Removed before the validity test, so an emptied slot loses its old picture too.
    if (picture != nullptr)
        picture->removeAllChildren();
    const std::shared_ptr<PetMember>& pet = (*fodders_)[i];
    if (pet && pet->isValid()) {
        if (addTextSprites_[i] != nullptr)
            addTextSprites_[i]->setVisible(false);
        // The frame is named by pet id: id 12 looks for "12.png". Without such a frame the slot
        // stays blank, as the placeholder is already hidden.
        if (engine::Sprite* sprite =
                engine::Sprite::createWithSpriteFrameName(std::to_string(pet->getPetID()) + ".png")) {
            sprite->setScale(0.7f);
            if (picture != nullptr)
                picture->addChild(sprite);
        }
    } else if (addTextSprites_[i] != nullptr) {
        addTextSprites_[i]->setVisible(true);
    }
    resetFodderGemTotal();
}

// Sums from zero, not by adjusting the old total, so replacing a fodder cannot count twice: pets
// worth 30 and 45 with three empty slots give 75.
void PetBoostUpUI::resetFodderGemTotal() {
    gemTotal_ = 0;
    for (const auto& pet : *fodders_) {
        if (pet && pet->isValid())
            gemTotal_ += pet->getAsFeedGems();
    }
    if (totalLabel_ != nullptr)
        totalLabel_->setString("+" + std::to_string(gemTotal_) + " Gem EXP");
}

void PetBoostUpUI::onCloseClicked() {
    disableMenu();
    GFAudio::playSound("buttonback.mp3");
    // The panel does not remove itself; the closed event tells listeners that the slide is over.
    PetBoxKit::slideOut(base_.get(), [this] { post(kClosedEvent, this); });
}

void PetBoostUpUI::onLevelUpClicked() {
    disableMenu();
    // disableMenu does not cover this button. A second tap during the slide would run boost again
    // and feed the same total twice.
    if (levelUpButton_)
        levelUpButton_->setTouchEnabled(false);
    PetBoxKit::slideOut(base_.get(), [this] { boost(); });
}

// Releases the fodder, then feeds the target. gemTotal_ was fixed when the slots were filled, so
// the releases do not alter what the target gains.
void PetBoostUpUI::boost() {
    PetBox* box = PetBox::getInstance();
    for (const auto& pet : *fodders_) {
        if (pet && pet->isValid())
            box->releaseFromPetBox(*pet);
    }
    if (target_ == nullptr)
        return;
    // Both values are read before eatGems changes the target in place; afterwards the old level
    // would be lost.
    const uint16_t levelBefore = target_->CardLevel;
    const bool wasLeader = PetLeader::Instance()->IsLeader(*target_);
    target_->eatGems(gemTotal_);
    // The target's new data goes into the box before the single save, which follows the releases
    // as well.
    box->updatePetData(*target_);
    box->save();
    // As evolution does: the leader record is a copy, uploaded and summoned in stages.
    if (wasLeader)
        PetLeader::Instance()->SetLeader(std::make_shared<PetMember>(*target_), true);
    // Listeners are told only after the save. A rise from level 4 to 6 posts one level-up event,
    // not two, and the boosted event comes last whether or not the level rose.
    post(kEatGemsEvent, this);
    if (target_->CardLevel > levelBefore)
        post(kCardLevelUpEvent, this);
    post(kBoostedPetEvent, this);
}
