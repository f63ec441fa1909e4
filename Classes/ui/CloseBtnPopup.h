#pragma once
#include "ui/Popup.h"

class ButtonQM;

// A popup on the tall background "popupfat_base.png" with an X button ("closeBtn") in its top right
// corner. Every way of closing it disables the X and plays "buttonback.mp3".
class CloseBtnPopup : public Popup {
public:
    // Enables or disables only the X button.
    void setEnabled(bool enabled) override;
    void close(bool animated, engine::CallFunc* callback) override;
    void setupMsgBox() override;
    std::string getBackgroundSpriteFrameName() override;
    void preloadSound() override;
    // The X button first, then the header, moved down to sit beside the X.
    engine::Label* setupPopupHeader() override;
    void beforeClose() override;

    // A ButtonQM of the frame "butt_x.png" at (width - its width / 1.5, height - its height / 1.5),
    // named "closeBtn"; its click calls onCloseBtnPressed().
    virtual ButtonQM* setupCloseBtn();
    // Disables the X, then closes with the animation.
    virtual void onCloseBtnPressed();

    ButtonQM* getCloseBtn() const { return closeBtn_; }

protected:
    CloseBtnPopup() = default;

    ButtonQM* closeBtn_ = nullptr;  // a child
};
