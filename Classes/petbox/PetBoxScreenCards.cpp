// Opening and closing the pet card of a box pet or of a team pet, one card at a time.
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/ui/Widget.h"
#include "petbox/PetBoxHeader.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetBoxScreen.h"
#include "petbox/PetBoxScreenItem.h"

// Shared by the grid and team paths. The card is sized to the window less the header: a 480 high
// window with a 60 high header gives a 420 high card. If creation fails, the grid stays visible
// and the header is not held.
void PetBoxScreen::openPetDetail(PetMember pet, PetDetail::Mode mode) {
    const engine::Size win = PetBoxKit::winSize();
    const float headerHeight = header_ != nullptr ? header_->getContentSize().height : 0;
    petDetail_ = PetDetail::Create(pet, mode, engine::Size(win.width, win.height - headerHeight));
    if (!petDetail_)
        return;
    petDetail_->setDelegate(this);
    if (header_ != nullptr)
        header_->petSelect(pet);
    addChild(petDetail_.get(), 2, "petDetail");
    if (gridContainer_)
        gridContainer_->setVisible(false);
    // Until the card has faded in, or has closed before that.
    if (header_ != nullptr && !headerHeldForOpening_) {
        // The flag allows one disable per hold, so the single enable in releaseHeaderForOpening()
        // balances it.
        header_->disableMenu();
        headerHeldForOpening_ = true;
    }
}

void PetBoxScreen::releaseHeaderForOpening() {
    // Repeated calls are harmless: only the first one after a hold reaches the header.
    if (!headerHeldForOpening_)
        return;
    headerHeldForOpening_ = false;
    if (header_ != nullptr)
        header_->enableMenu();
}

void PetBoxScreen::onItemPressed(PetBoxScreenItem* item) {
    // Finding the pointer among petItems_ proves that the item still belongs to the grid before it
    // is dereferenced. Empty slots live in emptyItems_ and so are not accepted here.
    const auto mine = std::find_if(petItems_.begin(), petItems_.end(),
                                   [item](const auto& entry) { return entry.second.get() == item; });
    if (item == nullptr || mine == petItems_.end() || !item->getShowingPet())
        return;
    selectedBoxIndex_ = item->getIndex();
    openPetDetail(*item->getShowingPet(), PetDetail::ModePetBox);
    PetBoxKit::post(kPetPressedEvent, item);
}

void PetBoxScreen::onPetPanelSelected(PetMember& pet) {
    if (petDetail_) {
        // The closing card holds the header until it is gone.
        reopenTeamPet_ = true;
        // A copy is kept because the card reopens only after the fade, when the caller's reference
        // may no longer be good. A second choice during the fade just overwrites it, so the last
        // one wins.
        pendingTeamPet_ = pet;
        petDetail_->close();
        return;
    }
    openPetDetail(pet, PetDetail::ModePetTeam);
}

void PetBoxScreen::onPetDetailCloseAnimated(engine::CustomEvent* event) {
    // The event reaches listeners by name, so one sent by a different card is ignored.
    if (!petDetail_ || event->getUserData() != petDetail_.get())
        return;
    releaseHeaderForOpening();
    // The event comes from the card's own fade action, which still has work to do after this
    // handler. The card is therefore handed to removeLater before this reference to it is dropped.
    PetBoxKit::removeLater(petDetail_.get());
    petDetail_.reset();
    if (reopenTeamPet_) {
        reopenTeamPet_ = false;
        // The grid stays hidden here, since another card takes over at once.
        openPetDetail(pendingTeamPet_, PetDetail::ModePetTeam);
        pendingTeamPet_ = PetMember();
        return;
    }
    selectedBoxIndex_ = -1;
    if (gridContainer_)
        gridContainer_->setVisible(true);
}

void PetBoxScreen::closePetDetail() {
    if (petDetail_)
        petDetail_->close();
}

void PetBoxScreen::openPetBoxDetailDirectly(std::shared_ptr<PetMember> pet) {
    std::shared_ptr<PetBoxScreenItem> item = findPetBoxScreenItem(pet);
    if (!item || !item->getShowingPet()) {
        engine::logLine("PetBoxScreen::openPetBoxDetailDirectly WARN: no grid item shows the pet");
        return;
    }
    selectedBoxIndex_ = item->getIndex();
    openPetDetail(*item->getShowingPet(), PetDetail::ModePetBox);
}

std::shared_ptr<PetBoxScreenItem> PetBoxScreen::findPetBoxScreenItem(std::shared_ptr<PetMember> pet) {
    if (!pet)
        return nullptr;
    // Pets are matched by their box index, so the argument may be a different copy of the pet
    // shown.
    for (const auto& entry : petItems_) {
        const std::shared_ptr<PetMember>& shown = entry.second->getShowingPet();
        if (shown && shown->IsPetBoxIndexSame(*pet))
            return entry.second;
    }
    return nullptr;
}
