#pragma once
#include <memory>

#include "data/PetMasterMember.h"
#include "engine/scene/Node.h"

class ButtonQM;
class PetBlastAreaUI;

// The detail card of a seen kind ("csb/PetDexDetailUI.csb"): picture, name, rarity, evolution stage,
// description and the blinking blast area. It comes up from below and goes out the same way.
class PetDexDetailUI : public engine::Node {
public:
    static constexpr const char* kLayout = "csb/PetDexDetailUI.csb";
    static constexpr const char* kClosedEvent = "PET_DEX_DETAIL_UI_CLOSED";
    // The mystery kind shows no stage and the sixth rarity.
    static constexpr int kMysteryId = 990;

    // Deleter RefReleaser.
    static std::shared_ptr<PetDexDetailUI> Create(int id);
    bool setUp(int id);

    // The close button.
    void enableMenu();
    void disableMenu();

    int getId() const { return id_; }
    const std::shared_ptr<PetMasterMember>& getKind() const { return kind_; }
    engine::Node* getRoot() const { return root_.get(); }
    engine::Node* getBase() const { return base_.get(); }
    ButtonQM* getCloseButton() const { return closeButton_.get(); }
    PetBlastAreaUI* getBlastArea() const { return blastArea_.get(); }

private:
    void onCloseClicked();

    int id_ = 0;
    std::shared_ptr<PetMasterMember> kind_;
    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<engine::Node> base_;
    std::shared_ptr<engine::Node> petNameSlot_;
    std::shared_ptr<engine::Node> petImageSlot_;
    std::shared_ptr<engine::Node> blastAreaLabelSlot_;
    std::shared_ptr<engine::Node> petPixel_;
    std::shared_ptr<engine::Node> raritySlot_;
    std::shared_ptr<engine::Node> descriptionField_;
    std::shared_ptr<ButtonQM> closeButton_;
    std::shared_ptr<PetBlastAreaUI> blastArea_;
};
