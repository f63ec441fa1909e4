#pragma once
#include <memory>

#include "data/PetMember.h"
#include "engine/ui/Widget.h"

class ButtonQM;

// One candidate of the fodder chooser ("csb/BoostPetSelectorItemUI.csb"): picture, name, card level
// and the gem experience the pet is worth; a check mark while selected.
class BoostPetSelectorItemUI : public engine::ui::Widget {
public:
    static constexpr const char* kLayout = "csb/BoostPetSelectorItemUI.csb";
    static constexpr const char* kSelectedEvent = "BOOST_PET_SELECTOR_ITEM_UI_SELECTED";

    // Deleter RefReleaser; empty when the layout is missing.
    static std::shared_ptr<BoostPetSelectorItemUI> Create(std::shared_ptr<PetMember> pet);
    bool setUp(std::shared_ptr<PetMember> pet);

    // Only a change adds or removes the check mark.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // The row's button, not the widget itself.
    void setTouchEnabled(bool enabled) override;
    const std::shared_ptr<PetMember>& getPet() const { return pet_; }
    ButtonQM* getButton() const { return button_.get(); }
    engine::Node* getRoot() const { return root_.get(); }

private:
    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<PetMember> pet_;
    std::shared_ptr<ButtonQM> button_;
    bool selected_ = false;
};
