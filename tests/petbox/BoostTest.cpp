// Boosting: the fodder chooser's candidates, the fodder slots and their total, the boost itself with
// the box renumbered between releases, and the card replaying the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PetCardFixture.h"
#include "data/PetMemberGroup.h"
#include "engine/ui/LoadingBar.h"
#include "petbox/BoostPetSelectorItemUI.h"
#include "petbox/BoostPetSelectorUI.h"
#include "petbox/PetBoostUpUI.h"
#include "ui/ButtonQM.h"

namespace {

constexpr float kPanelIn = 0.4f;
constexpr float kPicked = 0.6f;

// Drives a boost through the taps a player makes: openPanel goes from the card to the boost panel,
// openChooser from a fodder slot to its chooser, and pick makes one whole choice.
class BoostTest : public PetCardFixture {
protected:
    // Gives null when no card opens, so callers assert the result before they use it.
    PetBoostUpUI* openPanel(const PetMember& target) {
        PetDetail* card = openCard(target, PetDetail::ModePetBox);
        if (card == nullptr)
            return nullptr;
        tapNode(cardNode("boostUpButton"));
        runFor(kPanelIn);
        return card->getBoostPanel();
    }
    // The chooser is there right after the tap, without a wait. The panel keeps it even once it is
    // off the screen, which is why a test can still ask it for its parent.
    BoostPetSelectorUI* openChooser(PetBoostUpUI* panel, int slot) {
        tapNode(panel->getFodderButton(slot));
        return panel->getSelector();
    }
    // Box indexes in the order shown, so a comparison covers both which pets are offered and how
    // they are sorted.
    static std::vector<int> rowIndexes(const BoostPetSelectorUI* chooser) {
        std::vector<int> out;
        for (const auto& row : chooser->getRows())
            out.push_back(row->getPet()->getPetBoxIndex());
        return out;
    }
    // Picks the row showing the box pet of that index and waits for the chooser to go.
    void pick(PetBoostUpUI* panel, int slot, int boxIndex) {
        BoostPetSelectorUI* chooser = openChooser(panel, slot);
        // An ASSERT in a helper leaves only the helper, so the calling test goes on with the slot
        // unfilled.
        ASSERT_NE(chooser, nullptr);
        for (const auto& row : chooser->getRows()) {
            if (row->getPet()->getPetBoxIndex() == boxIndex) {
                tapNode(row->getButton());
                runFor(kPicked);
                // Return at once: the tap closes the chooser, and its rows are not to be walked
                // any further.
                return;
            }
        }
        ADD_FAILURE() << "no row for box pet " << boxIndex;
    }
};

}  // namespace

TEST_F(BoostTest, TheChooserOffersOnlyOtherFirstStagePetsOfTheLine) {
    // This 900 matches the line, but it stands in the team and not in the box, so it must not be
    // offered.
    putInTeam({900});
    // 0 target, 1 and 3 of the line's first stage, 2 another line, 4 the line's second stage.
    for (int id : {900, 900, 909, 900, 901})
        box()->addPetToPetBoxById(id);
    PetBoostUpUI* panel = openPanel(box()->getPetArr()[0]);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTotalLabel()->getString(), "+0 Gem EXP");
    EXPECT_FALSE(panel->getLevelUpButton()->isTouchEnabled());
    EXPECT_EQ(panel->getLevelUpButton()->getColor(), engine::Color3B(128, 128, 128));
    // The panel and the group registry return the same group object, so a pick is seen through
    // both.
    EXPECT_EQ(PetMemberGroup::Instance()->getGroup(PetBoostUpUI::kFodderGroup), panel->getFodders());

    BoostPetSelectorUI* chooser = openChooser(panel, 0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(rowIndexes(chooser), (std::vector<int>{1, 3}))
        << "not the target, other lines, later stages or team pets";
    tapNode(chooser->getRows()[1]->getButton());
    EXPECT_TRUE(chooser->isChanged());
    runFor(kPicked);
    EXPECT_EQ(panel->getSelector()->getParent(), nullptr) << "the chooser goes after its pick";
    EXPECT_EQ((*panel->getFodders())[0]->getPetBoxIndex(), 3);
    EXPECT_TRUE(panel->getLevelUpButton()->isTouchEnabled());
    EXPECT_EQ(panel->getLevelUpButton()->getColor(), engine::Color3B(255, 255, 255));
    const unsigned worth = box()->getPetArr()[3].getAsFeedGems();
    EXPECT_EQ(panel->getTotalLabel()->getString(), "+" + std::to_string(worth) + " Gem EXP");
    EXPECT_FALSE(seekNodeByName(panel->getRoot(), "addtxtSprite_0")->isVisible());

    // Slot 0 holds pet 3, so {1, 3} shrinks to {1} for this slot.
    chooser = openChooser(panel, 1);
    EXPECT_EQ(rowIndexes(chooser), std::vector<int>{1})
        << "a pet chosen for another slot is not offered again";
    tapNode(chooser->getCloseButton());
    EXPECT_EQ(chooser->getParent(), nullptr);
    EXPECT_FALSE((*panel->getFodders())[1]) << "closing leaves the slot as it was";

    chooser = openChooser(panel, 0);
    EXPECT_EQ(rowIndexes(chooser), (std::vector<int>{3, 1})) << "the slot's own pet comes first, selected";
    EXPECT_TRUE(chooser->getRows()[0]->isSelected());
    tapNode(chooser->getRows()[0]->getButton());
    EXPECT_FALSE(chooser->isChanged()) << "picking the slot's own pet changes nothing";
}

