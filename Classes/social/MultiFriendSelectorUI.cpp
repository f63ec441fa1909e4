/*
 * Shows the player's friends in a scrolling grid and asks the selected ones for a zone key or for
 * a life. Set-up copies the friend list, builds the buttons and the cells, and then listens for
 * cell presses, which toggle the pressed cell. The request button disables the picker, registers
 * the reply handlers of the current mode and sends the friends' ids; a completed reply is logged
 * as sent, and each kind of reply is reported to the delegate in the same way. The mode must be
 * set before set-up, because the title and the cells read it. Leaving the screen drops the reply
 * handlers.
 */
#include "social/MultiFriendSelectorUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "RequestSent.h"
#include "data/LevelZone.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/events/Event.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteMenuItem.h"
#include "social/FacebookHelper.h"
#include "social/FriendData.h"
#include "social/FriendDataContainer.h"
#include "social/MultiFriendSelectorItemUI.h"
#include "social/MultiFriendSelectorUIDelegate.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/ScrollViewQM.h"

using namespace UiKit;

namespace {

constexpr const char* kLayout = "csb/MultiFriendSelectorUI.csb";
constexpr const char* kOwner = "MultiFriendSelectorUI::setUp";

// A cell's height plus a gap of 10: with a cell width of 110 this is 176 + 10 = 186.
float rowHeight() {
    return 1.6f * MultiFriendSelectorItemUI::cellWidth() + 10;
}

}  // namespace

std::shared_ptr<MultiFriendSelectorUI> MultiFriendSelectorUI::Create(std::shared_ptr<LevelZone> zone,
                                                                     short mode) {
    MultiFriendSelectorUI* picker = new (std::nothrow) MultiFriendSelectorUI();
    if (picker == nullptr)
        return nullptr;
    // The shared pointer takes over the creation reference.
    std::shared_ptr<MultiFriendSelectorUI> held(picker, RefReleaser);
    // From here on an early return lets the shared pointer release the node, so a half-built
    // picker does not leak.
    if (!picker->init())
        return nullptr;
    picker->setMode(mode);
    if (!picker->setUp(std::move(zone)))
        return nullptr;
    return held;
}

void MultiFriendSelectorUI::setMode(short mode) {
    engine::log("MultiFriendSelectorUI::setMode %d", mode);
    mode_ = mode;
}

