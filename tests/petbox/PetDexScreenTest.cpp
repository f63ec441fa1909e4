// The collection log: every kind in a grid of five columns, seen kinds with picture, name and a detail
// card, unseen ones dark and nameless.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PetBoxFixture.h"
#include "data/PetDex.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextField.h"
#include "petbox/PetBlastAreaUI.h"
#include "petbox/PetDexDetailUI.h"
#include "petbox/PetDexItemUI.h"
#include "petbox/PetDexUI.h"
#include "ui/ButtonQM.h"
#include "ui/ScrollViewQM.h"

namespace {

// Builds the collection log over the test box and checks the grid layout, the seen state of its
// cells and the detail card. Pets go into the box before openDex, because the log takes in what is
// owned as it opens. Cells are then found by id among the children of the scroll content, and the
// button of a seen cell leads to the detail card. While that card is open the grid is disabled,
// and its closed event marks the point where the grid works again. Callers have to hold on to the
// pointer from openDex while they use cells or cards taken from it.
class PetDexScreenTest : public PetBoxFixture {
protected:
    std::shared_ptr<PetDexUI> openDex() {
        std::shared_ptr<PetDexUI> dex = PetDexUI::Create();
        // Not fatal, since ASSERT macros need a function returning void. A failed creation comes
        // back as null, so each caller asserts the result again.
        EXPECT_TRUE(dex);
        if (dex)
            scene->addChild(dex.get());
        runFor(0.05f);
        return dex;
    }
    static PetDexItemUI* cellOf(const PetDexUI* dex, int id) {
        for (engine::Node* child : dex->getContent()->getChildren()) {
            auto* cell = dynamic_cast<PetDexItemUI*>(child);
            if (cell != nullptr && cell->getId() == id)
                return cell;
        }
        return nullptr;
    }
    // Whether the card's rarity slot shows the frame.
    static testing::AssertionResult showsRarity(PetDexDetailUI* card, const char* frame) {
        engine::Node* slot = seekNodeByName(card->getRoot(), "raritySlot");
        // Checked before at(0), which needs at least one child. Each failure carries its own
        // message, so an empty slot and a wrong picture can be told apart.
        if (slot == nullptr || slot->getChildren().empty())
            return testing::AssertionFailure() << "no rarity picture";
        auto* rarity = dynamic_cast<engine::Sprite*>(slot->getChildren().at(0));
        if (rarity == nullptr ||
            !rarity->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)))
            return testing::AssertionFailure() << "the rarity picture is not " << frame;
        return testing::AssertionSuccess();
    }
};

}  // namespace

TEST_F(PetDexScreenTest, EveryKindHasACellInIdOrderFiveToARow) {
    std::shared_ptr<PetDexUI> dex = openDex();
    ASSERT_TRUE(dex);
    // Taken from the table rather than written as a number, so the test holds when kinds are
    // added.
    const int kinds = static_cast<int>(PetMaster::Instance()->Size());
    EXPECT_EQ(dex->getNumberOfKinds(), kinds);
    // Adding 4 before the integer division rounds up: 10 kinds give 14 / 5 = 2 rows, 11 give 15 /
    // 5 = 3.
    EXPECT_EQ(dex->getNumberOfRows(), (kinds + 4) / 5);
    // Side 58 on a 320 window; rows 88 apart, columns 63.
    const float top = static_cast<float>(dex->getNumberOfRows() + 3) * 88;
    // The content is three row heights taller than its rows: 3 rows would give 6 * 88 = 528.
    EXPECT_EQ(dex->getContent()->getContentSize(), engine::Size(320, top));
    const struct {
        int i;
        float x;
        float y;
    } cells[] = {{0, 63, top - 14}, {4, 315, top - 14}, {5, 63, top - 102}, {12, 189, top - 190}};
    // Index 12 is column 2, row 2: x is 3 * 63 = 189, and y is 14 plus 2 * 88 below the top, so
    // top - 190.
    for (const auto& c : cells) {
        EXPECT_FLOAT_EQ(dex->getPetGridXPos(c.i), c.x) << c.i;
        EXPECT_FLOAT_EQ(dex->getPetGridYPos(c.i), c.y) << c.i;
    }
    int previous = 0;
    int i = 0;
    for (engine::Node* child : dex->getContent()->getChildren()) {
        auto* cell = dynamic_cast<PetDexItemUI*>(child);
        ASSERT_NE(cell, nullptr);
        // Strictly greater, so a repeated id fails as well as a wrong order. Starting from 0 also
        // requires positive ids.
        EXPECT_GT(cell->getId(), previous);
        previous = cell->getId();
        EXPECT_EQ(cell->getPosition(), engine::Vec2(dex->getPetGridXPos(i), dex->getPetGridYPos(i)));
        ++i;
    }
    // Without this count, a grid with missing cells, or none, would pass the loop.
    EXPECT_EQ(i, kinds);
}

