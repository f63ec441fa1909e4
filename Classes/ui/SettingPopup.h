#pragma once
#include <memory>

#include "ui/Popup.h"

namespace engine::ui {
class CheckBox;
}
class ButtonQM;
class SettingPopupDelegate;

// The opened gear: a column of music, sound, pet-collection and "etc" buttons that shows and hides
// at once, without a slide. It starts hidden and never blocks the screen behind it; a touch outside
// it while it shows closes it.
class SettingPopup : public Popup {
public:
    static SettingPopup* create();
    bool init() override;

    // Shows it and enables its buttons; the callback runs at once. The flags stay as they are.
    void popup(bool animated, engine::CallFunc* callback) override;
    // Hides it and disables its buttons; the callback runs at once.
    void close(bool animated, engine::CallFunc* callback) override;
    bool isOpened() const { return isVisible(); }
    void setDelegate(SettingPopupDelegate* delegate) { delegate_ = delegate; }

    void onEtcBtnPressed();

    void addSpriteFrameToCache() override;
    std::string getBackgroundSpriteFrameName() override;
    void preloadSound() override;
    // The buttons in place of the header and content.
    void setupMsgBox() override;

    engine::ui::Widget* getContainer() const { return container_; }
    engine::ui::CheckBox* getMusicCheckBox() const { return musicCheckBox_.get(); }
    engine::ui::CheckBox* getSoundCheckBox() const { return soundCheckBox_.get(); }
    ButtonQM* getPetDexButton() const { return petDexButton_; }
    ButtonQM* getEtcButton() const { return etcButton_; }

private:
    void onMusicToggled();
    void onSoundToggled();
    void onPetDexBtnPressed();

    engine::ui::Widget* container_ = nullptr;  // a child
    std::shared_ptr<engine::ui::CheckBox> musicCheckBox_;
    std::shared_ptr<engine::ui::CheckBox> soundCheckBox_;
    SettingPopupDelegate* delegate_ = nullptr;
    ButtonQM* petDexButton_ = nullptr;  // a child of the container
    ButtonQM* etcButton_ = nullptr;     // a child of the container
};
