#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/PetMember.h"
#include "engine/scene/Node.h"

class ButtonQM;
class PetDetail;

// The evolve panel ("csb/PetEvolveUI.csb"): the pet, the silhouette and blast area of its next
// stage, the material pets its kind needs (found in the box) and the bean price. Evolving pays the
// beans, makes the next stage with a fresh trait, releases the materials, keeps the leader, saves
// and hands the evolved pet to the card. Without enough beans a popup leads to the shop.
class PetEvolveUI : public engine::Node {
public:
    static constexpr const char* kLayout = "csb/PetEvolveUI.csb";
    static constexpr const char* kNoBeansLayout = "csb/PetEvolveNoBeansPopupUI.csb";
    static constexpr const char* kShownEvent = "EVENT_PET_BOX_STAGEUP_POPUP_SHOWN";
    static constexpr const char* kStageUpPressedEvent = "EVENT_PET_BOX_STAGEUP_BUTTON_PRESSED";
    static constexpr const char* kClosedEvent = "PET_EVOLVE_UI_CLOSED";
    static constexpr const char* kEvolvedPetEvent = "PET_EVOLVE_UI_EVOLVED_PET";

    // Deleter RefReleaser.
    static std::shared_ptr<PetEvolveUI> Create(std::shared_ptr<PetMember> pet);
    bool setUp(std::shared_ptr<PetMember> pet);

    void setPetDetail(PetDetail* detail) { petDetail_ = detail; }
    // The close button and "stageUpButtonLock".
    void enableMenu();
    void disableMenu();
    // Fills the materials from the box (a box pet fills one place at most, the pet itself none,
    // team pets never) and tells whether every needed one is there.
    bool isFulfillNeedPet();
    void loadPetBlast(int petId);

    const std::shared_ptr<PetMember>& getPet() const { return pet_; }
    // An empty pet until the evolution.
    const std::shared_ptr<PetMember>& getEvolvedPet() const { return evolvedPet_; }
    const std::vector<uint16_t>& getNeedPets() const { return needPets_; }
    const std::vector<PetMember>& getMaterials() const { return materials_; }
    unsigned getPrice() const { return price_; }
    ButtonQM* getStageUpButton() const { return stageUpButton_.get(); }
    ButtonQM* getCloseButton() const { return closeButton_.get(); }
    engine::Node* getRoot() const { return root_.get(); }
    engine::Node* getBase() const { return base_.get(); }
    // The no-beans popup once shown, else null.
    engine::Node* getNoBeansPopup() const { return noBeansPopup_.get(); }

private:
    void onCloseClicked();
    void onStageUpClicked();
    void showNoBeansPopup();
    void evolve();

    std::shared_ptr<PetMember> pet_;
    std::shared_ptr<PetMember> evolvedPet_;
    std::vector<uint16_t> needPets_;
    std::vector<PetMember> materials_;
    unsigned price_ = 0;
    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<engine::Node> base_;
    std::vector<engine::Node*> needPetImgSlots_;  // in the layout tree
    engine::Node* nextPetShadowSlot_ = nullptr;
    std::shared_ptr<ButtonQM> stageUpButton_;
    std::shared_ptr<ButtonQM> closeButton_;
    engine::Node* stageUpButtonLock_ = nullptr;
    engine::Node* beanIcon_ = nullptr;  // on the stage-up button
    std::shared_ptr<engine::Node> noBeansPopup_;
    PetDetail* petDetail_ = nullptr;
    bool evolving_ = false;
};
