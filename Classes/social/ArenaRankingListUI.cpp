/*
 * Shows the ranking of one season as a scrolling list, with two buttons that switch between all
 * players and friends for the current season. Each switch goes through showList, which removes the
 * old scroll view and rows and has drawList build new ones. items_ holds the rows on show, and a
 * tapped row comes back through an event to openProfile, which looks it up there before opening a
 * card.
 */
#include "social/ArenaRankingListUI.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Event.h"
#include "engine/scene/Label.h"
#include "engine/ui/Layout.h"
#include "social/ArenaManager.h"
#include "social/ArenaProfileUI.h"
#include "social/ArenaRankingListItemUI.h"
#include "social/ArenaSeasonData.h"
#include "ui/NodeUtils.h"
#include "ui/ButtonQM.h"
#include "ui/NodeList.h"
#include "ui/ScrollViewQM.h"

using namespace UiKit;

namespace {

constexpr const char* kOwner = "ArenaRankingListUI::setUp";

engine::ui::Layout* spacer(float width, float height) {
    // May return null, in which case callers leave the gap out.
    engine::ui::Layout* layout = engine::ui::Layout::create();
    if (layout == nullptr)
        return nullptr;
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setContentSize(engine::Size(width, height));
    return layout;
}

}  // namespace

std::shared_ptr<ArenaRankingListUI> ArenaRankingListUI::Create(SeasonTime time) {
    return createShared<ArenaRankingListUI>(time);
}

bool ArenaRankingListUI::setUp(SeasonTime time) {
    time_ = time;
    setName("ArenaRankingListUI");
    addAtlas("worldobjects.plist");
    addAtlas("msgBoxUI.plist");
    layout_ = addLayout(this, kLayoutFile, kOwner);
    if (!layout_)
        return false;

    ArenaManager* manager = ArenaManager::Instance();
    // Chosen once and kept for the life of the screen, even if the manager later takes another
    // season object. It may be null, and the list is then empty.
    season_ = time_ == Previous ? manager->getPreviousSeason() : manager->getCurrentSeason();
    engine::Node* header = slot(layout_.get(), "HeaderLabelSlot", kOwner);
    engine::Label* title = bmLabel(
        "font_maintopheader.fnt", tr(time_ == Previous ? "Previous Season's Best" : "Current Season's Best"));
    if (header != nullptr && title != nullptr) {
        title->setScale(0.65f);
        header->addChild(title);
    }

    close_ = replaceButton(layout_.get(), "CloseButton", kOwner);
    if (close_) {
        close_->addClickEventListener([this](engine::Ref*) {
            // A receiver of the close event may remove this screen while the handler is still
            // running, so keep holds it until the end.
            engine::RefPtr<ArenaRankingListUI> keep(this);
            // Stops a second tap from posting the close event again.
            close_->setTouchEnabled(false);
            play("buttonback.mp3");
            post(kEventClose, this);
        });
    }
    global_ = replaceButton(layout_.get(), "GlobalButton", kOwner);
    local_ = replaceButton(layout_.get(), "LocalButton", kOwner);
    // The previous season offers only the all-players list, so both buttons are hidden and get no
    // handlers below. Either may also be null if its layout node was not replaced.
    for (ButtonQM* button : {global_.get(), local_.get()}) {
        if (button != nullptr && time_ == Previous)
            button->setVisible(false);
    }
    if (time_ == Current) {
        if (global_)
            global_->addClickEventListener([this](engine::Ref*) { openGlobalList(); });
        if (local_)
            local_->addClickEventListener([this](engine::Ref*) { openLocalList(); });
    }

    // The first list is drawn here without a tap, which also leaves the global button disabled as
    // the selected one.
    openGlobalList();
    listeners_.add(kEventOpenProfile,
                   [this](engine::CustomEvent* event) { openProfile(event->getUserData()); });
    return true;
}

void ArenaRankingListUI::openGlobalList() {
    showList(global_.get(), local_.get(), season_ ? season_->allPlayers : nullptr);
}

void ArenaRankingListUI::openLocalList() {
    showList(local_.get(), global_.get(), season_ ? season_->friends : nullptr);
}