TEST_F(PetDexScreenTest, OwningALaterStageShowsTheEarlierStagesAsSeen) {
    // Only 901 is owned. 900 counts as seen because it comes earlier in the same line, while the
    // later 902 and the unowned 909 stay hidden.
    box()->addPetToPetBoxById(901);
    std::shared_ptr<PetDexUI> dex = openDex();
    ASSERT_TRUE(dex);
    const struct {
        int id;
        bool seen;
        const char* name;
    } cases[] = {
        {900, true, "Emberpup"}, {901, true, "Emberhound"}, {902, false, "? ? ?"}, {909, false, "? ? ?"}};
    for (const auto& c : cases) {
        PetDexItemUI* cell = cellOf(dex.get(), c.id);
        ASSERT_NE(cell, nullptr) << c.id;
        EXPECT_EQ(cell->isSeen(), c.seen) << c.id;
        EXPECT_EQ(cell->getButton() != nullptr, c.seen) << "only a seen kind can be opened";
        EXPECT_EQ(labelText(cell->getChildByName("nameLabel")), c.name);
        engine::Node* picture = cell->getChildByName("picture");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getColor(), c.seen ? engine::Color3B::WHITE : engine::Color3B::BLACK) << c.id;
        EXPECT_EQ(picture->getOpacity(), c.seen ? 255 : 128) << c.id;
    }
    // Looks at the stored log itself, not the screen, to show that the earlier stage was really
    // entered.
    EXPECT_EQ(PetDex::Instance()->GetPetDex()->count(900), 1u) << "recorded and saved by the update";
}

TEST_F(PetDexScreenTest, ASeenKindOpensItsDetailCardAndClosingItGivesTheGridBack) {
    box()->addPetToPetBoxById(901);
    std::shared_ptr<PetDexUI> dex = openDex();
    ASSERT_TRUE(dex);
    tapNode(cellOf(dex.get(), 901)->getButton());
    PetDexDetailUI* card = dex->getDetail();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getId(), 901);
    EXPECT_FALSE(dex->isEnabled());
    // The scroll view has its own enabled flag, so it is checked apart from the screen, here and
    // after closing.
    EXPECT_FALSE(dex->getScrollView()->isEnabled());
    EXPECT_EQ(labelText(seekNodeByName(card->getRoot(), "petNameSlot")), "Emberhound");
    EXPECT_EQ(labelText(seekNodeByName(card->getRoot(), "blastAreaLabelSlot")), "Stage 2");
    EXPECT_TRUE(showsRarity(card, "rarity2.png"));
    auto* text =
        dynamic_cast<engine::ui::TextField*>(seekNodeByName(card->getRoot(), "petDescriptionTextField"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "A hound with a smouldering mane.");
    EXPECT_FLOAT_EQ(text->getFontSize(), 12);
    ASSERT_NE(card->getBlastArea(), nullptr);
    EXPECT_EQ(card->getBlastArea()->getPetId(), 901);

    runFor(0.4f);
    EventLog events({PetDexDetailUI::kClosedEvent});
    tapNode(card->getCloseButton());
    // The closed event falls between 0.3 s and 0.4 s after the tap; the grid is expected back once
    // it has been posted.
    runFor(0.3f);
    EXPECT_EQ(events.count(PetDexDetailUI::kClosedEvent), 0u);
    runFor(0.1f);
    EXPECT_EQ(events.count(PetDexDetailUI::kClosedEvent), 1u);
    EXPECT_TRUE(dex->isEnabled());
    EXPECT_TRUE(dex->getScrollView()->isEnabled());
}

TEST_F(PetDexScreenTest, TheMysteryKindShowsNoStageAndTheSixthRarity) {
    // Created directly, without the grid or a scene, and no time is run, so Create itself has to
    // fill the slots.
    std::shared_ptr<PetDexDetailUI> card = PetDexDetailUI::Create(PetDexDetailUI::kMysteryId);
    ASSERT_TRUE(card);
    EXPECT_EQ(labelText(seekNodeByName(card->getRoot(), "blastAreaLabelSlot")), "Stage ?");
    EXPECT_TRUE(showsRarity(card.get(), "rarity6.png"));
}
