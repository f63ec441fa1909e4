/*
 * Builds one list row by lifting the Base node out of its layout file and hanging a button, labels
 * and pictures on it. The row takes its size from Base, and the button covering its centre reports
 * a tap by posting an event that carries the row itself. Missing data, Base or button makes setUp
 * return false; a missing slot or picture only leaves a gap.
 */
#include "social/ArenaRankingListItemUI.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "social/ArenaRankData.h"
#include "social/ArenaRankingListUI.h"
#include "social/ArenaUIKit.h"
#include "social/FBInfo.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/UiKit.h"

using namespace UiKit;

namespace {

constexpr const char* kOwner = "ArenaRankingListItemUI::setUp";

void addToSlot(engine::Node* base, const char* name, engine::Node* child) {
    engine::Node* target = slot(base, name, kOwner);
    if (target != nullptr && child != nullptr)
        target->addChild(child);
}

engine::Label* label(const char* font, const std::string& text, float scale, const engine::Vec2& anchor) {
    // A null label is returned as it is, since addToSlot ignores it.
    engine::Label* made = bmLabel(font, text);
    if (made != nullptr) {
        made->setScale(scale);
        made->setAnchorPoint(anchor);
    }
    return made;
}

}  // namespace

std::shared_ptr<ArenaRankingListItemUI> ArenaRankingListItemUI::Create(std::shared_ptr<ArenaRankData> row,
                                                                       int rank) {
    return createShared<ArenaRankingListItemUI>(std::move(row), rank);
}

const char* ArenaRankingListItemUI::rankBaseFrame(int rank) {
    // The bands include both ends: 5 is gold, 6 and 20 are silver, 21 and 50 bronze. Rank 51 and
    // anything below 1 get the normal frame.
    if (rank >= 1 && rank <= 5)
        return "base_goldrank.png";
    if (rank >= 6 && rank <= 20)
        return "base_silverrank.png";
    if (rank >= 21 && rank <= 50)
        return "base_bronzerank.png";
    return "base_normalrank.png";
}

bool ArenaRankingListItemUI::setUp(std::shared_ptr<ArenaRankData> row, int rank) {
    if (!row)
        return false;
    row_ = std::move(row);
    rank_ = rank;
    setName("ArenaRankingListItemUI");
    addAtlas("popup.plist");
    engine::Node* root = CSB_GF::csbLoadNode(kLayoutFile);
    engine::Node* base = seekNodeByName(root, "Base");
    if (base == nullptr) {
        engine::log("%s Error: %s has no Base", kOwner, kLayoutFile);
        return false;
    }
    // base_ takes hold of the node before it leaves its parent, because the parent's own reference
    // ends with the removal.
    base_ = WrapRetained(base, false);
    base->removeFromParentAndCleanup(false);
    addChild(base, 3);
    // The row itself has no size of its own until it takes over that of Base.
    setContentSize(base->getContentSize());
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size size = base->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);

    // Empty when the player is not connected. The check below then marks no row, not even one
    // whose own id is empty.
    const std::string ownId = FBInfo::getIsFBConnect() ? FBInfo::Instance()->getId() : "";
    if (!ownId.empty() && row_->FBIdFromParse == ownId) {
        if (engine::Sprite* self = frameSprite("base_underself.png")) {
            self->setName("underSelf");
            self->setPosition(centre);
            // Placed at depth 1, beneath the rank button at 2.
            base->addChild(self, 1);
        }
    }

    button_ = WrapRetained(
        ButtonQM::create(rankBaseFrame(rank_), "", "", engine::ui::Widget::TextureType::FRAME), false);
    if (!button_)
        return false;
    button_->setName("rankButton");
    button_->setPosition(centre);
    button_->setPressedActionEnabled(false);
    // Lets a touch go on to the scroll view, which a drag starting on a row depends on.
    button_->setSwallowTouches(false);
    button_->addClickEventListener([this](engine::Ref*) {
        // The row passes its own address, which the list compares with the rows it is showing.
        post(ArenaRankingListUI::kEventOpenProfile, this);
        play("buttonpress.mp3");
    });
    base->addChild(button_.get(), 2);

    const engine::Vec2 middle(0.5f, 0.5f);
    const engine::Vec2 right(1, 0.5f);
    // The number comes from the row's stored Rank, whereas the base frame and the crown use rank_,
    // the position given by the list.
    addToSlot(base, "RankTextSlot", label("font_blacktopheader.fnt", std::to_string(row_->Rank), 1, middle));
    addToSlot(base, "FloorLabelSlot", label("font_blacktopheader.fnt", tr("Trial"), 0.7f, middle));
    addToSlot(base, "FloorTextSlot",
              label("font_blacktopheader.fnt", std::to_string(row_->Floor), 0.7f, middle));
    // Anchored on the right, so a longer name grows to the left from its slot.
    addToSlot(base, "NameTextSlot", label("font_simplebrownmed.fnt", row_->FBName, 1, right));
    addToSlot(base, "ScoreLabelSlot", label("font_simplebrownmed.fnt", tr("Score"), 0.8f, middle));
    addToSlot(base, "ScoreTextSlot",
              label("font_simplebrownmed.fnt", std::to_string(row_->Score), 0.8f, right));

    addToSlot(base, "PetLeaderIconSlot", ArenaUIKit::leaderPetSprite(*row_));
    engine::Sprite* avatar = ArenaUIKit::avatarSprite(*row_);
    // The crown is hung on the avatar, so it moves and scales with it.
    ArenaUIKit::addCrown(avatar, rank_);
    addToSlot(base, "AvatarIconSlot", avatar);
    return true;
}