void ArenaRankingListUI::showList(ButtonQM* pressed, ButtonQM* other,
                                  const std::shared_ptr<ArenaRankingList>& list) {
    // The two buttons work like tabs: the one for the list on show is disabled, and the other is
    // enabled again after drawing. Opening friends thus disables Local and frees Global.
    if (pressed != nullptr) {
        pressed->setEnabled(false);
        pressed->setBright(false);
    }
    // The old scroll view has to leave the slot first, or the new one would be added on top of it.
    cleanLocalGlobal();
    // A missing list is drawn as an empty one, so the rows of the other tab do not stay up.
    drawList(list ? list->getRows() : std::make_shared<ArenaRankingList::Rows>());
    if (other != nullptr) {
        other->setEnabled(true);
        other->setBright(true);
    }
}

void ArenaRankingListUI::drawList(const std::shared_ptr<ArenaRankingList::Rows>& rows) {
    items_.clear();
    if (rows) {
        for (size_t i = 0; i < rows->size(); ++i) {
            if (!(*rows)[i])
                continue;
            // The rank is the place in the list counted from 1, and a skipped row still uses up
            // its number: with a null second row, the first and third are ranked 1 and 3.
            if (std::shared_ptr<ArenaRankingListItemUI> item =
                    ArenaRankingListItemUI::Create((*rows)[i], static_cast<int>(i) + 1))
                items_.push_back(item);
        }
    }

    content_ = NodeList::Create(NodeList::FromTop);
    scrollView_ = ScrollViewQM::Create();
    engine::Node* target = slot(layout_.get(), "ScrollViewSlot", kOwner);
    if (!content_ || !scrollView_ || target == nullptr) {
        engine::logLine("ArenaRankingListUI::drawList Error: the list cannot be shown");
        // Everything is dropped together, so no half-built list remains and openProfile finds no
        // rows.
        content_.reset();
        scrollView_.reset();
        items_.clear();
        return;
    }
    const engine::Size win = winSize();
    // Held off while children are added and switched on again once the column is complete.
    content_->setAutoResetChildPosition(false);
    const engine::Node* head =
        seekNodeByName(layout_.get(), time_ == Previous ? "TopHeadPanel" : "TopHeadPanelWithGlobalLocal");
    // The scroll view fills the whole window, so a gap as high as the header plus 20 keeps the
    // first row clear of it: 150 gives 170. Without a header panel the gap is 20.
    const float headHeight = head != nullptr ? head->getContentSize().height : 0.0f;
    if (engine::ui::Layout* top = spacer(1, headHeight + 20))
        content_->addChild(top);
    for (const auto& item : items_)
        content_->addChild(item.get());
    // The extra 100 at the bottom lets the last row be scrolled up from the screen's edge; an
    // empty list needs none.
    if (!items_.empty()) {
        if (engine::ui::Layout* bottom = spacer(win.width, 100))
            content_->addChild(bottom);
    }
    content_->setAutoResetChildPosition(true);

    scrollView_->setContentSize(win);
    scrollView_->setAnchorPoint(engine::Vec2(0, 0));
    scrollView_->setPosition(0, 0);
    scrollView_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    target->addChild(scrollView_.get());
    scrollView_->setInnerContent(content_);
    // Comes after the content is set, since the top position depends on the content's height.
    scrollView_->jumpToTop();
}

void ArenaRankingListUI::cleanLocalGlobal() {
    // The scroll view is taken off the screen before the references are dropped; resetting the
    // pointer alone would leave it attached to its slot.
    if (scrollView_ && scrollView_->getParent() != nullptr)
        scrollView_->removeFromParent();
    scrollView_.reset();
    content_.reset();
    items_.clear();
}

void ArenaRankingListUI::openProfile(void* item) {
    // Only rows of the list on show open a card here.
    for (const auto& own : items_) {
        // The pointer from the event is only compared and never dereferenced, so a row from
        // another list, or one already gone, is ignored.
        if (own.get() != item)
            continue;
        // The card becomes a child of this screen at kProfileZ and later removes itself. If it
        // cannot be set up, the tap has no effect.
        if (std::shared_ptr<ArenaProfileUI> profile = ArenaProfileUI::Create(own->getRow()))
            addChild(profile.get(), kProfileZ);
        return;
    }
}
