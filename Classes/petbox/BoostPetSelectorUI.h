#pragma once
#include <memory>
#include <vector>

#include "data/PetMember.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"

class BoostPetSelectorItemUI;
class ButtonQM;
class NodeList;
class ScrollViewQM;

// The fodder chooser of one boost slot ("csb/BoostPetSelectorUI.csb"): a list of the box pets of
// the target's first evolution stage, five to a line, without the target and without pets chosen
// for other slots. A chosen row goes into the slot's entry of "SelectedFoodPets".
class BoostPetSelectorUI : public engine::Layer {
public:
    using PetList = std::vector<std::shared_ptr<PetMember>>;
    using RowList = std::vector<std::shared_ptr<BoostPetSelectorItemUI>>;

    static constexpr const char* kLayout = "csb/BoostPetSelectorUI.csb";
    static constexpr const char* kSelectedEvent = "BOOST_PET_SELECTOR_UI_SELECTED";
    static constexpr float kPickedSeconds = 0.5f;
    static constexpr int kRowsPerLine = 5;

    // Deleter RefReleaser.
    static std::shared_ptr<BoostPetSelectorUI> Create(PetMember* target, int slot);
    bool setUp(PetMember* target, int slot);
    ~BoostPetSelectorUI() override;

    // "touchDisableLayer" takes the touches while the chooser is disabled.
    void enableMenu();
    void disableMenu();

    int getSlot() const { return slot_; }
    // Whether a pet other than the slot's former one was picked.
    bool isChanged() const { return changed_; }
    const RowList& getRows() const { return *rows_; }
    const std::shared_ptr<PetList>& getCandidates() const { return candidates_; }
    BoostPetSelectorItemUI* getSelectedRow() const { return selectedRow_.get(); }
    ButtonQM* getCloseButton() const { return closeButton_.get(); }
    engine::Node* getRoot() const { return root_.get(); }

private:
    void buildRows();
    void layOutRows();
    void onRowSelected(BoostPetSelectorItemUI* row);
    void onCloseClicked();

    int slot_ = -1;
    bool changed_ = false;
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<PetMember> target_;
    std::shared_ptr<PetList> fodders_;
    std::shared_ptr<PetList> candidates_;
    std::shared_ptr<RowList> rows_ = std::make_shared<RowList>();
    std::shared_ptr<ScrollViewQM> scrollView_;
    std::shared_ptr<NodeList> list_;
    std::shared_ptr<BoostPetSelectorItemUI> selectedRow_;
    std::shared_ptr<ButtonQM> closeButton_;
    bool picked_ = false;
};
