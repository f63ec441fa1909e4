/*
 * Builds one cell of the log's grid, sized from the window. Each cell gets a picture and a
 * caption, and setUp() then stops for an unseen kind, so only a seen one has a button. A tap does
 * not open anything by itself: it sends kSelectedEvent with the cell as user data, and PetDexUI
 * opens the detail card.
 */
#include "petbox/PetDexItemUI.h"

#include "data/PetMaster.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "petbox/PetBoxKit.h"
#include "ui/ButtonQM.h"
#include "ui/UiKit.h"
#include "utils/GFAudio.h"

std::shared_ptr<PetDexItemUI> PetDexItemUI::Create(int id, bool seen) {
    return UiKit::createShared<PetDexItemUI>(id, seen);
}

// Static, because PetDexUI needs the side to lay out its grid before any cell exists. A window 320
// wide gives (320 - 30) / 5 = 58.
float PetDexItemUI::cellSide() {
    return (PetBoxKit::winSize().width - 30) / 5;
}

bool PetDexItemUI::setUp(int id, bool seen) {
    id_ = id;
    seen_ = seen;
    const float side = cellSide();
    setContentSize(engine::Size(side, side));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("PetAtlas/pbpets1.plist");
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(std::to_string(id) + ".png")) {
        picture->setName("picture");
        if (!seen) {
            // Black tint leaves only the outline of the picture, and 128 of 255 makes it about
            // half transparent.
            picture->setColor(engine::Color3B::BLACK);
            picture->setOpacity(128);
        }
        addChild(picture, 1);
    }
    const PetMasterMember kind =
        PetMaster::Instance()->getPetMasterMemberById(static_cast<unsigned short>(id));
    if (engine::Label* name =
            PetBoxKit::bmLabel("font_simplebrown.fnt", seen ? PetBoxKit::tr(kind.Name) : "? ? ?")) {
        name->setName("nameLabel");
        name->setPositionY(-(side / 2.2f));
        name->setScale(0.8f);
        addChild(name, 3);
    }
    if (!seen)
        return true;
    button_ = ButtonQM::Create();
    if (button_) {
        // Must be off for the size set next to hold; otherwise the button would take its size from
        // its texture.
        button_->ignoreContentAdaptWithSize(false);
        button_->setContentSize(engine::Size(side, side));
        // Lets touches through to the scroll view as well, so a drag that begins on a cell still
        // scrolls the list.
        button_->setSwallowTouches(false);
        button_->addClickEventListener([this](engine::Ref*) {
            GFAudio::playSound("buttonpress.mp3");
            engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kSelectedEvent, this);
        });
        addChild(button_.get(), 3);
    }
    return true;
}
