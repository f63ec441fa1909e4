// Buying a row of pet box space: the popup, the gem payment, and the new row sliding in.
#include <algorithm>

#include "PlayerInfo.h"
#include "data/PetBox.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "petbox/AddPetRowPopup.h"
#include "petbox/PetBoxHeader.h"
#include "petbox/PetBoxScreen.h"
#include "petbox/PetBoxScreenItem.h"
#include "ui/ButtonQM.h"
#include "ui/HeaderBar.h"
#include "utils/GFAudio.h"

void PetBoxScreen::openAddPetRowPopup() {
    // One popup at a time: popup_ stays set until a close handler clears it. The screen is
    // disabled meanwhile and comes back when the popup has closed, or at once if it could not be
    // created.
    if (popup_ != nullptr)
        return;
    setEnabled(false);
    GFAudio::playSound("buttonpress.mp3");
    popup_ = AddPetRowPopup::create();
    if (popup_ == nullptr) {
        setEnabled(true);
        return;
    }
    popup_->setDelegate(this);
    addChild(popup_, 9);
    popup_->popup(true, nullptr);
}

void PetBoxScreen::closePopup() {
    AddPetRowPopup* popup = popup_;
    // Cleared before the close starts, so a second call during the animation does nothing.
    popup_ = nullptr;
    if (popup == nullptr)
        return;
    popup->close(true, engine::CallFunc::create([this] { setEnabled(true); }));
}

void PetBoxScreen::onAddPetRowPopupAddBtnClicked() {
    setEnabled(false);
    PlayerInfo* player = PlayerInfo::getInstance();
    const unsigned rowsBefore = player->getNumOfPetBoxRows();
    // The box sells no row past the limit, whatever asked for it; a refused payment buys nothing.
    if (rowsBefore >= PlayerInfo::kMaxPetBoxRows || !player->deductGems(AddPetRowPopup::kRowPrice)) {
        engine::logLine("PetBoxScreen::onAddPetRowPopupAddBtnClicked: no row bought");
        closePopup();
        setEnabled(true);
        return;
    }
    const int needed = rowsFor(PetBox::getInstance()->petArrSize());
    player->addPetBoxRow();
    player->savePlayerInfo();
    if (header_ != nullptr)
        header_->refreshAmount();
    closePopup();
    if (auto* bar = dynamic_cast<HeaderBar*>(getChildByName("headerBar")))
        bar->updateGems();
    // The grid grows only if the bought rows already covered the pets. With 12 pets, going from 3
    // to 4 rows adds a row and is animated. Going from 2 to 3 only makes slots that were already
    // drawn opaque, so a redraw is enough.
    if (static_cast<int>(rowsBefore) >= needed) {
        animateNewRow();
        return;
    }
    refreshPetBox();
    setEnabled(true);
}

void PetBoxScreen::animateNewRow() {
    // The purchase is already recorded, so this count includes the new row.
    const int rowsNow = std::max(rowsFor(PetBox::getInstance()->petArrSize()),
                                 static_cast<int>(PlayerInfo::getInstance()->getNumOfPetBoxRows()));
    for (int k = 0; k < kColumns; ++k) {
        std::shared_ptr<PetBoxScreenItem> item = makeEmptyItem((rowsNow - 1) * kColumns + k);
        if (!item)
            continue;
        // Joining the pool lets the refresh at the end reuse these items instead of making new
        // ones.
        emptyItems_.push_back(item);
        // Each item starts on the row above and slides down by its own height. With 4 rows now,
        // items 15 to 19 start at row 2 and end at row 3. The container keeps its old height until
        // the refresh, so start and end use the same origin.
        item->setPosition(getItemPosX(k), getItemPosY(rowsNow - 2));
        gridContainer_->addChild(item.get());
        item->runAction(engine::MoveBy::create(0.45f, engine::Vec2(0, -itemSize_.height)));
    }
    auto done = engine::CallFunc::create([this] {
        // Runs after 0.5 seconds, once the 0.45 second slides are over. It resizes the container
        // and puts every item at its exact place.
        refreshPetBox();
        setEnabled(true);
    });
    if (!addRowButton_) {
        // With no button to carry the sequence, the screen waits the same time itself, so input
        // still comes back.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), done));
        return;
    }
    addRowButton_->runAction(
        engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, -rowSize_.height)), done));
}

void PetBoxScreen::onAddPetRowPopupBackBtnClicked() {
    closePopup();
}

void PetBoxScreen::onPetReleasePopupBackBtnClicked() {
    AddPetRowPopup* popup = popup_;
    popup_ = nullptr;
    if (popup == nullptr)
        return;
    // Same order as closePopup(), but the blur behind the popup is removed before input returns.
    popup->close(true, engine::CallFunc::create([this] {
                     closeDarkBlurBase();
                     setEnabled(true);
                 }));
}

void PetBoxScreen::closeDarkBlurBase() {
    if (engine::Node* blur = getChildByName("pauseBlur"))
        blur->removeFromParentAndCleanup(true);
}
