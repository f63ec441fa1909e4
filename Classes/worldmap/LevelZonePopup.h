#pragma once
#include "data/LevelZone.h"
#include "ui/Popup.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine
class LevelZonePopupDelegate;

// The stage popup of the stage list: the selected stage's name and objective, the pets its eggs can
// hatch, and Start. It stays open once shown (an outside touch does not close it) and lets touches
// beside it reach the stage list.
class LevelZonePopup : public Popup {
public:
    static LevelZonePopup* create();
    bool init() override;

    void setDelegate(LevelZonePopupDelegate* delegate) { delegate_ = delegate; }
    // Its menu (Start).
    void setEnabled(bool enabled) override;
    // Keeps the zone as the node's user object and shows its selected stage.
    void setUserObject(LevelZone* zone);
    void updateStage();
    void onStartBtnClicked();

    void preloadSound() override {}
    void afterClose() override {}
    void setupTouchListener() override {}
    std::string getHeaderText() override { return ""; }
    std::string getContentText() override { return ""; }
    engine::Label* setupPopupHeader() override;
    engine::Label* setupPopupContent() override;

    const LevelZone::StageInfo& getStageInfo() const { return stage_; }
    engine::Label* getHeader() const { return header_; }
    engine::Label* getObjectiveLabel() const { return objective_; }
    engine::Label* getCaption() const { return caption_; }
    engine::Sprite* getPetArea() const { return petArea_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getStartItem() const { return startItem_; }

private:
    void drawEggPets(LevelZone* zone);

    LevelZone::StageInfo stage_;
    engine::Label* header_ = nullptr;     // child
    engine::Label* objective_ = nullptr;  // child
    engine::Label* caption_ = nullptr;    // child
    engine::Sprite* petArea_ = nullptr;   // child
    engine::Menu* menu_ = nullptr;        // child
    engine::MenuItem* startItem_ = nullptr;
    LevelZonePopupDelegate* delegate_ = nullptr;
};
