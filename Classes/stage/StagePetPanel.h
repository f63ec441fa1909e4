#pragma once
#include <array>

#include "engine/base/RefPtr.h"
#include "social/FriendData.h"
#include "ui/PetPanel.h"

namespace engine {
class ProgressSprite;
}
class StagePetPanelDelegate;
class StagePetPanelPet;

// The strip at the bottom of the stage: the stage team, the borrowed friend's leader pet when there is
// one, and a spirit bar per colour (plus one for the friend). A display only: the scene counts the
// gems and tells it the levels; a full bar asks the delegate to summon that pet. Window-sized, so its
// own coordinates are the window's.
class StagePetPanel : public PetPanel {
public:
    static constexpr int kColours = 6;
    static constexpr float kGemsPerSpirit = 12;
    static constexpr float kFriendGems = 45;

    static StagePetPanel* create();
    StagePetPanel() = default;
    bool init() override;

    void setDelegate(StagePetPanelDelegate* delegate) { delegate_ = delegate; }
    // Never greys the panel.
    void setEnabled(bool enabled) override;
    std::string getSpriteFrameName() override;
    void initVars() override;
    void drawPets() override;
    PetPanelPet* createPetBtn(const PetMember& member) override;
    void onPetSelected(const PetMember& member) override;

    // Summons at a full bar (level / 12 / spirit cost reaching 1).
    void updateSpiritLevel(const PetMember& pet, unsigned short level);
    // The same for the friend bar (45 gems); nothing without a borrowed friend pet.
    void updateFriendSpiritLevel(unsigned short level);
    FriendData getFriendData() const { return friendData_; }
    // The tutorial's "FRAME_STAGE_PET_PANEL_TOP_LEFT", y measured down from the window's top.
    engine::Vec2 getTopLeftPosition();

    bool hasFriendPet() const;
    // Of PetType 1..6; null for any other or when its placeholder is missing.
    engine::ProgressSprite* getSpiritBar(int type) const;
    engine::ProgressSprite* getFriendSpiritBar() const { return bars_[kColours]; }
    engine::Node* getLayout() const { return layout_; }

private:
    void setupBars();

    StagePetPanelDelegate* delegate_ = nullptr;
    FriendData friendData_;
    engine::Node* layout_ = nullptr;  // child
    engine::RefPtr<engine::Node> teamSlot_;
    engine::RefPtr<engine::Node> friendSlot_;
    std::array<engine::ProgressSprite*, kColours + 1> bars_{};  // in the layout
};