bool MultiFriendSelectorUI::setUp(std::shared_ptr<LevelZone> zone) {
    engine::log("MultiFriendSelectorUI::setUp");
    setName("MultiFriendSelectorUI");
    // Must come before the grid is built, which takes the zone, the friend count and the row count
    // from it.
    setUpData(std::move(zone));

    const engine::Size win = winSize();
    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return false;
    menu_->setPosition(0, 0);
    // The order 19 puts the menu above the layout at 9, the scroll view at 8 and the background at
    // 0, so the list cannot cover the Back arrow.
    addChild(menu_, 19);
    if (engine::ColorLayer* background = engine::ColorLayer::create(engine::Color4B(232, 203, 163, 255)))
        addChild(background, 0);
    addAtlas("petboxUI.plist");
    addAtlas("gems.plist");
    // The Back arrow and the selection marks; the world map's road has loaded them, a test may not.
    addAtlas("kingextras.plist");
    addAtlas("msgBoxUI.plist");

    // Stays 0 when the arrow cannot be made; the scroll view then takes the full window height.
    float backHeight = 0;
    backItem_ = engine::SpriteMenuItem::createWithFrames("arrowback1.png", "arrowback1.png", "",
                                                         [this](engine::Ref*) { onBackBtnClicked(); });
    if (backItem_ != nullptr) {
        const engine::Size size = backItem_->getContentSize();
        backHeight = size.height;
        backItem_->setName("backButton");
        backItem_->setPosition(size.width / 1.9f, win.height - 1.6f * size.height);
        menu_->addChild(backItem_, 6);
        const bool keys = mode_ == kModeKey;
        if (engine::Label* title =
                bmLabel("font_maintopheader.fnt", tr(keys ? "Ask for Keys" : "Ask for Lives"))) {
            title->setName("title");
            // The title is a child of the arrow, so this position is relative to the arrow and not
            // to the window.
            title->setPosition(size.width * 0.5f, keys ? size.height / 2.2f : size.height * 0.5f);
            backItem_->addChild(title, 4);
        }
    }

    engine::RefPtr<engine::Node> layout(CSB_GF::csbLoadNode(kLayout));
    if (layout) {
        base_ = WrapRetained(slot(layout.get(), "base", kOwner), false);
        if (base_) {
            // The node moves from the loaded layout to the picker. base_ holds its own reference,
            // so the node survives the moment without a parent, and the rest of the layout goes
            // when the local pointer ends.
            base_->removeFromParentAndCleanup(false);
            addChild(base_.get(), 9);
        }
    } else {
        // Not fatal: the picker still opens with the Back arrow and the list, but without the
        // request and check-all buttons.
        engine::log("%s Error: %s cannot be loaded", kOwner, kLayout);
    }
    if (base_) {
        checkAllOn_ = replaceButton(base_.get(), "buttonCheckallonSLot", kOwner);
        checkAllOff_ = replaceButton(base_.get(), "buttonCheckalloffSLot", kOwner);
        requestButton_ = replaceButton(base_.get(), "buttonRequestSlot", kOwner);
    }
    // The two check-all buttons act as one switch, with one of them shown at a time. This one
    // appears after everything was selected, and its press clears the selection. A press on a
    // single cell does not swap them.
    if (checkAllOn_) {
        checkAllOn_->setVisible(false);
        checkAllOn_->addClickEventListener([this](engine::Ref*) {
            selectAll(false);
            checkAllOn_->setVisible(false);
            if (checkAllOff_)
                checkAllOff_->setVisible(true);
        });
    }
    // Shown first, because a new grid has no selected cell; its press selects every cell that is
    // not expired.
    if (checkAllOff_) {
        checkAllOff_->setVisible(true);
        checkAllOff_->addClickEventListener([this](engine::Ref*) {
            selectAll(true);
            checkAllOff_->setVisible(false);
            if (checkAllOn_)
                checkAllOn_->setVisible(true);
        });
    }
    if (requestButton_)
        requestButton_->addClickEventListener([this](engine::Ref*) { onRequestBtnClicked(); });

    scrollView_ = ScrollViewQM::Create();
    if (!scrollView_)
        return false;
    scrollView_->setName("friendsView");
    scrollView_->setAnchorPoint(engine::Vec2(0, 0));
    scrollView_->setPosition(0, 0);
    // The clamp keeps the height from going negative when the arrow is taller than the window.
    scrollView_->setContentSize(engine::Size(win.width, std::max(0.0f, win.height - backHeight)));
    scrollView_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scrollView_->setBounceEnabled(false);
    addChild(scrollView_.get(), 8);
    setUpScrollViewContent();

    // The event name is shared by all cells, so the sender is looked up by address among this
    // picker's own items. A cell of another picker matches nothing and is ignored, and the user
    // data is never dereferenced.
    listeners_.add(MultiFriendSelectorItemUI::kEventSelected, [this](engine::CustomEvent* event) {
        for (const auto& item : items_) {
            if (item.get() == event->getUserData()) {
                item->setSelected(!item->getSelected());
                return;
            }
        }
    });
    return true;
}

void MultiFriendSelectorUI::setUpData(std::shared_ptr<LevelZone> zone) {
    engine::log("MultiFriendSelectorUI::setUpData");
    zone_ = std::move(zone);
    friends_.clear();
    if (std::shared_ptr<FriendDataContainer::Container> container =
            FriendDataContainer::Instance()->getContainer()) {
        for (const auto& entry : *container) {
            // Null entries are dropped here, so friendCount_ and the row count cover real friends
            // alone.
            if (entry.second)
                friends_.push_back(entry.second);
        }
    }
    friendCount_ = static_cast<int>(friends_.size());
    // Rounds up: 11 friends give (11 + 4) / 5 = 3 rows, 10 give 2 and none give 0.
    rows_ = (friendCount_ + kCellsPerRow - 1) / kCellsPerRow;
}

