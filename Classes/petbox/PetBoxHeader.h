#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/PetMember.h"
#include "data/PetType.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
}  // namespace engine
class PetBoxHeaderDelegate;
class PetBoxHeaderItem;

// The top of the pet box: the six pet-team slots with the leader star, the title and the box counter,
// and while a card is open a pointer over the pet's colour, its rarity badge, its name and a back
// button. Input is locked with a nesting count: every disableMenu needs its enableMenu. It reads the
// team and the leader and writes nothing but a cleared leader in addPet.
class PetBoxHeader : public engine::Sprite {
public:
    static constexpr float kDesignWidth = 320;
    static constexpr const char* kNeedUpdatedEvent = "PET_BOX_SCREEN_PET_BOX_NEED_UPDATED";
    static constexpr const char* kTeamPetPressedEvent = "EVENT_PET_BOX_PET_TEAM_PET_PRESSED";
    static constexpr const char* kTitle = "Raduzev Box";

    static PetBoxHeader* create();
    bool init() override;
    ~PetBoxHeader() override;

    void setDelegate(PetBoxHeaderDelegate* delegate) { delegate_ = delegate; }
    // A card opens for the pet.
    void petSelect(const PetMember& pet);
    void backToPetScreen();
    void backBtnClicked();
    // The pet has just joined the pet team / the slot's pet has just gone to the box.
    void addPet(PetMember pet);
    void removePet(unsigned short slot);
    void disableMenu();
    void enableMenu();
    bool isMenuEnabled() const { return disableCount_ == 0; }
    int getDisableCount() const { return disableCount_; }
    int getSelectedIdx() const { return selectedIdx_; }
    void clearSelect();
    void refreshAmount();
    void showAmountText();
    void hideAmountText();
    void setHeaderText(const std::string& text);
    void resetHeader();
    void showBackBtn();
    void hideBackBtn();
    engine::Vec2 getPetPos(int slot) const;
    void drawPointer();
    void pointToPetType(PetType type);
    void hidePointer();

    PetBoxHeaderItem* getItem(int slot) const;
    engine::Menu* getPetPanelMenu() const { return petPanelMenu_; }
    engine::MenuItem* getBackBtn() const;
    engine::Sprite* getPointer() const { return pointer_; }
    engine::Sprite* getPanelSprite() const { return panelSprite_; }
    engine::Sprite* getRarityBadge() const { return rarityBadge_; }
    engine::Node* getAmountNode() const { return amountNode_; }
    engine::Node* getNameNode() const { return nameNode_; }
    engine::Label* getHeaderLabel() const { return headerText_; }
    bool isPetBoxNeedsUpdate() const { return petBoxNeedsUpdate_; }

private:
    void drawHeader();
    void drawPetPanel();
    void drawBackBtn();
    void addListener(const char* event, void (*handler)(PetBoxHeader*, engine::CustomEvent*));
    void onItemPressed(PetBoxHeaderItem* item);
    void onEvolvedPet(engine::CustomEvent* event);
    void finishSlotChange();

    PetBoxHeaderDelegate* delegate_ = nullptr;
    engine::Menu* petPanelMenu_ = nullptr;  // child
    int selectedIdx_ = -1;
    engine::Sprite* pointer_ = nullptr;  // child
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    bool petBoxNeedsUpdate_ = false;
    std::vector<std::shared_ptr<PetBoxHeaderItem>> items_;
    int disableCount_ = 0;
    engine::Node* amountNode_ = nullptr;     // child
    engine::Node* nameNode_ = nullptr;       // child of the back button
    engine::Sprite* panelSprite_ = nullptr;  // child
    engine::Sprite* rarityBadge_ = nullptr;  // child of the panel sprite
    engine::Label* headerText_ = nullptr;    // child
    engine::MenuItem* backBtn_ = nullptr;    // child of the menu
};
