#pragma once
#include <string>

#include "ui/Popup.h"

namespace engine {
class Menu;
}

// The common form of NoGemsPopup and NoBeansPopup: a header, one picture and a back button. Every
// close plays "buttonback.mp3" first; once slid out it tells its owner (notifyClosed) and removes
// itself.
class ShortagePopup : public Popup {
public:
    engine::Menu* getMenu() const { return menu_; }

    void preloadSound() override;
    // The header, the picture and the button; no content label.
    void setupMsgBox() override;
    void beforeClose() override;
    void afterClose() override;

protected:
    ShortagePopup() = default;
    virtual std::string getPictureFrameName() = 0;
    virtual void notifyClosed() = 0;

private:
    void onBackBtnPressed();

    engine::Menu* menu_ = nullptr;  // a child
};
