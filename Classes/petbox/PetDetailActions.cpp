// The pet card's buttons and what they ask for: into or out of the team, the leader switch, and the
// boost and evolve panels opened in front of the card.
#include <functional>

#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "petbox/PetBoostUpUI.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetDetail.h"
#include "petbox/PetDetailDelegate.h"
#include "petbox/PetDetailParts.h"
#include "petbox/PetEvolveUI.h"
#include "ui/ButtonQM.h"
#include "utils/GFAudio.h"

using PetBoxKit::post;
using PetBoxKit::show;
using PetDetailParts::kOwner;
using PetDetailParts::kPressSound;

namespace {

// The loaded button replaced by a ButtonQM that copies it.
engine::ui::Button* replaced(engine::Node* root, const char* name) {
    // The returned button is the replacement, so members must be set from this result and not
    // looked up earlier. A name missing from the layout gives null, which the code using these
    // members has to tolerate.
    engine::ui::Button* loaded = PetBoxKit::findButton(root, name, kOwner);
    return loaded != nullptr ? ButtonQM::createAndReplaceButton(loaded) : nullptr;
}

void onClick(engine::ui::Button* button, std::function<void()> fn) {
    // The null check lets a layout lack a button without stopping the setup of the others. The
    // handler is stored by value in the listener, so temporaries passed by the caller may go out
    // of scope.
    if (button != nullptr)
        button->addClickEventListener([fn](engine::Ref*) { fn(); });
}

}  // namespace

void PetDetail::drawBtn() {
    engine::Node* root = root_.get();
    removeFromTeamButton_ = replaced(root, "RemoveFromTeamButton");
    releaseButton_ = replaced(root, "ReleaseButton");
    disableLeaderButton_ = replaced(root, "DisableLeaderButton");
    enableLeaderButton_ = replaced(root, "EnableLeaderButton");
    addToTeamButton_ = PetBoxKit::findButton(root, "AddToTeamButton", kOwner);
    addDropButtonsLayout_ = PetBoxKit::slot(root, "AddDropButtonsLayout", kOwner);
    // All five start hidden and the mode branch below shows just the ones that apply, so a button
    // belonging to the other mode stays invisible whatever the layout file says.
    for (engine::Node* button :
         {static_cast<engine::Node*>(removeFromTeamButton_), static_cast<engine::Node*>(releaseButton_),
          static_cast<engine::Node*>(disableLeaderButton_), static_cast<engine::Node*>(enableLeaderButton_),
          static_cast<engine::Node*>(addToTeamButton_)})
        show(button, false);

    // Both leader handlers are bound in advance because the two buttons take turns: pressing one
    // hides it and shows the other, without running this setup again.
    onClick(disableLeaderButton_, [this] { disableLeader(); });
    onClick(enableLeaderButton_, [this] { enableLeader(); });
    if (mode_ == ModePetBox) {
        show(addToTeamButton_, true);
        onClick(addToTeamButton_, [this] { addPet(); });
        show(releaseButton_, true);
        onClick(releaseButton_, [this] { releasePet(); });
    } else {
        show(removeFromTeamButton_, true);
        onClick(removeFromTeamButton_, [this] { removeFromTeam(); });
        // isLeader_ has to be settled before this point, since it alone picks which half of the
        // leader switch is visible first.
        show(isLeader_ ? disableLeaderButton_ : enableLeaderButton_, true);
    }

    boostUpButton_ = replaced(root, "boostUpButton");
    stageUpButton_ = replaced(root, "stageUpButton");
    stageUpShadowSlot_ = PetBoxKit::slot(root, "stageUpShadowSlot", kOwner);
    refreshStageUpButton();
    if (pet_.CardLevel >= pet_.getCardLevelMax())
        show(boostUpButton_, false);
    onClick(boostUpButton_, [this] { openBoostUp(); });
}

