// What the open card asks of the box: a pet into or out of the team, the leader, and a release; each
// change is saved at once.
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "engine/base/Log.h"
#include "petbox/PetBoxHeader.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetBoxScreen.h"
#include "utils/TrackingManager.h"

namespace {

void logPetEvent(const char* name, const PetMember& pet) {
    TrackingManager::logEvent(name, {{"Params", engine::Value(static_cast<int>(pet.getPetID()))}});
}

}  // namespace

int PetBoxScreen::shownBoxIndex() {
    // The card's copy shares its index with the stored pet, so it follows the renumbering of boosts and
    // evolutions that release pets in front of it while the card is open.
    if (petDetail_) {
        const int index = petDetail_->getPetMember().getPetBoxIndex();
        if (index >= 0)
            selectedBoxIndex_ = index;
    }
    return selectedBoxIndex_;
}

void PetBoxScreen::addPet() {
    if (header_ != nullptr)
        header_->disableMenu();
    PetBox* box = PetBox::getInstance();
    const std::vector<PetMember> pets = box->getPetArr();
    // Brings the selection up to date before it is checked against the list.
    shownBoxIndex();
    if (selectedBoxIndex_ < 0 || selectedBoxIndex_ >= static_cast<int>(pets.size())) {
        engine::log("PetBoxScreen::addPet Error: no box pet %d", selectedBoxIndex_);
        if (header_ != nullptr)
            header_->enableMenu();
        return;
    }
    // A copy, because the box changes below while the header and the log still need this pet.
    const PetMember pet = pets[static_cast<size_t>(selectedBoxIndex_)];
    PetLeader* leader = PetLeader::Instance();
    std::shared_ptr<PetMember> current = leader->GetLeader();
    // A valid leader of the newcomer's type loses the lead, replaced by a default pet; a leader of
    // another type stays.
    if (current && current->isValid() && current->getType() == pet.getType())
        leader->SetLeader(std::make_shared<PetMember>(), true);
    box->addPetToTeam(static_cast<unsigned>(selectedBoxIndex_));
    box->save();
    if (header_ != nullptr)
        header_->addPet(pet);
    // Reads the pets from the box again, so it has to follow the move into the team.
    refreshPetBox();
    // Takes its own hold on the header, which ends with the fade and not with the enable below.
    showPetBoxAnim();
    logPetEvent("Action Pet Box Add To Team", pet);
    PetBoxKit::post(kAddToTeamPressedEvent, this);
    if (header_ != nullptr)
        header_->enableMenu();
}

void PetBoxScreen::removePet() {
    if (header_ != nullptr)
        header_->disableMenu();
    // Without a header the slot is -1, which takes the same error path as a header with nothing
    // selected.
    const int slot = header_ != nullptr ? header_->getSelectedIdx() : -1;
    PetBox* box = PetBox::getInstance();
    if (slot < 0 || slot >= PetBox::kTeamSize) {
        engine::log("PetBoxScreen::removePet Error: no team slot %d", slot);
        if (header_ != nullptr)
            header_->enableMenu();
        return;
    }
    // Taken before the removal, since the slot no longer holds this pet when the event is logged.
    const PetMember pet = box->getTeamMember(slot);
    box->removePetFromTeam(static_cast<unsigned>(slot));
    refreshPetBox();
    showPetBoxAnim();
    if (header_ != nullptr)
        header_->removePet(static_cast<unsigned short>(slot));
    logPetEvent("Action Pet Box Remove Pet From Team", pet);
    box->save();
    if (header_ != nullptr)
        header_->enableMenu();
}

void PetBoxScreen::setLeader(std::shared_ptr<PetMember> pet) {
    PetLeader::Instance()->SetLeader(std::move(pet), true);
}

void PetBoxScreen::addNodeInFrontOfPetDetail(engine::Node* node) {
    // In front of the card at 2 and the row popup at 9, but behind the tutorial at 11. The card's
    // blocking layout arrives through here.
    if (node != nullptr)
        addChild(node, 10);
}

bool PetBoxScreen::shouldDisablePopUpBackButton() {
    // Back is blocked from the moment onTutorialStart() stores a runner.
    return tutorial_ != nullptr;
}

void PetBoxScreen::onPetDetailOpened() {
    PetBoxKit::post(kPetPanelShownEvent, this);
}

void PetBoxScreen::onPetReleasePopupConfirmBtnClicked() {
    setEnabled(false);
    PetBox* box = PetBox::getInstance();
    const std::vector<PetMember> pets = box->getPetArr();
    shownBoxIndex();
    // The index may be -1 or out of date, so it is checked before anything is released; on failure
    // the card closes and the box is left as it was.
    if (selectedBoxIndex_ < 0 || selectedBoxIndex_ >= static_cast<int>(pets.size())) {
        engine::log("PetBoxScreen::onPetReleasePopupConfirmBtnClicked Error: no box pet %d",
                    selectedBoxIndex_);
        closePetDetail();
        setEnabled(true);
        return;
    }
    // Copied first, as the log call at the end needs the pet after it has left the box.
    const PetMember pet = pets[static_cast<size_t>(selectedBoxIndex_)];
    box->releaseFromPetBox(static_cast<unsigned>(selectedBoxIndex_));
    box->savePetBox();
    if (header_ != nullptr)
        header_->backToPetScreen();
    showPetBoxAnim();
    // This only starts the card's fade. The grid is redrawn while still hidden and appears when
    // onPetDetailCloseAnimated() runs.
    closePetDetail();
    refreshPetBox();
    showPetBoxAnim();
    setEnabled(true);
    logPetEvent("Action Pet Box Release Pet", pet);
}
