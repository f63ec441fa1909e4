// The battle-stats cards: what each placeholder of the pet and enemy layouts receives, the trait
// bonus beside the base attack or defence, and the empty card when set-up cannot be done.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "StagePanelsFixture.h"
#include "data/EnemyMaster.h"
#include "data/EnemyMember.h"
#include "data/PetMaster.h"
#include "data/PetMember.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "stage/StageEnemyBattleStats.h"
#include "stage/StageKit.h"
#include "stage/StagePetBattleStats.h"

namespace {

// Tests build a unit, create its card and read back what each named placeholder holds. The helpers
// turn a missing placeholder into an empty result, so a layout that lost one fails an expectation
// instead of crashing.
class StageBattleStatsTest : public StagePanelsFixture {
protected:
    // The labels a placeholder of the card holds.
    static std::vector<std::string> texts(const StageBattleStats& card, const std::string& slot) {
        return textsIn(card.slot(slot));
    }
    // Children that aren't labels are passed over. Null means that the placeholder is missing or
    // holds no label, so callers check it before reading a colour or font.
    static const engine::Label* firstLabel(const StageBattleStats& card, const std::string& slot) {
        const engine::Node* holder = card.slot(slot);
        if (holder == nullptr)
            return nullptr;
        for (const engine::Node* child : holder->getChildren()) {
            if (const auto* label = dynamic_cast<const engine::Label*>(child))
                return label;
        }
        return nullptr;
    }
    // Gives the child only if there is exactly one. A picture that was added twice therefore fails
    // just like one that was never added.
    static const engine::Node* onlyChild(const StageBattleStats& card, const std::string& slot) {
        const engine::Node* holder = card.slot(slot);
        return holder != nullptr && holder->getChildren().size() == 1 ? holder->getChildren().front()
                                                                      : nullptr;
    }
    // -1 stands for a missing placeholder or one that isn't a bar. It can't be mistaken for an
    // empty bar, which has 0.
    static float barPercent(const StageBattleStats& card) {
        const auto* bar = dynamic_cast<const engine::ui::LoadingBar*>(card.slot("battleStatsHpProgressBar"));
        return bar != nullptr ? bar->getPercent() : -1;
    }
};

TEST_F(StageBattleStatsTest, ThePetCardShowsTheUnitsStatsAndTrait) {
    // A copy of the table's pet, so changing its trait and health here leaves the master data as
    // it was for other tests.
    PetMember drake = PetMaster::Instance()->getPetById(872);
    drake.TraitID = 1;  // adds to attack; shown with the value won in this battle
    const int full = static_cast<int>(drake.getHpAtCurrentCardLevel());
    // Integer division, so the quarter is rounded down. The text and bar checks below use the same
    // rounded number.
    drake.currentHp = static_cast<int16_t>(full / 4);
    std::shared_ptr<StagePetBattleStats> card = StagePetBattleStats::Create(&drake);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->getName(), "battleStats");
    // The card points to this very unit and not to a copy. The unit is declared before the card,
    // so it is destroyed after it.
    EXPECT_EQ(card->getPet(), &drake);
    ASSERT_NE(card->getContainer(), nullptr);

    const engine::Label* name = firstLabel(*card, "battleStatsPetNameSlot");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Blaze Drake");
    EXPECT_EQ(name->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(texts(*card, "battleHealthStrSlot"), std::vector<std::string>{"Health"});
    EXPECT_EQ(texts(*card, "battleLevelStrSlot"), std::vector<std::string>{"Lv 1"});
    EXPECT_EQ(texts(*card, "battleHpSlot"),
              std::vector<std::string>{std::to_string(full / 4) + " / " + std::to_string(full)});
    // The percentage follows from the rounded health: with 150 full, a quarter is 37 and the bar
    // stands at about 24.67, not 25.
    EXPECT_NEAR(barPercent(*card), static_cast<float>(full / 4) / static_cast<float>(full) * 100, 0.01f);
    const engine::Node* gem = onlyChild(*card, "battleStatsPetTypeSlot");
    EXPECT_EQ(stagekit::frameNameOf(gem), "firegem.png");
    EXPECT_FLOAT_EQ(gem->getScale(), 0.6f);
    const engine::Label* group = firstLabel(*card, "battleStatsGemTypeSlot");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getString(), "Dragon");
    EXPECT_EQ(group->getColor(), engine::Color3B(255, 255, 0));
    const engine::Node* picture = onlyChild(*card, "battlePetImageSlot");
    ASSERT_NE(picture, nullptr) << "PetBoxPets/872pb.png";
    EXPECT_FLOAT_EQ(picture->getScale(), 0.5f);

