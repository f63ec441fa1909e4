/*
 * Shows the zones of one landmark as a scrolling list and passes the player's choices on to a
 * delegate. setUp reads the zone data, builds the menu and scroll view, fills in the rows and only
 * then starts listening. Rows and the locked dialog speak through events; each handler first
 * checks that the sender belongs to this list, then switches the list off so that one choice is
 * handled at a time. Closing the dialog or the gem popup, or failing to create either, switches it
 * on again.
 */
#include "worldmap/WorldZoneUI.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteMenuItem.h"
#include "ui/ScrollViewQM.h"
#include "worldmap/LevelLockedUI.h"
#include "worldmap/WorldZoneItemUI.h"
#include "worldmap/WorldZoneUIDelegate.h"

using namespace UiKit;

std::shared_ptr<WorldZoneUI> WorldZoneUI::Create(const WorldObject* landmark) {
    return createShared<WorldZoneUI>(landmark);
}

bool WorldZoneUI::setUp(const WorldObject* landmark) {
    setName("WorldZoneUI");
    landmark_ = landmark;
    // The data must be ready before setUpScrollViewContent, which sizes the content from rowCount_
    // and builds the rows from displayList_.
    setUpData(landmark);

    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return false;
    menu_->setPosition(0, 0);
    addChild(menu_);
    addAtlas("kingextras.plist");

    const engine::Size win = winSize();
    // These values serve when there is no back arrow: the list then takes the full height of the
    // window.
    float backY = win.height;
    float backHeight = 0;
    backItem_ = addBackArrow(menu_, landmark != nullptr ? tr(landmark->landMarkName) : "",
                             [this] { onBackBtnClicked(); });
    if (backItem_ != nullptr) {
        backItem_->setCascadeOpacityEnabled(true);
        backY = backItem_->getPositionY();
        backHeight = backItem_->getContentSize().height;
    }

    scrollView_ = ScrollViewQM::Create();
    if (!scrollView_)
        return false;
    scrollView_->setAnchorPoint(engine::Vec2(0, 0));
    scrollView_->setPosition(0, 0);
    // The list ends half an arrow's height below the arrow's position: at 900 with an arrow 80
    // high, it is 860 high. The lower bound keeps the size from going negative.
    scrollView_->setContentSize(engine::Size(win.width, std::max(0.0f, backY - backHeight * 0.5f)));
    scrollView_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scrollView_->setBounceEnabled(false);
    addChild(scrollView_.get());
    setUpScrollViewContent();
    // Comes last, so that no event can reach a handler before the rows it is compared with exist.
    registerListeners();
    return true;
}

void WorldZoneUI::setUpData(const WorldObject* landmark) {
    displayList_ = landmark != nullptr ? landmark->getDisplayableLevelZones()
                                       : std::vector<WorldObjectZoneDisplayInfo>();
    zoneCount_ = static_cast<uint16_t>(displayList_.size());
    rowCount_ = zoneCount_;
}

void WorldZoneUI::setUpScrollViewContent() {
    const engine::Size win = winSize();
    const float rowHeight = win.width / 4 + 30;
    content_ = WrapRetained(engine::ui::Widget::create(), false);
    if (!content_)
        return;
    // Three extra row heights leave blank space under the last row. In a window 640 wide a row is
    // 190 high, so five rows need 950 + 570 = 1520. Short lists are stretched to the view's
    // height.
    const float height = std::max(static_cast<float>(rowCount_) * rowHeight + 3 * rowHeight,
                                  scrollView_->getContentSize().height);
    content_->setAnchorPoint(engine::Vec2(0, 0));
    content_->setContentSize(engine::Size(win.width, height));
    scrollView_->setInnerContainerSize(content_->getContentSize());
    scrollView_->addChild(content_.get());

    // Every slot starts out null and stays so if its row cannot be made. An item thus keeps the
    // index of its entry in displayList_, although the rows are drawn in reverse.
    items_.assign(displayList_.size(), nullptr);
    // The last zone of the landmark stands in the top row.
    for (int i = static_cast<int>(displayList_.size()) - 1, row = 0; i >= 0; --i, ++row) {
        std::shared_ptr<WorldZoneItemUI> item = WorldZoneItemUI::Create(displayList_[static_cast<size_t>(i)]);
        if (!item)
            continue;
        item->setPosition(getWorldObjectGridXPos(item, row), getWorldObjectGridYPos(item, row));
        content_->addChild(item.get());
        items_[static_cast<size_t>(i)] = item;
    }
    // The top row is the landmark's last zone, so the list opens on that one.
    scrollView_->jumpToTop();
}

float WorldZoneUI::getWorldObjectGridXPos(const std::shared_ptr<WorldZoneItemUI>&, int) const {
    // Rows are centred, and rounding down keeps them on whole units. Neither argument affects the
    // result.
    return std::floor(content_->getContentSize().width * 0.5f);
}

float WorldZoneUI::getWorldObjectGridYPos(const std::shared_ptr<WorldZoneItemUI>&, int row) const {
    // The same formula as in setUpScrollViewContent; if only one of them changes, rows no longer
    // fit the content's height.
    const float rowHeight = winSize().width / 4 + 30;
    // Counts down from the top to the middle of the row: with a content height of 1520 and rows of
    // 190, row 0 lies at 1425 and row 2 at 1045.
    return std::floor(content_->getContentSize().height - (static_cast<float>(row) + 0.5f) * rowHeight);
}

// Covers both the scroll view and the menu with the back arrow. Either may still be missing, hence
// the checks.
void WorldZoneUI::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (scrollView_)
        scrollView_->setEnabled(enabled);
    if (menu_ != nullptr)
        menu_->setEnabled(enabled);
}

