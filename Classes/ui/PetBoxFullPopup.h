#pragma once
#include "ui/Popup.h"

namespace engine {
class Menu;
}
class PetBoxFullPopupDelegate;

// "Raduzev Box is Full" with the crammed-pets icon and one button. Inside the pet box the button only
// closes the popup; anywhere else it leaves for the pet box (the delegate is not told then). Named
// "petBoxMsgBox".
class PetBoxFullPopup : public Popup {
public:
    static PetBoxFullPopup* create();
    bool init() override;

    void setDelegate(PetBoxFullPopupDelegate* delegate) { delegate_ = delegate; }
    engine::Menu* getMenu() const { return menu_; }

    void preloadSound() override;
    std::string getHeaderText() override;
    std::string getContentText() override;
    // The content label, the icon above it and the button.
    engine::Label* setupPopupContent() override;
    // Tells the delegate, then removes the popup.
    void afterClose() override;

private:
    void onBackBtnPressed();

    engine::Menu* menu_ = nullptr;  // a child
    PetBoxFullPopupDelegate* delegate_ = nullptr;
};
