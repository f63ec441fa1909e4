/*
 * Fills the card from the friend's leader pet, slot by slot, using nodes that the layout names; a
 * missing slot or picture is skipped, and only a missing layout makes setUp fail. After that the
 * card just waits for its close button. Closing posts kEventStartClosing at once, slides the base
 * out and then posts kEventClosed, both with the card as user data. The picker drops its chosen
 * friend on the first event and takes input again on the second, so the order matters.
 */
#include "worldmap/SelectFriendPetDetailUI.h"

#include <cmath>

#include "data/PetMember.h"
#include "data/PetTrait.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "petbox/PetBlastAreaUI.h"
#include "social/FriendData.h"
#include "ui/ButtonQM.h"
#include "ui/NodeUtils.h"
#include "ui/UiKit.h"
#include "utils/LangDict.h"
#include "utils/PetUtils.h"

using namespace UiKit;

namespace {

constexpr const char* kLayout = "csb/SelectFriendPetDetailUI.csb";
constexpr const char* kOwner = "SelectFriendPetDetailUI::setUp";

// Hangs a label on a slot and returns it, or null when the slot or the label is missing. Callers
// pass the result of slot() straight in, so the null check belongs here.
engine::Label* addText(engine::Node* slotNode, const char* font, const std::string& text, float scale) {
    if (slotNode == nullptr)
        return nullptr;
    engine::Label* label = bmLabel(font, text);
    if (label != nullptr) {
        label->setName("text");
        label->setScale(scale);
        slotNode->addChild(label);
    }
    return label;
}

// An empty frame name means there is nothing to draw, which lets callers pass a gem or trait frame
// unchecked.
void addFrame(engine::Node* slotNode, const std::string& frame, float scale) {
    if (slotNode == nullptr || frame.empty())
        return;
    if (engine::Sprite* sprite = frameSprite(frame)) {
        sprite->setName("picture");
        sprite->setScale(scale);
        slotNode->addChild(sprite);
    }
}

// Stats are shown whole, cut towards zero like the card's own numbers.
std::string wholeNumber(float value) {
    return std::to_string(static_cast<long long>(std::floor(value)));
}

}  // namespace

std::shared_ptr<SelectFriendPetDetailUI> SelectFriendPetDetailUI::Create(
    std::shared_ptr<FriendData> friendData) {
    return createShared<SelectFriendPetDetailUI>(std::move(friendData));
}

