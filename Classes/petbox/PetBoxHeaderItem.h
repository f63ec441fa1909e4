#pragma once
#include <memory>
#include <vector>

#include "data/PetMember.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

class ButtonQM;

// One pet-team slot of the pet box header ("csb/PetBoxHeaderItem.csb"): picture, card level, trait,
// name and the leader star. Only a slot showing a pet can be tapped.
class PetBoxHeaderItem : public engine::Node {
public:
    static constexpr const char* kLayout = "csb/PetBoxHeaderItem.csb";
    static constexpr const char* kPressedEvent = "PET_BOX_HEADER_ITEM_PRESSED";
    static constexpr const char* kEnableMenuEvent = "PET_BOX_HEADER_ITEM_ENABLE_MENU";
    static constexpr float kSwapSeconds = 0.4f;
    static constexpr float kElasticPeriod = 0.8f;

    // Deleter RefReleaser; empty when the layout is missing.
    static std::shared_ptr<PetBoxHeaderItem> Create(PetMember& pet, int slot);
    bool setUp(PetMember& pet, int slot);
    ~PetBoxHeaderItem() override;

    void setShowingPet(PetMember& pet);
    // Shrinks, shows the team pet PetBox now holds at this slot, grows back, then posts
    // kEnableMenuEvent.
    void setShowingPetWithAnim(const PetMember& pet);
    void setupLeader();
    void setTouchEnable(bool enabled);
    const std::shared_ptr<PetMember>& getShowingPet() const { return showingPet_; }
    int getIndex() const { return index_; }
    ButtonQM* getButton() const { return button_.get(); }
    engine::Node* getLayout() const { return layout_.get(); }
    // Null when the slot shows no star.
    engine::Node* getLeaderStar() const;

private:
    int index_ = -1;
    std::shared_ptr<engine::Node> layout_;
    std::shared_ptr<PetMember> showingPet_;
    std::shared_ptr<engine::Node> spriteSlot_;
    std::shared_ptr<engine::Node> levelLabelSlot_;
    std::shared_ptr<engine::Node> leaderIconSlot_;
    std::shared_ptr<engine::Node> traitIconSlot_;
    std::shared_ptr<engine::Node> nameSlot_;
    std::shared_ptr<ButtonQM> button_;
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
};