void MultiFriendSelectorUI::setUpScrollViewContent() {
    engine::log("MultiFriendSelectorUI::setUpScrollViewContent");
    const engine::Size win = winSize();
    content_ = WrapRetained(engine::ui::Widget::create(), false);
    if (!content_)
        return;
    // Three spare rows leave empty space below the last friend, and the content is never shorter
    // than the view. With 11 friends and a row height of 186 this is 3 * 186 + 3 * 186 = 1116, if
    // the view is no taller.
    const float height = std::max(scrollView_->getContentSize().height,
                                  static_cast<float>(rows_) * rowHeight() + 3 * rowHeight());
    content_->setName("friendsContent");
    content_->setAnchorPoint(engine::Vec2(0, 0));
    // The size must be set before the cells are placed, because getGridYPos measures down from the
    // content's height.
    content_->setContentSize(engine::Size(win.width, height));
    scrollView_->setInnerContainerSize(content_->getContentSize());
    scrollView_->addChild(content_.get());
    items_.clear();
    for (int i = 0; i < friendCount_; ++i) {
        std::shared_ptr<MultiFriendSelectorItemUI> item =
            MultiFriendSelectorItemUI::Create(zone_, mode_, friends_[static_cast<size_t>(i)]);
        // A cell that cannot be made leaves its place in the grid empty, since positions follow i.
        // items_ is then shorter than friends_, so an index into one must not be used for the
        // other.
        if (!item)
            continue;
        item->setPosition(getGridXPos(i), getGridYPos(i));
        content_->addChild(item.get());
        items_.push_back(item);
    }
    scrollView_->jumpToTop();
}

// The centre of the cell's column, with a gap of 15 before each cell. For a window width of 640
// the cell width is 110 and the five columns lie at 70, 195, 320, 445 and 570.
float MultiFriendSelectorUI::getGridXPos(int index) const {
    const float v = MultiFriendSelectorItemUI::cellWidth();
    return static_cast<float>(index % kCellsPerRow) * (v + 15) + (v * 0.5f + 15);
}

// The centre of the cell's row, counted down from the top of the content because y grows upward.
// With a height of 1116 and a row height of 186, the first row is at 1116 - 103 = 1013 and index
// 7, in the second row, is at 827.
float MultiFriendSelectorUI::getGridYPos(int index) const {
    const float height = content_ ? content_->getContentSize().height : 0;
    const float h = rowHeight();
    return std::trunc(height - (h * 0.5f + 10)) - static_cast<float>(index / kCellsPerRow) * h;
}

void MultiFriendSelectorUI::setEnabled(bool enabled) {
    pickerEnabled_ = enabled;
    // The buttons are missing when the layout failed to load, and this can run at any stage of
    // set-up, hence the null tests.
    for (ButtonQM* button : {requestButton_.get(), checkAllOn_.get(), checkAllOff_.get()}) {
        if (button != nullptr)
            button->setEnabled(enabled);
    }
    if (scrollView_)
        scrollView_->setEnabled(enabled);
    if (menu_ != nullptr)
        menu_->setEnabled(enabled);
}

void MultiFriendSelectorUI::selectAll(bool selected) {
    for (const auto& item : items_)
        item->setSelected(selected);
}

std::vector<std::shared_ptr<FriendData>> MultiFriendSelectorUI::getSelectedFriends() const {
    std::vector<std::shared_ptr<FriendData>> selected;
    for (const auto& item : items_) {
        if (item->getSelected())
            selected.push_back(item->getFriendInfo());
    }
    return selected;
}

