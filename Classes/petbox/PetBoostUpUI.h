#pragma once
#include <memory>
#include <vector>

#include "data/PetMember.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class BoostPetSelectorUI;
class ButtonQM;

// The boost panel ("csb/PetBoostUpUI.csb"): five fodder slots, the gem experience they are worth and
// the Level Up button. The chosen fodder lives in the shared list "SelectedFoodPets", one entry per
// slot (null for an empty slot), as copies that keep naming their owned pets. Level Up releases the
// fodder from the box, feeds its worth to the target, saves and tells the card.
class PetBoostUpUI : public engine::Layer {
public:
    using PetList = std::vector<std::shared_ptr<PetMember>>;

    static constexpr int kSlots = 5;
    static constexpr const char* kLayout = "csb/PetBoostUpUI.csb";
    static constexpr const char* kFodderGroup = "SelectedFoodPets";
    static constexpr const char* kShownEvent = "EVENT_PET_BOX_BOOSTUP_POPUP_SHOWN";
    static constexpr const char* kClosedEvent = "PET_BOOST_UP_UI_CLOSED";
    static constexpr const char* kEatGemsEvent = "PET_MEMBER_EAT_GEMS";
    static constexpr const char* kCardLevelUpEvent = "PET_MEMBER_EAT_GEMS_CARD_LEVEL_UP";
    static constexpr const char* kBoostedPetEvent = "PET_BOOST_UP_UI_BOOSTED_PET";

    // The target is the card's shown pet, changed in place; deleter RefReleaser.
    static std::shared_ptr<PetBoostUpUI> Create(PetMember* target);
    bool setUp(PetMember* target);
    ~PetBoostUpUI() override;

    // The close button, the slot buttons and "levelUpButtonLock"; the Level Up button keeps its state.
    void enableMenu();
    void disableMenu();
    // Shows the slot's fodder (or the placeholder) and recounts the total.
    void setFodderSlot(int slot);
    void resetFodderGemTotal();

    unsigned getFodderGemTotal() const { return gemTotal_; }
    const std::shared_ptr<PetList>& getFodders() const { return fodders_; }
    PetMember* getTarget() const { return target_; }
    engine::Node* getRoot() const { return root_.get(); }
    engine::Node* getBase() const { return base_.get(); }
    ButtonQM* getLevelUpButton() const { return levelUpButton_.get(); }
    ButtonQM* getCloseButton() const { return closeButton_.get(); }
    ButtonQM* getFodderButton(int slot) const;
    engine::Label* getTotalLabel() const { return totalLabel_; }
    // The open chooser, or null.
    BoostPetSelectorUI* getSelector() const { return selector_.get(); }

private:
    void openSelector(int slot);
    void onSelectorSelected(engine::CustomEvent* event);
    void onCloseClicked();
    void onLevelUpClicked();
    void boost();

    unsigned gemTotal_ = 0;
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<engine::Node> base_;
    PetMember* target_ = nullptr;
    std::shared_ptr<PetList> fodders_;
    std::vector<engine::Node*> fodderImgSlots_;  // in the layout tree
    std::vector<std::shared_ptr<ButtonQM>> fodderButtons_;
    std::vector<engine::Node*> addTextSprites_;  // in the layout tree
    engine::Label* totalLabel_ = nullptr;
    std::shared_ptr<ButtonQM> closeButton_;
    std::shared_ptr<ButtonQM> levelUpButton_;
    engine::Node* levelUpButtonLock_ = nullptr;
    std::shared_ptr<BoostPetSelectorUI> selector_;
};