bool SelectFriendPetDetailUI::setUp(std::shared_ptr<FriendData> friendData) {
    setName("SelectFriendPetDetailUI");
    // A null friend is replaced by an empty FriendData, so friend_ can be dereferenced from here
    // on.
    friend_ = friendData ? std::move(friendData) : std::make_shared<FriendData>();
    root_ = addLayout(this, kLayout, kOwner, kLayoutZ);
    if (!root_)
        return false;
    // May stay null: the card still works without a base, but close() then has nothing to slide.
    base_ = WrapRetained(slot(root_.get(), "base", kOwner), false);
    // The gem and trait pictures are looked up by frame name further down, so the atlases have to
    // be loaded first.
    addAtlas("petboxUI.plist");
    addAtlas("gems.plist");

    engine::Node* root = root_.get();
    engine::Node* typeSlot = slot(root, "petTypeSlot", kOwner);
    engine::Node* levelSlot = slot(root, "levelSlot", kOwner);
    engine::Node* nameSlot = slot(root, "fdNameSlot", kOwner);
    engine::Node* traitIconSlot = slot(root, "petTraitIconSlot", kOwner);
    engine::Node* traitDescSlot = slot(root, "petTraitDescSlot", kOwner);
    engine::Node* traitNameSlot = slot(root, "petTraitNameSlot", kOwner);
    engine::Node* petSlot = slot(root, "petSlot", kOwner);
    engine::Node* stageSlot = slot(root, "petStageSlot", kOwner);
    engine::Node* hpSlot = slot(root, "statNumHpSlot", kOwner);
    engine::Node* atkSlot = slot(root, "statNumAtkSlot", kOwner);
    engine::Node* defSlot = slot(root, "statNumDefSlot", kOwner);
    engine::Node* moveSlot = slot(root, "statNumMoveSlot", kOwner);
    engine::Node* pixel = slot(root, "petPixel", kOwner);

    const std::shared_ptr<PetMember> pet = friend_->getLeaderPet();
    // Without a valid leader pet the slots stay empty, yet the card still opens and can be closed.
    if (pet->isValid()) {
        trait_ = PetTrait::Instance()->getPetTraitMemberPtrById(pet->TraitID);
        // The blast area is scaled to the placeholder's width, so resizing petPixel in the layout
        // resizes the diagram.
        if (pixel != nullptr) {
            std::shared_ptr<PetBlastAreaUI> blast =
                PetBlastAreaUI::Create(pet->getPetID(), pixel->getContentSize().width);
            if (blast)
                pixel->addChild(blast.get());
        }
        addText(stageSlot, "font_simplebrown.fnt", fill(tr("Stage %d"), pet->master.Level), 0.85f);
        addFrame(typeSlot, PetUtils::getPetTypeGemFrame(pet->getType()), 0.7f);
        if (petSlot != nullptr) {
            if (engine::Sprite* picture =
                    engine::Sprite::create("pets/" + std::to_string(pet->getPetID()) + ".png")) {
                picture->setName("pet");
                petSlot->addChild(picture);
            }
        }
        addText(levelSlot, "font_title.fnt", fill(tr("Lv %d"), pet->CardLevel), 1);
        addText(nameSlot, "font_simplebrownmed.fnt", fill(tr("%s's Raduzev"), *friend_->getFirstName()), 1);
        addText(hpSlot, "font_title.fnt", wholeNumber(pet->getHpAtCurrentCardLevel()), 1);
        addText(atkSlot, "font_title.fnt", wholeNumber(pet->getAttackAtCurrentCardLevel()), 1);
        addText(defSlot, "font_title.fnt", wholeNumber(pet->getDefAtCurrentCardLevel()), 1);
        addText(moveSlot, "font_title.fnt", wholeNumber(pet->getMoveAtCurrentCardLevel()), 1);
        // A TraitID of 0 leaves the trait slots empty even if the lookup returned something; an id
        // that is not found does the same.
        if (pet->TraitID != 0 && trait_) {
            addFrame(traitIconSlot, trait_->TraitIcon, 1);
            addText(traitNameSlot, "font_maintopheader.fnt", tr(trait_->Name), 0.65f);
            if (traitDescSlot != nullptr) {
                const engine::Size area = traitDescSlot->getContentSize();
                // The description is given the slot's size as its text area, so long text wraps
                // inside it. Unlike the other texts, which stay at the slot's origin, it has to be
                // moved to the middle: (60, 20) in a slot of 120 by 40.
                engine::Label* desc = engine::Label::createWithTTF(
                    tr(trait_->Desc), LangDict::Instance()->getLocalizedFontsTT(), 9, area,
                    engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
                if (desc != nullptr) {
                    desc->setName("text");
                    desc->setColor(engine::Color3B(71, 46, 18));
                    desc->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                    desc->setPosition(area.width / 2, area.height / 2);
                    traitDescSlot->addChild(desc);
                }
            }
        }
    }

    closeButton_ = replaceButton(root, "closeButton", kOwner);
    if (closeButton_)
        closeButton_->addClickEventListener([this](engine::Ref*) { close(); });
    return true;
}

void SelectFriendPetDetailUI::enableMenu() {
    if (closeButton_)
        closeButton_->setEnabled(true);
}

void SelectFriendPetDetailUI::disableMenu() {
    if (closeButton_)
        closeButton_->setEnabled(false);
}

void SelectFriendPetDetailUI::close() {
    // The card is on its way out: a second press would release the friend twice.
    disableMenu();
    // A listener may remove the card while an event is being posted; this reference keeps it alive
    // until the function is done with its members.
    engine::RefPtr<SelectFriendPetDetailUI> keep(this);
    play("buttonback.mp3");
    post(kEventStartClosing, this);
    // With nothing to slide, the closing event follows at once. It must not be left out, because
    // the picker stays disabled until it arrives.
    if (!base_) {
        post(kEventClosed, this);
        return;
    }
    slideOut(base_.get(), [this] {
        // The same protection for the later call: the listener of kEventClosed may drop the card
        // while this lambda is still running.
        engine::RefPtr<SelectFriendPetDetailUI> hold(this);
        post(kEventClosed, this);
    });
}

engine::Node* SelectFriendPetDetailUI::getSlot(const std::string& name) const {
    return root_ ? seekNodeByName(root_.get(), name) : nullptr;
}
