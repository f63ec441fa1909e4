#pragma once
#include <memory>

#include "data/PetMember.h"
#include "engine/ui/Widget.h"

class ButtonQM;

// One slot of the pet-box grid ("csb/PetBoxScreenItem.csb"): a grass patch with a pet's picture,
// card level, trait and name, or empty. Slots beyond the bought space are half transparent.
class PetBoxScreenItem : public engine::ui::Widget {
public:
    static constexpr const char* kLayout = "csb/PetBoxScreenItem.csb";
    static constexpr const char* kPressedEvent = "PET_BOX_SCREEN_ITEM_PRESSED";

    // Deleter RefReleaser; empty when the layout is missing.
    static std::shared_ptr<PetBoxScreenItem> Create(PetMember& pet, int index);
    bool setUp(PetMember& pet, int index);

    // Redraws the slot for the pet; an invalid pet leaves the patch empty and untappable.
    void setShowingPet(PetMember& pet);
    void setTouchEnable(bool enabled);
    void setIsUsingOverPetSpace(bool over);
    bool isUsingOverPetSpace() const { return usingOverPetSpace_; }

    const std::shared_ptr<PetMember>& getShowingPet() const { return showingPet_; }
    int getIndex() const { return index_; }
    void setIndex(int index) { index_ = index; }
    ButtonQM* getButton() const { return button_.get(); }
    engine::Node* getBackground() const { return grass_.get(); }
    engine::Node* getSpriteSlot() const { return spriteSlot_.get(); }
    engine::Node* getLevelLabelSlot() const { return levelLabelSlot_.get(); }
    engine::Node* getTraitIconSlot() const { return traitIconSlot_.get(); }
    engine::Node* getNameSlot() const { return nameSlot_.get(); }

private:
    std::shared_ptr<PetMember> showingPet_;
    int index_ = -1;
    std::shared_ptr<engine::Node> layout_;
    std::shared_ptr<engine::Node> grass_;
    std::shared_ptr<engine::Node> spriteSlot_;
    std::shared_ptr<engine::Node> levelLabelSlot_;
    std::shared_ptr<engine::Node> traitIconSlot_;
    std::shared_ptr<engine::Node> nameSlot_;
    std::shared_ptr<ButtonQM> button_;
    bool usingOverPetSpace_ = false;
};