    EXPECT_EQ(stagekit::frameNameOf(onlyChild(*card, "battleStatsTriatIconSlot")), "trait_1.png");
    const engine::Label* traitName = firstLabel(*card, "battleStatsTraitNameSlot");
    ASSERT_NE(traitName, nullptr);
    EXPECT_EQ(traitName->getString(), "Fire Fury");
    EXPECT_EQ(traitName->getColor(), engine::Color3B(244, 24, 24));
    EXPECT_FLOAT_EQ(traitName->getScale(), 0.65f);
    const engine::Label* desc = firstLabel(*card, "battleStatsTraitDescSlot");
    ASSERT_NE(desc, nullptr);
    // The percent sign would be taken for a format specifier if the text were used as a format
    // string, so the description has to come through unchanged.
    EXPECT_EQ(desc->getString(), "Sometimes hits normal enemies 20% harder.") << "a % in data stays text";
    EXPECT_FLOAT_EQ(desc->getTTFFontSize(), 9);
    EXPECT_EQ(desc->getColor(), engine::Color3B(244, 244, 244));
    EXPECT_TRUE(desc->isShadowEnabled());
    EXPECT_EQ(desc->getShadowOffset(), engine::Size(0.8f, -0.8f));
    const engine::Size area = card->slot("battleStatsTraitDetailContainer")->getContentSize();
    // The text box is slightly narrower than its container: a width of 102 gives 100. The height
    // is taken over as it is.
    EXPECT_EQ(desc->getDimensions(), engine::Size(area.width / 1.02f, area.height));
}

