/*
 * Sets up the dialog of a locked zone with its star count, its keys and the offers to open it, and
 * turns presses into events that carry the dialog. Stars, keys and gems are read once during
 * setup, so an open dialog does not follow later changes. Closing and a paid gem unlock slide the
 * dialog out before they post; asking friends, unlocking by key and a lack of gems post at once
 * and leave it standing. The opening itself is left to the listeners.
 */
#include "worldmap/LevelLockedUI.h"

#include "PlayerInfo.h"
#include "data/LevelZone.h"
#include "data/ZoneLock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "ui/ButtonQM.h"
#include "ui/UiKit.h"

using namespace UiKit;

namespace {
constexpr const char* kLayout = "csb/LevelLockedUI.csb";
constexpr const char* kOwner = "LevelLockedUI::setUp";
}  // namespace

std::shared_ptr<LevelLockedUI> LevelLockedUI::Create(const WorldObjectZoneDisplayInfo& info) {
    return createShared<LevelLockedUI>(info);
}

bool LevelLockedUI::setUp(const WorldObjectZoneDisplayInfo& info) {
    info_ = info;
    // The layout's pictures come from this atlas.
    addAtlas("popup.plist");
    root_ = addLayout(this, kLayout, kOwner, kLayoutZ);
    if (!root_)
        return false;
    base_ = WrapRetained(slot(root_.get(), "base", kOwner), false);
    if (!base_)
        return false;

    if (engine::Node* starCount = slot(root_.get(), "starCountSlot", kOwner)) {
        // The stars held come first: 35 of 50 reads "35/50".
        const std::string text = std::to_string(info_.totalStars) + "/" + std::to_string(info_.starsRequired);
        if (engine::Label* label = bmLabel("font_simplebrownmed.fnt", text)) {
            label->setName("starCount");
            starCount->addChild(label);
        }
    }
    if (engine::Node* starDesc = slot(root_.get(), "starDescSlot", kOwner)) {
        // For 35 of 50 this is 15. Widening before the subtraction keeps two distant ints from
        // overflowing.
        const long long missing = static_cast<long long>(info_.starsRequired) - info_.totalStars;
        if (engine::Label* label =
                bmLabel("font_simplebrown.fnt", fill(tr("Collect %d more stars!"), missing))) {
            label->setName("starDesc");
            starDesc->addChild(label);
        }
    }
    setUpKeys();
    setUpGemButtons();

    close_ = replaceButton(root_.get(), "closeButton", kOwner);
    if (close_) {
        close_->addClickEventListener([this](engine::Ref*) {
            // Comes first, so that a second tap during the slide cannot start another exit and
            // post the event twice.
            disableMenu();
            play("buttonback.mp3");
            leaveAndPost(kEventClosed);
        });
    }

    // Runs after the buttons have been found, because disableMenu() passes over those that are
    // still null. The end of the slide enables them.
    disableMenu();
    slideInFromBelow(base_.get(), [this] { enableMenu(); });
    return true;
}

void LevelLockedUI::setUpKeys() {
    const ZoneLock* lock = info_.zone ? info_.zone->getZoneLock() : nullptr;
    // A missing zone or lock counts as no keys: the three key marks are hidden and the offer is to
    // ask friends.
    const size_t keys = lock != nullptr ? lock->keys.size() : 0;
    const char* const slots[] = {"key1GotSlot", "key2GotSlot", "key3GotSlot"};
    for (size_t i = 0; i < 3; ++i) {
        // The marks fill in order: with two keys the first two show and the third is hidden. A
        // fourth key would change nothing here.
        if (engine::Node* key = slot(root_.get(), slots[i], kOwner))
            key->setVisible(lock != nullptr && keys >= i + 1);
    }

    // A node that is missing or is not a button gives null, and that offer is then left out.
    askFriends_ = dynamic_cast<engine::ui::Button*>(slot(root_.get(), "askfriendsButton", kOwner));
    unlockByKey_ = dynamic_cast<engine::ui::Button*>(slot(root_.get(), "unlocknowkeyButton", kOwner));
    // The two offers exclude each other: friends are asked until there are enough keys, then the
    // key button takes that place.
    const bool enoughKeys = keys >= kKeysToOpen;
    if (askFriends_ != nullptr) {
        askFriends_->setVisible(!enoughKeys);
        askFriends_->addClickEventListener([this](engine::Ref*) {
            play("confirm.mp3");
            postNow(kEventAskFriend);
        });
    }
    if (unlockByKey_ != nullptr) {
        unlockByKey_->setVisible(enoughKeys);
        unlockByKey_->addClickEventListener([this](engine::Ref*) {
            play("confirm.mp3");
            postNow(kEventUnlockByKey);
        });
    }
}

// Hides both gem buttons, then shows the one that fits the price. Only prices 1 and 5 have a
// button; at a price of 3, say, both stay hidden and neither gets a listener.
void LevelLockedUI::setUpGemButtons() {
    unlock1_ = dynamic_cast<engine::ui::Button*>(slot(root_.get(), "unlocknow1Button", kOwner));
    unlock5_ = replaceButton(root_.get(), "unlocknow5Button", kOwner);
    if (unlock1_ != nullptr)
        unlock1_->setVisible(false);
    if (unlock5_)
        unlock5_->setVisible(false);

    engine::ui::Button* shown = nullptr;
    if (info_.gemPrice == 1)
        shown = unlock1_;
    else if (info_.gemPrice == 5)
        shown = unlock5_.get();
    if (shown == nullptr)
        return;
    shown->setVisible(true);
    // Gems bought while the dialog is open do not change the offer.
    const bool enoughGems = PlayerInfo::getInstance()->getNumOfGems() >= info_.gemPrice;
    shown->addClickEventListener([this, enoughGems](engine::Ref*) {
        disableMenu();
        // With too few gems the dialog stays in place, and its buttons stay off until enableMenu()
        // is called.
        if (enoughGems)
            leaveAndPost(kEventUnlockByGem);
        else
            postNow(kEventNotEnoughGem);
    });
}

void LevelLockedUI::enableMenu() {
    // The casts give the list a single element type, which the loop over braces needs. Buttons the
    // layout did not supply are null here and are passed over.
    for (engine::ui::Widget* button :
         {static_cast<engine::ui::Widget*>(unlock1_), static_cast<engine::ui::Widget*>(unlock5_.get()),
          static_cast<engine::ui::Widget*>(unlockByKey_), static_cast<engine::ui::Widget*>(close_.get())}) {
        if (button != nullptr)
            button->setEnabled(true);
    }
}

void LevelLockedUI::disableMenu() {
    for (engine::ui::Widget* button :
         {static_cast<engine::ui::Widget*>(unlock1_), static_cast<engine::ui::Widget*>(unlock5_.get()),
          static_cast<engine::ui::Widget*>(unlockByKey_), static_cast<engine::ui::Widget*>(close_.get())}) {
        if (button != nullptr)
            button->setEnabled(false);
    }
}

// The event waits for the end of the slide, so a listener that removes the dialog does not cut the
// movement short. The callback keeps only the pointer, so the name must outlive the slide, as the
// event constants do.
void LevelLockedUI::leaveAndPost(const char* event) {
    slideOut(base_.get(), [this, event] { postNow(event); });
}

void LevelLockedUI::postNow(const char* event) {
    // The listener may drop the last hold on the dialog.
    engine::RefPtr<LevelLockedUI> keep(this);
    post(event, this);
}
