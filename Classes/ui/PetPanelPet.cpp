/*
 * Makes a menu button from a pet's picture and keeps a copy of the pet. init() loads the atlas
 * itself, so a button can also be made outside a panel.
 */
#include "ui/PetPanelPet.h"

#include <new>
#include <string>

#include "Cheat.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

PetPanelPet* PetPanelPet::create(const PetMember& member) {
    auto* button = new (std::nothrow) PetPanelPet();
    if (button == nullptr)
        return nullptr;
    if (!button->init(member)) {
        // Not yet autoreleased at this point, so a failed button is deleted directly.
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool PetPanelPet::init(const PetMember& member) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("PetAtlas/pbpets1.plist");
    const std::string frame = std::to_string(member.getPetID()) + ".png";
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frame);
    if (picture == nullptr) {
        engine::log("PetPanelPet::init Error: no picture %s", frame.c_str());
        return false;
    }
    if (!engine::SpriteMenuItem::init(picture, nullptr, nullptr, nullptr))
        return false;
    pet_ = member;
    return true;
}

void PetPanelPet::setEnabled(bool enabled) {
    // With the switch on, setEnabled(false) still enables the button; the panel's own setEnabled()
    // works on the menu and does not pass here.
    engine::SpriteMenuItem::setEnabled(enabled || Cheat::Instance()->switches().petButtonsAlwaysEnabled != 0);
}
