#pragma once
#include "ui/Popup.h"
#include "worldmap/BossKilledPopupDelegate.h"

namespace engine {
class Menu;
}

// Shown on the world map after the first kill of a zone's boss. Its closing, by the button (through
// the delegate) or by a touch outside it, sends "BossKilledPopupClosed", which moves the story on.
class BossKilledPopup : public Popup {
public:
    static constexpr const char* kClosedSignal = "BossKilledPopupClosed";

    static BossKilledPopup* create();

    void setDelegate(BossKilledPopupDelegate* delegate) { delegate_ = delegate; }
    BossKilledPopupDelegate* getDelegate() const { return delegate_; }
    engine::Menu* getMenu() const { return menu_; }

    void preloadSound() override {}
    std::string getHeaderText() override;
    std::string getContentText() override { return ""; }
    // The (empty) content label, the reward picture and the button.
    engine::Label* setupPopupContent() override;
    // Removes the popup, then sends the closed signal.
    void afterClose() override;
    void onBackBtnPressed();

private:
    engine::Menu* menu_ = nullptr;  // a child
    BossKilledPopupDelegate* delegate_ = nullptr;
};
