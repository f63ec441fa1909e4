/*
 * Runs the avatar grid from the star total to the saved choice. Setup makes the records first,
 * then the Back menu, whose place decides the height of the scroll view, then the cells, and last
 * the listeners. A touched cell comes back as an event and reaches onItemSelected(), which either
 * moves the selection mark or disables the picker and puts up a card. The card's closed event
 * enables the picker again.
 */
#include "worldmap/AvatarSelectorUI.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteMenuItem.h"
#include "ui/ScrollViewQM.h"
#include "worldmap/AvatarSelectorDetailUI.h"
#include "worldmap/AvatarSelectorItemUI.h"
#include "worldmap/AvatarSelectorUIDelegate.h"

using namespace UiKit;

std::shared_ptr<AvatarSelectorUI> AvatarSelectorUI::Create(int totalStars) {
    return createShared<AvatarSelectorUI>(totalStars);
}

bool AvatarSelectorUI::setUp(int totalStars) {
    setName("AvatarSelectorUI");
    setAnchorPoint(engine::Vec2(0, 0));
    setUpData(totalStars);

    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return false;
    menu_->setPosition(0, 0);
    addChild(menu_, 4);
    addAtlas("kingextras.plist");

    const engine::Size win = winSize();
    // Without a Back item the scroll view takes the whole window height. With an item at height
    // 300 that is 40 high, the view ends at 280.
    float backY = win.height;
    float backHeight = 0;
    backItem_ = addBackArrow(menu_, tr("Avatar Select"), [this] { onBackBtnClicked(); });
    if (backItem_ != nullptr) {
        backY = backItem_->getPositionY();
        backHeight = backItem_->getContentSize().height;
    }

    scrollView_ = ScrollViewQM::Create();
    if (!scrollView_)
        return false;
    scrollView_->setAnchorPoint(engine::Vec2(0, 0));
    scrollView_->setPosition(0, 0);
    scrollView_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scrollView_->setBounceEnabled(false);
    scrollView_->setContentSize(engine::Size(win.width, std::max(0.0f, backY - backHeight / 2)));
    addChild(scrollView_.get());
    setUpScrollViewContent();

    listeners_.add(AvatarSelectorDetailUI::kEventClosed, [this](engine::CustomEvent* event) {
        // Only the card now held in detail_ may enable the picker; the closing of another one is
        // ignored.
        if (detail_ && event->getUserData() == detail_.get())
            setEnabled(true);
    });
    listeners_.add(AvatarSelectorItemUI::kEventSelected, [this](engine::CustomEvent* event) {
        // The user data is only compared as an address, so an event from a cell outside this
        // picker finds no match and is dropped.
        for (const auto& item : items_) {
            if (item.get() == event->getUserData()) {
                onItemSelected(item.get());
                return;
            }
        }
    });
    return true;
}

void AvatarSelectorUI::setUpData(int totalStars) {
    totalStars_ = totalStars;
    avatars_ = AvatarInfo::table(totalStars);
    // Rounds up: 12 avatars give 17 / 6 = 2 rows, and 13 would give 18 / 6 = 3.
    rows_ = static_cast<int>((avatars_.size() + kAvatarsPerRow - 1) / kAvatarsPerRow);
}

void AvatarSelectorUI::setUpScrollViewContent() {
    const engine::Size win = winSize();
    inner_ = WrapRetained(engine::ui::Widget::create(), false);
    if (!inner_)
        return;
    // Two rows need 2 * 61 + 183 = 305. The content is never lower than the view, so the grid,
    // which is placed from the top of the content, starts at the top of the view.
    const float height =
        std::max(scrollView_->getContentSize().height, static_cast<float>(rows_) * kRowHeight + 183);
    inner_->setAnchorPoint(engine::Vec2(0, 0));
    inner_->setContentSize(engine::Size(win.width, height));
    scrollView_->setInnerContainerSize(inner_->getContentSize());
    scrollView_->addChild(inner_.get());
    for (size_t i = 0; i < avatars_.size(); ++i) {
        std::shared_ptr<AvatarSelectorItemUI> item = AvatarSelectorItemUI::Create(avatars_[i]);
        // A cell that fails leaves a gap: the position follows the index in avatars_, so the
        // others do not shift. items_ can therefore be shorter than avatars_.
        if (!item)
            continue;
        const int index = static_cast<int>(i);
        item->setPosition(getAvatarSelectorGridXPos(item, index), getAvatarSelectorGridYPos(item, index));
        inner_->addChild(item.get());
        items_.push_back(item);
    }
    scrollView_->jumpToTop();
}

float AvatarSelectorUI::getAvatarSelectorGridXPos(const std::shared_ptr<AvatarSelectorItemUI>& item,
                                                  int index) const {
    const float width = item->getContentSize().width;
    // The half width moves from the column's left edge to its middle: with cells 80 wide, index 7
    // is in column 1, at 80 + 40 = 120.
    return static_cast<float>(index % kAvatarsPerRow) * width + width / 2;
}

float AvatarSelectorUI::getAvatarSelectorGridYPos(const std::shared_ptr<AvatarSelectorItemUI>&,
                                                  int index) const {
    // Rows run downwards from the top of the content: at a height of 305, index 0 is at 270 and
    // index 6 at 209. inner_ must have its size before this is called.
    return inner_->getContentSize().height - 35 - static_cast<float>(index / kAvatarsPerRow) * kRowHeight;
}

void AvatarSelectorUI::setEnabled(bool enabled) {
    // The picker's state is kept here and handed to the scroll view and the menu; the base method
    // is not called.
    pickerEnabled_ = enabled;
    if (scrollView_)
        scrollView_->setEnabled(enabled);
    if (menu_ != nullptr)
        menu_->setEnabled(enabled);
}

void AvatarSelectorUI::onItemSelected(AvatarSelectorItemUI* item) {
    if (item->isEnoughStar()) {
        // Every mark is cleared before the new one is set, so two cells never stay marked
        // together.
        for (const auto& cell : items_)
            cell->setChecked(false);
        item->setChecked(true);
        return;
    }
    setEnabled(false);
    // A closed card stays held and attached until the next locked avatar is touched; it is taken
    // off here before its pointer is replaced.
    if (detail_)
        detail_->removeFromParent();
    detail_ = AvatarSelectorDetailUI::Create(item->getAvatarInfo());
    // With no card there will be no closed event, so the picker has to be enabled again here.
    if (!detail_) {
        engine::logLine("AvatarSelectorUI::onItemSelected Error: no AvatarSelectorDetailUI");
        setEnabled(true);
        return;
    }
    addChild(detail_.get(), kDetailZ);
}

void AvatarSelectorUI::onBackBtnClicked() {
    play("buttonback.mp3");
    // A second press must not reach the delegate while the picker is being taken down.
    setEnabled(false);
    if (delegate_ != nullptr) {
        // The delegate may remove the picker during this call, so no member is used after it.
        delegate_->onAvatarSelectorBackBtnClicked();
        return;
    }
    removeFromParent();
}