void WorldZoneUI::registerListeners() {
    auto ownRow = [this](engine::CustomEvent* event) -> WorldZoneItemUI* {
        auto* item = static_cast<WorldZoneItemUI*>(event->getUserData());
        // The pointer is only compared, not followed, until it is found among the own rows. Null
        // is refused separately, because a row that could not be made leaves a null slot that
        // would match it.
        for (const auto& own : items_) {
            if (own.get() == item && item != nullptr)
                return item;
        }
        return nullptr;
    };
    // Only the dialog this list opened is heard.
    auto ownDialog = [this](engine::CustomEvent* event) -> LevelLockedUI* {
        auto* dialog = static_cast<LevelLockedUI*>(event->getUserData());
        return dialog != nullptr && dialog == lockedUI_.get() ? dialog : nullptr;
    };
    // Each handler holds the list: the delegate may replace it while being told.
    listeners_.add(WorldZoneItemUI::kEventSelected, [this, ownRow](engine::CustomEvent* event) {
        WorldZoneItemUI* item = ownRow(event);
        if (item == nullptr)
            return;
        engine::RefPtr<WorldZoneUI> keep(this);
        // The list goes dead before the delegate is told, so a second press cannot send another
        // choice. Nothing here switches it back on.
        setEnabled(false);
        if (delegate_ != nullptr)
            delegate_->onZoneLevelBtnClicked(item->getInfo());
    });
    listeners_.add(WorldZoneItemUI::kEventLockedSelected, [this, ownRow](engine::CustomEvent* event) {
        // A locked row does not reach the delegate directly; the dialog comes first and its
        // buttons decide what is passed on.
        if (WorldZoneItemUI* item = ownRow(event))
            openLockedDialog(item);
    });
    listeners_.add(LevelLockedUI::kEventClosed, [this, ownDialog](engine::CustomEvent* event) {
        if (ownDialog(event) != nullptr)
            setEnabled(true);
    });
    listeners_.add(LevelLockedUI::kEventUnlockByGem, [this, ownDialog](engine::CustomEvent* event) {
        LevelLockedUI* dialog = ownDialog(event);
        if (dialog == nullptr)
            return;
        engine::RefPtr<WorldZoneUI> keep(this);
        setEnabled(false);
        if (delegate_ != nullptr)
            delegate_->onZoneLevelUnlockByGemBtnClicked(dialog->getInfo());
    });
    listeners_.add(LevelLockedUI::kEventNotEnoughGem, [this, ownDialog](engine::CustomEvent* event) {
        if (ownDialog(event) == nullptr)
            return;
        // Too few gems is settled inside this class: the popup opens over the dialog and the
        // delegate is not told.
        setEnabled(false);
        showNoGemsPopup();
    });
    listeners_.add(LevelLockedUI::kEventUnlockByKey, [this, ownDialog](engine::CustomEvent* event) {
        LevelLockedUI* dialog = ownDialog(event);
        if (dialog == nullptr)
            return;
        engine::RefPtr<WorldZoneUI> keep(this);
        setEnabled(false);
        if (delegate_ != nullptr)
            delegate_->onZoneLevelUnlockByKeyBtnClicked(dialog->getInfo());
    });
    listeners_.add(LevelLockedUI::kEventAskFriend, [this, ownDialog](engine::CustomEvent* event) {
        LevelLockedUI* dialog = ownDialog(event);
        if (dialog == nullptr)
            return;
        engine::RefPtr<WorldZoneUI> keep(this);
        setEnabled(false);
        if (delegate_ != nullptr)
            delegate_->onZoneLevelAskFriendBtnClicked(dialog->getInfo());
    });
}

void WorldZoneUI::openLockedDialog(const WorldZoneItemUI* item) {
    // Switched off before the dialog is built. The dialog's closed event switches the list on
    // again.
    setEnabled(false);
    // A closed dialog waits below the window; the new one takes its place.
    if (lockedUI_)
        lockedUI_->removeFromParent();
    lockedUI_ = LevelLockedUI::Create(item->getInfo());
    if (!lockedUI_) {
        engine::logLine("WorldZoneUI::openLockedDialog Error: no LevelLockedUI");
        // With no dialog there will be no closed event, so the list has to be revived here or it
        // would stay dead.
        setEnabled(true);
        return;
    }
    addChild(lockedUI_.get(), kLockedUIZ);
}

void WorldZoneUI::showNoGemsPopup() {
    noGems_ = NoGemsPopup::create();
    if (!noGems_) {
        engine::logLine("WorldZoneUI::showNoGemsPopup Error: no NoGemsPopup");
        // Takes the same way out as a popup that was closed, so the dialog underneath gets its
        // menu back.
        onNoGemsPopupClosed();
        return;
    }
    // The delegate is set before the popup opens, since its closing is what leads to
    // onNoGemsPopupClosed.
    noGems_->setDelegate(this);
    addChild(noGems_.get(), kNoGemsZ);
    noGems_->popup(true, nullptr);
}

void WorldZoneUI::onBackBtnClicked() {
    play("buttonback.mp3");
    setEnabled(false);
    if (delegate_ != nullptr) {
        // A delegate decides what happens to the list. Without one the list removes itself, and no
        // member is touched after that.
        delegate_->onWorldObjectBackBtnClicked();
        return;
    }
    removeFromParentAndCleanup(true);
}

void WorldZoneUI::onNoGemsPopupClosed() {
    engine::logLine("WorldZoneUI::onNoGemsPopupClosed");
    // The dialog is still the one that asked for gems; its menu is enabled again so the player can
    // choose another way or close it.
    if (lockedUI_)
        lockedUI_->enableMenu();
    setEnabled(true);
}
