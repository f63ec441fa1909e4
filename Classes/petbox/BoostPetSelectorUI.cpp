/*
 * Lets the player choose which pet fills one boost slot. setUp() takes the fodder list shared
 * through PetMemberGroup, builds the rows from it and the pet box, and then lays them out in a
 * scrolling list. A clicked row comes back as a custom event to onRowSelected(), which writes the
 * pet straight into the shared list, waits briefly, posts its own event and removes the chooser.
 * Closing by the button skips both the write and the event.
 */
#include "petbox/BoostPetSelectorUI.h"

#include <algorithm>

#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "data/PetMemberGroup.h"
#include "engine/actions/actions.h"
#include "engine/events/Event.h"
#include "engine/scene/Label.h"
#include "engine/ui/Layout.h"
#include "petbox/BoostPetSelectorItemUI.h"
#include "petbox/PetBoostUpUI.h"
#include "petbox/PetBoxKit.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/NodeList.h"
#include "ui/RefReleaser.h"
#include "ui/ScrollViewQM.h"
#include "ui/UiKit.h"
#include "utils/GFAudio.h"

namespace {

constexpr const char* kOwner = "BoostPetSelectorUI";

}  // namespace

std::shared_ptr<BoostPetSelectorUI> BoostPetSelectorUI::Create(PetMember* target, int slot) {
    return UiKit::createShared<BoostPetSelectorUI>(target, slot);
}

// The listener's callback holds a plain pointer to this object, so it has to be removed before the
// object is gone.
BoostPetSelectorUI::~BoostPetSelectorUI() {
    PetBoxKit::removeListeners(listeners_);
}

bool BoostPetSelectorUI::setUp(PetMember* target, int slot) {
    // The chooser works on its own copy of the target, so the caller's pointer is not needed
    // later. Null gives a default pet.
    target_ = std::make_shared<PetMember>(target != nullptr ? *target : PetMember());
    slot_ = slot;
    root_ = WrapRetained(CSB_GF::csbLoadFullScreen(kLayout), false);
    if (root_)
        addChild(root_.get(), 100);
    const engine::Size win = PetBoxKit::winSize();
    if (engine::Node* background = PetBoxKit::slot(root_.get(), "background", kOwner))
        background->setContentSize(win);
    if (engine::Node* title = PetBoxKit::slot(root_.get(), "selectRaduzevLabelSlot", kOwner)) {
        if (engine::Label* label =
                PetBoxKit::bmLabel("font_maintopheader.fnt", PetBoxKit::tr("Select Raduzev")))
            title->addChild(label);
    }
    closeButton_ = PetBoxKit::replaceButton(root_.get(), "closeButton", kOwner);
    if (closeButton_)
        closeButton_->addClickEventListener([this](engine::Ref*) { onCloseClicked(); });

    // Every holder of this list sees the pick, as the pointer and not the contents is shared. When
    // the group is missing, a list of kSlots empty entries is registered, so entries may be null
    // and are tested before use.
    fodders_ = PetMemberGroup::Instance()->getGroup(PetBoostUpUI::kFodderGroup);
    if (!fodders_) {
        fodders_ = std::make_shared<PetList>(PetBoostUpUI::kSlots);
        PetMemberGroup::Instance()->setGroup(PetBoostUpUI::kFodderGroup, fodders_);
    }
    // The order matters: the layout reads the rows that buildRows() has just made.
    buildRows();
    layOutRows();
    PetBoxKit::listen(listeners_, BoostPetSelectorItemUI::kSelectedEvent, this,
                      [this](engine::CustomEvent* event) {
                          onRowSelected(static_cast<BoostPetSelectorItemUI*>(event->getUserData()));
                      });
    return true;
}

// Works on a copy of the fodder list, because adding the target to the shared one would give it an
// extra entry. The target is added only if no entry has the same box index.
void BoostPetSelectorUI::buildRows() {
    auto excluded = std::make_shared<PetList>(*fodders_);
    const bool targetListed = std::any_of(excluded->begin(), excluded->end(), [this](const auto& pet) {
        return pet && pet->IsPetBoxIndexSame(*target_);
    });
    if (!targetListed)
        excluded->push_back(target_);
    candidates_ = PetBox::getInstance()->selectPetArrNotInSelection(excluded);

    rows_->clear();
    // The slot's present pet is among the excluded ones, so it gets its own row here: first in the
    // list, already checked and listed once. An empty or invalid entry, or a slot outside the
    // list, gives no such row.
    if (slot_ >= 0 && slot_ < static_cast<int>(fodders_->size())) {
        const std::shared_ptr<PetMember>& current = (*fodders_)[static_cast<size_t>(slot_)];
        if (current && current->isValid()) {
            if (std::shared_ptr<BoostPetSelectorItemUI> row = BoostPetSelectorItemUI::Create(current)) {
                row->setSelected(true);
                selectedRow_ = row;
                rows_->push_back(row);
            }
        }
    }
    // Candidates must have the id of the target's first stage. If the target has id 23 and its
    // first stage is 21, only pets with id 21 get a row.
    const int line = PetMaster::Instance()->getPrimaryStagePetId(target_->getPetID());
    for (const std::shared_ptr<PetMember>& pet : *candidates_) {
        if (static_cast<int>(pet->getPetID()) != line)
            continue;
        if (std::shared_ptr<BoostPetSelectorItemUI> row = BoostPetSelectorItemUI::Create(pet))
            rows_->push_back(row);
    }
}

