/*
 * Fills a layout with one player's ranking row and looks the same player up in the current and
 * previous seasons held by ArenaManager. setUp stores the row and loads the layout first, parks
 * the panel above the screen and starts its slide, then fills the slots while touches are still
 * off. A missing row, layout or base makes setUp return false, while any other missing slot only
 * leaves its own part out. Closing sends the panel back up and removes the card at the end of that
 * slide.
 */
#include "social/ArenaProfileUI.h"

#include <string>

#include "data/PetMember.h"
#include "data/PetTrait.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "social/ArenaManager.h"
#include "social/ArenaRankData.h"
#include "social/ArenaSeasonData.h"
#include "social/ArenaUIKit.h"
#include "ui/ButtonQM.h"
#include "ui/UiKit.h"

using namespace UiKit;

namespace {

constexpr const char* kOwner = "ArenaProfileUI::setUp";
constexpr float kSlideSeconds = 0.2f;

// Accepts a null child, so callers can pass a newly made sprite or label without checking it
// first.
void addToSlot(engine::Node* root, const std::string& name, engine::Node* child) {
    engine::Node* target = slot(root, name, kOwner);
    if (target != nullptr && child != nullptr)
        target->addChild(child);
}

// "Rank %d", or "--" when the player has no rank there.
std::string rankText(int rank) {
    // Only 0 counts as unranked, so 12 gives the rank text with 12 in it and 0 gives the dashes.
    return rank != 0 ? fill(tr("Rank %d"), rank) : "--";
}

// Two lines of a caption in their slot.
void addCaption(engine::Node* root, const char* slotName, const char* first, const char* second) {
    engine::Node* target = slot(root, slotName, kOwner);
    if (target == nullptr)
        return;
    // Heights relative to the slot's origin: the first line sits 9 above it and the second 6
    // below, 15 apart.
    const float ys[] = {9, -6};
    const char* lines[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        if (engine::Label* line = bmLabel("font_simplebrown.fnt", tr(lines[i]))) {
            line->setPosition(0, ys[i]);
            target->addChild(line);
        }
    }
}

}  // namespace

std::shared_ptr<ArenaProfileUI> ArenaProfileUI::Create(std::shared_ptr<ArenaRankData> row) {
    return createShared<ArenaProfileUI>(std::move(row));
}

