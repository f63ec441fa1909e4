// The pet box's grid: the box pets in rows of five, then empty slots up to the rows bought, the
// items kept across redraws by the pet they show, and the fade after a change.
#include <algorithm>
#include <cmath>

#include "PlayerInfo.h"
#include "data/PetBox.h"
#include "engine/actions/actions.h"
#include "engine/ui/Widget.h"
#include "petbox/PetBoxHeader.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetBoxScreen.h"
#include "petbox/PetBoxScreenItem.h"
#include "ui/ButtonQM.h"
#include "ui/ScrollViewQM.h"

namespace {

constexpr float kGridTop = 28;

}  // namespace

int PetBoxScreen::rowsFor(size_t pets) {
    // Rounds up, so a partly filled row counts: with five columns, 11 pets need 3 rows and 0 pets
    // need none.
    return static_cast<int>(std::ceil(static_cast<double>(pets) / kColumns));
}

// Linear search; the first entry with the same cell wins, and null means that no item shows that
// pet.
std::shared_ptr<PetBoxScreenItem> PetBoxScreen::findByCell(const ItemMap& items,
                                                           const PetBoxIndexCell& cell) {
    for (const auto& entry : items) {
        if (entry.first.isSameCell(cell))
            return entry.second;
    }
    return nullptr;
}

std::shared_ptr<PetBoxScreenItem> PetBoxScreen::makeEmptyItem(int index) {
    PetMember none;
    return PetBoxScreenItem::Create(none, index);
}

float PetBoxScreen::getItemPosX(int column) const {
    // Centres the block of columns and returns the middle of a cell. With a 320 wide window and 60
    // wide items the side margin is 10, so column 0 sits at 40 and column 4 at 280.
    const float width = PetBoxKit::winSize().width;
    return (width - kColumns * itemSize_.width) / 2 + (static_cast<float>(column) + 0.5f) * itemSize_.width;
}

float PetBoxScreen::getItemPosY(int row) const {
    // Rows count downwards while y grows upwards, so the offset is taken from the container's top.
    // With 80 high items, row 0 is centred 68 below it. The result depends on the current content
    // height and is stale once that changes.
    const float height = gridContainer_ ? gridContainer_->getContentSize().height : 0;
    return height - ((static_cast<float>(row) + 0.5f) * itemSize_.height + kGridTop);
}

