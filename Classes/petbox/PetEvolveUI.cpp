/*
 * Shows one pet beside its next stage and carries out the evolution, which costs beans and
 * material pets. setUp fills the layout, matches the needed kinds against the box and turns the
 * stage-up button off when something is lacking. A tap goes through onStageUpClicked, which
 * compares the beans with the price, to evolve, which tests the next stage and the materials again
 * before it takes anything. Each step is told to the outside by a posted event that carries the
 * panel; after sliding out the panel does not remove itself. needPets_, materials_ and
 * needPetImgSlots_ run in parallel, index by index.
 */
#include "petbox/PetEvolveUI.h"

#include <string>

#include "MenuState.h"
#include "PlayerInfo.h"
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "petbox/PetBlastAreaUI.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetDetail.h"
#include "shop/ShopScreen.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/RefReleaser.h"
#include "ui/SceneChange.h"
#include "ui/UiKit.h"
#include "utils/GFAudio.h"

using PetBoxKit::post;

namespace {

constexpr const char* kOwner = "PetEvolveUI";
const engine::Color3B kGrey(128, 128, 128);

engine::Label* addLabel(engine::Node* root, const char* slot, const char* font, const std::string& text) {
    return PetBoxKit::addLabel(PetBoxKit::slot(root, slot, kOwner), font, text);
}

}  // namespace

std::shared_ptr<PetEvolveUI> PetEvolveUI::Create(std::shared_ptr<PetMember> pet) {
    return UiKit::createShared<PetEvolveUI>(std::move(pet));
}

bool PetEvolveUI::setUp(std::shared_ptr<PetMember> pet) {
    // A null pet is replaced by an empty one, so the code below can use pet_ without testing it.
    pet_ = pet ? std::move(pet) : std::make_shared<PetMember>();
    evolvedPet_ = std::make_shared<PetMember>();
    root_ = WrapRetained(CSB_GF::csbLoadFullScreen(kLayout), false);
    if (root_)
        addChild(root_.get());
    engine::Node* root = root_.get();
    base_ = WrapRetained(PetBoxKit::slot(root, "base", kOwner), false);
    if (engine::Node* blocking = PetBoxKit::slot(root, "blockingLayout", kOwner))
        blocking->setContentSize(PetBoxKit::winSize());
    addLabel(root, "unlockTheNextStageLabelSlot", "font_simplebrownmed.fnt",
             PetBoxKit::tr("Evolve this Raduzev"));

    if (engine::Node* current = PetBoxKit::slot(root, "CurrentPetSlot", kOwner)) {
        const std::string file = "pets/" + std::to_string(pet_->getPetID()) + ".png";
        const struct {
            float scale;
            uint8_t opacity;
            float lift;
        } layers[] = {{1.45f, 51, 0.1125f}, {1.2f, 102, 0.05f}, {1, 255, 0}};
        // Three copies of the picture are stacked, the largest and faintest first, so the full one
        // is added last and lies on top. Each is raised by a quarter of its extra scale: at 1.45 a
        // picture 100 high goes up 11.25, at 1.2 it goes up 5, at 1 it stays.
        for (const auto& layer : layers) {
            engine::Sprite* picture = engine::Sprite::create(file);
            if (picture == nullptr)
                break;
            picture->setScale(layer.scale);
            picture->setOpacity(layer.opacity);
            picture->setPositionY(layer.lift * picture->getContentSize().height);
            current->addChild(picture);
        }
    }

    // The price is read once here; the label, the check on a tap and the payment all use this same
    // number.
    price_ = PetMaster::Instance()->getStageUpPrice(*pet_);
    stageUpButton_ = PetBoxKit::replaceButton(root, "stageUpButton", kOwner);
    if (engine::Label* price =
            addLabel(root, "shopPriceLabelSlot", "font_maintopheader.fnt", std::to_string(price_))) {
        if (PlayerInfo::getInstance()->getNumOfBeans() < price_)
            price->setColor(engine::Color3B(255, 0, 0));
    }
    if (stageUpButton_) {
        if (engine::Sprite* bean = engine::Sprite::createWithSpriteFrameName("icon_bean.png")) {
            const engine::Size size = stageUpButton_->getContentSize();
            bean->setPosition(size.width / 5, size.height / 1.8f);
            stageUpButton_->addChild(bean);
            beanIcon_ = bean;
        }
    }

    needPets_ = pet_->master.NeedPets;
    // One empty pet for each needed kind; an invalid entry means that this place is not filled
    // yet.
    materials_.assign(needPets_.size(), PetMember());
    closeButton_ = PetBoxKit::replaceButton(root, "closeButton", kOwner);
    if (closeButton_)
        closeButton_->addClickEventListener([this](engine::Ref*) { onCloseClicked(); });
    stageUpButtonLock_ = PetBoxKit::slot(root, "stageUpButtonLock", kOwner);
    // A slot that the layout lacks is still pushed as null, which keeps the indexes in step with
    // needPets_. Later uses must therefore test for null.
    for (size_t i = 0; i < needPets_.size(); ++i)
        needPetImgSlots_.push_back(PetBoxKit::slot(root, "needPetImgSlot_" + std::to_string(i), kOwner));

    // This has to come after needPets_ is set and before the pictures are made, because it fills
    // materials_, which decides below which of them are grey.
    const bool fulfilled = isFulfillNeedPet();

    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("PetAtlas/pbpets1.plist");
    nextPetShadowSlot_ = PetBoxKit::slot(root, "NextPetShadowSlot", kOwner);
    const std::string next = "PetBoxPets/" + std::to_string(pet_->getNextLevelID()) + "pb.png";
    if (engine::Sprite* silhouette = engine::Sprite::create(next)) {
        silhouette->setColor(engine::Color3B::BLACK);
        silhouette->setScale(0.52f);
        if (nextPetShadowSlot_ != nullptr)
            nextPetShadowSlot_->addChild(silhouette);
    }
    // The blast area shown is that of the next stage, not of the pet as it is now.
    loadPetBlast(pet_->getNextLevelID());

    for (size_t i = 0; i < needPets_.size(); ++i) {
        // An entry without a valid id, or without a slot to hold it, gets no picture.
        if (!PetMember::IsIdValid(static_cast<short>(needPets_[i])) || needPetImgSlots_[i] == nullptr)
            continue;
        engine::Sprite* picture =
            engine::Sprite::createWithSpriteFrameName(std::to_string(needPets_[i]) + ".png");
        if (picture == nullptr)
            continue;
        picture->setScale(0.7f);
        if (!materials_[i].isValid())
            picture->setColor(kGrey);
        needPetImgSlots_[i]->addChild(picture);
    }

    if (!fulfilled)
        addLabel(root, "warningLabelSlot", "font_simplebrown.fnt",
                 PetBoxKit::tr("You don't have all the materials."));
    // A kind without a next stage would take the price and the materials and stay as it is.
    if (!fulfilled || !PetMaster::Instance()->hasNextStage(*pet_)) {
        if (stageUpButton_) {
            // This button stays off when the panel arrives: enableMenu switches the close button
            // and stageUpButtonLock_, not stageUpButton_ itself.
            stageUpButton_->setColor(kGrey);
            stageUpButton_->setEnabled(false);
        }
        if (beanIcon_ != nullptr)
            beanIcon_->setColor(kGrey);
    }
    if (stageUpButton_)
        stageUpButton_->addClickEventListener([this](engine::Ref*) { onStageUpClicked(); });

    // Nothing can be tapped while the panel slides in; the callback turns the menu on once it is
    // in place.
    disableMenu();
    PetBoxKit::slideInFromAbove(base_.get(), [this] {
        post(kShownEvent, this);
        enableMenu();
        // This must follow enableMenu, which would otherwise switch the close button on again.
        // petDetail_ is read when the callback runs, so setPetDetail may be called after Create.
        if (petDetail_ != nullptr && petDetail_->shouldDisablePetEvolveBackButton())
            PetBoxKit::setWidgetEnabled(closeButton_.get(), false);
    });
    return true;
}

