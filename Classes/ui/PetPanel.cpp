/*
 * Draws a panel picture and, on a menu over it, a button for each valid team pet. init() calls
 * overridable hooks for the atlas, the picture and the spacing, then drawPets() takes the team
 * from PetBox and asks createPetBtn() and getPetPosition() for each button. Later changes to the
 * team do not show by themselves.
 */
#include "ui/PetPanel.h"

#include <vector>

#include "data/PetBox.h"
#include "engine/base/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteFrameCache.h"
#include "ui/PetPanelPet.h"

bool PetPanel::init() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(getSpriteFrameFileName());
    const std::string picture = getSpriteFrameName();
    engine::SpriteFrame* frame = frames->getSpriteFrameByName(picture);
    if (frame == nullptr || !initWithSpriteFrame(frame)) {
        engine::log("PetPanel::init Error: no panel picture %s", picture.c_str());
        return false;
    }
    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return false;
    menu_->setPosition(0, 0);
    addChild(menu_);
    // Must come before drawPets(), which places buttons by these offsets and adds them to the menu
    // made above.
    initVars();
    drawPets();
    engine::log("Pet Panel Size: %f, %f", static_cast<double>(getContentSize().width),
                static_cast<double>(getContentSize().height));
    return true;
}

void PetPanel::setEnabled(bool enabled) {
    if (menu_ != nullptr)
        menu_->setEnabled(enabled);
}

std::string PetPanel::getSpriteFrameFileName() {
    return "gems.plist";
}

std::string PetPanel::getSpriteFrameName() {
    return "petsittingpanel.png";
}

void PetPanel::initVars() {
    xOffset_ = 35;
    spacing_ = 50;
}

void PetPanel::drawPets() {
    engine::logLine("PetPanel::drawPets");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("PetAtlas/pbpets1.plist");
    const std::vector<PetMember> team = PetBox::getInstance()->getTeamArr();
    // The index is the team slot, not a count of buttons drawn: with slot 1 empty, slots 0 and 2
    // still land at x 35 and 135.
    for (size_t i = 0; i < team.size(); ++i) {
        const PetMember& member = team[i];
        if (!member.isValid())
            continue;
        PetPanelPet* button = createPetBtn(member);
        if (button == nullptr)
            continue;
        button->setPosition(getPetPosition(static_cast<unsigned short>(i), button));
        button->setCallback([this, member](engine::Ref*) { onPetSelected(member); });
        menu_->addChild(button);
    }
}

PetPanelPet* PetPanel::createPetBtn(const PetMember& member) {
    return PetPanelPet::create(member);
}

engine::Vec2 PetPanel::getPetPosition(unsigned short index, PetPanelPet* button) {
    const float height = button != nullptr ? button->getContentSize().height : 0;
    // A button 90 high gets y 50, slightly above half its height; a null button gets y 0.
    return engine::Vec2(index * spacing_ + xOffset_, height / 1.8f);
}
