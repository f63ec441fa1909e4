/*
 * Builds the popup that presents one won pet and runs it from entrance to exit. Create allocates
 * the widget and calls init, then setUp, which loads the layout, fills the title, picture and
 * rarity slots, slides the base in and registers the share replies. Closing reverses the slide and
 * then removes the widget from its parent. The bridge callbacks hold a plain pointer to the
 * dialog, so the destructor takes their whole group out again.
 */
#include "shop/MonthlyStampDialogGetPetUI.h"

#include <new>

#include "PlayerInfo.h"
#include "data/PetMember.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "shop/ShopLook.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"

// The new object goes straight into a shared pointer with the RefReleaser deleter, so each failure
// after that point gives up the reference on return and the caller gets an empty pointer.
std::shared_ptr<MonthlyStampDialogGetPetUI> MonthlyStampDialogGetPetUI::Create(
    std::shared_ptr<PetMember> pet) {
    auto* ui = new (std::nothrow) MonthlyStampDialogGetPetUI();
    if (ui == nullptr)
        return std::shared_ptr<MonthlyStampDialogGetPetUI>();
    std::shared_ptr<MonthlyStampDialogGetPetUI> held(ui, RefReleaser);
    if (!ui->init() || !ui->setUp(std::move(pet)))
        return std::shared_ptr<MonthlyStampDialogGetPetUI>();
    return held;
}

MonthlyStampDialogGetPetUI::~MonthlyStampDialogGetPetUI() {
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
}

// Fails for an empty pet or a layout without a "base" node, both before any action or reply
// handler is set. A missing slot, button or image is no failure: that part is left out and the
// rest still shows.
bool MonthlyStampDialogGetPetUI::setUp(std::shared_ptr<PetMember> wonPet) {
    pet = std::move(wonPet);
    if (!pet) {
        engine::logLine("MonthlyStampDialogGetPetUI::setUp() Error: no pet");
        return false;
    }
    root = WrapRetained(CSB_GF::csbLoadFullScreen(kLayout), false);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("popup.plist");
    frames->addSpriteFramesWithFile("petboxUI.plist");
    base = WrapRetained(seekNodeByName(root.get(), "base"), false);
    if (!root || !base) {
        engine::log("MonthlyStampDialogGetPetUI::setUp() Error: %s has no base", kLayout);
        return false;
    }
    addChild(root.get(), 999);

    // The listener goes on the replacement button, since the one loaded from the layout has been
    // swapped out by then.
    if (auto* loaded = dynamic_cast<engine::ui::Button*>(seekNodeByName(root.get(), "closeButton"))) {
        if (ButtonQM* close = ButtonQM::createAndReplaceButton(loaded))
            close->addClickEventListener([this](engine::Ref*) { onClosePressed(); });
    }

    // Made as the original share offer, but never placed: the dialog offers no share of its own.
    shareButton = WrapRetained(ButtonQM::create("butt_fbshare.png", "", "", TextureType::FRAME), false);
    if (shareButton)
        shareButton->setVisible(false);

    // Stays null when the slot or the label is missing; the picture's callback below tests for
    // that.
    engine::Label* title = nullptr;
    if (engine::Node* slot = seekNodeByName(root.get(), "TitleLabelSlot")) {
        title = engine::Label::createWithBMFont(
            GFFONT("font_simplebrown.fnt"),
            ShopLook::fill("You got %s!", ShopLook::localized(pet->getName())),
            engine::TextHAlignment::CENTER);
        if (title != nullptr) {
            title->setScale(0.8f);
            title->setName("title");
            slot->addChild(title);
        }
    }
    if (engine::Node* slot = seekNodeByName(root.get(), "PetSlot")) {
        // The file name comes from the pet id: id 12 loads "PetBoxPets/12pb.png".
        if (engine::Sprite* picture =
                engine::Sprite::create("PetBoxPets/" + std::to_string(pet->getPetID()) + "pb.png")) {
            picture->setOpacity(25);
            picture->setScale(0.8f);
            picture->setName("petPicture");
            slot->addChild(picture);
            // The callback runs 0.4 seconds later (0.1 delay plus 0.3 fade), so it holds its own
            // reference to the label rather than a bare pointer. The title's growth from 0.8 to
            // 1.4 hangs on this sequence: without a picture the title keeps its first size.
            engine::RefPtr<engine::Label> titleRef(title);
            picture->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.1f),
                engine::Spawn::create(engine::FadeTo::create(0.3f, 255), engine::ScaleTo::create(0.3f, 0.7f)),
                engine::CallFunc::create([titleRef] {
                    GFAudio::playSound("summon1.mp3");
                    if (titleRef)
                        titleRef->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.4f)));
                })));
        }
    }
    if (engine::Node* slot = seekNodeByName(root.get(), "PetRaritySlot")) {
        if (engine::Sprite* rarity = engine::Sprite::createWithSpriteFrameName(
                "rarity" + std::to_string(pet->getPetRarity()) + ".png")) {
            rarity->setOpacity(0);
            rarity->setName("rarity");
            slot->addChild(rarity);
            // Starts at 1.1 seconds, after the title's growth has ended at about 0.7, so the
            // rarity appears last.
            rarity->runAction(
                engine::Sequence::create(engine::DelayTime::create(1.1f), engine::FadeTo::create(0.3f, 255)));
        }
    }

    // The base starts above the screen and touch is off while it slides; the callback at the end
    // of the sequence turns it on again.
    base->setPosition(offScreenTop(base.get()));
    setTouchEnabled(false);
    base->runAction(
        engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(0.2f, winCentre())),
                                 engine::CallFunc::create([this] { setTouchEnabled(true); })));

    // Registered last, once setUp can no longer fail.
    engine::JavaBridge* bridge = engine::JavaBridge::getInstance();
    bridge->addReplyHandler(
        kSelectors, "MonthlyStampDialogGetPetUIShareDidComplete",
        [this](engine::Node* node, const engine::Value& v) {
            MonthlyStampDialogGetPetUIShareDidComplete(node, v);
        },
        this);
    bridge->addReplyHandler(
        kSelectors, "MonthlyStampDialogGetPetUIShareDidCancel",
        [this](engine::Node* node, const engine::Value& v) {
            MonthlyStampDialogGetPetUIShareDidCancel(node, v);
        },
        this);
    bridge->addReplyHandler(
        kSelectors, "MonthlyStampDialogGetPetUIShareDidFail",
        [this](engine::Node* node, const engine::Value& v) {
            MonthlyStampDialogGetPetUIShareDidFail(node, v);
        },
        this);
    return true;
}

