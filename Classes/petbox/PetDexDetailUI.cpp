/*
 * Builds the card for one kind id and slides it in and out. setUp() looks the kind up, loads the
 * layout and fills each slot it finds, so a slot that is absent only leaves its part out. The
 * close button works only while the card is at rest: it is off during the slide in and goes off
 * again once tapped. When the slide out ends, the card announces itself with kClosedEvent, and
 * PetDexUI answers by enabling its list again.
 */
#include "petbox/PetDexDetailUI.h"

#include "data/PetMaster.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/TextField.h"
#include "petbox/PetBlastAreaUI.h"
#include "petbox/PetBoxKit.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/RefReleaser.h"
#include "ui/UiKit.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"

namespace {
constexpr const char* kOwner = "PetDexDetailUI";
}  // namespace

std::shared_ptr<PetDexDetailUI> PetDexDetailUI::Create(int id) {
    return UiKit::createShared<PetDexDetailUI>(id);
}

bool PetDexDetailUI::setUp(int id) {
    // The table is keyed by unsigned short, so the id has to fit in 0 to 65535; a larger one would
    // wrap, 65537 becoming 1.
    id_ = id;
    // Holds its own PetMasterMember, so kind_ is set from here on and the reads below need no null
    // check.
    kind_ = std::make_shared<PetMasterMember>(
        PetMaster::Instance()->getPetMasterMemberById(static_cast<unsigned short>(id)));
    root_ = WrapRetained(CSB_GF::csbLoadFullScreen(kLayout), false);
    if (root_)
        addChild(root_.get(), 100);
    engine::Node* root = root_.get();
    base_ = WrapRetained(PetBoxKit::slot(root, "base", kOwner), false);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("petboxUI.plist");
    petNameSlot_ = WrapRetained(PetBoxKit::slot(root, "petNameSlot", kOwner), false);
    petImageSlot_ = WrapRetained(PetBoxKit::slot(root, "petImageSlot", kOwner), false);
    blastAreaLabelSlot_ = WrapRetained(PetBoxKit::slot(root, "blastAreaLabelSlot", kOwner), false);
    petPixel_ = WrapRetained(PetBoxKit::slot(root, "petPixel", kOwner), false);
    raritySlot_ = WrapRetained(PetBoxKit::slot(root, "raritySlot", kOwner), false);
    descriptionField_ = WrapRetained(PetBoxKit::slot(root, "petDescriptionTextField", kOwner), false);

    // The mystery kind differs in two places only: "Stage ?" replaces the number, and the rarity
    // frame is rarity6.png whatever its record says.
    const bool mystery = id == kMysteryId;
    if (petNameSlot_) {
        if (engine::Label* name = PetBoxKit::bmLabel("font_simplebrownmed.fnt", PetBoxKit::tr(kind_->Name)))
            petNameSlot_->addChild(name);
    }
    if (petImageSlot_) {
        // Loaded as a file of its own and not from an atlas: id 12 reads PetBoxPets/12pb.png. If
        // it cannot be loaded the slot stays empty.
        if (engine::Sprite* picture = engine::Sprite::create("PetBoxPets/" + std::to_string(id) + "pb.png")) {
            picture->setScale(0.9f);
            petImageSlot_->addChild(picture);
        }
    }
    if (blastAreaLabelSlot_) {
        const std::string stage =
            mystery ? PetBoxKit::tr("Stage ?") : PetBoxKit::trNumber("Stage %d", kind_->Level);
        if (engine::Label* label = PetBoxKit::bmLabel("font_simplebrown.fnt", stage))
            blastAreaLabelSlot_->addChild(label);
    }
    if (petPixel_) {
        // The panel is sized from its slot, so changing the slot's width in the layout resizes the
        // blast area.
        blastArea_ = PetBlastAreaUI::Create(id, petPixel_->getContentSize().width);
        if (blastArea_)
            petPixel_->addChild(blastArea_.get());
    }
    if (raritySlot_) {
        const std::string frame = "rarity" + std::to_string(mystery ? 6 : kind_->PetRarity) + ".png";
        if (engine::Sprite* rarity = engine::Sprite::createWithSpriteFrameName(frame))
            raritySlot_->addChild(rarity);
    }
    // The slot is kept as a plain node; the cast finds out whether it really is a text field, and
    // the description is skipped if not.
    if (auto* field = dynamic_cast<engine::ui::TextField*>(descriptionField_.get())) {
        field->setFontName(LangDict::Instance()->getLocalizedFontsTT());
        field->setFontSize(12);
        field->setTextColor(engine::Color4B(71, 46, 18, 255));
        field->setString(PetBoxKit::tr(kind_->Description));
    }
    closeButton_ = PetBoxKit::replaceButton(root, "closeButton", kOwner);
    if (closeButton_)
        closeButton_->addClickEventListener([this](engine::Ref*) { onCloseClicked(); });

    // Off until the slide in has finished, so the card cannot be sent out while it is still coming
    // up.
    disableMenu();
    PetBoxKit::slideInFromBelow(base_.get(), [this] { enableMenu(); });
    return true;
}

void PetDexDetailUI::enableMenu() {
    PetBoxKit::setWidgetEnabled(closeButton_.get(), true);
}

void PetDexDetailUI::disableMenu() {
    PetBoxKit::setWidgetEnabled(closeButton_.get(), false);
}

void PetDexDetailUI::onCloseClicked() {
    // Comes first, so a second tap during the slide cannot start another one and send the event
    // twice.
    disableMenu();
    GFAudio::playSound("buttonback.mp3");
    PetBoxKit::slideOut(base_.get(), [this] {
        // Sends the card itself as user data, which lets the listener tell it from any other
        // detail card.
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kClosedEvent, this);
    });
}
