// The blast-area picture: one square per pattern cell, placed by cell, blinking on a 2-second cycle
// after each cell's delay.
#include <gtest/gtest.h>

#include <vector>

#include "PetBoxFixture.h"
#include "engine/scene/Sprite.h"
#include "petbox/PetBlastAreaUI.h"

using engine::Vec2;

namespace {

// Builds the picture for a pet id and a cell size, then reads its child nodes back: where each
// square sits, how large it is, what colour it has and how opaque it is as time passes. Expected
// places and expected opacities are both matched by child index, so the tests rely on the children
// keeping one order, that of the pattern's delays.
constexpr float kCell = 8;

class PetBlastAreaTest : public PetBoxFixture {};

// Keeps child order, so entry i belongs to the square whose place is checked at index i.
std::vector<int> opacities(const PetBlastAreaUI* area) {
    std::vector<int> out;
    for (engine::Node* square : area->getChildren())
        out.push_back(square->getOpacity());
    return out;
}

}  // namespace

TEST_F(PetBlastAreaTest, BlastSquaresSitOnTheirCellsAndBlinkAfterTheirDelays) {
    // 900: (0, -1) at 0 s, (-1, 0) and (1, 0) at 0.1 s, (0, 1) at 0.2 s.
    std::shared_ptr<PetBlastAreaUI> area = PetBlastAreaUI::Create(900, kCell);
    ASSERT_TRUE(area);
    scene->addChild(area.get());
    EXPECT_EQ(area->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The pattern's y grows downwards and a node's y upwards, so the sign flips: cell (0, -1)
    // becomes (0, 8) and cell (0, 1) becomes (0, -8).
    const std::vector<Vec2> where{{0, kCell}, {-kCell, 0}, {kCell, 0}, {0, -kCell}};
    // Has to stop the test on a mismatch, because the loop below indexes the children by the size
    // of this list.
    ASSERT_EQ(area->getChildrenCount(), where.size());
    for (size_t i = 0; i < where.size(); ++i) {
        auto* square = dynamic_cast<engine::Sprite*>(area->getChildren()[i]);
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->getPosition(), where[i]) << i;
        EXPECT_EQ(square->getContentSize(), engine::Size(kCell, kCell));
        EXPECT_EQ(square->getAnchorPoint(), Vec2::ZERO);
        EXPECT_EQ(square->getColor(), PetBlastAreaUI::kCellColor);
        EXPECT_EQ(square->getLocalZOrder(), 1);
    }

    // Samples lie 0.05 s to either side of the changes. At 2.05 s the second cycle is 0.05 s old,
    // so the square without a delay is lit and the other three are dark again.
    const struct {
        float at;
        std::vector<int> lit;
    } cycle[] = {
        {0.05f, {255, 0, 0, 0}},       {0.15f, {255, 255, 255, 0}}, {0.25f, {255, 255, 255, 255}},
        {1.95f, {255, 255, 255, 255}}, {2.05f, {255, 0, 0, 0}},     {2.25f, {255, 255, 255, 255}},
    };
    float now = 0;
    for (const auto& moment : cycle) {
        // The times in the table count from the start while runFor takes a duration, so the step
        // from 0.05 to 0.15 runs 0.1 s.
        runFor(moment.at - now);
        now = moment.at;
        EXPECT_EQ(opacities(area.get()), moment.lit) << "at " << moment.at << " s";
    }
}

// An id without a pattern still gives a node, not null, and that node keeps the id and cell size
// it was given.
TEST_F(PetBlastAreaTest, AKindWithoutAPatternShowsAnEmptyNode) {
    std::shared_ptr<PetBlastAreaUI> area = PetBlastAreaUI::Create(12345, kCell);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->getChildrenCount(), 0u);
    EXPECT_EQ(area->getPetId(), 12345);
    EXPECT_FLOAT_EQ(area->getCellSize(), kCell);
}