void PetDetail::refreshStageUpButton() {
    // This runs again after an evolution, so the previous silhouette is dropped first; otherwise
    // the next stage's picture would be stacked on the old one.
    if (stageUpShadowSlot_ != nullptr)
        stageUpShadowSlot_->removeAllChildren();
    // A kind below the last stage whose next stage the table lacks cannot evolve either.
    if (pet_.getLevel() < pet_.getLevelMax() && PetMaster::Instance()->hasNextStage(pet_)) {
        const std::string file = "PetBoxPets/" + std::to_string(pet_.getNextLevelID()) + "pb.png";
        if (engine::Sprite* silhouette = engine::Sprite::create(file)) {
            // Tinting with black wipes out the picture's colours and keeps its transparency, so
            // only the outline of the next stage is shown.
            silhouette->setColor(engine::Color3B::BLACK);
            silhouette->setScale(0.28f);
            if (stageUpShadowSlot_ != nullptr)
                stageUpShadowSlot_->addChild(silhouette);
        }
        onClick(stageUpButton_, [this] { openEvolve(); });
    } else {
        // Reached at the last stage, possibly right after evolving into it. The listener set by an
        // earlier call is cleared as well, so the hidden button no longer leads to openEvolve.
        show(stageUpButton_, false);
        if (stageUpButton_ != nullptr)
            stageUpButton_->addClickEventListener(nullptr);
    }
}

void PetDetail::addPet() {
    GFAudio::playSound(kPressSound);
    disableMenu();
    if (delegate_ != nullptr)
        delegate_->addPet();
}

void PetDetail::removeFromTeam() {
    if (isLeader_ && delegate_ != nullptr)
        delegate_->setLeader(std::make_shared<PetMember>());
    removePet();
}

// The leader is checked against the stored one by pet ID, not by isLeader_, and is cleared before
// the host moves the pet, so the team is not left led by a pet that has gone back to the box.
void PetDetail::removePet() {
    GFAudio::playSound(kPressSound);
    disableMenu();
    std::shared_ptr<PetMember> leader = PetLeader::Instance()->GetLeader();
    if (leader && leader->isValid() && leader->getPetID() == pet_.getPetID()) {
        isLeader_ = false;
        if (delegate_ != nullptr)
            delegate_->setLeader(std::make_shared<PetMember>());
    }
    if (delegate_ != nullptr)
        delegate_->removePet();
}

void PetDetail::enableLeader() {
    show(enableLeaderButton_, false);
    isLeader_ = true;
    // The host receives a copy, so later changes to the card's own pet_, such as a boost, do not
    // reach the leader through this pointer.
    if (delegate_ != nullptr)
        delegate_->setLeader(std::make_shared<PetMember>(pet_));
    GFAudio::playSound("collectstar.mp3");
    show(disableLeaderButton_, true);
    post(kLeaderButtonPressedEvent, this);
}

void PetDetail::disableLeader() {
    show(disableLeaderButton_, false);
    isLeader_ = false;
    if (delegate_ != nullptr)
        delegate_->setLeader(std::make_shared<PetMember>());
    GFAudio::playSound("collectstar.mp3");
    show(enableLeaderButton_, true);
}

void PetDetail::openBoostUp() {
    GFAudio::playSound(kPressSound);
    post(kBoostButtonPressedEvent, this);
    // The panel gets the address of the card's own record, unlike openEvolve, which hands over a
    // copy. The replay in refreshUIForBoostedUp relies on this: it reads the new values straight
    // from pet_ and the old ones from beforeBoost_.
    boostPanel_ = PetBoostUpUI::Create(&pet_);
    if (boostPanel_ && delegate_ != nullptr)
        delegate_->addNodeInFrontOfPetDetail(boostPanel_.get());
}

void PetDetail::openEvolve() {
    GFAudio::playSound(kPressSound);
    post(kEvolveButtonPressedEvent, this);
    // The panel works on a copy, so pet_ keeps the old stage until onEvolvedPet fetches the
    // result.
    evolvePanel_ = PetEvolveUI::Create(std::make_shared<PetMember>(pet_));
    if (!evolvePanel_)
        return;
    evolvePanel_->setPetDetail(this);
    if (delegate_ != nullptr)
        delegate_->addNodeInFrontOfPetDetail(evolvePanel_.get());
}

void PetDetail::closePetBoostUpUI() {
    // The removal must be requested before the reset, because the pointer passed here comes from
    // the shared pointer that the next line empties.
    PetBoxKit::removeLater(boostPanel_.get());
    boostPanel_.reset();
}

void PetDetail::closePetEvolveUI() {
    PetBoxKit::removeLater(evolvePanel_.get());
    evolvePanel_.reset();
}