// The trait decides which value may be split: trait 1 the attack, trait 15 the defence. A bonus of
// zero, or no trait at all, leaves a single plain number.
TEST_F(StageBattleStatsTest, ATraitBonusStandsBesideTheBaseValueUnlessItIsZero) {
    struct Case {
        const char* what;
        uint16_t trait;
        int16_t addAttack;
        int16_t addDef;
        // One element means one label with the whole value. Two mean a base label followed by the
        // bonus text, and the word "base" is just a marker that the check replaces with a number.
        std::vector<std::string> attack;  // "" stands for the plain value
        std::vector<std::string> defence;
    };
    const Case cases[] = {
        {"attack +12", 1, 12, 0, {"base", "+12"}, {""}},
        {"attack +0", 1, 0, 0, {""}, {""}},
        {"defence +5", 15, 0, 5, {""}, {"base", "+5"}},
        {"no trait", 0, 12, 5, {""}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PetMember drake = PetMaster::Instance()->getPetById(872);
        drake.TraitID = c.trait;
        drake.battleAddAttack = c.addAttack;
        drake.battleAddDef = c.addDef;
        // Read after the bonuses are set, because the expected base is worked out by taking the
        // bonus off this value again.
        const float attack = drake.getAttackAtCurrentCardLevelWithMultiplier();
        const float defence = drake.getDefAtCurrentCardLevel();
        std::shared_ptr<StagePetBattleStats> card = StagePetBattleStats::Create(&drake);
        ASSERT_TRUE(card);

        // For a pair the bonus is subtracted from the rounded-down total. A total of 112.6 with
        // +12 gives "100" and "+12", so the two labels add up to 112.
        auto expected = [](const std::vector<std::string>& shape, float value, int add) {
            if (shape.size() == 1)
                return std::vector<std::string>{std::to_string(static_cast<int>(value))};
            return std::vector<std::string>{std::to_string(static_cast<int>(std::floor(value)) - add),
                                            shape[1]};
        };
        const std::vector<std::string> atk = texts(*card, "battleStatsAtkValueSlot");
        const std::vector<std::string> def = texts(*card, "battleStatsDefValueSlot");
        EXPECT_EQ(atk, expected(c.attack, attack, c.addAttack));
        EXPECT_EQ(def, expected(c.defence, defence, c.addDef));

        // A pair is laid side by side and centred on its placeholder.
        for (const char* slot : {"battleStatsAtkValueSlot", "battleStatsDefValueSlot"}) {
            const auto& children = card->slot(slot)->getChildren();
            // A single label has no neighbour to line up with, so the layout checks apply just to
            // the split values.
            if (children.size() != 2)
                continue;
            const engine::Node* base = children[0];
            const engine::Node* bonus = children[1];
            // Positions are taken as label centres, so half a width to either side gives the outer
            // edges of the pair.
            const float left = base->getPositionX() - base->getContentSize().width / 2;
            const float right = bonus->getPositionX() + bonus->getContentSize().width / 2;
            // The base's right edge must meet the bonus's left edge, with neither gap nor overlap.
            EXPECT_NEAR(base->getPositionX() + base->getContentSize().width / 2,
                        bonus->getPositionX() - bonus->getContentSize().width / 2, 0.01f);
            // The edges cancel out when the pair is centred on the placeholder's origin. Widths of
            // 30 and 20 span -25 to 25, with the centres at -10 and 15.
            EXPECT_NEAR(left + right, 0, 0.01f) << slot;
        }
    }
}

TEST_F(StageBattleStatsTest, TheEnemyCardShowsItsTierValues) {
    EnemyMember slime;
    slime.setEnemyMasterMember(EnemyMaster::getInstance()->getEnemyMasterMemberById(10801));
    slime.tier = 2;
    // Set after the master entry and the tier, since the tier's health depends on both. Tier 2
    // gives 150, so half is 75 and the bar stands at 50.
    slime.setCurrentHp(static_cast<int16_t>(slime.getTierHP() / 2));
    std::shared_ptr<StageEnemyBattleStats> card = StageEnemyBattleStats::Create(&slime);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->getName(), "battleStats");
    EXPECT_EQ(card->getEnemy(), &slime);
    EXPECT_EQ(texts(*card, "battleStatsEnemyNameSlot"), std::vector<std::string>{"Slime"});
    EXPECT_EQ(texts(*card, "battleHealthStrSlot"), std::vector<std::string>{"Health"});
    EXPECT_EQ(texts(*card, "battleLevelStrSlot"), std::vector<std::string>{"Lv 2"});
    EXPECT_EQ(texts(*card, "battleHpSlot"), std::vector<std::string>{"75 / 150"});
    EXPECT_FLOAT_EQ(barPercent(*card), 50);
    EXPECT_EQ(texts(*card, "battleStatsGemTypeSlot"), std::vector<std::string>{"Slime"});
    EXPECT_EQ(firstLabel(*card, "battleStatsGemTypeSlot")->getColor(), engine::Color3B(255, 255, 0));
    EXPECT_NE(onlyChild(*card, "battleEnemyImageSlot"), nullptr) << "PetBoxPets/10801pb.png";
    EXPECT_EQ(texts(*card, "battleStatsAtkValueSlot"), std::vector<std::string>{"25"});
    // The expected defence is asked from the enemy itself, so this line checks that the card shows
    // the tier value without fixing the number.
    EXPECT_EQ(texts(*card, "battleStatsDefValueSlot"),
              std::vector<std::string>{std::to_string(slime.getTierDefence())});
}

TEST_F(StageBattleStatsTest, NoUnitOrNoLayoutGivesNoCard) {
    // A null unit must give an empty pointer, not a card without contents, so callers can test the
    // result directly.
    EXPECT_FALSE(StagePetBattleStats::Create(nullptr));
    EXPECT_FALSE(StageEnemyBattleStats::Create(nullptr));

    PetMember drake = PetMaster::Instance()->getPetById(872);
    EnemyMember slime;
    // Both units are filled from the tables before the search paths change, so a missing card
    // below comes from its layout and not from missing data.
    slime.setEnemyMasterMember(EnemyMaster::getInstance()->getEnemyMasterMemberById(10801));
    // The new paths leave out the place where the layouts are found but keep the databases folder.
    // Creation must then fail for a valid unit too.
    engine::FileUtils::getInstance()->setSearchPaths({writablePath(), "databases"});
    EXPECT_FALSE(StagePetBattleStats::Create(&drake));
    EXPECT_FALSE(StageEnemyBattleStats::Create(&slime));
}

}  // namespace