// With no rows there is neither a list nor a scroll view, and both pointers stay null.
void BoostPetSelectorUI::layOutRows() {
    if (rows_->empty())
        return;
    const engine::Size cell = rows_->front()->getContentSize();
    list_ = NodeList::Create(NodeList::FromTop);
    if (!list_)
        return;
    // Twelve rows give lines starting at 0, 5 and 10; the last one ends at min(12, 15) = 12 and
    // holds two. It still gets the width of five cells, so that short and full lines are equally
    // wide.
    for (size_t first = 0; first < rows_->size(); first += kRowsPerLine) {
        std::shared_ptr<NodeList> line = NodeList::Create(NodeList::FromLeft);
        if (!line)
            continue;
        line->setCustomContentSize(engine::Size(cell.width * kRowsPerLine, cell.height));
        const size_t last = std::min(rows_->size(), first + kRowsPerLine);
        for (size_t i = first; i < last; ++i)
            line->addChild((*rows_)[i].get());
        list_->addChild(line.get());
    }
    const engine::Size win = PetBoxKit::winSize();
    engine::Node* header = PetBoxKit::slot(root_.get(), "headerSize", kOwner);
    // The view takes the height below the header: a window 960 high with a header of 120 leaves
    // 840. Without a header node it fills the whole window.
    const float headerHeight = header != nullptr ? header->getContentSize().height : 0;
    scrollView_ = ScrollViewQM::Create();
    if (!scrollView_)
        return;
    scrollView_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scrollView_->setAnchorPoint(engine::Vec2::ZERO);
    scrollView_->setContentSize(engine::Size(win.width, win.height - headerHeight));
    scrollView_->setInnerContent(list_);
    if (engine::Node* holder = PetBoxKit::slot(root_.get(), "petScrollViewSlot", kOwner))
        holder->addChild(scrollView_.get());
    // Done after the content is set, since the top position depends on the content's height.
    scrollView_->jumpToTop();
}

void BoostPetSelectorUI::enableMenu() {
    // The meaning is inverted: the layer covers the chooser, so turning its touch off lets the
    // controls work again.
    PetBoxKit::setWidgetTouch(seekNodeByName(root_.get(), "touchDisableLayer"), false);
}

void BoostPetSelectorUI::disableMenu() {
    PetBoxKit::setWidgetTouch(seekNodeByName(root_.get(), "touchDisableLayer"), true);
}

void BoostPetSelectorUI::onRowSelected(BoostPetSelectorItemUI* row) {
    const auto mine =
        std::find_if(rows_->begin(), rows_->end(), [row](const auto& r) { return r.get() == row; });
    // Ignores rows of another chooser, as the event is not addressed, and any click after the
    // first while the closing delay runs.
    if (picked_ || mine == rows_->end())
        return;
    picked_ = true;
    disableMenu();
    for (const auto& r : *rows_)
        r->setTouchEnabled(false);
    GFAudio::playSound("buttonback.mp3");
    if (slot_ >= 0 && slot_ < static_cast<int>(fodders_->size())) {
        std::shared_ptr<PetMember>& entry = (*fodders_)[static_cast<size_t>(slot_)];
        const std::shared_ptr<PetMember>& pet = row->getPet();
        // Compared before the entry is overwritten. Picking the pet already in the slot leaves
        // changed_ false, but the chooser still closes and posts its event.
        if (!(entry && entry->IsPetBoxIndexSame(*pet))) {
            changed_ = true;
            entry = pet;
            row->setSelected(true);
            // The old row loses its mark only if it is a different one; otherwise the mark just
            // set would be taken off again.
            if (selectedRow_ && selectedRow_.get() != row)
                selectedRow_->setSelected(false);
            selectedRow_ = *mine;
        }
    }
    // The half second leaves the new check mark visible. The event is posted before the removal,
    // so its receivers can still read the slot and isChanged() from the chooser.
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kPickedSeconds), engine::CallFunc::create([this] {
                                     PetBoxKit::post(kSelectedEvent, this);
                                     PetBoxKit::removeLater(this);
                                 })));
}

void BoostPetSelectorUI::onCloseClicked() {
    disableMenu();
    PetBoxKit::removeLater(this);
    GFAudio::playSound("buttonback.mp3");
}