// Goes through the box once and puts each pet into the first empty place that asks for its id.
// With needs 7, 7, 9 and a box of 7, 9, 7, the pets land in places 0, 2 and 1, and the answer is
// true; with a single 7, place 1 stays empty and the answer is false. materials_ starts afresh on
// each call, so evolve can repeat the search.
bool PetEvolveUI::isFulfillNeedPet() {
    materials_.assign(needPets_.size(), PetMember());
    for (const PetMember& boxPet : PetBox::getInstance()->getPetArr()) {
        // The pet being evolved is told apart by its place in the box, not by its id, so another
        // pet of the same kind can still serve as material.
        if (pet_->IsPetBoxIndexSame(boxPet))
            continue;
        for (size_t i = 0; i < needPets_.size(); ++i) {
            if (!materials_[i].isValid() && needPets_[i] == boxPet.getPetID()) {
                materials_[i] = boxPet;
                // Without this break one box pet would fill every place that asks for its kind.
                break;
            }
        }
    }
    // A kind that lists no needed pets counts as not fulfilled, so it cannot evolve here.
    if (materials_.empty())
        return false;
    for (size_t i = 0; i < needPets_.size(); ++i) {
        // An id of 0 asks for nothing and is passed over.
        if (needPets_[i] != 0 && materials_[i].getPetID() != needPets_[i])
            return false;
    }
    return true;
}

void PetEvolveUI::loadPetBlast(int petId) {
    PetBlastAreaUI::refillPanel(PetBoxKit::slot(root_.get(), "PetPixel", kOwner), petId);
}

void PetEvolveUI::enableMenu() {
    PetBoxKit::setWidgetEnabled(closeButton_.get(), true);
    PetBoxKit::setWidgetEnabled(stageUpButtonLock_, true);
}

