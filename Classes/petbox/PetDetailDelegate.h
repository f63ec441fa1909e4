#pragma once
#include <memory>

namespace engine {
class Node;
}
class PetMember;

// The host of the pet card: it carries out what the card's buttons ask for on the pet store and
// saves it. The card has disabled itself before addPet, removePet and
// onPetReleasePopupConfirmBtnClicked; the host then closes the card or enables it again.
class PetDetailDelegate {
public:
    virtual ~PetDetailDelegate() = default;
    // The card has finished its opening fade.
    virtual void onPetDetailOpened() = 0;
    // The shown team pet goes back to the box.
    virtual void removePet() = 0;
    // The shown box pet joins the pet team (a leader of its type stops being the leader).
    virtual void addPet() = 0;
    // Stores and saves the leader; an invalid pet clears it.
    virtual void setLeader(std::shared_ptr<PetMember> pet) = 0;
    // Shows a boost or evolve panel, or the disabled card's blocking layout, in front of the card and
    // of whatever the host shows beside it; a tutorial may stay above.
    virtual void addNodeInFrontOfPetDetail(engine::Node* node) = 0;
    virtual void onPetReleasePopupConfirmBtnClicked() = 0;
    // True while a tutorial runs: the panels keep their way back closed.
    virtual bool shouldDisablePopUpBackButton() = 0;
};