TEST_F(BoostTest, FiveFodderPetsAreReleasedOneByOneAndTheTargetEatsTheirWorth) {
    for (int i = 0; i < 6; ++i)
        box()->addPetToPetBoxById(900);
    box()->addPetToPetBoxById(909);
    // A copy: changing CardLevel here does nothing to the box until updatePetData writes the pet
    // back.
    std::vector<PetMember> pets = box()->getPetArr();
    for (size_t i = 1; i <= 5; ++i) {
        pets[i].CardLevel = 2;  // worth 75 each
        box()->updatePetData(pets[i]);
    }
    PetBoostUpUI* panel = openPanel(box()->getPetArr()[0]);
    ASSERT_NE(panel, nullptr);
    // Slot 0 takes box pet 5 and slot 4 box pet 1; five at 75 give the 375 below.
    for (int slot = 0; slot < 5; ++slot)
        pick(panel, slot, 5 - slot);
    EXPECT_EQ(panel->getFodderGemTotal(), 375u);

    EventLog events({PetBoostUpUI::kEatGemsEvent, PetBoostUpUI::kCardLevelUpEvent,
                     PetBoostUpUI::kBoostedPetEvent, PetDetail::kModifiedPetEvent});
    tapNode(panel->getLevelUpButton());
    runFor(0.4f);
    EXPECT_EQ(boxIds(), (std::vector<int>{900, 909})) << "each release found its pet after the renumbering";
    EXPECT_EQ(box()->getPetArr()[0].CardLevel, 3);
    EXPECT_EQ(box()->getPetArr()[0].CardCurrent, 0u);
    EXPECT_EQ(events.count(PetDetail::kModifiedPetEvent), 1u) << "the card reports the changed pet";
    // The card's own event is only counted, above; it is taken out so that its place among the
    // three panel events does not matter.
    events.posted.erase(std::remove(events.posted.begin(), events.posted.end(), PetDetail::kModifiedPetEvent),
                        events.posted.end());
    EXPECT_EQ(events.posted,
              (std::vector<std::string>{PetBoostUpUI::kEatGemsEvent, PetBoostUpUI::kCardLevelUpEvent,
                                        PetBoostUpUI::kBoostedPetEvent}));
    EXPECT_EQ(card_->getBoostPanel(), nullptr) << "the card removes the panel";
    EXPECT_EQ(card_->getPetMember().CardLevel, 3);

    // Two card levels: the bar fills and a "Level Up!" rises for each, then "Max Level".
    auto levelUps = [this] {
        size_t n = 0;
        for (engine::Node* child : cardNode("petSlot")->getChildren())
            n += child->getName() == "levelUpLabel" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(levelUps(), 0u) << "the bar fills first";
    // Measured from the tap: no label at 0.4 s, one at 0.95 s, two at 1.45 s and "Max Level" by
    // 2.45 s. The first label must still be up at 1.45 s to be counted.
    runFor(0.55f);
    EXPECT_EQ(levelUps(), 1u);
    EXPECT_EQ(card_->getCardLevelLabel()->getString(), "Lv 2");
    runFor(0.5f);
    EXPECT_EQ(levelUps(), 2u);
    EXPECT_EQ(card_->getCardLevelLabel()->getString(), "Lv 3");
    runFor(1.0f);
    EXPECT_EQ(card_->getCaptionLabel()->getString(), "Max Level");
    EXPECT_FLOAT_EQ(card_->getPercentageBar()->getPercent(), 100);
    EXPECT_FALSE(shown("boostUpButton"));
    EXPECT_TRUE(card_->isMenuEnabled());

    // Reads the box from disk again, so what follows checks the saved pets and not those in
    // memory.
    box()->loadPetArr();
    EXPECT_EQ(boxIds(), (std::vector<int>{900, 909})) << "saved";
    EXPECT_EQ(box()->getPetArr()[0].CardLevel, 3);
}

TEST_F(BoostTest, ABoostedLeaderIsTheLeaderAsBoosted) {
    putInTeam({900});
    const PetMember leader = box()->getTeamMember(0);
    // The leader is a separate copy of the team pet, so a boost of the pet has to be carried over
    // to it.
    PetLeader::Instance()->SetLeader(std::make_shared<PetMember>(leader), true);
    box()->addPetToPetBoxById(900);
    // openPanel opens the card in box mode, so the team card and its panel are opened by hand.
    PetDetail* card = openCard(leader, PetDetail::ModePetTeam);
    ASSERT_NE(card, nullptr);
    tapNode(cardNode("boostUpButton"));
    runFor(kPanelIn);
    PetBoostUpUI* panel = card->getBoostPanel();
    ASSERT_NE(panel, nullptr);
    pick(panel, 0, 0);
    tapNode(panel->getLevelUpButton());
    runFor(0.4f);
    const PetMember boosted = box()->getTeamMember(0);
    // Shows that the boost did something; otherwise an unchanged leader would pass the comparisons
    // below.
    ASSERT_GT(boosted.CardCurrent + boosted.CardLevel, leader.CardCurrent + leader.CardLevel);
    const std::shared_ptr<PetMember> now = PetLeader::Instance()->GetLeader();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->CardLevel, boosted.CardLevel);
    EXPECT_EQ(now->CardCurrent, boosted.CardCurrent);
    EXPECT_TRUE(PetLeader::Instance()->IsLeader(boosted));
    PetLeader::Instance()->loadJson();
    EXPECT_EQ(PetLeader::Instance()->GetLeader()->CardCurrent, boosted.CardCurrent) << "saved";
}