void PetEvolveUI::disableMenu() {
    PetBoxKit::setWidgetEnabled(closeButton_.get(), false);
    PetBoxKit::setWidgetEnabled(stageUpButtonLock_, false);
}

void PetEvolveUI::onCloseClicked() {
    // The menu goes off first, so a second tap during the slide cannot close the panel twice. The
    // closed event follows when the slide has ended.
    disableMenu();
    GFAudio::playSound("buttonback.mp3");
    PetBoxKit::slideOut(base_.get(), [this] { post(kClosedEvent, this); });
}

void PetEvolveUI::onStageUpClicked() {
    if (evolving_)
        return;
    GFAudio::playSound("buttonpress.mp3");
    // The press is announced before the beans are compared, so listeners hear of it even when the
    // popup follows.
    post(kStageUpPressedEvent, this);
    if (PlayerInfo::getInstance()->getNumOfBeans() < price_) {
        showNoBeansPopup();
        return;
    }
    evolve();
}

void PetEvolveUI::showNoBeansPopup() {
    // The popup is built once; later taps without enough beans leave the one on screen as it is.
    if (noBeansPopup_)
        return;
    engine::Node* layout = CSB_GF::csbLoadFullScreen(kNoBeansLayout);
    engine::Node* base = PetBoxKit::slot(layout, "base", kOwner);
    if (base == nullptr)
        return;
    // The popup takes hold of the node before it leaves its layout, since the layout's reference
    // goes with the removal.
    noBeansPopup_ = WrapRetained(base, false);
    base->removeFromParentAndCleanup(false);
    const engine::Size win = PetBoxKit::winSize();
    // It starts below the screen, at y -200 for a base 200 high, and the move at the end brings it
    // to the centre.
    base->setPosition(win.width / 2, -base->getContentSize().height);
    addChild(base, 200);
    if (std::shared_ptr<ButtonQM> shop = PetBoxKit::replaceButton(base, "goToShopButton", kOwner)) {
        shop->addClickEventListener([](engine::Ref*) {
            GFAudio::playSound("buttonpress.mp3");
            menuState = MenuState::kShop;
            replaceSceneWithFade(ShopScreen::createScene());
        });
    }
    addLabel(base, "noBeansTextSlot", "font_simplebrown.fnt",
             PetBoxKit::tr("You don't have enough Zerivoze!"));
    base->runAction(engine::MoveTo::create(0.2f, engine::Vec2(win.width / 2, win.height / 2)));
}

// Everything that can refuse the evolution comes before the first change to the box. The materials
// are searched again here, so the pets released are those the box holds now, not those found when
// the panel opened.
void PetEvolveUI::evolve() {
    PetMaster* master = PetMaster::Instance();
    if (!master->hasNextStage(*pet_) || !isFulfillNeedPet()) {
        engine::log("PetEvolveUI::evolve Error: pet %d cannot evolve; nothing is taken",
                    static_cast<int>(pet_->getPetID()));
        return;
    }
    // The button turns itself off: a second tap, wherever the layout puts it, evolves nothing more.
    evolving_ = true;
    PetBoxKit::setWidgetEnabled(stageUpButton_.get(), false);
    disableMenu();
    // Asked while the box and the leader still hold the old stage; the answer is needed after both
    // have changed.
    const bool wasLeader = PetLeader::Instance()->IsLeader(*pet_);
    PlayerInfo* player = PlayerInfo::getInstance();
    // A refused payment undoes the locks set above and shows the popup, with the box still
    // untouched.
    if (!player->deductBeans(price_)) {
        engine::log("PetEvolveUI::evolve Error: %u beans could not be paid", price_);
        evolving_ = false;
        PetBoxKit::setWidgetEnabled(stageUpButton_.get(), true);
        enableMenu();
        showNoBeansPopup();
        return;
    }
    // The show that follows takes no touch anywhere on the screen.
    if (petDetail_ != nullptr)
        petDetail_->disableMenu();

    PetMember evolved = master->getStageUpPet(*pet_);
    evolved.randomTrait();
    PetBox* box = PetBox::getInstance();
    for (PetMember& material : materials_) {
        // Places that ask for nothing hold an empty pet, which must not be handed to the box.
        if (material.isValid())
            box->releaseFromPetBox(material);
    }
    box->updatePetData(evolved);
    // The evolved pet is saved before its price, so no crash leaves the player with the charge alone.
    box->save();
    player->savePlayerInfo();
    // The listener of the event below fetches the result through getEvolvedPet, so it is set
    // before the slide starts. The leader gets a separate copy.
    evolvedPet_ = std::make_shared<PetMember>(evolved);
    if (wasLeader)
        PetLeader::Instance()->SetLeader(std::make_shared<PetMember>(evolved), true);
    PetBoxKit::slideOut(base_.get(), [this] { post(kEvolvedPetEvent, this); });
}
