/*
 * Checks the hit-point bar and the move counter that WithHPGem lays over a unit on the board. The
 * fixture puts a test unit on the board, a test fills the unit's pet or enemy data directly, and
 * then showHP or showMoveCountWithLimit is called and the child nodes are measured. Data go in
 * before the call, because the overlays and what they show are worked out from them. Expected
 * positions are fractions of the 36 x 40 unit picture or the 20 x 22 badge picture, so new artwork
 * of another size changes the numbers here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PieceTest.h"
#include "board/WithHPGem.h"
#include "data/EnemyMember.h"
#include "data/PetMember.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressSprite.h"
#include "testing/LogCapture.h"

using engine::Vec2;

namespace {

// Units on the picture of a fire gem (36 x 40): a pet, an enemy, and a piece that is neither.
class TestUnit : public WithHPGem {
public:
    enum Kind { Pet, Enemy, Neither };
    // The kind is set once makeRef has returned; until then the unit counts as Neither and both
    // getters answer null.
    static TestUnit* create(Kind kind) {
        TestUnit* unit = engine::makeRef<TestUnit>();
        if (unit)
            unit->kind_ = kind;
        return unit;
    }
    std::string getSpriteFrameName() const override { return "firegem.png"; }
    PetMember* getPet() override { return kind_ == Pet ? &pet : nullptr; }
    EnemyMember* getEnemy() override { return kind_ == Enemy ? &enemy : nullptr; }

    // Both records exist in a unit of whatever kind, so a test can fill both and the getters
    // expose only the one that matches.
    PetMember pet;
    EnemyMember enemy;

private:
    Kind kind_ = Neither;
};

class WithHPGemTest : public PieceTest {
protected:
    // A null unit is reported with EXPECT because ASSERT needs a function that returns void. The
    // unit hangs on the board as a child, and callers use the pointer without releasing it.
    TestUnit* unit(TestUnit::Kind kind) {
        TestUnit* u = TestUnit::create(kind);
        EXPECT_NE(u, nullptr);
        board()->addChild(u, 4);
        return u;
    }
    // A null node ends this helper only, before it is dereferenced; the calling test goes on. The
    // tolerance absorbs the rounding of float divisions such as 36 / 2.6.
    static void expectAt(const engine::Node* node, float x, float y) {
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->getPositionX(), x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), y, 1e-3);
    }
};

}  // namespace

TEST_F(WithHPGemTest, PetsAndEnemiesGetTheirOwnBarAndCounterIcon) {
    struct Row {
        TestUnit::Kind kind;
        const char* bar;
        const char* icon;
        float barBaseY;
        float iconX;  // badge 20 x 22: 10 - icon width / 2.5
    };
    // For the pet the bar base sits at 40 / 4.08, about 9.8, and the icon at 10 - 4.8 = 5.2. For
    // the enemy they are 40 * 0.9 = 36 and 10 - 4 = 6.
    const std::vector<Row> table = {
        {TestUnit::Pet, "hpbar_pet.png", "staticon_movesmall.png", 40 / 4.08f, 10 - 12 / 2.5f},
        {TestUnit::Enemy, "hpbar_enemy.png", "staticon_timersmall.png", 40 * 0.9f, 10 - 10 / 2.5f},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.bar);
        TestUnit* u = unit(row.kind);
        // The factor is set for the pet row too, where the expected height stays 40 / 4.08: only
        // an enemy's bar follows it.
        u->enemy.enemyMasterMember.Hppanelheightfactor = 0.9f;
        u->initSpriteIfNeed();
        // The second call must add nothing. The count stays at 2 because the bar is a child of its
        // base, and the label and icon are children of the badge.
        u->initSpriteIfNeed();
        EXPECT_EQ(u->getChildrenCount(), 2u) << "bar base and badge, made once";

        expectAt(u->getHpBarBase(), 36 / 2.6f, row.barBaseY);
        EXPECT_TRUE(shows(u->getHpBarBase(), "hpbar_base.png"));
        engine::ProgressSprite* bar = u->getHpBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getParent(), u->getHpBarBase());
        EXPECT_TRUE(shows(bar->getSprite(), row.bar));
        EXPECT_EQ(bar->getType(), engine::ProgressSprite::BAR);
        // The midpoint on the left edge and a change rate of 1 across and 0 up make the bar shrink
        // towards its left end at full height.
        EXPECT_EQ(bar->getMidpoint(), Vec2(0, 0.5f));
        EXPECT_EQ(bar->getBarChangeRate(), Vec2(1, 0));
        EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
        expectAt(bar, 28, 4);

        EXPECT_TRUE(shows(u->getCounterBadge(), "icon_mailnoti.png"));
        engine::Label* label = u->getCounterLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(u->getCounterBadge()->getChildByName(WithHPGem::kCounterLabelName), label);
        // The label lies above the icon, 2 over 1, and (10, 11) is the middle of the 20 x 22
        // badge.
        EXPECT_EQ(label->getLocalZOrder(), 2);
        expectAt(label, 10, 11);
        EXPECT_TRUE(shows(u->getCounterIcon(), row.icon));
        EXPECT_EQ(u->getCounterIcon()->getLocalZOrder(), 1);
        expectAt(u->getCounterIcon(), row.iconX, 22 / 1.8f);
    }
}

// The percentage is health times 100 over the maximum: 20 of 60 gives 33.3 and 10 of 40 gives 25.
// Current health of 0 or less, or a maximum of 0 or less, gives an empty bar, even when the value
// passed in is positive.
TEST_F(WithHPGemTest, BarShowsPercentOfTheMaximumAndNothingForTheFallen) {
    struct Row {
        const char* name;
        TestUnit::Kind kind;
        int maxHp;
        int currentHp;
        short value;
        float percent;
    };
    const std::vector<Row> table = {
        {"pet at full health", TestUnit::Pet, 50, 50, 50, 100},
        {"pet at a third", TestUnit::Pet, 60, 20, 20, 100.0f / 3},
        {"pet at 0 whatever the value", TestUnit::Pet, 50, 0, 50, 0},
        {"pet without a maximum", TestUnit::Pet, 0, 10, 10, 0},
        {"enemy at a quarter", TestUnit::Enemy, 40, 10, 10, 25},
        {"enemy below 0", TestUnit::Enemy, 40, -3, 10, 0},
        {"enemy without a maximum", TestUnit::Enemy, 0, 5, 5, 0},
        {"enemy with a negative maximum", TestUnit::Enemy, -4, 5, 5, 0},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        TestUnit* u = unit(row.kind);
        // A pet's maximum is unsigned and an enemy's is signed, so a negative maximum is tried on
        // an enemy only: -4 stored in the pet's field becomes 65532, which the enemy row never
        // reads.
        u->pet.maxHp = static_cast<uint16_t>(row.maxHp);
        u->pet.currentHp = static_cast<int16_t>(row.currentHp);
        u->enemy.maxHp = static_cast<int16_t>(row.maxHp);
        u->enemy.setCurrentHp(static_cast<int16_t>(row.currentHp));
        u->showHP(row.value);
        ASSERT_NE(u->getHpBar(), nullptr);
        EXPECT_NEAR(u->getHpBar()->getPercentage(), row.percent, 1e-3);
    }

    // The capture starts after the table has run, so the message it finds comes from the fallen
    // pet below and not from an earlier row.
    engine::testing::LogCapture log;
    TestUnit* fallen = unit(TestUnit::Pet);
    fallen->pet.maxHp = 10;
    fallen->pet.currentHp = -2;
    fallen->showHP(5);
    EXPECT_TRUE(log.contains("WithHPGem::showHP petmember currentHP is -2, less than 1"));
}

// The badge shows when the count reaches the limit: 3 against 1 is visible, 0 against 1 is hidden,
// and 0 against 0 is visible again.
TEST_F(WithHPGemTest, CounterBadgeHidesBelowItsLimitAndShowsTheCountInTheUnitsColour) {
    TestUnit* pet = unit(TestUnit::Pet);
    pet->showMoveCountWithLimit(3, false, 1);
    engine::Sprite* badge = pet->getCounterBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->getOpacity(), 0) << "only its label and icon show";
    EXPECT_EQ(pet->getCounterLabel()->getString(), "3");
    EXPECT_EQ(pet->getCounterLabel()->getTextColor(), engine::Color4B(1, 239, 73, 255));
    expectAt(badge, 36 / 1.5f, pet->getHpBarBase()->getPositionY());
    pet->showMoveCountWithLimit(0, false, 1);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(pet->getCounterLabel()->getString(), "3") << "a hidden badge keeps its number";
    // With the flag set the badge stays hidden although 2 is above the limit, yet the label takes
    // the new number, unlike in the call before.
    pet->showMoveCountWithLimit(2, true, 1);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(pet->getCounterLabel()->getString(), "2");

    TestUnit* enemy = unit(TestUnit::Enemy);
    enemy->showMoveCountWithLimit(0, false, 0);
    EXPECT_TRUE(enemy->getCounterBadge()->isVisible());
    EXPECT_EQ(enemy->getCounterLabel()->getString(), "0");
    EXPECT_EQ(enemy->getCounterLabel()->getTextColor(), engine::Color4B(239, 1, 73, 255));

    // A unit with neither pet nor enemy gets no overlay nodes from either call, so its child count
    // stays at 0.
    TestUnit* neither = unit(TestUnit::Neither);
    neither->showMoveCountWithLimit(4, false, 0);
    neither->showHP(4);
    EXPECT_EQ(neither->getChildrenCount(), 0u);
    EXPECT_EQ(neither->getCounterBadge(), nullptr);
}

TEST_F(WithHPGemTest, OverlaysThatCannotBeMadeStayNullAndAreSkipped) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The atlas has to be loaded before the frames are removed: removing first would drop nothing,
    // and the load would then bring both frames in.
    frames->addSpriteFramesWithFile(WithHPGem::kUiAtlas);
    frames->removeSpriteFrameByName("hpbar_base.png");
    frames->removeSpriteFrameByName("staticon_timersmall.png");

    TestUnit* enemy = unit(TestUnit::Enemy);
    enemy->enemy.maxHp = 10;
    enemy->enemy.setCurrentHp(10);
    enemy->enemy.enemyMasterMember.Isboss = true;
    enemy->enemy.enemyMasterMember.Hppanelheightfactor = 0.5f;
    enemy->showHP(5);
    enemy->showMoveCountWithLimit(2, false, 0);
    // The bar hangs on its base, so the one missing frame leaves both null. The badge and its
    // label do not depend on the missing icon and are still made.
    EXPECT_EQ(enemy->getHpBarBase(), nullptr);
    EXPECT_EQ(enemy->getHpBar(), nullptr);
    EXPECT_EQ(enemy->getCounterIcon(), nullptr);
    // Without a bar base a boss's badge keeps the height of its hit-point panel.
    expectAt(enemy->getCounterBadge(), 36 / 1.26f, 40 * 0.5f);
    EXPECT_EQ(enemy->getCounterLabel()->getString(), "2");
}