void PetBoxScreen::drawOrderedDataToItems(std::vector<PetMember>& pets) {
    if (!gridContainer_)
        return;
    const size_t n = PetBox::getInstance()->petArrSize();
    const unsigned spaces = PlayerInfo::getInstance()->getNumOfPetBoxSpaces();
    // Pets are shown even beyond the rows bought: 12 pets with 2 rows bought still give 3 rows.
    const int rows = std::max(rowsFor(n), static_cast<int>(PlayerInfo::getInstance()->getNumOfPetBoxRows()));
    gridRows_ = rows;
    const float width = PetBoxKit::winSize().width;
    // Must come before any item is placed, because getItemPosY() reads this height. It leaves one
    // row for the add-row button and three more below it: 4 rows of 80 high items give 400 + 240 +
    // 28 = 668.
    gridContainer_->setContentSize(
        engine::Size(width, std::trunc(itemSize_.height * static_cast<float>(rows + 1)) +
                                std::trunc(itemSize_.height * 3) + kGridTop));

    ItemMap old;
    // Items that are used again are taken out of old during the loop, so what is left there at the
    // end shows pets that are gone from the grid.
    old.swap(petItems_);
    size_t usedEmpty = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int i = r * kColumns + c;
            std::shared_ptr<PetBoxScreenItem> item;
            // The count comes from the box but the pets from the argument, so both bound the
            // index.
            if (static_cast<size_t>(i) < n && static_cast<size_t>(i) < pets.size()) {
                PetMember& pet = pets[static_cast<size_t>(i)];
                item = findByCell(old, pet.petBoxIndex);
                if (item) {
                    if (item->getParent() == nullptr)
                        gridContainer_->addChild(item.get());
                    // A pet changed on its card shows its new look.
                    item->setShowingPet(pet);
                } else {
                    item = PetBoxScreenItem::Create(pet, i);
                    if (item)
                        gridContainer_->addChild(item.get());
                }
                if (!item)
                    continue;
                item->setIndex(i);
                // Keeps one entry per cell, so later lookups stay unambiguous.
                if (!findByCell(petItems_, pet.petBoxIndex))
                    petItems_.emplace_back(pet.petBoxIndex, item);
                // Without this the cleanup after the loop would detach an item that was just
                // placed. The local pointer keeps the item alive meanwhile.
                old.erase(std::remove_if(old.begin(), old.end(),
                                         [&item](const auto& entry) { return entry.second == item; }),
                          old.end());
            } else if (usedEmpty < emptyItems_.size()) {
                // Empty items have no identity, so they are handed out in order and made only when
                // the pool runs short.
                item = emptyItems_[usedEmpty++];
                if (item->getParent() == nullptr)
                    gridContainer_->addChild(item.get());
                item->setIndex(i);
            } else {
                item = makeEmptyItem(i);
                if (!item)
                    continue;
                emptyItems_.push_back(item);
                ++usedEmpty;
                gridContainer_->addChild(item.get());
            }
            // A slide started by animateNewRow() could still be moving the item and would push it
            // off the position set next.
            item->stopAllActions();
            item->setPosition(getItemPosX(c), getItemPosY(r));
            // Indexes start at 0: with 20 spaces, item 19 looks normal and item 20 is the first
            // half-transparent one.
            item->setIsUsingOverPetSpace(static_cast<unsigned>(i) >= spaces);
        }
    }
    if (addRowButton_) {
        addRowButton_->stopAllActions();
        // The button takes the first column of the row just below the last one.
        addRowButton_->setPosition(getItemPosX(0), getItemPosY(rows));
    }
    for (const auto& entry : old)
        entry.second->removeFromParent();
    for (size_t i = usedEmpty; i < emptyItems_.size(); ++i)
        emptyItems_[i]->removeFromParent();
    // usedEmpty never exceeds the size, so this only drops the detached surplus and adds no null
    // entries.
    emptyItems_.resize(usedEmpty);
    if (scrollView_)
        scrollView_->setInnerContainerSize(gridContainer_->getContentSize());
}

std::vector<std::shared_ptr<PetBoxScreenItem>> PetBoxScreen::getPetItems() const {
    std::vector<std::shared_ptr<PetBoxScreenItem>> items;
    for (const auto& entry : petItems_)
        items.push_back(entry.second);
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a->getIndex() < b->getIndex(); });
    return items;
}

void PetBoxScreen::refreshPetBox() {
    if (!scrollView_)
        return;
    // Read before the redraw, which changes the inner size that the scroll position relates to.
    const float y = scrollView_->getInnerContainerPosition().y;
    std::vector<PetMember> pets = PetBox::getInstance()->getPetArr();
    drawOrderedDataToItems(pets);
    // The inner position runs from this negative limit at the bottom to 0. With a 400 high view
    // and 668 high content the limit is -268, so a saved -300 becomes -268. If the content is
    // shorter than the view, the outer min yields 0.
    const float lowest = scrollView_->getContentSize().height - scrollView_->getInnerContainerSize().height;
    scrollView_->jumpToDestination(engine::Vec2(0, std::min(0.0f, std::max(lowest, y))));
}

void PetBoxScreen::showPetBoxAnim() {
    if (header_ != nullptr)
        header_->disableMenu();
    if (!gridContainer_)
        return;
    // The grid takes no input for 0.6 seconds: 0.3 of fade and 0.3 of wait.
    gridContainer_->setOpacity(0);
    gridContainer_->setEnabled(false);
    // Overlapping runs each finish: every disable of the header gets its enable.
    gridContainer_->runAction(engine::Sequence::create(
        engine::FadeTo::create(0.3f, 255), engine::DelayTime::create(0.3f), engine::CallFunc::create([this] {
            gridContainer_->setEnabled(true);
            if (header_ != nullptr)
                header_->enableMenu();
        })));
}