// Touch goes off first to keep a second press from starting another exit. Stopping the base's
// actions also drops an unfinished entrance, whose callback would turn touch on again. The removal
// waits 0.2 seconds, the length of the slide.
void MonthlyStampDialogGetPetUI::onClosePressed() {
    GFAudio::playSound("buttonback.mp3");
    setTouchEnabled(false);
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(base.get()))
        widget->setEnabled(false);
    base->stopAllActions();
    base->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.2f, offScreenTop(base.get()))));
    stopAllActions();
    runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::RemoveSelf::create()));
}

void MonthlyStampDialogGetPetUI::MonthlyStampDialogGetPetUIShareDidComplete(engine::Node*,
                                                                            const engine::Value&) {
    // Nothing asks for the share, so a reply can only come unrequested or twice: it pays once.
    if (shareRewarded_)
        return;
    // Belongs to this dialog object and is set before the beans are added, so the first completion
    // adds 30 and a second returns above with nothing added or saved.
    shareRewarded_ = true;
    if (shareButton)
        shareButton->setVisible(false);
    PlayerInfo* player = PlayerInfo::getInstance();
    player->addBeans(kShareBeans);
    player->savePlayerInfo();
}

// Cancel and failure leave the paid flag alone, so a completion that follows still pays.
void MonthlyStampDialogGetPetUI::MonthlyStampDialogGetPetUIShareDidCancel(engine::Node*,
                                                                          const engine::Value&) {}

void MonthlyStampDialogGetPetUI::MonthlyStampDialogGetPetUIShareDidFail(engine::Node*, const engine::Value&) {
}
