// One colour row of the result scene: the team pet eats the gems at once, the row counts them down.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LevelUpFixture.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressSprite.h"
#include "stage/LevelUpPetPanelItem.h"
#include "stage/StageKit.h"
#include "utils/GFFileUtils.h"

namespace {

constexpr int kRedPet = 900;  // fire, rarity 1: card levels need 60, 150, 300 gems

// The helpers set the pet up before a row is made and read the outcome from two sides: the saved
// team file and the nodes the row shows.
class LevelUpPetPanelItemTest : public LevelUpFixture {
protected:
    // The red slot of the team holds pet 900 at that card level and progress.
    static void redInTeam(uint16_t cardLevel, uint32_t progress) {
        // The other slots keep default members, so only red has a pet. The pet is a copy, so
        // changing its level leaves the PetMaster entry alone.
        std::vector<PetMember> team(PetBox::kTeamSize);
        PetMember pet = PetMaster::Instance()->getPetById(kRedPet);
        pet.CardLevel = cardLevel;
        pet.CardCurrent = progress;
        team[0] = pet;
        PetBox::getInstance()->setTeamArr(team);
    }
    // The red team slot as the team file holds it.
    static std::pair<int, int> savedRed() {
        const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(PetBox::kTeamFile);
        const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
        // Each check guards the next one. The pair of -1 matches no expected row, so an absent
        // entry shows up as a failed comparison.
        if (entry == nullptr || !entry->IsArray() || entry->Empty() || !(*entry)[0].HasMember("CardLevel"))
            return {-1, -1};
        return {(*entry)[0]["CardLevel"].GetInt(), static_cast<int>((*entry)[0]["CardCurrent"].GetUint())};
    }
    static std::string levelText(const LevelUpPetPanelItem& item) {
        return item.getLevelLabel() != nullptr ? item.getLevelLabel()->getString() : "";
    }
    static size_t levelUpEffects(const LevelUpPetPanelItem& item) {
        size_t n = 0;
        // The comparison adds 0 or 1, so children with other names do not count.
        for (engine::Node* child : item.getLevelUpSlot()->getChildren())
            n += child->getName() == "levelUpText";
        return n;
    }
};

// One pet, the gems it is fed, and what is saved and shown afterwards. The percentages are
// progress over the need of the current level, so 10 of 60 gems is 100 / 6.
struct Row {
    const char* name;
    uint16_t level;
    uint32_t progress;
    int gems;
    int savedLevel;
    int savedProgress;
    float startPercent;
    float endPercent;
    const char* endText;
    bool levelUp;
};

class LevelUpRowTest : public LevelUpPetPanelItemTest, public ::testing::WithParamInterface<Row> {};

TEST_P(LevelUpRowTest, EatsAtOnceThenCountsDownToTheSavedPet) {
    const Row& c = GetParam();
    redInTeam(c.level, c.progress);
    // The team has to be set before this call, because Create already feeds the gems to the pet it
    // finds there; startEatGem only plays the count.
    auto item = LevelUpPetPanelItem::Create(PetTypeRed, c.gems);
    ASSERT_TRUE(item);

    // Eaten and saved the moment the row exists, whatever is shown.
    EXPECT_EQ(savedRed(), std::make_pair(c.savedLevel, c.savedProgress));
    EXPECT_EQ(PetBox::getInstance()->getTypeInTeam(PetTypeRed).CardLevel, c.savedLevel);
    EXPECT_NEAR(item->getExpBar()->getPercentage(), c.startPercent, 0.01f);
    // No gems is shown as an empty label, not as "0".
    EXPECT_EQ(item->getGemCountLabel()->getString(), c.gems > 0 ? std::to_string(c.gems) : "");

    // Three calls more than there are gems: the surplus must play no sound and change nothing, so
    // the sound count below equals the gem count.
    for (int i = 0; i < c.gems + 3; ++i)
        item->startEatGem();
    EXPECT_EQ(soundsPlayed().size(), static_cast<size_t>(c.gems));
    EXPECT_EQ(item->getGemCountLabel()->getString(), "");
    EXPECT_NEAR(item->getExpBar()->getPercentage(), c.endPercent, 0.01f);
    EXPECT_EQ(levelText(*item), c.endText);
    EXPECT_EQ(levelUpEffects(*item), c.levelUp ? 1u : 0u);

    // The touch shows the same end state on a fresh row.
    redInTeam(c.level, c.progress);
    auto touched = LevelUpPetPanelItem::Create(PetTypeRed, c.gems);
    ASSERT_TRUE(touched);
    // One gem is counted first, so stop has to finish a count that is under way.
    touched->startEatGem();
    touched->stop();
    EXPECT_EQ(touched->getGemCountLabel()->getString(), "");
    EXPECT_NEAR(touched->getExpBar()->getPercentage(), c.endPercent, 0.01f);
    EXPECT_EQ(levelText(*touched), c.endText);
    EXPECT_EQ(levelUpEffects(*touched), c.levelUp ? 1u : 0u);
    // A second stop must not add another level-up effect.
    touched->stop();
    EXPECT_EQ(levelUpEffects(*touched), c.levelUp ? 1u : 0u);
}

// OneLevelAndLeftover has 50 + 20 = 70 gems against a need of 60, which leaves 10 of the next 150,
// so the bar goes from 83.3 to 6.7 percent. TwoLevels spends 60 + 150 = 210 exactly and ends at
// level 3 with progress 0, yet the bar shows 100, as it does for TopLevel, where the 5 gems are
// counted but add no progress.
INSTANTIATE_TEST_SUITE_P(
    CardLevels, LevelUpRowTest,
    ::testing::Values(Row{"NoGems", 1, 30, 0, 1, 30, 50, 50, "Lv 1", false},
                      Row{"WithinALevel", 1, 10, 20, 1, 30, 100.0f / 6, 50, "Lv 1", false},
                      Row{"OneLevelAndLeftover", 1, 50, 20, 2, 10, 500.0f / 6, 100.0f / 15, "Lv 2", true},
                      Row{"TwoLevels", 1, 0, 210, 3, 0, 0, 100, "Lv 3", true},
                      Row{"TopLevel", 3, 0, 5, 3, 0, 100, 100, "Lv 3", false}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST_F(LevelUpPetPanelItemTest, TheShownLevelJumpsToTheFinalOneAtTheFirstFullBar) {
    redInTeam(1, 0);
    auto item = LevelUpPetPanelItem::Create(PetTypeRed, 210);
    ASSERT_TRUE(item);
    // Level 1 needs 60 gems, so 59 leave it one short and the next call fills the bar.
    for (int i = 0; i < 59; ++i)
        item->startEatGem();
    EXPECT_EQ(levelText(*item), "Lv 1");
    EXPECT_FALSE(item->isLevelUpShown());
    item->startEatGem();
    // The label skips "Lv 2", because the final level is known since Create; 210 - 60 = 150 gems
    // are still to be counted.
    EXPECT_EQ(levelText(*item), "Lv 3");
    EXPECT_FLOAT_EQ(item->getExpBar()->getPercentage(), 100);
    EXPECT_TRUE(item->isLevelUpShown());
    EXPECT_EQ(item->getGemsLeft(), 150);
}

TEST_F(LevelUpPetPanelItemTest, AColourWithoutATeamPetOnlyCountsItsGems) {
    // The pet box was reset by the fixture and no team is set here, so blue has no pet. The row is
    // still made and plays one sound per gem, but has no level label and a bar that stays at 0.
    auto item = LevelUpPetPanelItem::Create(PetTypeBlue, 7);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->getPetSlot()->getChildren().empty());
    EXPECT_EQ(item->getLevelLabel(), nullptr);
    EXPECT_FLOAT_EQ(item->getExpBar()->getPercentage(), 0);
    for (int i = 0; i < 7; ++i)
        item->startEatGem();
    EXPECT_EQ(soundsPlayed().size(), 7u);
    EXPECT_FLOAT_EQ(item->getExpBar()->getPercentage(), 0);
    EXPECT_FALSE(item->isLevelUpShown());
}

TEST_F(LevelUpPetPanelItemTest, StatIconPrefersAttackThenDefenceThenMove) {
    int severalRose = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        // Seeded before Create, since that is where the pet rises and its stats are drawn. A
        // failing seed can then be repeated from the message.
        engine::Random::seed(seed);
        redInTeam(1, 0);
        auto item = LevelUpPetPanelItem::Create(PetTypeRed, 210);  // two rises
        ASSERT_TRUE(item);
        // Goes straight to the end state, so the icon is there without counting 210 gems.
        item->stop();
        const PetMember& before = item->getPetBefore();
        const PetMember& after = item->getPetAfter();
        const bool atk = after.CardAddAtk > before.CardAddAtk;
        const bool def = after.CardAddDef > before.CardAddDef;
        const bool move = after.CardAddMove > before.CardAddMove;
        severalRose += (atk + def + move) > 1;
        // The order of this chain is the rule under test: when attack and move both rose, the
        // attack icon is expected. If none rose, there must be no icon.
        const std::string expected = atk    ? "staticon_atk.png"
                                     : def  ? "staticon_def.png"
                                     : move ? "staticon_move.png"
                                            : "";
        const auto& icons = item->getTraitAddSlot()->getChildren();
        EXPECT_EQ(icons.empty() ? "" : stagekit::frameNameOf(icons.front()), expected) << "seed " << seed;
    }
    // Without a round in which several stats rose, the order of preference would never have been
    // put to the test.
    EXPECT_GT(severalRose, 0);
}

}  // namespace