bool ArenaProfileUI::setUp(std::shared_ptr<ArenaRankData> row) {
    if (!row)
        return false;
    // The parameter is empty after this move, so everything below reads row_.
    row_ = std::move(row);
    setName("ArenaProfileUI");
    layout_ = addLayout(this, kLayoutFile, kOwner);
    if (!layout_)
        return false;
    addAtlas("popup.plist");
    addAtlas("petboxUI.plist");

    ArenaManager* manager = ArenaManager::Instance();
    const std::shared_ptr<ArenaSeasonData> current = manager->getCurrentSeason();
    // Stays null when there is no current season, when it has no all-players list, or when no row
    // there has this player's FBIdFromParse. All three cases count as not ranked now.
    const std::shared_ptr<ArenaRankData> currentRow =
        current && current->allPlayers ? current->allPlayers->findByFBIdFromParse(row_->FBIdFromParse)
                                       : nullptr;
    // A player who is in the list with rank 0 is treated like one who is not in it.
    const bool rankedNow = currentRow && currentRow->Rank != 0;

    // Both slides move this node and read its height, so the card cannot go on without it.
    base_ = WrapRetained(slot(layout_.get(), "Base", kOwner), false);
    if (!base_)
        return false;
    close_ = replaceButton(layout_.get(), "CloseButton", kOwner);
    if (close_)
        close_->addClickEventListener([this](engine::Ref*) { onCloseClicked(); });
    const engine::Size win = winSize();
    // Start point one full panel height above the top edge. With a window 640 high and a panel 400
    // high, y is 1040, which keeps the panel out of sight.
    const engine::Vec2 above(win.width / 2, win.height + base_->getContentSize().height);
    base_->setPosition(above);
    // Touches stay off until the last step of the sequence below turns them on, about 0.5 seconds
    // later (0.1 wait, 0.2 slide, 0.2 wait). Until then Close cannot start its own slide against
    // this one.
    setBaseTouchable(false);
    base_->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.1f),
                                 engine::EaseBackOut::create(engine::MoveTo::create(
                                     kSlideSeconds, engine::Vec2(win.width / 2, win.height / 2))),
                                 engine::DelayTime::create(kSlideSeconds),
                                 engine::CallFunc::create([this] { setBaseTouchable(true); })));

    if (engine::Node* nameSlot = slot(layout_.get(), "NameLabelSlot", kOwner)) {
        engine::Label* name = bmLabel("font_simplebrownmed.fnt", row_->FBName);
        if (name != nullptr) {
            name->setName("name");
            name->setAnchorPoint(engine::Vec2(0, 0.5f));
            nameSlot->addChild(name);
            // The row's own rank, shown only while the player is ranked in the current season.
            engine::Label* rank =
                rankedNow ? bmLabel("font_blackoutlinewhite.fnt", rankText(row_->Rank)) : nullptr;
            if (rank != nullptr) {
                rank->setName("rank");
                rank->setAnchorPoint(engine::Vec2(0, 0.5f));
                // The content width does not include the label's scale, so it is multiplied in
                // before the gap of 10 is added. A name 120 wide at scale 0.5 puts the rank at x =
                // 70; both labels are anchored at their left edge for this.
                rank->setPosition(name->getContentSize().width * name->getScaleX() + 10, 0);
                nameSlot->addChild(rank);
            }
        }
    }

    addToSlot(layout_.get(), "PetLeaderIcon", ArenaUIKit::leaderPetSprite(*row_));
    addToSlot(layout_.get(), "AvatarIconSlot", ArenaUIKit::avatarSprite(*row_));
    if (engine::Label* floor = bmLabel("font_simplebrownmed.fnt", fill(tr("Trial %d"), row_->Floor))) {
        floor->setScale(0.85f);
        addToSlot(layout_.get(), "FloorLabelSlot", floor);
    }

    addCaption(layout_.get(), "BestSeasonLabelSlot", "Best", "Season");
    addCaption(layout_.get(), "PreviousSeasonLabelSlot", "Previous", "Season");
    addCaption(layout_.get(), "ConqueredLabelSlot", "Total Trials", "Conquered");

    const std::shared_ptr<ArenaSeasonData> previous = manager->getPreviousSeason();
    // The previous rank comes from last season's list and not from row_. Without a match 0 is
    // passed to rankText, which shows the dashes.
    const std::shared_ptr<ArenaRankData> previousRow =
        previous && previous->allPlayers ? previous->allPlayers->findByFBIdFromParse(row_->FBIdFromParse)
                                         : nullptr;
    addToSlot(layout_.get(), "BestSeasonRankTextSlot",
              bmLabel("font_blackoutlinewhite.fnt", rankText(row_->BestSeasonRank)));
    addToSlot(layout_.get(), "PreviousSeasonRankTextSlot",
              bmLabel("font_blackoutlinewhite.fnt", rankText(previousRow ? previousRow->Rank : 0)));
    addToSlot(layout_.get(), "ConqueredTextSlot",
              bmLabel("font_blackoutlinewhite.fnt", std::to_string(row_->Conquered)));

    const PlayerStatus* status = row_->playerStatus.get();
    if (status != nullptr && status->Team) {
        for (const std::shared_ptr<PetMember>& pet : *status->Team) {
            if (!pet || !pet->isValid())
                continue;
            // The pet's type chooses the slot: type 3 goes to TeamMemberSlot3 and its trait to
            // TeamMemberTraitSlot3. Types outside 1 to 6 are skipped before a slot name is built
            // from them.
            const int colour = static_cast<int>(pet->getType());
            if (colour < 1 || colour > 6)
                continue;
            const std::string number = std::to_string(colour);
            addToSlot(layout_.get(), "TeamMemberSlot" + number,
                      engine::Sprite::create("pets/" + std::to_string(pet->getPetID()) + ".png"));
            const std::shared_ptr<PetTraitMember> trait =
                PetTrait::Instance()->getPetTraitMemberPtrById(pet->TraitID);
            // A pet whose trait is unknown or has no icon still shows its picture.
            if (trait && !trait->TraitIcon.empty())
                addToSlot(layout_.get(), "TeamMemberTraitSlot" + number, frameSprite(trait->TraitIcon));
        }
    }
    return true;
}

void ArenaProfileUI::setBaseTouchable(bool touchable) {
    // base_ is held as a plain Node, so it is switched only if it really is a Widget. Close is
    // switched separately and may be absent.
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(base_.get()))
        widget->setEnabled(touchable);
    if (close_)
        close_->setTouchEnabled(touchable);
}

void ArenaProfileUI::onCloseClicked() {
    // Turned off at once so that a second tap cannot start the slide again. close_ is set here,
    // because this handler is attached only to an existing button.
    close_->setTouchEnabled(false);
    play("buttonback.mp3");
    const engine::Size win = winSize();
    const engine::Vec2 above(win.width / 2, win.height + base_->getContentSize().height);
    // Ends whatever is left of the opening sequence, so that it cannot move the panel or enable
    // touches during the closing slide.
    base_->stopAllActions();
    base_->runAction(
        engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(kSlideSeconds, above)),
                                 engine::DelayTime::create(kSlideSeconds), engine::CallFunc::create([this] {
                                     // Removal can drop the last outside reference to the card
                                     // while this callback is still running, so keep holds it
                                     // until the callback returns.
                                     engine::RefPtr<ArenaProfileUI> keep(this);
                                     removeFromParent();
                                 })));
}