void MultiFriendSelectorUI::onRequestBtnClicked() {
    const std::vector<std::shared_ptr<FriendData>> selected = getSelectedFriends();
    // Returns before the picker is disabled, so the player can go on choosing.
    if (selected.empty())
        return;
    // The key request names the zone by its sprite frame, so it cannot be sent without one. Lives
    // need no zone.
    if (mode_ == kModeKey && !zone_) {
        engine::logLine("MultiFriendSelectorUI::onRequestBtnClicked Error: a key request without a zone");
        return;
    }
    // Blocks a second press while the request is being answered.
    setEnabled(false);
    std::vector<std::string> ids;
    for (const auto& friendData : selected)
        ids.push_back(friendData->getPlayerStatus() ? friendData->getPlayerStatus()->UserID : std::string());

    engine::JavaBridge* bridge = engine::JavaBridge::getInstance();
    using Reply = void (MultiFriendSelectorUI::*)(engine::Node*, const engine::Value&);
    // The handlers are registered before the request is sent, so that an answer cannot arrive
    // ahead of them. They share one group name, which lets onExitTransitionDidStart remove them
    // together.
    auto add = [this, bridge](const char* name, Reply reply) {
        bridge->addReplyHandler(
            kSelectors, name,
            [this, reply](engine::Node* node, const engine::Value& value) { (this->*reply)(node, value); },
            this);
    };
    if (mode_ == kModeKey) {
        add("askFriendForKeyDidComplete", &MultiFriendSelectorUI::askFriendForKeyDidComplete);
        add("askFriendForKeyDidCancel", &MultiFriendSelectorUI::askFriendForKeyDidCancel);
        add("askFriendForKeyDidFail", &MultiFriendSelectorUI::askFriendForKeyDidFail);
        FacebookHelper::askFriendForKey(ids, zone_->getSpriteFrameName());
    } else if (mode_ == kModeLives) {
        add("askFriendForLifeDidComplete", &MultiFriendSelectorUI::askFriendForLifeDidComplete);
        add("askFriendForLifeDidCancel", &MultiFriendSelectorUI::askFriendForLifeDidCancel);
        add("askFriendForLifeDidFail", &MultiFriendSelectorUI::askFriendForLifeDidFail);
        FacebookHelper::askFriendForLife(ids);
    }
}

// The common end of the six replies; completed is null for a cancelled or failed request. The
// delegate test comes first, so without a delegate nothing is recorded either.
void MultiFriendSelectorUI::onReply(const char* line, const engine::Value* completed) {
    engine::logLine(line);
    if (delegate_ == nullptr)
        return;
    // The request is logged before the delegate is told, so whatever the delegate does next comes
    // after the record.
    if (completed != nullptr)
        RequestSent::saveRequest(engine::lookup(completed->asValueMap(), "RequestList").asValueVector());
    delegate_->onMultiFriendSelectorUIStartBtnClicked();
}

void MultiFriendSelectorUI::askFriendForKeyDidComplete(engine::Node*, const engine::Value& value) {
    onReply("MultiFriendSelectorUI::askFriendForKeyDidComplete", &value);
}

// Cancel and failure reach the delegate through the same call as success; the difference is that
// no request is recorded.
void MultiFriendSelectorUI::askFriendForKeyDidCancel(engine::Node*, const engine::Value&) {
    onReply("MultiFriendSelectorUI::askFriendForKeyDidCancel", nullptr);
}

void MultiFriendSelectorUI::askFriendForKeyDidFail(engine::Node*, const engine::Value&) {
    onReply("MultiFriendSelectorUI::askFriendForKeyDidFail", nullptr);
}

void MultiFriendSelectorUI::askFriendForLifeDidComplete(engine::Node*, const engine::Value& value) {
    onReply("MultiFriendSelectorUI::askFriendForLifeDidComplete", &value);
}

void MultiFriendSelectorUI::askFriendForLifeDidCancel(engine::Node*, const engine::Value&) {
    onReply("MultiFriendSelectorUI::askFriendForLifeDidCancel", nullptr);
}

void MultiFriendSelectorUI::askFriendForLifeDidFail(engine::Node*, const engine::Value&) {
    onReply("MultiFriendSelectorUI::askFriendForLifeDidFail", nullptr);
}

void MultiFriendSelectorUI::onBackBtnClicked() {
    play("buttonback.mp3");
    setEnabled(false);
    // With a delegate, closing is left to it; the picker closes itself only when there is none.
    if (delegate_ != nullptr) {
        delegate_->onMultiFriendSelectorUIBackBtnClicked();
        return;
    }
    close();
}

// Sends no request: it gives the delegate the same report that a reply would.
void MultiFriendSelectorUI::onStartBtnPressed() {
    if (delegate_ != nullptr)
        delegate_->onMultiFriendSelectorUIStartBtnClicked();
}

void MultiFriendSelectorUI::close() {
    // The listeners of the event or the removal from the parent may drop the last other reference;
    // this one keeps the picker alive to the end of the method.
    engine::RefPtr<MultiFriendSelectorUI> keep(this);
    post(kEventClosed, this);
    removeFromParentAndCleanup(true);
}

void MultiFriendSelectorUI::onExitTransitionDidStart() {
    engine::Node::onExitTransitionDidStart();
    // The handlers hold a bare pointer to the picker, so they must be gone before it can be
    // destroyed; a late answer then finds no handler.
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
}
