#pragma once
#include <string>

#include "ui/Popup.h"

namespace engine {
class Menu;
class MenuItem;
}  // namespace engine
class AddPetRowPopupDelegate;

// "Add 5 grass patches for 1 gem": one more row of pet-box space for a gem, or why there is none to
// buy (no gems, or the most rows). It only reports the choice; the pet box buys the row.
class AddPetRowPopup : public Popup {
public:
    static constexpr unsigned kRowPrice = 1;
    static constexpr unsigned kMaxRows = 100;

    static AddPetRowPopup* create();
    bool init() override;

    void setDelegate(AddPetRowPopupDelegate* delegate) { delegate_ = delegate; }
    bool hasGems() const { return hasGems_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getBackButton() const { return backBtn_; }
    // Null when the purchase is not offered.
    engine::MenuItem* getAddButton() const { return addBtn_; }

    void preloadSound() override;
    std::string getHeaderText() override;
    std::string getContentText() override;
    engine::Label* setupPopupContent() override;

protected:
    // A touch outside the popup goes back; every touch is claimed.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    void drawBtn();
    void onAddBtnClicked();
    void onBackBtnClicked();

    engine::Menu* menu_ = nullptr;  // child
    engine::MenuItem* backBtn_ = nullptr;
    engine::MenuItem* addBtn_ = nullptr;
    AddPetRowPopupDelegate* delegate_ = nullptr;
    bool hasGems_ = false;
    bool chosen_ = false;
};