TEST_F(BoostTest, ABoostWithinTheCardLevelOnlyMovesTheBar) {
    box()->addPetToPetBoxById(900);
    box()->addPetToPetBoxById(900);
    // The target is pet 1 and its fodder pet 0, so releasing the fodder moves the target to index
    // 0.
    PetBoostUpUI* panel = openPanel(box()->getPetArr()[1]);
    ASSERT_NE(panel, nullptr);
    pick(panel, 2, 0);
    EventLog events(
        {PetBoostUpUI::kEatGemsEvent, PetBoostUpUI::kCardLevelUpEvent, PetBoostUpUI::kBoostedPetEvent});
    tapNode(panel->getLevelUpButton());
    runFor(0.4f);
    EXPECT_EQ(events.posted,
              (std::vector<std::string>{PetBoostUpUI::kEatGemsEvent, PetBoostUpUI::kBoostedPetEvent}));
    ASSERT_EQ(box()->petArrSize(), 1u);
    EXPECT_EQ(box()->getPetArr()[0].CardLevel, 1);
    EXPECT_EQ(box()->getPetArr()[0].CardCurrent, 30u);
    runFor(1.0f);
    // 30 gems fill half the bar, so level 1 takes 60; no level is gained and no level-up event
    // comes.
    EXPECT_FLOAT_EQ(card_->getPercentageBar()->getPercent(), 50);
    EXPECT_EQ(card_->getAmountLabel()->getString(), "30");
    EXPECT_EQ(card_->getCardLevelLabel()->getString(), "Lv 1");
    EXPECT_TRUE(card_->isMenuEnabled());
}
