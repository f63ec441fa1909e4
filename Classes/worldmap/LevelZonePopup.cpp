/*
 * Shows the selected stage of a zone: its name, its objective, a Start button and, where eggs can
 * drop, a row of the pets they may hold. The setup overrides create the header and the Start
 * button once; setUserObject then hands in the zone and runs updateStage, which copies the stage
 * into stage_, rebuilds the labels and the pet area and moves Start to fit. A press on Start locks
 * the menu and goes on to the delegate, so the owner has to enable the popup again if it stays in
 * use.
 */
#include "worldmap/LevelZonePopup.h"

#include <set>
#include <vector>

#include "data/LevelZoneObjectiveString.h"
#include "data/PetDex.h"
#include "data/PetDrop.h"
#include "engine/scene/Create.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "engine/ui/Layout.h"
#include "ui/UiKit.h"
#include "worldmap/LevelZonePopupDelegate.h"

using namespace UiKit;

namespace {
// Width reserved for one pet when the row is centred; it does not set the spacing, which comes
// from the picture's own width in drawEggPets.
constexpr float kPetSlotWidth = 28;
}  // namespace

LevelZonePopup* LevelZonePopup::create() {
    return engine::makeRef<LevelZonePopup>();
}

bool LevelZonePopup::init() {
    if (!Popup::init())
        return false;
    // Touches beside the popup go to the stage list.
    if (blockingLayout_ != nullptr) {
        blockingLayout_->setVisible(false);
        blockingLayout_->removeFromParent();
        blockingLayout_ = nullptr;
    }
    setName("LevelZonePopup");
    return true;
}

engine::Label* LevelZonePopup::setupPopupHeader() {
    header_ = Popup::setupPopupHeader();
    if (header_ != nullptr) {
        const engine::Size size = getContentSize();
        header_->setPosition(size.width * 0.5f, size.height / 1.12f);
    }
    return header_;
}

// Adds the menu to the popup itself and returns null on success as well as on failure, so the
// result does not tell whether Start exists; check startItem_ for that.
engine::Label* LevelZonePopup::setupPopupContent() {
    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return nullptr;
    menu_->setPosition(0, 0);
    addChild(menu_);
    startItem_ = engine::SpriteMenuItem::createWithFrames("buttstart.png", "buttstart.png", "",
                                                          [this](engine::Ref*) { onStartBtnClicked(); });
    if (startItem_ != nullptr) {
        startItem_->setName("startButton");
        const engine::Size size = getContentSize();
        startItem_->setPosition(size.width * 0.5f, size.height / 2.5f);
        menu_->addChild(startItem_);
    }
    return nullptr;
}

void LevelZonePopup::setEnabled(bool enabled) {
    if (menu_ != nullptr)
        menu_->setEnabled(enabled);
}

void LevelZonePopup::setUserObject(LevelZone* zone) {
    engine::Node::setUserObject(zone);
    updateStage();
}

void LevelZonePopup::updateStage() {
    // A null user object, or one that is no LevelZone, leaves the previous stage on screen.
    auto* zone = dynamic_cast<LevelZone*>(getUserObject());
    if (zone == nullptr)
        return;
    stage_ = zone->getSelectedStageInfo();
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    if (objective_ != nullptr)
        objective_->removeFromParent();
    objective_ = bmLabel("font_maintopheader.fnt", LevelZoneObjectiveString::getString(stage_));
    if (objective_ != nullptr) {
        objective_->setPosition(w * 0.5f, h / 1.4f);
        objective_->setScale(0.9f);
        addChild(objective_);
    }

    // Both the flag and a non-zero rate are needed. With eggs, Start moves up to make room below
    // it: in a popup 420 high it sits at 200 instead of 168.
    const bool eggs = stage_.egg && stage_.eggrate != 0;
    const float startY = eggs ? h / 2.1f : h / 2.5f;
    if (startItem_ != nullptr)
        startItem_->setPosition(w * 0.5f, startY);

    if (caption_ != nullptr)
        caption_->removeFromParent();
    if (petArea_ != nullptr)
        petArea_->removeFromParent();
    // Cleared even when the new stage has no eggs, because these raw pointers would otherwise
    // still point to the removed children.
    caption_ = nullptr;
    petArea_ = nullptr;
    if (eggs) {
        float captionY = startY;
        caption_ = bmLabel("font_simplebrownmed.fnt", tr("Raduzevs in this level:"));
        if (caption_ != nullptr) {
            caption_->setScale(0.7f);
            captionY = startY - 1.45f * caption_->getContentSize().height;
            caption_->setPosition(w * 0.5f, captionY);
            addChild(caption_);
        }
        petArea_ = frameSprite("area_raduzevs.png");
        if (petArea_ != nullptr) {
            petArea_->setPosition(w * 0.5f, captionY - petArea_->getContentSize().height / 1.35f);
            addChild(petArea_);
            drawEggPets(zone);
        }
    }

    if (header_ != nullptr)
        header_->setString(tr(stage_.levelname));
}

void LevelZonePopup::drawEggPets(LevelZone* zone) {
    const std::vector<PetDropInfo> pets =
        PetDrop::getInstance()->getPetDropsByZoneAndLevel(zone->getZoneShortName(), zone->getSelectedIdx());
    const std::shared_ptr<std::set<int>> seen = PetDex::Instance()->GetPetDex();
    std::vector<engine::Sprite*> pictures;
    for (size_t n = 0; n < pets.size(); ++n) {
        engine::Sprite* pet = engine::Sprite::create("pets/" + std::to_string(pets[n].id) + ".png");
        if (pet == nullptr)
            continue;
        const engine::Size size = pet->getContentSize();
        pet->setName("pet" + std::to_string(pets[n].id));
        pet->setScale(0.8f);
        // Neighbours are 0.36 of the picture's width apart: a picture 100 wide is placed at 18 for
        // n = 0 and at 54 for n = 1. A pet whose picture cannot be loaded still uses up its n, so
        // its place stays empty.
        pet->setPosition(size.width * (static_cast<float>(n) + 0.5f) * 0.8f * 0.45f, size.height * 0.25f);
        // Pets not in the player's PetDex are drawn half transparent and grey; without a PetDex
        // that goes for every pet.
        if (!seen || seen->count(pets[n].id) == 0) {
            pet->setOpacity(128);
            pet->setColor(engine::Color3B(180, 180, 180));
        }
        petArea_->addChild(pet);
        pictures.push_back(pet);
    }
    // The row is centred in the area.
    const float shift =
        (petArea_->getContentSize().width - kPetSlotWidth * static_cast<float>(pets.size())) * 0.5f;
    // Applied after the loop to the finished positions. In an area 200 wide, three pets give a
    // shift of (200 - 84) / 2 = 58.
    for (engine::Sprite* pet : pictures)
        pet->setPositionX(pet->getPositionX() + shift);
}

void LevelZonePopup::onStartBtnClicked() {
    if (menu_ != nullptr)
        menu_->setEnabled(false);
    if (delegate_ != nullptr)
        delegate_->onLevelZonePopupStartBtnClicked();
}
